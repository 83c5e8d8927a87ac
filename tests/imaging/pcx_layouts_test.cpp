// Every PCX layout ImageMagick 6 and Pillow 9 write, laid out here as they lay them out, over
// widths that end a line inside a byte, at a byte and past a run of 63: each loads silently
// with its exact pixels and tells whether a pixel is not fully opaque.
// ImageMagick: version 5; lines of exactly the bytes the width needs, odd or even; 1 bit
// for black and white (with its palette of 256 after the data, as for 8 bits), 8 bits with
// that palette for a picture of few colours or greys, 3 planes of 8 bits for colour and
// greys of many levels, 4 planes of 8 bits when the picture has alpha (red, green, blue,
// alpha); run-length coded, or its lines stored as they are when told not to compress.
// Pillow: version 2 for black and white, else 5; each plane's line padded to an even number
// of bytes with 0; 1 bit (no palette), 8 bits with a palette of greys ("L") or colours
// ("P"), 3 planes ("RGB"). Neither writes 1 bit in 4 planes, which both read: EGA painting
// programs' 16 colours, laid out as Pillow pads lines.
// ImageMagick 6 codes black as 1 under a header palette of black, then white, and reads
// every 1-bit file so; Pillow and netpbm read 1 as white, as that palette says and as this
// reader does, so its black and white show the other way round there and here.
#include "ImageFixtures.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace pcx_layouts_test {

using namespace imaging;
using namespace imaging_test;

namespace {

enum class Writer { kImageMagick, kImageMagickUncompressed, kPillow };
enum class Kind { kBlackWhite, kSixteenColours, kPaletted, kGreys, kRgb, kRgba };

const char* NameOf(Writer writer)
{
    switch (writer) {
    case Writer::kImageMagick: return "ImageMagick";
    case Writer::kImageMagickUncompressed: return "ImageMagick, not compressed";
    case Writer::kPillow: return "Pillow";
    }
    return "?";
}

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::kBlackWhite: return "1 bit";
    case Kind::kSixteenColours: return "1 bit in 4 planes";
    case Kind::kPaletted: return "8 bits, a palette of colours";
    case Kind::kGreys: return "8 bits, a palette of greys";
    case Kind::kRgb: return "8 bits in 3 planes";
    case Kind::kRgba: return "8 bits in 4 planes, the fourth alpha";
    }
    return "?";
}

constexpr int kHeight = 3;

// Runs of 5 alike along a line, so that lines hold runs and single bytes, and every byte
// value from 0 to 255 among the samples (those of two top bits set are coded as runs).
int SampleAt(int x, int y, int channel) { return ((x / 5) * 53 + y * 97 + channel * 71) % 256; }
int IndexAt(int x, int y, int count) { return ((x / 5) * 7 + y * 3) % count; }
Colour PaletteColour(int index) { return {index, 255 - index, (index * 5) % 256}; }
Colour EgaColour(int index) { return {index * 16, 255 - index * 8, index * 3}; }

// The alpha of a 4-plane picture: every pixel's at 255 but for at most one.
struct AlphaCase {
    const char* name;
    int all;
    int marked;  // the last pixel's
    int loaded;  // the transparency the load tells
};
const AlphaCase kAlphaCases[] = {
    {"every alpha 255", 255, 255, kTransparencyNone},
    {"one alpha 254", 255, 254, kTransparencyAlpha},
    {"one alpha 0", 255, 0, kTransparencyAlpha},
    {"every alpha 0", 0, 0, kTransparencyAlpha},
};

struct Layout {
    int bitsPerPlane;
    int planes;
};

Layout LayoutOf(Kind kind)
{
    switch (kind) {
    case Kind::kBlackWhite: return {1, 1};
    case Kind::kSixteenColours: return {1, 4};
    case Kind::kPaletted:
    case Kind::kGreys: return {8, 1};
    case Kind::kRgb: return {8, 3};
    case Kind::kRgba: return {8, 4};
    }
    return {};
}

// What the picture shows at (x, y), as the file codes it.
Colour ShownAt(Kind kind, int x, int y)
{
    switch (kind) {
    case Kind::kBlackWhite: {
        const int level = IndexAt(x, y, 2) == 1 ? 255 : 0;
        return {level, level, level};
    }
    case Kind::kSixteenColours: return EgaColour(IndexAt(x, y, 16));
    case Kind::kPaletted: return PaletteColour(IndexAt(x, y, 256));
    case Kind::kGreys: {
        const int level = IndexAt(x, y, 256);
        return {level, level, level};
    }
    case Kind::kRgb:
    case Kind::kRgba: return {SampleAt(x, y, 0), SampleAt(x, y, 1), SampleAt(x, y, 2)};
    }
    return {};
}

// Plane `plane`'s bytes of line y, padded with zeros to `bytesPerLine`.
Bytes PlaneLine(Kind kind, int width, int y, int plane, int bytesPerLine, const AlphaCase& alpha)
{
    Bytes line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int x = 0; x < width; ++x) {
        switch (kind) {
        case Kind::kBlackWhite:
        case Kind::kSixteenColours: {
            const int index = IndexAt(x, y, kind == Kind::kBlackWhite ? 2 : 16);
            if ((index >> plane) & 1)
                line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | 0x80 >> (x % 8));
            break;
        }
        case Kind::kPaletted:
        case Kind::kGreys: line[x] = static_cast<std::uint8_t>(IndexAt(x, y, 256)); break;
        case Kind::kRgb:
        case Kind::kRgba: {
            const bool isLast = x == width - 1 && y == kHeight - 1;
            line[x] = static_cast<std::uint8_t>(plane < 3 ? SampleAt(x, y, plane) : isLast ? alpha.marked : alpha.all);
            break;
        }
        }
    }
    return line;
}

// Runs within the line alone, at most 63 a run; a single byte stands for itself unless its
// two top bits are set.
void AppendRunLength(Bytes& out, const Bytes& line)
{
    for (std::size_t at = 0; at < line.size();) {
        std::size_t run = 1;
        while (at + run < line.size() && line[at + run] == line[at] && run < 63)
            ++run;
        if (run > 1 || (line[at] & 0xC0) == 0xC0)
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(line[at]);
        at += run;
    }
}

Bytes PaletteBlock(const std::function<Colour(int)>& colourAt)
{
    Bytes block{0x0C};
    for (int i = 0; i < 256; ++i) {
        const Colour c = colourAt(i);
        block.insert(block.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                   static_cast<std::uint8_t>(c[2])});
    }
    return block;
}

Bytes WritePcx(Writer writer, Kind kind, int width, const AlphaCase& alpha)
{
    const Layout layout = LayoutOf(kind);
    int bytesPerLine = (width * layout.bitsPerPlane + 7) / 8;
    if (writer == Writer::kPillow || kind == Kind::kSixteenColours)
        bytesPerLine += bytesPerLine % 2;
    Bytes file = PcxHeader(width, kHeight, layout.bitsPerPlane, layout.planes, bytesPerLine);
    file[1] = writer == Writer::kPillow && kind == Kind::kBlackWhite ? 2 : 5;
    file[2] = writer == Writer::kImageMagickUncompressed ? 0 : 1;
    if (kind == Kind::kSixteenColours) {
        for (int i = 0; i < 16; ++i) {
            const Colour c = EgaColour(i);
            for (int channel = 0; channel < 3; ++channel)
                file[16 + 3 * i + channel] = static_cast<std::uint8_t>(c[channel]);
        }
    } else if (kind == Kind::kBlackWhite && writer != Writer::kPillow) {
        std::fill(file.begin() + 19, file.begin() + 22, 255);  // black, then white
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int plane = 0; plane < layout.planes; ++plane) {
            const Bytes line = PlaneLine(kind, width, y, plane, bytesPerLine, alpha);
            if (writer == Writer::kImageMagickUncompressed)
                file.insert(file.end(), line.begin(), line.end());
            else
                AppendRunLength(file, line);
        }
    }
    Bytes palette;
    if (kind == Kind::kPaletted)
        palette = PaletteBlock(PaletteColour);
    else if (kind == Kind::kGreys)
        palette = PaletteBlock([](int i) { return Colour{i, i, i}; });
    else if (kind == Kind::kBlackWhite && writer != Writer::kPillow)
        palette = PaletteBlock([](int i) { return i == 1 ? Colour{255, 255, 255} : Colour{0, 0, 0}; });
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

struct Row {
    std::string why;
    Writer writer;
    Kind kind;
    int width;
    AlphaCase alpha;
};

std::vector<Row> Rows()
{
    const int kWidths[] = {1, 2, 7, 8, 9, 13, 16, 17, 63, 64, 130};
    const struct { Writer writer; Kind kind; } kWritten[] = {
        {Writer::kImageMagick, Kind::kBlackWhite},  {Writer::kImageMagick, Kind::kPaletted},
        {Writer::kImageMagick, Kind::kGreys},       {Writer::kImageMagick, Kind::kRgb},
        {Writer::kImageMagick, Kind::kRgba},        {Writer::kImageMagickUncompressed, Kind::kBlackWhite},
        {Writer::kImageMagickUncompressed, Kind::kPaletted}, {Writer::kImageMagickUncompressed, Kind::kRgb},
        {Writer::kImageMagickUncompressed, Kind::kRgba},     {Writer::kPillow, Kind::kBlackWhite},
        {Writer::kPillow, Kind::kGreys},            {Writer::kPillow, Kind::kPaletted},
        {Writer::kPillow, Kind::kRgb},              {Writer::kPillow, Kind::kSixteenColours},
    };
    std::vector<Row> rows;
    for (const auto& written : kWritten) {
        // Alpha varies only where the file holds it.
        const std::vector<AlphaCase> alphas(std::begin(kAlphaCases),
                                            written.kind == Kind::kRgba ? std::end(kAlphaCases) : std::begin(kAlphaCases) + 1);
        for (const int width : kWidths) {
            for (const AlphaCase& alpha : alphas) {
                std::string why = std::string(NameOf(written.writer)) + ", " + NameOf(written.kind) + ", "
                                  + std::to_string(width) + " wide";
                if (written.kind == Kind::kRgba)
                    why += std::string(", ") + alpha.name;
                rows.push_back({why, written.writer, written.kind, width, alpha});
            }
        }
    }
    return rows;
}

TEST(PcxLayouts, EveryLayoutImageMagickAndPillowWriteLoadsExactly)
{
    ScratchFolder folder;
    const std::string path = folder.Path("layout.pcx");
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.why);
        WriteBytes(path, WritePcx(row.writer, row.kind, row.width, row.alpha));
        // A row refused says so and the table goes on to the next.
        FileInfo declared{};
        const int infoResult = L_FileInfo(path.c_str(), &declared, 0, nullptr);
        EXPECT_EQ(kSuccess, infoResult) << "the file's information";
        TestBitmap bitmap;
        FileInfo loaded{};
        const int loadResult = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, &loaded);
        EXPECT_EQ(kSuccess, loadResult) << "the load";
        if (infoResult != kSuccess || loadResult != kSuccess)
            continue;
        const Layout layout = LayoutOf(row.kind);
        EXPECT_EQ(layout.bitsPerPlane * layout.planes, declared.bitsPerPixel);
        EXPECT_EQ(row.kind == Kind::kRgba ? kTransparencyAlpha : kTransparencyNone, declared.transparency);
        EXPECT_EQ(kLoadWarningNone, L_LoadWarning()) << "the data ends where the format says";
        ASSERT_EQ(row.width, bitmap.handle.width);
        ASSERT_EQ(kHeight, bitmap.handle.height);
        const bool isGrey = row.kind == Kind::kBlackWhite || row.kind == Kind::kGreys;
        EXPECT_EQ(isGrey ? 8 : 24, bitmap.handle.bitsPerPixel);
        EXPECT_EQ(row.kind == Kind::kRgba ? row.alpha.loaded : kTransparencyNone, loaded.transparency);
        int wrongPixels = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < row.width; ++x) {
                if (PixelAt(bitmap.handle, x, y) != ShownAt(row.kind, x, y) && ++wrongPixels == 1)
                    ADD_FAILURE() << "first wrong pixel at " << x << ", " << y;
            }
        }
        EXPECT_EQ(0, wrongPixels);
    }
}

} // namespace

} // namespace pcx_layouts_test
