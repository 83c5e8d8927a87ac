// Interlaced pictures, PNG's seven passes and GIF's four: each loads as its plain twin, and
// a file whose data ends before its picture is filled is refused, whichever pass the data
// ends in. An early pass reaches from the top of the picture to its bottom, so such a file
// is refused before a bitmap is made for it; a plain file's rows cost what its data fills.
#include "ImageFixtures.h"

#include <set>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace interlaced_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Where a pass's first pixel lies and the steps between its pixels, from PNG's definition
// of Adam7 and GIF's of its interlace (whole rows).
struct Pass {
    int xStart, yStart, xStep, yStep;
};
const std::vector<Pass> kAdam7 = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
const std::vector<Pass> kGifPasses = {{0, 0, 1, 8}, {0, 4, 1, 8}, {0, 2, 1, 4}, {0, 1, 1, 2}};

int Along(int start, int step, int side) { return side > start ? (side - start + step - 1) / step : 0; }

// The rows of the picture in the order its passes bring them, with the columns of each.
struct PassRow {
    int y;
    std::vector<int> xs;
};
std::vector<PassRow> RowsInFileOrder(const std::vector<Pass>& passes, int width, int height, int lastPass)
{
    std::vector<PassRow> rows;
    for (int p = 0; p <= lastPass; ++p) {
        const Pass& pass = passes[static_cast<std::size_t>(p)];
        if (Along(pass.xStart, pass.xStep, width) == 0)
            continue;  // a pass of no pixels has no rows in the file
        for (int y = pass.yStart; y < height; y += pass.yStep) {
            PassRow row{y, {}};
            for (int x = pass.xStart; x < width; x += pass.xStep)
                row.xs.push_back(x);
            rows.push_back(row);
        }
    }
    return rows;
}

// One PNG colour type at one depth.
struct PngKind {
    const char* name;
    int colourType;
    int bitDepth;
    bool isGreyPalette;
};
const PngKind kPngKinds[] = {
    {"grey, 1 bit", 0, 1, false},         {"grey, 2 bits", 0, 2, false},     {"grey, 4 bits", 0, 4, false},
    {"grey, 8 bits", 0, 8, false},        {"grey, 16 bits", 0, 16, false},   {"RGB, 8 bits", 2, 8, false},
    {"RGB, 16 bits", 2, 16, false},       {"palette, 1 bit", 3, 1, false},   {"palette, 2 bits", 3, 2, false},
    {"palette, 4 bits", 3, 4, false},     {"palette, 8 bits", 3, 8, false},  {"grey palette, 4 bits", 3, 4, true},
    {"grey and alpha, 8 bits", 4, 8, false}, {"grey and alpha, 16 bits", 4, 16, false},
    {"RGBA, 8 bits", 6, 8, false},        {"RGBA, 16 bits", 6, 16, false},
};

int SamplesOf(int colourType) { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

std::vector<RgbColour> PaletteOf(const PngKind& kind)
{
    std::vector<RgbColour> palette;
    for (int i = 0; kind.colourType == 3 && i < (1 << kind.bitDepth); ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / ((1 << kind.bitDepth) - 1));
        palette.push_back(kind.isGreyPalette ? RgbColour{level, level, level}
                                             : RgbColour{level, static_cast<std::uint8_t>(255 - level), 90});
    }
    return palette;
}

// Filtered rows (filter 0) of samples that differ from pixel to pixel, in the order given.
Bytes Scanlines(const PngKind& kind, const std::vector<PassRow>& rows)
{
    const int samples = SamplesOf(kind.colourType);
    const int depth = kind.bitDepth;
    Bytes scanlines;
    for (const PassRow& row : rows) {
        scanlines.push_back(0);
        std::uint32_t bits = 0;
        int bitCount = 0;
        for (const int x : row.xs) {
            for (int s = 0; s < samples; ++s) {
                const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(row.y) * 19349663u)
                                      ^ (static_cast<unsigned>(s) * 83492791u);
                const std::uint32_t value = (hash >> 9) & ((1u << depth) - 1);
                bits = bits << depth | value;
                for (bitCount += depth; bitCount >= 8; bitCount -= 8)
                    scanlines.push_back(static_cast<std::uint8_t>(bits >> (bitCount - 8)));
            }
        }
        if (bitCount > 0)
            scanlines.push_back(static_cast<std::uint8_t>(bits << (8 - bitCount)));
    }
    return scanlines;
}

Bytes PngOf(const PngKind& kind, int width, int height, bool isInterlaced, int lastPass = 6)
{
    const std::vector<PassRow> rows = isInterlaced ? RowsInFileOrder(kAdam7, width, height, lastPass)
                                                   : RowsInFileOrder({{0, 0, 1, 1}}, width, height, 0);
    return MakePng(width, height, kind.bitDepth, kind.colourType, Scanlines(kind, rows), PaletteOf(kind), isInterlaced);
}

int LoadBytes(const ScratchFolder& folder, const Bytes& file, TestBitmap& bitmap)
{
    const std::string path = folder.Path("picture");
    WriteBytes(path, file);
    return L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
}

// Sizes at which some passes are empty, or hold a single row or column.
const std::pair<int, int> kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {7, 13}, {17, 10}};

TEST(Interlaced, PngsOfEveryColourTypeAndDepthLoadAsTheirPlainTwins)
{
    ScratchFolder folder;
    for (const PngKind& kind : kPngKinds) {
        for (const auto& [width, height] : kSizes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(width) + " x " + std::to_string(height));
            TestBitmap plain, interlaced;
            ASSERT_EQ(kSuccess, LoadBytes(folder, PngOf(kind, width, height, false), plain));
            ASSERT_EQ(kSuccess, LoadBytes(folder, PngOf(kind, width, height, true), interlaced));
            ASSERT_EQ(plain.handle.bitsPerPixel, interlaced.handle.bitsPerPixel);
            EXPECT_EQ(0, MaxDifference(plain.handle, interlaced.handle));
        }
    }
}

// giflib writes plain GIFs: the same data read as interlaced puts its n-th row where GIF's
// passes put their n-th row.
TEST(Interlaced, GifsPutEachRowWhereItsPassPutsIt)
{
    ScratchFolder folder;
    for (const auto& [width, height] : kSizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        TestBitmap stored;
        MakeBitmap(stored, width, height, 24, FewColours);
        const std::string path = folder.Path("plain.gif");
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &stored.handle, kFormatGif, 0, 0, nullptr));
        Bytes gif = ReadBytes(path);
        const std::size_t descriptor = 13 + ((gif[10] & 0x80) ? 3u << ((gif[10] & 7) + 1) : 0);
        ASSERT_EQ(0x2C, gif[descriptor]);
        TestBitmap plain, interlaced;
        ASSERT_EQ(kSuccess, LoadBytes(folder, gif, plain));
        gif[descriptor + 9] |= 0x40;
        ASSERT_EQ(kSuccess, LoadBytes(folder, gif, interlaced));
        const std::vector<PassRow> order = RowsInFileOrder(kGifPasses, width, height, 3);
        ASSERT_EQ(static_cast<std::size_t>(height), order.size());
        for (int line = 0; line < height; ++line) {
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(PixelAt(plain.handle, x, line), PixelAt(interlaced.handle, x, order[line].y)) << x << ", " << line;
        }
    }
}

// PNG data ending inside each pass, for every kind: whole filtered rows up to the middle
// of the pass, so that only the missing rows give it away; all seven passes load.
TEST(Interlaced, APngWhoseDataEndsInAnyPassIsCorrupt)
{
    ScratchFolder folder;
    const int width = 17, height = 21;
    for (const PngKind& kind : kPngKinds) {
        for (int pass = 0; pass < 7; ++pass) {
            SCOPED_TRACE(std::string(kind.name) + ", data ending in pass " + std::to_string(pass + 1));
            std::vector<PassRow> rows = RowsInFileOrder(kAdam7, width, height, pass);
            const std::size_t before = pass == 0 ? 0 : RowsInFileOrder(kAdam7, width, height, pass - 1).size();
            rows.resize(before + (rows.size() - before) / 2);
            const Bytes file = MakePng(width, height, kind.bitDepth, kind.colourType, Scanlines(kind, rows),
                                       PaletteOf(kind), true);
            TestBitmap bitmap;
            EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, file, bitmap));
            EXPECT_EQ(nullptr, bitmap.handle.pixels);
        }
        SCOPED_TRACE(kind.name);
        TestBitmap whole;
        EXPECT_EQ(kSuccess, LoadBytes(folder, PngOf(kind, width, height, true), whole));
    }
}

// The same for a GIF: its data ends inside each pass, or just before its last pixel; whole,
// it loads.
TEST(Interlaced, AGifWhoseDataEndsBeforeItsLastPixelIsCorrupt)
{
    ScratchFolder folder;
    const int width = 13, height = 19;
    const std::vector<RgbColour> palette = {{10, 20, 30}, {200, 100, 50}};
    for (const bool isInterlaced : {false, true}) {
        std::set<std::uint64_t> endings;
        std::uint64_t rowsBefore = 0;
        for (const Pass& pass : kGifPasses) {
            const int rows = Along(pass.yStart, pass.yStep, height);
            endings.insert((rowsBefore + static_cast<std::uint64_t>(rows) / 2) * width);
            rowsBefore += static_cast<std::uint64_t>(rows);
        }
        endings.insert(static_cast<std::uint64_t>(width) * height - 1);
        for (const std::uint64_t pixels : endings) {
            SCOPED_TRACE(std::string(isInterlaced ? "interlaced, " : "plain, ") + std::to_string(pixels) + " pixels of data");
            TestBitmap bitmap;
            EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, MakeGif(width, height, isInterlaced, palette, FlatLzw(pixels)), bitmap));
            EXPECT_EQ(nullptr, bitmap.handle.pixels);
        }
        TestBitmap whole;
        ASSERT_EQ(kSuccess, LoadBytes(folder, MakeGif(width, height, isInterlaced, palette, FlatLzw(width * height)), whole));
        EXPECT_EQ((Colour{10, 20, 30}), PixelAt(whole.handle, width - 1, height - 1));
    }
}

// Pictures of 6000 x 6000 (a bitmap of 108 MB in colour, 36 MB in grey) whose data ends
// early. An early pass reaches the picture's last rows, so a decoder that made rows ready
// as each pass asked would hold the whole bitmap before the data ran out: the data is
// weighed first instead. A plain file's rows are made ready as its data fills them (a
// little ahead of them: its data here fills less than the first step, so that no worker
// thread is started, whose stack would count).
TEST(Interlaced, DataEndingInAnEarlyPassCostsNoBitmap)
{
    const int side = 6000;
    // Filtered rows of a pass: each a filter byte, then its samples.
    const auto passBytes = [side](int pass, int bitsPerPixel) {
        const Pass& p = kAdam7[static_cast<std::size_t>(pass)];
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(Along(p.xStart, p.xStep, side)) * bitsPerPixel + 7) / 8;
        return static_cast<std::uint64_t>(Along(p.yStart, p.yStep, side)) * (1 + rowBytes);
    };
    const auto upToPass = [&](int lastPass, int bitsPerPixel) {
        std::uint64_t bytes = 0;
        for (int pass = 0; pass <= lastPass; ++pass)
            bytes += passBytes(pass, bitsPerPixel);
        return bytes;
    };
    const std::vector<RgbColour> colours = {{200, 0, 0}, {0, 0, 200}};
    const std::uint64_t gifPassOne = static_cast<std::uint64_t>(side / 8) * side;
    // Bytes after the end code, as many as a picture of this size could need at LZW's best,
    // so that only the codes themselves show how little the data fills.
    const auto heavy = [side](Bytes lzw) {
        lzw.resize(lzw.size() + static_cast<std::size_t>(side) * side / 2048, 0);
        return lzw;
    };

    struct Case { const char* name; Bytes file; };
    const Case kCases[] = {
        {"PNG, interlaced grey, data for its first pass", MakePngOfData(side, side, 8, 0, DeflatedZeros(upToPass(0, 8)), {}, true)},
        {"PNG, interlaced RGB, data for its first pass", MakePngOfData(side, side, 8, 2, DeflatedZeros(upToPass(0, 24)), {}, true)},
        {"PNG, interlaced palette, data for its first pass",
         MakePngOfData(side, side, 8, 3, DeflatedZeros(upToPass(0, 8)), colours, true)},
        {"PNG, interlaced RGBA of 16 bits, data for its first pass",
         MakePngOfData(side, side, 16, 6, DeflatedZeros(upToPass(0, 64)), {}, true)},
        {"PNG, interlaced RGB, data ending in the middle of its sixth pass",
         MakePngOfData(side, side, 8, 2, DeflatedZeros(upToPass(4, 24) + passBytes(5, 24) / 2), {}, true)},
        {"PNG, plain RGB, data for 1/256 of its rows", MakePngOfData(side, side, 8, 2, DeflatedZeros((side / 256) * (1 + side * 3)))},
        {"GIF, interlaced, data for its first pass", MakeGif(side, side, true, colours, heavy(FlatLzw(gifPassOne)))},
        {"GIF, interlaced, data for its first three passes", MakeGif(side, side, true, colours, heavy(FlatLzw(4 * gifPassOne)))},
        {"GIF, plain, data for 1/256 of its rows", MakeGif(side, side, false, colours, heavy(FlatLzw(gifPassOne / 32)))},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::size_t grown = 0;
        EXPECT_EQ(kErrorFileCorrupt, LoadBytesMeasuringGrowth(folder, "data", c.file, grown));
        EXPECT_LT(grown, 16u << 20);
    }
}

} // namespace

} // namespace interlaced_test
