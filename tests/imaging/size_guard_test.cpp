// Memory the library commits for what a file or a resize asks, measured while the call
// runs: a tiny file claiming a size within the limits is refused before its bitmap is
// allocated, and a strong reduction keeps its row buffers within a fixed budget.
#include "ImageFixtures.h"

#include "JpegFixtures.h"

#include "imaging/PixelKernels.h"

#include <windows.h>

#include <cstdio>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace size_guard_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// A PCX header for a width x height image at (0, 0), followed by `data`.
Bytes PcxClaiming(int width, int height, int bitsPerPlane, int planes, const Bytes& data)
{
    Bytes file = PcxHeader(width, height, bitsPerPlane, planes, (width * bitsPerPlane / 8 + 1) & ~1);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Runs of zeros making `bytes` decoded bytes, 63 to each pair.
Bytes ZeroRuns(std::size_t bytes)
{
    Bytes runs;
    for (std::size_t made = 0; made < bytes; made += 63)
        runs.insert(runs.end(), {0xFF, 0x00});
    return runs;
}

// Each bitmap (or the indices read before the palette) would take 400 MB to 1.2 GB, all
// within the limits, while the runs after the header make a sliver of it: 126 bytes, or
// some hundreds of lines, over which a decoder that allocated first would hold the whole
// bitmap.
TEST(SizeGuards, PcxFilesClaimingFarMoreThanTheirRunsMakeAreRefusedBeforeAllocating)
{
    struct Case { const char* why; Bytes file; };
    const Case kCases[] = {
        {"24-bit in three planes, 20000 x 20000, 500 lines of runs",
         PcxClaiming(20000, 20000, 8, 3, ZeroRuns(500 * 60000))},
        {"256 colours, 25000 x 25000, 126 bytes of runs", PcxClaiming(25000, 25000, 8, 1, ZeroRuns(126))},
        {"16 colours in four planes, 20000 x 20000, 3000 lines of runs",
         PcxClaiming(20000, 20000, 1, 4, ZeroRuns(3000 * 10000))},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::size_t grown = 0;
        EXPECT_EQ(kErrorFileCorrupt, LoadBytesMeasuringGrowth(folder, "claims.pcx", c.file, grown));
        EXPECT_LT(grown, 64u << 20);
    }
}

// The frame header's height and width of a JPEG (baseline or progressive) set to `side`.
Bytes WithJpegSide(Bytes jpeg, int side)
{
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            Put16(jpeg, i + 5, side, true);
            Put16(jpeg, i + 7, side, true);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A GIF whose screen and one image are side x side, with two colours and one pixel of data.
Bytes GifClaiming(int side)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    for (std::size_t at : {6u, 8u, 24u, 26u})
        Put16(gif, at, side);
    return gif;
}

// A one-strip TIFF of side x side, 8 bits a sample, whose strip holds `strip`.
Bytes TiffClaiming(int side, int samples, int compression, const Bytes& strip)
{
    const auto px = static_cast<std::uint32_t>(side);
    std::vector<TiffEntry> entries = {{256, 4, 1, px}, {257, 4, 1, px}, {258, 3, static_cast<std::uint32_t>(samples), 8},
                                      {259, 3, 1, static_cast<std::uint32_t>(compression)}, {262, 3, 1, 2},
                                      {277, 3, 1, static_cast<std::uint32_t>(samples)}, {278, 4, 1, px}, {284, 3, 1, 1}};
    if (samples == 4)
        entries.push_back({338, 3, 1, 2});  // the fourth sample is alpha, not premultiplied
    return MakeStripTiff(entries, strip);
}

// A TIFF of side x side in one unit, 8 bits a sample, holding `data`: a strip or a tile as
// large as the picture; colour sampled over blocks of 2 x 2 (as a JPEG's is) or RGB.
Bytes TiffOfOneUnitClaiming(int side, bool isTile, bool isSampledColour, int compression, const Bytes& data)
{
    const auto px = static_cast<std::uint32_t>(side);
    std::vector<TiffEntry> entries = {{256, 4, 1, px}, {257, 4, 1, px}, {258, 3, 3, 8},
                                      {259, 3, 1, static_cast<std::uint32_t>(compression)}, {277, 3, 1, 3}, {284, 3, 1, 1},
                                      {262, 3, 1, isSampledColour ? 6u : 2u}};
    if (isTile)
        entries.insert(entries.end(), {{322, 4, 1, px}, {323, 4, 1, px}});
    else
        entries.push_back({278, 4, 1, px});
    if (isSampledColour)
        entries.push_back({530, 3, 2, 2 | 2 << 16});
    return MakeStripTiff(entries, data, isTile);
}

// A file that claims a picture far larger than its data can fill costs what its data
// does: each is refused with 64 MB at most above what the loading process held at its
// start (the program loads such a file at a click in its Files list). The pictures claimed
// lie within the limits, so only the data can give them away. Each is refused within half
// a second too, which bench/refusal_bench.cpp measures; the bound kept here, which no busy
// machine reaches, catches a load that runs on through the picture it claims.
TEST(SizeGuards, FilesClaimingFarMoreThanTheirDataAreRefusedQuicklyAndCheaply)
{
    ScratchFolder folder;
    TestBitmap photo;
    MakeBitmap(photo, 320, 240, 24, PhotoLike);
    const std::string photoPath = folder.Path("photo.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(photoPath.c_str(), &photo.handle, kFormatJpeg, 0, 0, nullptr));
    const int side = 26000;
    const Bytes fourRowsOfRgb(static_cast<std::size_t>(4) * (side * 3 + 1), 0);

    struct Case { const char* name; Bytes file; };
    const Case kCases[] = {
        {"PNG, 26000 x 26000 RGB, four rows of data", MakePng(side, side, 8, 2, fourRowsOfRgb)},
        {"JPEG, baseline, 26000 x 26000, a 320 x 240 photo's data", WithJpegSide(ReadBytes(photoPath), side)},
        {"JPEG, progressive, 26000 x 26000, a 24 x 16 picture's data",
         WithJpegSide(ProgressiveJpeg(), side)},
        {"TIFF, uncompressed RGB, 26000 x 26000, 1000 bytes", TiffClaiming(side, 3, 1, Bytes(1000, 0))},
        {"TIFF, Deflate RGB, 26000 x 26000, four rows", TiffClaiming(side, 3, 8, Deflated(fourRowsOfRgb))},
        {"TIFF, Deflate RGBA, 23200 x 23200, four rows", TiffClaiming(23200, 4, 8, Deflated(Bytes(4 * 23200 * 4, 0)))},
        {"TIFF, Deflate YCbCr 2x2, 20000 x 20000 one strip, four rows",
         TiffOfOneUnitClaiming(20000, false, true, 8, Deflated(Bytes(2 * 10000 * 6, 0)))},
        {"TIFF, LZW RGB, one tile of 20000 x 20000, 1000 bytes", TiffOfOneUnitClaiming(20000, true, false, 5, Bytes(1000, 0))},
        {"TIFF, JPEG, one strip of 20000 x 20000, a photo's data",
         TiffOfOneUnitClaiming(20000, false, true, 7, WithJpegSide(ReadBytes(photoPath), 20000))},
        {"TIFF, JPEG, one tile of 20000 x 20000, a photo's data",
         TiffOfOneUnitClaiming(20000, true, true, 7, WithJpegSide(ReadBytes(photoPath), 20000))},
        {"GIF, 26000 x 26000, one pixel of data", GifClaiming(side)},
        {"PCX, 25000 x 25000, 126 bytes of runs", PcxClaiming(25000, 25000, 8, 1, ZeroRuns(126))},
        {"BMP, 26000 x 26000, 1000 bytes", MakeBmp(side, side, 24, 0, {}, Bytes(1000, 0))},
        {"PNG, interlaced RGB, 26000 x 26000, data for its first pass",
         MakePngOfData(side, side, 8, 2, DeflatedZeros((side / 8) * (1 + side / 8 * 3)), {}, true)},
        {"PNG, interlaced grey, 26000 x 26000, data for its first pass",
         MakePngOfData(side, side, 8, 0, DeflatedZeros((side / 8) * (1 + side / 8)), {}, true)},
        {"PNG, 64 x 64, a text chunk claiming 1 GB", [] {
             Bytes png = MakePng(64, 64, 8, 0, Bytes(64 * 65, 0));
             const Bytes text{0x40, 0, 0, 0, 't', 'E', 'X', 't', 'a', 'b', 'c', 'd'};
             png.insert(png.begin() + 33, text.begin(), text.end());
             return png;
         }()},
        {"GIF, interlaced, 26000 x 26000, data for its first pass", [] {
             Bytes lzw = FlatLzw(static_cast<std::uint64_t>(side / 8) * side);
             lzw.resize(lzw.size() + static_cast<std::size_t>(side) * side / 2048, 0);  // weighs enough for its size
             return MakeGif(side, side, true, {{200, 0, 0}, {0, 0, 200}}, lzw);
         }()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("claims");
        WriteBytes(path, c.file);
        ProbeFigures figures;
        ASSERT_TRUE(ProbeLoad(path, figures));
        std::printf("%-60s %6zu bytes: %3d in %5lld ms, working set +%4zu MB, committed +%4zu MB\n", c.name,
                    c.file.size(), figures.result, figures.ms, figures.workingSetBytes >> 20, figures.committedBytes >> 20);
        EXPECT_EQ(kErrorFileCorrupt, figures.result);
        EXPECT_LE(figures.ms, 10000);
        EXPECT_LE(figures.workingSetBytes, 64u << 20);
        EXPECT_LE(figures.committedBytes, 64u << 20);
    }
}

// The ways libtiff reads a JPEG TIFF: whole tiles, whole strips (colour sampled over blocks
// of rows), or a scanline at a time (grey).
const JpegTiffLayout kJpegTiffReadPaths[] = {
    {"tiles, YCbCr", true, false},
    {"tiles, grey", true, true},
    {"strips, YCbCr", false, false},
    {"strips, grey", false, true},
};

// A TIFF's Huffman-coded JPEG streams cost what their data does, on every path: a 16 x 16
// picture's data under a frame of one unit as large as the picture, or of each of 676
// tiles or 204 strips pointing at it. A progressive stream read a scanline at a time had
// libjpeg hold the whole strip's coefficients (1.2 GB) before its first row. (An
// arithmetic-coded stream may code a block in far less than a bit, so its size bounds
// nothing: such a claim costs what its picture does, with a cancel heard all through;
// jpeg_scan_end_test.cpp has it.)
TEST(SizeGuards, TiffJpegStreamsClaimingFarMoreThanTheirDataAreRefusedOnEveryReadPath)
{
    struct Coding { const char* name; JpegScans scans; };
    const Coding kCodings[] = {
        {"Huffman", JpegScans::Sequential},
        {"Huffman, progressive", JpegScans::Progressive},
    };
    const int side = 26000;
    ScratchFolder folder;
    for (const Coding& c : kCodings) {
        for (const JpegTiffLayout& layout : kJpegTiffReadPaths) {
            JpegCoding coding;
            coding.isGrey = layout.isGrey;
            coding.scans = c.scans;
            const Bytes small = CodedJpeg(16, 16, coding, PhotoLike);
            for (const int unitSide : {side, layout.isTile ? 1024 : 128}) {
                const std::string name = std::string(c.name) + ", " + layout.name + ", units of " + std::to_string(unitSide);
                SCOPED_TRACE(name);
                const Bytes stream = WithFrameSize(small, layout.isTile ? unitSide : side, unitSide);
                const std::string path = folder.Path("claims.tif");
                WriteBytes(path, JpegTiff(layout, side, side, unitSide, stream));
                ProbeFigures figures;
                ASSERT_TRUE(ProbeLoad(path, figures));
                std::printf("%-45s: %3d in %5lld ms, working set +%4zu MB, committed +%4zu MB\n", name.c_str(),
                            figures.result, figures.ms, figures.workingSetBytes >> 20, figures.committedBytes >> 20);
                EXPECT_EQ(kErrorFileCorrupt, figures.result);
                EXPECT_LE(figures.ms, 10000);
                EXPECT_LE(figures.workingSetBytes, 64u << 20);
                EXPECT_LE(figures.committedBytes, 64u << 20);
            }
        }
    }
}

// A photo over a flat bottom: its arithmetic-coded data ends far before its last rows, as
// a sound coder writes it.
Colour PhotoOverFlatBottom(int x, int y)
{
    return y < 200 ? PhotoLike(x, y) : Colour{90, 140, 60};
}

// The other side: arithmetic-coded streams that fill their units load on every path, in
// one scan or several, as libjpeg decodes each stream by itself.
TEST(SizeGuards, TiffArithmeticJpegStreamsThatFillTheirUnitsLoadOnEveryReadPath)
{
    ScratchFolder folder;
    for (const JpegScans scans : {JpegScans::Sequential, JpegScans::Progressive}) {
        for (const JpegTiffLayout& layout : kJpegTiffReadPaths) {
            SCOPED_TRACE(std::string(layout.name) + (scans == JpegScans::Progressive ? ", progressive" : ""));
            JpegCoding coding;
            coding.isGrey = layout.isGrey;
            coding.isArithmetic = true;
            coding.scans = scans;
            const int unitWidth = layout.isTile ? 512 : 1024, unitHeight = 512;
            const Bytes stream = CodedJpeg(unitWidth, unitHeight, coding, PhotoOverFlatBottom);
            const std::string jpegPath = folder.Path("unit.jpg"), tiffPath = folder.Path("units.tif");
            WriteBytes(jpegPath, stream);
            WriteBytes(tiffPath, JpegTiff(layout, 1024, 1024, 512, stream));
            TestBitmap unit, units;
            ASSERT_EQ(kSuccess, L_LoadBitmap(jpegPath.c_str(), &unit.handle, 0, kColorOrderBgr, nullptr, nullptr));
            ASSERT_EQ(kSuccess, L_LoadBitmap(tiffPath.c_str(), &units.handle, 0, kColorOrderBgr, nullptr, nullptr));
            for (const int at : {3, 150, 300, 511}) {
                const Colour expected = PixelAt(unit.handle, at, at);
                EXPECT_EQ(expected, PixelAt(units.handle, at, at + 512)) << "at " << at;
                if (layout.isTile) {
                    EXPECT_EQ(expected, PixelAt(units.handle, at + 512, at + 512)) << "at " << at;
                }
            }
        }
    }
}

// The other side of the same guard: units whose data fills them at the most their
// compression allows load whole.
TEST(SizeGuards, TiffUnitsFilledAtTheMostTheirCompressionAllowsLoad)
{
    const int side = 2048;
    Bytes blocks;  // 2 x 2 blocks of one grey: four lumas, then blue and red difference at the middle
    for (int i = 0; i < side / 2 * side / 2; ++i)
        blocks.insert(blocks.end(), {100, 100, 100, 100, 128, 128});
    const Bytes greys(static_cast<std::size_t>(1024) * 1024 * 3, 77);
    Bytes runs;  // PackBits at its best: each run of 128 in two bytes
    for (std::size_t i = 0; i < greys.size() / 128; ++i)
        runs.insert(runs.end(), {0x81, 77});

    struct Case { const char* why; Bytes file; int side; int grey; };
    const Case kCases[] = {
        {"Deflate over one grey, 2 x 2 blocks in one strip", TiffOfOneUnitClaiming(side, false, true, 8, Deflated(blocks)), side, 100},
        {"Deflate over one grey in one tile, 1024 to 1", TiffOfOneUnitClaiming(1024, true, false, 8, Deflated(greys)), 1024, 77},
        {"PackBits runs of 128 in one tile", TiffOfOneUnitClaiming(1024, true, false, 32773, runs), 1024, 77},
        {"uncompressed, one tile of exactly its size", TiffOfOneUnitClaiming(1024, true, false, 1, greys), 1024, 77},
        {"arithmetic-coded JPEG of one grey in one tile, no bound",
         TiffOfOneUnitClaiming(2048, true, true, 7, ArithmeticJpegOfOneGrey(2048, 100)), 2048, 100},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("full.tif");
        WriteBytes(path, c.file);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(c.side, bitmap.handle.width);
        for (const int at : {0, c.side / 2, c.side - 1})
            EXPECT_EQ((Colour{c.grey, c.grey, c.grey}), PixelAt(bitmap.handle, at, at)) << "at " << at;
    }
}

// A picture claiming more than the limits is too large in every format, for its file
// information and its load alike, whatever its data would have shown.
TEST(SizeGuards, PicturesBeyondTheLimitsAreTooLargeInEveryFormat)
{
    ScratchFolder folder;
    TestBitmap photo;
    MakeBitmap(photo, 32, 16, 24, PhotoLike);
    const std::string photoPath = folder.Path("photo.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(photoPath.c_str(), &photo.handle, kFormatJpeg, 0, 0, nullptr));
    const int side = 50000;  // 2.5 GB even at a byte a pixel

    struct Case { const char* name; Bytes file; };
    const Case kCases[] = {
        {"BMP, 24 bits", MakeBmp(side, side, 24, 0, {}, Bytes(16, 0))},
        {"BMP, 256 greys", MakeBmp(side, side, 8, 0, std::vector<BgrColour>(256, BgrColour{9, 9, 9}), Bytes(16, 0))},
        {"PCX, 256 colours", PcxClaiming(side, side, 8, 1, ZeroRuns(126))},
        {"GIF", GifClaiming(side)},
        {"JPEG", WithJpegSide(ReadBytes(photoPath), side)},
        {"TIFF", TiffClaiming(side, 3, 8, Deflated(Bytes(64, 0)))},
        {"PNG", MakePng(side, side, 8, 0, Bytes(64, 0))},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("huge");
        WriteBytes(path, c.file);
        FileInfo info{};
        EXPECT_EQ(kErrorImageTooLarge, L_FileInfo(path.c_str(), &info, 0, nullptr));
        TestBitmap bitmap;
        EXPECT_EQ(kErrorImageTooLarge, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    }
}

// Reducing 24000 rows to 8 blends 6000 source rows into each output row: one worker's
// buffered rows take 48 MB, so eight workers would take 384 MB. Fewer work at once instead.
TEST(SizeGuards, AStrongReductionKeepsItsBufferedRowsWithinABudgetWhateverTheWorkers)
{
    const int width = 4000, height = 24000;
    std::vector<std::uint8_t> sourcePixels(std::size_t(width) * height);
    for (std::size_t i = 0; i < sourcePixels.size(); ++i)
        sourcePixels[i] = static_cast<std::uint8_t>(i * 7 / width);
    std::vector<std::uint8_t> targetPixels(std::size_t(width) * 8);
    const PixelBuffer source{sourcePixels.data(), width, height, 1, width};
    const PixelBuffer target{targetPixels.data(), width, 8, 1, width};
    bool isDone = false;
    const std::size_t grown = PeakCommittedGrowth(
        [&] { isDone = Resample(source, target, ResampleMethod::Bilinear, [](int) { return true; }, 8); });
    ASSERT_TRUE(isDone);
    EXPECT_LT(grown, 160u << 20);
    // The target was written: its first row blends a sawtooth of mean level near 127.
    EXPECT_NE(0, targetPixels[0]);
}

} // namespace

} // namespace size_guard_test
