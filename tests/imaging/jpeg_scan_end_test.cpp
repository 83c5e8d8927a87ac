// Where a JPEG's coded data ends: a picture whose data ends before it is filled is refused
// in every coding (Huffman and arithmetic, sequential and progressive, grey and colour) at
// the cost of its data, while sound arithmetic-coded files, whose coder drops the zero bytes
// that end its code, load exactly as libjpeg decodes them; a TIFF's JPEG streams must fill
// their strips and tiles; a file of many scans moves the progress with every scan.
#include "ImageFixtures.h"
#include "JpegFixtures.h"

#include "imaging/JpegCalls.h"

#include <algorithm>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_scan_end_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// The file cut at `fraction` of its longest scan's coded data, an end of image put after it,
// as a download cut short and mended by a tool.
Bytes CutInItsLongestScan(const Bytes& jpeg, double fraction)
{
    std::size_t begin = 0, end = 0;
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA)
            continue;
        const std::size_t data = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
        std::size_t next = data;
        while (next + 1 < jpeg.size()
               && !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
            ++next;
        if (next - data > end - begin) {
            begin = data;
            end = next;
        }
    }
    std::size_t at = begin + static_cast<std::size_t>(static_cast<double>(end - begin) * fraction);
    if (jpeg[at - 1] == 0xFF)
        --at;
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

// A photo-like top half over a flat bottom half: its arithmetic-coded data ends far before
// its last rows, all of them flat, as a sound coder writes it.
Colour PhotoOverFlat(int x, int y)
{
    return y < 120 ? PhotoLike(x, y) : Colour{90, 140, 60};
}

Colour Flat(int, int)
{
    return {100, 110, 120};
}

struct Coding {
    const char* name;
    JpegCoding coding;
};

const Coding kCodings[] = {
    {"Huffman, sequential, colour", {false, false, JpegScans::Sequential, 0}},
    {"Huffman, progressive, colour", {false, false, JpegScans::Progressive, 0}},
    {"Huffman, sequential, grey", {true, false, JpegScans::Sequential, 0}},
    {"arithmetic, sequential, colour", {false, true, JpegScans::Sequential, 0}},
    {"arithmetic, sequential, grey", {true, true, JpegScans::Sequential, 0}},
    {"arithmetic, sequential, colour, a restart every MCU row", {false, true, JpegScans::Sequential, 1}},
    {"arithmetic, progressive, colour", {false, true, JpegScans::Progressive, 0}},
    {"arithmetic, progressive, grey", {true, true, JpegScans::Progressive, 0}},
};

// Loads the bytes, measuring the memory the load committed at its peak.
int LoadMeasured(const ScratchFolder& folder, const Bytes& file, std::size_t& committedBytes)
{
    const std::string path = folder.Path("scan.jpg");
    WriteBytes(path, file);
    TestBitmap bitmap;
    int result = kSuccess;
    committedBytes = PeakCommittedGrowth(
        [&] { result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr); });
    EXPECT_EQ(result == kSuccess, bitmap.handle.pixels != nullptr);
    return result;
}

// A 16 x 16 picture's data under a frame of 20000 x 20000 (1.2 GB of bitmap), and a photo
// cut in half with an end of image put after it: the data ends long before the picture is
// filled, and the load stops where it ends, committing little more than its data needs.
TEST(JpegScanEnd, PicturesWhoseDataEndsEarlyAreRefusedInEveryCodingAtTheCostOfTheirData)
{
    ScratchFolder folder;
    for (const Coding& c : kCodings) {
        SCOPED_TRACE(c.name);
        std::size_t committed = 0;
        const Bytes lying = WithFrameSize(CodedJpeg(16, 16, c.coding, PhotoLike), 20000, 20000);
        EXPECT_EQ(kErrorFileCorrupt, LoadMeasured(folder, lying, committed)) << "a small picture's data claiming 20000 x 20000";
        EXPECT_LE(committed, 64u << 20);
        const Bytes cut = CutInItsLongestScan(CodedJpeg(320, 240, c.coding, PhotoLike), 0.5);
        EXPECT_EQ(kErrorFileCorrupt, LoadMeasured(folder, cut, committed)) << "a photo cut in half, an end of image after it";
    }
}

// The picture loaded equals libjpeg's own decoding of the file (djpeg's), row by row.
void ExpectLoadsAsLibjpegDecodes(const ScratchFolder& folder, const Bytes& file)
{
    const std::string path = folder.Path("sound.jpg");
    WriteBytes(path, file);
    TestBitmap loaded;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
    int differingRows = 0, rows = 0;
    ASSERT_TRUE(DecodeRowsByLibjpeg(file, [&](int y, const std::uint8_t* row, int channels) {
        ++rows;
        for (int x = 0; x < loaded.handle.width; ++x) {
            const Colour at = PixelAt(loaded.handle, x, y);
            const Colour expected = channels == 1 ? Colour{row[x], row[x], row[x]}
                                                  : Colour{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
            if (at != expected) {
                ++differingRows;
                return;
            }
        }
    }));
    EXPECT_EQ(loaded.handle.height, rows);
    EXPECT_EQ(0, differingRows);
}

// Sound arithmetic-coded files, among them pictures whose data ends far before their last
// rows because those rows are flat, load with exactly the pixels libjpeg decodes.
TEST(JpegScanEnd, SoundArithmeticFilesLoadAsLibjpegDecodesThem)
{
    ScratchFolder folder;
    for (const Coding& c : kCodings) {
        if (!c.coding.isArithmetic)
            continue;
        SCOPED_TRACE(c.name);
        ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(320, 240, c.coding, PhotoLike));
        ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(320, 240, c.coding, PhotoOverFlat));
        ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(512, 384, c.coding, Flat));
    }
    SCOPED_TRACE("flat 8000 x 8000, its data a few bytes");
    ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(8000, 8000, {false, true, JpegScans::Sequential, 0}, Flat));
    ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(8000, 8000, {true, true, JpegScans::Progressive, 0}, Flat));
}

// A JPEG of 190 scans, every coefficient in a scan of its own refined twice: the progress
// of taking its scans in is in step with the scans taken, where libjpeg's own count, which
// starts from 5 scans and grows a scan at a time once passed, is nearly all spent after 5
// scans; and a cancel is heard in the midst of them.
TEST(JpegProgress, AProgressiveFileOfManyScansMovesWithEveryScan)
{
    const Bytes file = CodedJpeg(256, 256, {true, false, JpegScans::EveryCoefficientInThreeSteps, 0}, PhotoLike);
    JpegReaderPtr reader(JpegReaderCreate());
    ASSERT_TRUE(reader);
    JpegHeader header{};
    ASSERT_EQ(kJpegOk, JpegReadHeader(reader.get(), file.data(), file.size(), 1 << 30, &header));
    std::vector<int> permilles;
    const JpegInputProgress record = [](void* context, int permille) {
        static_cast<std::vector<int>*>(context)->push_back(permille);
        return 1;
    };
    ASSERT_EQ(kJpegOk, JpegStartDecoding(reader.get(), kJpegOutputGrey, record, &permilles));
    const std::size_t steps = permilles.size();
    ASSERT_GE(steps, 190u * 256 / 8) << "a report before each MCU row of every scan";
    for (const std::size_t at : {steps / 10, steps / 4, steps / 2, steps * 3 / 4, steps - 1}) {
        SCOPED_TRACE("report " + std::to_string(at) + " of " + std::to_string(steps));
        EXPECT_NEAR(static_cast<double>(at) * 1000 / steps, permilles[at], 10.0);
    }

    ScratchFolder folder;
    const std::string path = folder.Path("scans.jpg");
    WriteBytes(path, file);
    StatusRecorder cancelling(35);
    TestBitmap cancelled;
    EXPECT_EQ(kErrorCancelled, L_LoadBitmap(path.c_str(), &cancelled.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(nullptr, cancelled.handle.pixels);
    EXPECT_EQ(35, cancelling.Reports().back());
}

// A little-endian TIFF of tiles: the entries given (tag, type, count, value), then the
// tiles' offsets (324) and byte counts (325), each tile's bytes kept once however many
// tiles point at them. Bits per sample (258) of three samples are written as three 8s.
Bytes MakeTiledTiff(std::vector<TiffEntry> entries, const std::vector<const Bytes*>& tiles)
{
    const auto tileCount = static_cast<std::uint32_t>(tiles.size());
    entries.push_back({324, 4, tileCount, 0});
    entries.push_back({325, 4, tileCount, 0});
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t bitsAt = 8 + 2 + 12 * count + 4, offsetsAt = bitsAt + 8, countsAt = offsetsAt + 4 * tileCount;
    Bytes tif(countsAt + 4 * tileCount, 0);
    tif[0] = tif[1] = 'I';
    Put16(tif, 2, 42);
    Put32(tif, 4, 8);
    Put16(tif, 8, static_cast<int>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        TiffEntry e = entries[i];
        if (e.tag == 258) {
            e.value = bitsAt;
            for (std::uint32_t sample = 0; sample < 3; ++sample)
                Put16(tif, bitsAt + 2 * sample, 8);
        }
        if (e.tag == 324)
            e.value = offsetsAt;
        if (e.tag == 325)
            e.value = countsAt;
        const std::size_t at = 10 + 12 * i;
        Put16(tif, at, e.tag);
        Put16(tif, at + 2, e.type);
        Put32(tif, at + 4, e.count);
        Put32(tif, at + 8, e.value);
    }
    std::vector<std::pair<const Bytes*, std::uint32_t>> placed;
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        const auto found = std::find_if(placed.begin(), placed.end(), [&](const auto& p) { return p.first == tiles[i]; });
        std::uint32_t offset = 0;
        if (found != placed.end()) {
            offset = found->second;
        } else {
            offset = static_cast<std::uint32_t>(tif.size());
            placed.push_back({tiles[i], offset});
            tif.insert(tif.end(), tiles[i]->begin(), tiles[i]->end());
        }
        Put32(tif, offsetsAt + 4 * i, offset);
        Put32(tif, countsAt + 4 * i, static_cast<std::uint32_t>(tiles[i]->size()));
    }
    return tif;
}

// side x side YCbCr 4:2:0, JPEG-compressed, in tiles of tileSide x tileSide, each `stream`.
Bytes JpegTiledTiff(int side, int tileSide, const Bytes& stream)
{
    const int across = (side + tileSide - 1) / tileSide;
    const std::vector<const Bytes*> tiles(static_cast<std::size_t>(across) * across, &stream);
    const auto px = static_cast<std::uint32_t>(side), tilePx = static_cast<std::uint32_t>(tileSide);
    return MakeTiledTiff({{256, 4, 1, px}, {257, 4, 1, px}, {258, 3, 3, 0}, {259, 3, 1, 7}, {262, 3, 1, 6},
                          {277, 3, 1, 3}, {284, 3, 1, 1}, {322, 4, 1, tilePx}, {323, 4, 1, tilePx},
                          {530, 3, 2, 2 | 2 << 16}},
                         tiles);
}

// Every JPEG stream of a TIFF fills its tile: one whose frame is smaller leaves the rest of
// its tile to be made up, and is refused as a strip's is. A tiled read stops at the first
// tile that fails, not after the band of tiles across the picture: 676 tiles of a 26000 x
// 26000 picture pointing at one small or damaged stream cost one tile's memory.
TEST(TiffJpegUnits, StreamsThatDoNotFillTheirTileAreRefusedAtTheFirstTile)
{
    ScratchFolder folder;
    const JpegCoding colour;
    const Bytes small = CodedJpeg(256, 256, colour, PhotoLike);
    const Bytes whole = CodedJpeg(1024, 1024, colour, PhotoLike);
    const Bytes cut = CutInItsLongestScan(whole, 0.5);
    struct Case { const char* why; Bytes file; };
    const Case kCases[] = {
        {"2048 x 2048 in tiles of 1024, each a 256 x 256 stream", JpegTiledTiff(2048, 1024, small)},
        {"26000 x 26000 in 676 tiles of 1024 pointing at one 256 x 256 stream", JpegTiledTiff(26000, 1024, small)},
        {"26000 x 26000 in 676 tiles of 1024 pointing at one stream cut in half", JpegTiledTiff(26000, 1024, cut)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("tiles.tif");
        WriteBytes(path, c.file);
        TestBitmap bitmap;
        int result = kSuccess;
        const std::size_t committed = PeakCommittedGrowth(
            [&] { result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr); });
        EXPECT_EQ(kErrorFileCorrupt, result);
        EXPECT_EQ(nullptr, bitmap.handle.pixels);
        EXPECT_LE(committed, 64u << 20);
    }

    // Tiles whose streams fill them load, each tile read in its place.
    const std::string path = folder.Path("sound.tif");
    WriteBytes(path, JpegTiledTiff(2048, 1024, whole));
    TestBitmap loaded;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
    for (const int at : {5, 700}) {
        const Colour tile = PixelAt(loaded.handle, at, at);
        EXPECT_EQ(tile, PixelAt(loaded.handle, at + 1024, at)) << "at " << at;
        EXPECT_EQ(tile, PixelAt(loaded.handle, at + 1024, at + 1024)) << "at " << at;
    }
}

// Strips of more than a megabyte are bounded by what their data could become; the last,
// shorter strip is weighed by its own rows: here two rows, whose few bytes of Deflate fill
// them, under strips of 342 rows (1 MB) that they could not fill.
TEST(TiffJpegUnits, ALastShorterStripIsWeighedByItsOwnRows)
{
    const int width = 2048, stripRows = 342, height = stripRows + 2;
    Bytes blocks;  // 2 x 2 blocks of one grey: four lumas, then blue and red difference at the middle
    for (int i = 0; i < width / 2 * height / 2; ++i)
        blocks.insert(blocks.end(), {100, 100, 100, 100, 128, 128});
    const std::size_t stripBytes = static_cast<std::size_t>(width) / 2 * 6 * stripRows / 2;
    const Bytes first = Deflated(Bytes(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(stripBytes)));
    const Bytes last = Deflated(Bytes(blocks.begin() + static_cast<std::ptrdiff_t>(stripBytes), blocks.end()));
    ASSERT_LT(last.size() * 1032, stripBytes) << "the last strip's data could not fill a whole strip";
    const auto widthPx = static_cast<std::uint32_t>(width), heightPx = static_cast<std::uint32_t>(height);
    Bytes file = MakeStripTiff({{256, 4, 1, widthPx}, {257, 4, 1, heightPx}, {258, 3, 3, 0}, {259, 3, 1, 8}, {262, 3, 1, 6},
                                {277, 3, 1, 3}, {278, 4, 1, static_cast<std::uint32_t>(stripRows)}, {284, 3, 1, 1},
                                {530, 3, 2, 2 | 2 << 16}},
                               first);
    // A second strip: the offsets and byte counts become arrays of two after the data.
    const std::size_t lastAt = file.size();
    file.insert(file.end(), last.begin(), last.end());
    const std::size_t arraysAt = file.size();
    file.resize(arraysAt + 16);
    for (std::size_t entry = 10; entry + 12 <= 10 + 12 * static_cast<std::size_t>(file[8]); entry += 12) {
        const int tag = file[entry] | file[entry + 1] << 8;
        if (tag != 273 && tag != 279)
            continue;
        const std::size_t array = arraysAt + (tag == 273 ? 0 : 8);
        const std::uint32_t firstValue = file[entry + 8] | file[entry + 9] << 8 | file[entry + 10] << 16 | file[entry + 11] << 24;
        Put32(file, array, firstValue);
        Put32(file, array + 4, static_cast<std::uint32_t>(tag == 273 ? lastAt : last.size()));
        Put32(file, entry + 4, 2);
        Put32(file, entry + 8, static_cast<std::uint32_t>(array));
    }
    ScratchFolder folder;
    const std::string path = folder.Path("strips.tif");
    WriteBytes(path, file);
    TestBitmap bitmap;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(height, bitmap.handle.height);
    EXPECT_EQ((Colour{100, 100, 100}), PixelAt(bitmap.handle, width - 1, height - 1));
}

} // namespace

} // namespace jpeg_scan_end_test
