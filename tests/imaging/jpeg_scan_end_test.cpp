// Where a JPEG's coded data ends: a picture whose data ends inside a scan is refused in
// every coding, a Huffman-coded one at the cost of its data; data that ends between scans,
// or lacks only its end
// marker, loads with the warning; an arithmetic-coded scan whose data ends at a marker
// loads as libjpeg reads it (its coder drops the zero bytes that end its code, so no decoder
// can tell), and one claiming a huge picture hears a cancel in every pass, in a file and in
// a TIFF; a TIFF's JPEG streams must fill their strips and tiles; a file of many scans moves
// the progress with every scan.
#include "ImageFixtures.h"
#include "JpegFixtures.h"

#include "imaging/JpegReadCalls.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_scan_end_test {

using namespace imaging;
using namespace imaging_test;

namespace {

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
    {"Huffman, progressive, grey", {true, false, JpegScans::Progressive, 0}},
    {"arithmetic, sequential, colour", {false, true, JpegScans::Sequential, 0}},
    {"arithmetic, sequential, grey", {true, true, JpegScans::Sequential, 0}},
    {"arithmetic, sequential, colour, a restart every MCU row", {false, true, JpegScans::Sequential, 1}},
    {"arithmetic, progressive, colour", {false, true, JpegScans::Progressive, 0}},
    {"arithmetic, progressive, grey", {true, true, JpegScans::Progressive, 0}},
};

int LoadSweptFile(const ScratchFolder& folder, const Bytes& file, TestBitmap& bitmap)
{
    const std::string path = folder.Path("ended.jpg");
    WriteBytes(path, file);
    return L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
}

// The file without its last bytes from `from` on.
Bytes CutAt(const Bytes& file, std::size_t from)
{
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(from));
}

// The codings above, and a scan for each component in both codings.
std::vector<Coding> CodingsWithScanPerComponent()
{
    JpegCoding perComponent;
    perComponent.scans = JpegScans::ScanPerComponent;
    JpegCoding arithmeticPerComponent = perComponent;
    arithmeticPerComponent.isArithmetic = true;
    std::vector<Coding> codings(std::begin(kCodings), std::end(kCodings));
    codings.push_back({"Huffman, a scan per component", perComponent});
    codings.push_back({"arithmetic, a scan per component", arithmeticPerComponent});
    return codings;
}

// A 16 x 16 picture's data under a frame of 20000 x 20000 (1.2 GB of bitmap), and a photo
// cut in half with an end of image put after it: the data ends long before the picture is
// filled, libjpeg's Huffman decoder says so, and the load stops where it ends, committing
// little more than its data needs.
TEST(JpegScanEnd, HuffmanPicturesWhoseDataEndsInsideAScanAreRefusedAtTheCostOfTheirData)
{
    ScratchFolder folder;
    for (const Coding& c : kCodings) {
        if (c.coding.isArithmetic)
            continue;
        SCOPED_TRACE(c.name);
        std::size_t committed = 0;
        const Bytes lying = WithFrameSize(CodedJpeg(16, 16, c.coding, PhotoLike), 20000, 20000);
        EXPECT_EQ(kErrorFileCorrupt, LoadBytesMeasuringGrowth(folder, "scan.jpg", lying, committed)) << "a small picture's data claiming 20000 x 20000";
        EXPECT_LE(committed, 64u << 20);
        const Bytes cut = CutInItsLongestScan(CodedJpeg(320, 240, c.coding, PhotoLike), 0.5);
        EXPECT_EQ(kErrorFileCorrupt, LoadBytesMeasuringGrowth(folder, "scan.jpg", cut, committed)) << "a photo cut in half, an end of image after it";
    }
}

// A file cut short, nothing after the cut, in every coding: its data ends inside a scan
// with rows of blocks left, and it is refused, never loaded with rows made up. libjpeg's
// arithmetic decoder says nothing there and read on from zeros (a cut at 30 % loaded with
// the warning, its last 70 % made up); the rows it has left when the data ends tell.
TEST(JpegScanEnd, FilesCutInsideAScanAreRefusedInEveryCoding)
{
    ScratchFolder folder;
    for (const Coding& c : CodingsWithScanPerComponent()) {
        const Bytes whole = CodedJpeg(320, 240, c.coding, PhotoLike);
        for (const int percent : {30, 60, 90}) {
            SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(percent) + " %");
            TestBitmap none;
            EXPECT_EQ(kErrorFileCorrupt, LoadSweptFile(folder, CutAt(whole, whole.size() * percent / 100), none));
            EXPECT_EQ(nullptr, none.handle.pixels);
        }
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
// rows because those rows are flat, load with exactly the pixels libjpeg decodes; so does
// one whose data was cut and followed by a marker, which libjpeg reads as it reads a sound
// file's dropped zeros, without a word.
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
        const Bytes cut = CutInItsLongestScan(CodedJpeg(320, 240, c.coding, PhotoLike), 0.5);
        if (c.coding.restartRows == 0) {
            ExpectLoadsAsLibjpegDecodes(folder, cut);
        } else {
            // libjpeg sees the restart markers that the cut lost, and the rule refuses.
            TestBitmap none;
            EXPECT_EQ(kErrorFileCorrupt, LoadSweptFile(folder, cut, none));
        }
    }
    SCOPED_TRACE("flat 8000 x 8000, its data a few bytes");
    ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(8000, 8000, {false, true, JpegScans::Sequential, 0}, Flat));
    ExpectLoadsAsLibjpegDecodes(folder, CodedJpeg(8000, 8000, {true, true, JpegScans::Progressive, 0}, Flat));
}

// Where a scan's coded data ends (at the marker after it) and where the next scan's header
// starts, between each scan and the next.
struct ScanBoundary {
    std::size_t dataEnd;
    std::size_t nextScan;
};

std::vector<ScanBoundary> ScanBoundaries(const Bytes& file)
{
    std::vector<ScanBoundary> boundaries;
    const auto isStartOfScan = [&file](std::size_t at) { return file[at] == 0xFF && file[at + 1] == 0xDA; };
    std::size_t at = 2;
    while (at + 3 < file.size() && !isStartOfScan(at))
        at += 2 + (file[at + 2] << 8 | file[at + 3]);
    while (at + 3 < file.size()) {
        at += 2 + (file[at + 2] << 8 | file[at + 3]);
        while (at + 1 < file.size()
               && !(file[at] == 0xFF && file[at + 1] != 0x00 && (file[at + 1] < 0xD0 || file[at + 1] > 0xD7)))
            ++at;
        const std::size_t dataEnd = at;
        while (at + 3 < file.size() && !isStartOfScan(at) && file[at + 1] != 0xD9)
            at += 2 + (file[at + 2] << 8 | file[at + 3]);
        if (at + 3 >= file.size() || !isStartOfScan(at))
            break;
        boundaries.push_back({dataEnd, at});
    }
    return boundaries;
}

// Data that ends outside a scan's coded data leaves every pixel of the scans it holds:
// a file that lacks only its end marker, in every coding, loads with the warning and the
// pixels of the complete file; a file of several scans cut between any two of them loads
// with the warning. An arithmetic decoder reads ahead of its blocks into the marker after a
// scan's data, so a cut right at that marker meets it in the scan's last row of blocks,
// taken as the scan's end; but a scan whose last rows code in less than that read-ahead
// (the high frequencies of a smooth picture) meets it with rows left, as a cut inside them
// does, and is refused as such: nothing in the data tells the two apart.
TEST(JpegScanEnd, DataEndingOutsideAScansCodedDataLoadsWithTheWarning)
{
    ScratchFolder folder;
    for (const Coding& c : CodingsWithScanPerComponent()) {
        SCOPED_TRACE(c.name);
        const Bytes whole = CodedJpeg(320, 240, c.coding, PhotoLike);
        TestBitmap complete;
        ASSERT_EQ(kSuccess, LoadSweptFile(folder, whole, complete));
        ASSERT_EQ(kLoadWarningNone, L_LoadWarning());
        TestBitmap unended;
        ASSERT_EQ(kSuccess, LoadSweptFile(folder, CutAt(whole, whole.size() - 2), unended)) << "the end marker missing";
        EXPECT_EQ(kLoadWarningUnreadData, L_LoadWarning());
        EXPECT_EQ(0, MaxDifference(complete.handle, unended.handle));
        const std::vector<ScanBoundary> boundaries = ScanBoundaries(whole);
        for (std::size_t scan = 0; scan < boundaries.size(); ++scan) {
            std::vector<std::size_t> cuts = {boundaries[scan].nextScan};
            if (!c.coding.isArithmetic)
                cuts.push_back(boundaries[scan].dataEnd);
            for (const std::size_t at : cuts) {
                SCOPED_TRACE("cut after scan " + std::to_string(scan + 1) + " at " + std::to_string(at));
                TestBitmap cut;
                EXPECT_EQ(kSuccess, LoadSweptFile(folder, CutAt(whole, at), cut));
                EXPECT_EQ(kLoadWarningUnreadData, L_LoadWarning());
            }
        }
    }
}

// An arithmetic-coded scan may code a block in far less than a bit, so a small file may
// claim a huge picture and be sound: such a file costs what its picture does, with the
// progress moving a percent at a time and a cancel heard at once in every pass: a file's
// scans and rows, and a TIFF's judgement of its JPEG streams (strips of one MCU row, or one
// strip of the whole picture) and libtiff's reading after it. The judgement reported nothing
// once: a cancel waited for all of it (13 s for 26000 x 26000). A small picture's data under
// a larger frame stands for the claim where libjpeg reads it on from zeros without a word;
// libjpeg's progressive decoder warns of bad codes made up that way, so the progressive
// file is a flat picture's, coded by libjpeg in a few bytes.
TEST(JpegScanEnd, ArithmeticPicturesClaimingHugeSizesHearACancelInEveryPass)
{
    const int side = 6000;
    struct Case {
        std::string why;
        Bytes file;
        const char* name;
        std::vector<int> cancelAts;
    };
    std::vector<Case> cases;
    for (const JpegScans scans : {JpegScans::Sequential, JpegScans::Progressive}) {
        JpegCoding coding;
        coding.isArithmetic = true;
        coding.scans = scans;
        const Bytes small = CodedJpeg(16, 16, coding, PhotoLike);
        const std::string kind = scans == JpegScans::Progressive ? "progressive" : "sequential";
        cases.push_back({"JPEG, " + kind,
                         scans == JpegScans::Progressive ? CodedJpeg(side, side, coding, Flat) : WithFrameSize(small, side, side),
                         "claims.jpg", scans == JpegScans::Progressive ? std::vector<int>{1, 35, 95} : std::vector<int>{1, 50}});
        if (scans == JpegScans::Sequential) {
            const JpegTiffLayout strips{"strips", false, false};
            cases.push_back({"TIFF, strips of one MCU row, " + kind,
                             JpegTiff(strips, side, side, 16, WithFrameSize(small, side, 16)), "claims.tif", {1, 20, 60}});
            cases.push_back({"TIFF, one strip, " + kind, JpegTiff(strips, side, side, side, WithFrameSize(small, side, side)),
                             "claims.tif", {1, 20}});
        }
    }
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Path(c.name);
        WriteBytes(path, c.file);
        for (const int cancelAt : c.cancelAts) {
            SCOPED_TRACE(c.why + ", a cancel at " + std::to_string(cancelAt) + " %");
            StatusRecorder cancelling(cancelAt);
            TestBitmap cancelled;
            EXPECT_EQ(kErrorCancelled, L_LoadBitmap(path.c_str(), &cancelled.handle, 0, kColorOrderBgr, nullptr, nullptr));
            EXPECT_EQ(nullptr, cancelled.handle.pixels);
            ASSERT_FALSE(cancelling.Reports().empty());
            EXPECT_EQ(cancelAt, cancelling.Reports().back()) << "the progress jumped past the cancel";
        }
    }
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
    const JpegProgress record = [](void* context, int permille) {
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

const JpegTiffLayout kJpegTiffLayouts[] = {
    {"tiles, YCbCr", true, false},
    {"tiles, grey", true, true},
    {"strips, YCbCr", false, false},
    {"strips, grey", false, true},
};

// Every JPEG stream of a TIFF fills its unit, tile or strip, grey or colour: one whose frame
// is smaller leaves the rest of its unit to be made up, and is refused. A read stops at the
// first unit that fails, not after the band of tiles across the picture: 676 tiles of a
// 26000 x 26000 picture (or 1625 strips of 16 rows) pointing at one small or damaged stream
// cost one unit's memory.
TEST(TiffJpegUnits, StreamsThatDoNotFillTheirUnitAreRefusedAtTheFirstUnit)
{
    ScratchFolder folder;
    for (const JpegTiffLayout& layout : kJpegTiffLayouts) {
        JpegCoding coding;
        coding.isGrey = layout.isGrey;
        const int side = 26000, bigUnit = layout.isTile ? 1024 : 16;
        const Bytes small = CodedJpeg(256, 256, coding, PhotoLike);
        const Bytes whole = layout.isTile ? CodedJpeg(1024, 1024, coding, PhotoLike) : CodedJpeg(2048, 1024, coding, PhotoLike);
        const Bytes cut = CutInItsLongestScan(layout.isTile ? whole : CodedJpeg(side, bigUnit, coding, PhotoLike), 0.5);
        struct Case { std::string why; Bytes file; };
        const Case kCases[] = {
            {"2048 x 2048 in units of 1024, each a 256 x 256 stream", JpegTiff(layout, 2048, 2048, 1024, small)},
            {"26000 x 26000, every unit of " + std::to_string(bigUnit) + " a 256 x 256 stream", JpegTiff(layout, side, side, bigUnit, small)},
            {"26000 x 26000, every unit of " + std::to_string(bigUnit) + " a stream cut in half", JpegTiff(layout, side, side, bigUnit, cut)},
        };
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(layout.name) + ": " + c.why);
            std::size_t committed = 0;
            EXPECT_EQ(kErrorFileCorrupt, LoadBytesMeasuringGrowth(folder, "units.tif", c.file, committed));
            EXPECT_LE(committed, 64u << 20);
        }

        // Units whose streams fill them load, each unit read in its place.
        SCOPED_TRACE(layout.name);
        const std::string path = folder.Path("sound.tif");
        WriteBytes(path, JpegTiff(layout, 2048, 2048, 1024, whole));
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        for (const int at : {5, 60}) {
            const Colour unit = PixelAt(loaded.handle, at, at);
            EXPECT_EQ(unit, PixelAt(loaded.handle, at, at + 1024)) << "at " << at;
            if (layout.isTile) {
                EXPECT_EQ(unit, PixelAt(loaded.handle, at + 1024, at + 1024)) << "at " << at;
            }
        }
        // A last, shorter strip whose stream is as tall as a whole strip, as some writers
        // leave it, fills its rows and more: it loads.
        if (!layout.isTile) {
            WriteBytes(path, JpegTiff(layout, 2048, 1536, 1024, whole));
            TestBitmap taller;
            ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &taller.handle, 0, kColorOrderBgr, nullptr, nullptr));
            EXPECT_EQ(1536, taller.handle.height);
            for (const int at : {5, 60})
                EXPECT_EQ(PixelAt(taller.handle, at, at), PixelAt(taller.handle, at, at + 1024)) << "at " << at;
        }
    }
}

// Strips of a megabyte or more that libtiff reads whole (colour sampled over blocks, each
// sample in strips of its own) are bounded by what their data could become; the last,
// shorter strip is weighed by its own rows, whatever its layout and compression: here two
// rows, whose few bytes fill them, after strips of a megabyte that those bytes could not fill.
TEST(TiffJpegUnits, ALastShorterStripIsWeighedByItsOwnRows)
{
    struct Case {
        const char* why;
        int width;
        int stripRows;  // the last strip has two
        int samples;
        int compression;
        int photometric;
        bool isPlanar;  // each sample in strips of its own
        Bytes (*strip)(int width, int rows);
    };
    const auto deflatedGreyBlocks = [](int width, int rows) {
        Bytes blocks;  // 2 x 2 blocks of one grey: four lumas, then blue and red difference at the middle
        for (int i = 0; i < width / 2 * rows / 2; ++i)
            blocks.insert(blocks.end(), {100, 100, 100, 100, 128, 128});
        return Deflated(blocks);
    };
    const auto deflatedGrey = [](int width, int rows) { return Deflated(Bytes(static_cast<std::size_t>(width) * rows, 100)); };
    const auto plain = [](int width, int rows) { return Bytes(static_cast<std::size_t>(width) * rows, 100); };
    const Case kCases[] = {
        {"YCbCr 4:2:0, Deflate", 2048, 342, 3, 8, 6, false, deflatedGreyBlocks},
        {"RGB, Deflate, each sample in strips of its own", 4096, 256, 3, 8, 2, true, deflatedGrey},
        {"RGB, uncompressed, each sample in strips of its own", 4096, 256, 3, 1, 2, true, plain},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const int height = c.stripRows + 2;
        const Bytes first = c.strip(c.width, c.stripRows), last = c.strip(c.width, 2);
        std::vector<const Bytes*> strips;
        for (int plane = 0; plane < (c.isPlanar ? c.samples : 1); ++plane)
            strips.insert(strips.end(), {&first, &last});
        const auto samples = static_cast<std::uint32_t>(c.samples);
        std::vector<TiffEntry> entries = {{256, 4, 1, static_cast<std::uint32_t>(c.width)}, {257, 4, 1, static_cast<std::uint32_t>(height)},
                                          {258, 3, samples, 8}, {259, 3, 1, static_cast<std::uint32_t>(c.compression)},
                                          {262, 3, 1, static_cast<std::uint32_t>(c.photometric)}, {277, 3, 1, samples},
                                          {278, 4, 1, static_cast<std::uint32_t>(c.stripRows)}, {284, 3, 1, c.isPlanar ? 2u : 1u}};
        if (c.photometric == 6)
            entries.push_back({530, 3, 2, 2 | 2 << 16});
        const std::string path = folder.Path("strips.tif");
        WriteBytes(path, MakeUnitTiff(entries, strips, false));
        TestBitmap bitmap;
        const int result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
        EXPECT_EQ(kSuccess, result);
        if (result != kSuccess)
            continue;
        EXPECT_EQ(height, bitmap.handle.height);
        EXPECT_EQ((Colour{100, 100, 100}), PixelAt(bitmap.handle, c.width - 1, height - 1));
    }
}

} // namespace

} // namespace jpeg_scan_end_test
