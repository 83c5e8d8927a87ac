// A load tells whether the picture it gives has a pixel that is not fully opaque, as its
// reader decodes it: an alpha below its maximum, or a pixel of the transparent colour in
// the image loaded. What the headers only declare tells the load nothing, though the file
// information still says it. The table is generated over what each reader takes: a TIFF's
// associated or unassociated alpha in the first, second or third extra sample, grey or RGB,
// 8 or 16 bits, contiguous or in planes, strips or tiles (edge tiles hanging past the
// picture), several codings, several pages;
// a BMP's alpha masks of 16 and 32 bits in each header that holds one, and the fourth byte
// of a 32-bit file without bitfields; a PNG's alpha, tRNS and palettes, plain and
// interlaced; a GIF's transparent colour in its first image or a later one. Each file is
// loaded as the program opens it, in a probe process, so that a load that ends its process
// fails its row; where the row knows the colours the picture shows, they are checked too.
#include "ImageFixtures.h"
#include "PictureProbe.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <functional>
#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace transparent_pixels_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Tiles of 16 x 16 hang past the right and bottom edges of this picture.
constexpr int kWidth = 37, kHeight = 19;
// The one pixel that may be less than opaque: the picture's last, in its last edge tile.
constexpr int kMarkX = kWidth - 1, kMarkY = kHeight - 1;

// What the marked pixel holds.
enum class Mark { kTransparent, kJustBelowOpaque, kOpaque };
const Mark kMarks[] = {Mark::kTransparent, Mark::kJustBelowOpaque, Mark::kOpaque};

const char* NameOf(Mark mark)
{
    switch (mark) {
    case Mark::kTransparent: return "one pixel transparent";
    case Mark::kJustBelowOpaque: return "one pixel's alpha one below its maximum";
    case Mark::kOpaque: return "every alpha at its maximum";
    }
    return "?";
}

bool IsMarked(int x, int y) { return x == kMarkX && y == kMarkY; }

// The alpha at (x, y) of a sample whose maximum is `maximum`.
std::uint32_t AlphaAt(Mark mark, int x, int y, std::uint32_t maximum)
{
    if (!IsMarked(x, y) || mark == Mark::kOpaque)
        return maximum;
    return mark == Mark::kTransparent ? 0 : maximum - 1;
}

// The colour every file shows: no sample reaches its maximum, so that a colour sample taken
// for alpha makes an opaque picture transparent.
Colour ColourAt(int x, int y)
{
    return {(x * 7 + y * 3) % 200, (x * 5 + y * 11) % 200 + 20, (x * 13 + y) % 200 + 10};
}

// 16-bit samples whose high byte is the 8-bit colour: the low byte varies.
std::uint32_t Wide(int value, int x) { return static_cast<std::uint32_t>(value) * 257 + static_cast<std::uint32_t>(x % 3); }

std::uint64_t DigestOf(const std::function<Colour(int, int)>& colourAt) { return DigestOfColours(kWidth, kHeight, colourAt); }

std::uint64_t ColourDigest() { return DigestOf(ColourAt); }
std::uint64_t GreyDigest()
{
    return DigestOf([](int x, int y) { return Colour{ColourAt(x, y)[0], ColourAt(x, y)[0], ColourAt(x, y)[0]}; });
}

struct Row {
    std::string why;
    Bytes file;
    int loaded;    // what the load tells
    int declared;  // what L_FileInfo tells
    std::uint64_t digest = 0;  // of the colours shown; 0: not checked
};

// ---- TIFF, written by libtiff as programs on it write it.

// The extra samples' meanings.
constexpr std::uint16_t kUnspecified = EXTRASAMPLE_UNSPECIFIED, kAssociated = EXTRASAMPLE_ASSOCALPHA,
                        kUnassociated = EXTRASAMPLE_UNASSALPHA;

struct TiffPage {
    bool isGrey;
    int bits;
    bool isPlanar;
    bool isTiled;
    std::vector<std::uint16_t> extras;  // each extra sample's meaning, in order
    std::uint16_t compression;
    Mark mark;
};

int ColoursOf(const TiffPage& page) { return page.isGrey ? 1 : 3; }
int SamplesOf(const TiffPage& page) { return ColoursOf(page) + static_cast<int>(page.extras.size()); }

// The extra sample that is the picture's alpha: the first stated to be alpha; -1 for none.
int AlphaExtraOf(const TiffPage& page)
{
    for (std::size_t i = 0; i < page.extras.size(); ++i) {
        if (page.extras[i] == kAssociated || page.extras[i] == kUnassociated)
            return static_cast<int>(i);
    }
    return -1;
}

std::uint32_t SampleAt(const TiffPage& page, int x, int y, int sample)
{
    const std::uint32_t maximum = page.bits == 16 ? 0xFFFF : 0xFF;
    const int colours = ColoursOf(page);
    const int alphaExtra = AlphaExtraOf(page);
    if (alphaExtra >= 0 && sample == colours + alphaExtra)
        return AlphaAt(page.mark, x, y, maximum);
    // Every other extra sample gives the opposite verdict, taken for the alpha: transparent
    // everywhere where the alpha is opaque, opaque where it is not.
    if (sample >= colours)
        return page.mark == Mark::kOpaque ? 0 : maximum;
    const int value = ColourAt(x, y)[sample];
    return page.bits == 16 ? Wide(value, x) : static_cast<std::uint32_t>(value);
}

// The samples of `columns` x `rows` pixels from (left, top), of one plane (`plane`) or all
// of them (-1), zero past the picture.
Bytes SamplesOfArea(const TiffPage& page, int left, int top, int columns, int rows, int plane)
{
    Bytes bytes;
    const int first = plane < 0 ? 0 : plane, last = plane < 0 ? SamplesOf(page) - 1 : plane;
    for (int y = top; y < top + rows; ++y) {
        for (int x = left; x < left + columns; ++x) {
            for (int sample = first; sample <= last; ++sample) {
                const std::uint32_t value = x < kWidth && y < kHeight ? SampleAt(page, x, y, sample) : 0;
                bytes.push_back(static_cast<std::uint8_t>(value));
                if (page.bits == 16)
                    bytes.push_back(static_cast<std::uint8_t>(value >> 8));  // little-endian, as this machine
            }
        }
    }
    return bytes;
}

bool WriteTiffPage(TIFF* tiff, const TiffPage& page)
{
    constexpr int kTileSide = 16;
    const int samples = SamplesOf(page);
    bool isSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(kWidth)) == 1
                 && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(kHeight)) == 1
                 && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits) == 1
                 && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) == 1
                 && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.isGrey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) == 1
                 && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.isPlanar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG) == 1
                 && TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression) == 1;
    if (!page.extras.empty())
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(page.extras.size()), page.extras.data()) == 1;
    if (page.isTiled) {
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTileSide) == 1
                && TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTileSide) == 1;
    } else {
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 7) == 1;
    }
    const int planes = page.isPlanar ? samples : 1;
    for (int plane = 0; isSet && plane < planes; ++plane) {
        const int sampleArgument = page.isPlanar ? plane : -1;
        if (page.isTiled) {
            for (int top = 0; isSet && top < kHeight; top += kTileSide) {
                for (int left = 0; isSet && left < kWidth; left += kTileSide) {
                    Bytes tile = SamplesOfArea(page, left, top, kTileSide, kTileSide, sampleArgument);
                    isSet = TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                                          0, static_cast<std::uint16_t>(page.isPlanar ? plane : 0))
                            > 0;
                }
            }
        } else {
            for (int y = 0; isSet && y < kHeight; ++y) {
                Bytes row = SamplesOfArea(page, 0, y, kWidth, 1, sampleArgument);
                isSet = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                          static_cast<std::uint16_t>(page.isPlanar ? plane : 0))
                        == 1;
            }
        }
    }
    return isSet && TIFFWriteDirectory(tiff) == 1;
}

Bytes TiffOf(const ScratchFolder& folder, const std::vector<TiffPage>& pages)
{
    const std::string path = folder.Path("written.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    bool isWritten = tiff != nullptr;
    for (const TiffPage& page : pages)
        isWritten = isWritten && WriteTiffPage(tiff, page);
    if (tiff != nullptr)
        TIFFClose(tiff);
    EXPECT_TRUE(isWritten);
    return ReadBytes(path);
}

std::string NameOf(const TiffPage& page)
{
    const char* coding = page.compression == COMPRESSION_LZW ? "LZW" : page.compression == COMPRESSION_ADOBE_DEFLATE ? "Deflate" : "uncoded";
    std::string extras = page.extras.empty() ? "no extra sample" : "extra samples";
    for (const std::uint16_t meaning : page.extras)
        extras += meaning == kAssociated ? " associated-alpha" : meaning == kUnassociated ? " unassociated-alpha" : " unspecified";
    return std::string("TIFF ") + (page.isGrey ? "grey" : "RGB") + ", " + extras + ", " + std::to_string(page.bits)
           + " bits, " + (page.isPlanar ? "planes" : "contiguous") + ", " + (page.isTiled ? "tiles" : "strips") + ", "
           + coding + ": " + NameOf(page.mark);
}

// The colours a TIFF page shows, 16-bit samples cut to their high byte.
std::uint64_t TiffDigest(const TiffPage& page) { return page.isGrey ? GreyDigest() : ColourDigest(); }

// The alpha where the file states it, among any extra samples: in the first, second or third
// place, after samples of unspecified meaning and before a second alpha of the other kind,
// which does not count. Over grey and RGB, 8 and 16 bits, contiguous samples and planes,
// strips and tiles (edge tiles hanging past the picture): libtiff's conversion reads each of
// these on a path of its own.
std::vector<Row> TiffAlphaPlaceRows(const ScratchFolder& folder)
{
    std::vector<Row> rows;
    const std::uint16_t kCodings[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE};
    int turn = 0;
    for (const int place : {0, 1, 2}) {
        for (const std::uint16_t kind : {kAssociated, kUnassociated}) {
            const std::uint16_t other = kind == kAssociated ? kUnassociated : kAssociated;
            std::vector<std::uint16_t> extras(static_cast<std::size_t>(place), kUnspecified);
            extras.push_back(kind);
            if (place > 0)
                extras.push_back(other);
            for (const bool isGrey : {false, true}) {
                for (const int bits : {8, 16}) {
                    for (const bool isPlanar : {false, true}) {
                        for (const bool isTiled : {false, true}) {
                            for (const Mark mark : kMarks) {
                                const TiffPage page{isGrey, bits, isPlanar, isTiled, extras, kCodings[turn++ % 3], mark};
                                rows.push_back({NameOf(page), TiffOf(folder, {page}),
                                                mark == Mark::kOpaque ? kTransparencyNone : kTransparencyAlpha,
                                                kTransparencyAlpha, TiffDigest(page)});
                            }
                        }
                    }
                }
            }
        }
    }
    // No extra sample, or none stated to be alpha: no alpha, though libtiff converts a fourth
    // sample as if it were. Each layout's colours, edge tiles among them, are shown as stored.
    for (const std::vector<std::uint16_t>& extras : {std::vector<std::uint16_t>{}, std::vector<std::uint16_t>{kUnspecified},
                                                     std::vector<std::uint16_t>{kUnspecified, kUnspecified}}) {
        for (const bool isGrey : {false, true}) {
            for (const int bits : {8, 16}) {
                for (const bool isPlanar : {false, true}) {
                    for (const bool isTiled : {false, true}) {
                        const TiffPage page{isGrey, bits, isPlanar, isTiled, extras, kCodings[turn++ % 3], Mark::kOpaque};
                        rows.push_back({NameOf(page), TiffOf(folder, {page}), kTransparencyNone, kTransparencyNone,
                                        TiffDigest(page)});
                    }
                }
            }
        }
    }
    return rows;
}

void AddTiffPageRows(const ScratchFolder& folder, std::vector<Row>& rows)
{
    // Several pages: the first is the picture, whatever the others hold.
    const TiffPage opaqueAlpha{false, 8, false, false, {kUnassociated}, COMPRESSION_LZW, Mark::kOpaque};
    TiffPage transparent = opaqueAlpha;
    transparent.mark = Mark::kTransparent;
    const TiffPage rgb{false, 8, false, false, {}, COMPRESSION_LZW, Mark::kOpaque};
    rows.push_back({"TIFF of two pages, the first's alpha all opaque, the second's not", TiffOf(folder, {opaqueAlpha, transparent}),
                    kTransparencyNone, kTransparencyAlpha, ColourDigest()});
    rows.push_back({"TIFF of two pages, the first's alpha transparent, the second's all opaque",
                    TiffOf(folder, {transparent, opaqueAlpha}), kTransparencyAlpha, kTransparencyAlpha, ColourDigest()});
    rows.push_back({"TIFF of two pages, the first without alpha, the second transparent", TiffOf(folder, {rgb, transparent}),
                    kTransparencyNone, kTransparencyNone, ColourDigest()});
    rows.push_back({"TIFF of three pages, the first transparent, the others without alpha",
                    TiffOf(folder, {transparent, rgb, rgb}), kTransparencyAlpha, kTransparencyAlpha, ColourDigest()});
}

// ---- BMP, bottom-up unless asked.

struct BmpShape {
    const char* name;
    int bits;
    int compression;
    int infoSize;
    std::uint32_t masks[4];  // red, green, blue, alpha
};

// The pixel's bits: each colour scaled into its mask, the alpha given.
std::uint32_t MaskedPixel(const BmpShape& shape, int x, int y, std::uint32_t alpha)
{
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t mask = shape.masks[c];
        if (mask == 0)
            continue;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const std::uint32_t maximum = mask >> shift;
        const std::uint32_t value = c == 3 ? alpha : static_cast<std::uint32_t>(ColourAt(x, y)[c]) * maximum / 255;
        pixel |= (value << shift) & mask;
    }
    return pixel;
}

Bytes BmpOf(const BmpShape& shape, bool isTopDown, const std::function<std::uint32_t(int, int)>& pixelAt)
{
    const int pixelBytes = shape.bits / 8;
    Bytes data;
    for (int row = 0; row < kHeight; ++row) {
        const int y = isTopDown ? row : kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = pixelAt(x, y);
            for (int i = 0; i < pixelBytes; ++i)
                data.push_back(static_cast<std::uint8_t>(pixel >> 8 * i));
        }
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
    // The masks: within a header of 52 bytes or more (the alpha mask from 56), else after it.
    const bool hasBitFields = shape.compression == 3 || shape.compression == 6;
    const std::size_t maskWords = shape.infoSize >= 56 ? 4 : shape.infoSize >= 52 ? 3 : shape.compression == 6 ? 4 : hasBitFields ? 3 : 0;
    Bytes gap(shape.infoSize > 40 ? static_cast<std::size_t>(shape.infoSize - 40) : 4 * maskWords, 0);
    for (std::size_t i = 0; i < maskWords && (hasBitFields || shape.infoSize > 40); ++i)
        Put32(gap, 4 * i, shape.masks[i]);
    return MakeBmp(kWidth, isTopDown ? -kHeight : kHeight, shape.bits, shape.compression, {}, data, gap, shape.infoSize);
}

void AddBmpRows(std::vector<Row>& rows)
{
    const BmpShape kMasked[] = {
        {"32 bits, alpha bitfields after a 40-byte header", 32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"32 bits, bitfields in a 56-byte header", 32, 3, 56, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"32 bits, bitfields in a version 4 header", 32, 3, 108, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"32 bits, bitfields in a version 5 header", 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"32 bits, alpha in the low byte", 32, 3, 124, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
        {"16 bits, 4-4-4-4 in a version 5 header", 16, 3, 124, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"16 bits, 1-5-5-5 in a version 4 header", 16, 3, 108, {0x7C00, 0x03E0, 0x001F, 0x8000}},
    };
    for (const BmpShape& shape : kMasked) {
        std::uint32_t alphaMaximum = shape.masks[3];
        while ((alphaMaximum & 1) == 0)
            alphaMaximum >>= 1;
        for (const Mark mark : kMarks) {
            // A one-bit alpha has nothing between transparent and opaque.
            if (alphaMaximum == 1 && mark == Mark::kJustBelowOpaque)
                continue;
            const Bytes file = BmpOf(shape, false, [&](int x, int y) { return MaskedPixel(shape, x, y, AlphaAt(mark, x, y, alphaMaximum)); });
            rows.push_back({std::string("BMP of ") + shape.name + ": " + NameOf(mark), file,
                            mark == Mark::kOpaque ? kTransparencyNone : kTransparencyAlpha, kTransparencyAlpha,
                            shape.bits == 32 ? ColourDigest() : 0});
        }
    }
    const BmpShape topDown = kMasked[3];
    rows.push_back({"BMP of 32 bits, bitfields in a version 5 header, top-down: one pixel transparent",
                    BmpOf(topDown, true, [&](int x, int y) { return MaskedPixel(topDown, x, y, AlphaAt(Mark::kTransparent, x, y, 255)); }),
                    kTransparencyAlpha, kTransparencyAlpha, ColourDigest()});

    // Without bitfields a 32-bit pixel's fourth byte is alpha wherever a pixel's is not 0.
    struct FourthBytes { const char* name; std::uint32_t all; std::uint32_t marked; int loaded; };
    const FourthBytes kFourth[] = {
        {"every fourth byte 255 but one 0", 255, 0, kTransparencyAlpha},
        {"every fourth byte 255 but one 254", 255, 254, kTransparencyAlpha},
        {"every fourth byte 255", 255, 255, kTransparencyNone},
        {"every fourth byte 0, as writers leave the unused byte", 0, 0, kTransparencyNone},
        {"every fourth byte 0 but one 7: alpha, and below 255", 0, 7, kTransparencyAlpha},
    };
    for (const int infoSize : {40, 124}) {
        const BmpShape rgb{"", 32, 0, infoSize, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
        for (const FourthBytes& fourth : kFourth) {
            const Bytes file = BmpOf(rgb, false, [&](int x, int y) {
                return MaskedPixel(rgb, x, y, IsMarked(x, y) ? fourth.marked : fourth.all);
            });
            rows.push_back({std::string("BMP of 32 bits without bitfields, a ") + std::to_string(infoSize) + "-byte header: " + fourth.name,
                            file, fourth.loaded, kTransparencyNone, ColourDigest()});
        }
    }
    // Bitfields without an alpha mask keep the same rule for the fourth byte.
    const BmpShape noAlphaMask{"", 32, 3, 40, {0xFF0000, 0xFF00, 0xFF, 0}};
    rows.push_back({"BMP of 32 bits, bitfields of three masks, the fourth bytes 0 and one 7",
                    BmpOf(noAlphaMask, false, [&](int x, int y) { return MaskedPixel(noAlphaMask, x, y, 0) | (IsMarked(x, y) ? 7u << 24 : 0u); }),
                    kTransparencyAlpha, kTransparencyNone, ColourDigest()});
}

// ---- PNG.

Bytes WithTransparencyChunk(Bytes png, const Bytes& data)
{
    Bytes chunk;
    AddPngChunk(chunk, "tRNS", data);
    const char kImageData[] = "IDAT";
    const auto imageData = std::search(png.begin(), png.end(), kImageData, kImageData + 4) - 4;
    png.insert(imageData, chunk.begin(), chunk.end());
    return png;
}

// A sample of `bits` (8 or 16) as the file stores it, high byte first.
void PutSample(Bytes& pixel, std::uint32_t value, int bits)
{
    if (bits == 16)
        pixel.push_back(static_cast<std::uint8_t>(value >> 8));
    pixel.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t PngColour(int x, int y, int channel, int bits)
{
    const int value = ColourAt(x, y)[channel];
    return bits == 16 ? Wide(value, x) : static_cast<std::uint32_t>(value);
}

void AddPngRows(std::vector<Row>& rows)
{
    // Alpha samples: RGBA and grey with alpha.
    for (const int colourType : {6, 4}) {
        for (const int bits : {8, 16}) {
            for (const bool isInterlaced : {false, true}) {
                for (const Mark mark : kMarks) {
                    const int colours = colourType == 6 ? 3 : 1;
                    const Bytes scanlines = PixelScanlines(kWidth, kHeight, isInterlaced, [&](int x, int y) {
                        Bytes pixel;
                        for (int c = 0; c < colours; ++c)
                            PutSample(pixel, PngColour(x, y, c, bits), bits);
                        PutSample(pixel, AlphaAt(mark, x, y, bits == 16 ? 0xFFFF : 0xFF), bits);
                        return pixel;
                    });
                    rows.push_back({std::string("PNG ") + (colours == 3 ? "RGBA" : "grey and alpha") + ", " + std::to_string(bits)
                                        + " bits" + (isInterlaced ? ", interlaced" : "") + ": " + NameOf(mark),
                                    MakePng(kWidth, kHeight, bits, colourType, scanlines, {}, isInterlaced),
                                    mark == Mark::kOpaque ? kTransparencyNone : kTransparencyAlpha, kTransparencyAlpha,
                                    colours == 3 ? ColourDigest() : GreyDigest()});
                }
            }
        }
    }
    // A transparent grey or colour, which no pixel but the marked one can have: the marked
    // pixel has it, or one a step from it.
    for (const int colourType : {2, 0}) {
        for (const int bits : {8, 16}) {
            for (const bool isUsed : {true, false}) {
                const int colours = colourType == 2 ? 3 : 1;
                const std::uint32_t kMarkedValue = bits == 16 ? Wide(250, 0) : 250;
                const auto sampleAt = [&](int x, int y, int c) {
                    return IsMarked(x, y) ? kMarkedValue : PngColour(x, y, c, bits);
                };
                const Bytes scanlines = PixelScanlines(kWidth, kHeight, false, [&](int x, int y) {
                    Bytes pixel;
                    for (int c = 0; c < colours; ++c)
                        PutSample(pixel, sampleAt(x, y, c), bits);
                    return pixel;
                });
                Bytes transparent;
                for (int c = 0; c < colours; ++c)
                    PutSample(transparent, isUsed ? kMarkedValue : kMarkedValue + 1, 16);  // tRNS holds 16-bit values
                rows.push_back({std::string("PNG ") + (colours == 3 ? "RGB" : "grey") + ", " + std::to_string(bits)
                                    + " bits, a transparent colour " + (isUsed ? "the last pixel has" : "no pixel has"),
                                WithTransparencyChunk(MakePng(kWidth, kHeight, bits, colourType, scanlines), transparent),
                                isUsed ? kTransparentColour : kTransparencyNone, kTransparentColour});
            }
        }
    }
    // A palette whose entry 3 is transparent or one below opaque: colours, and greys (loaded
    // as indices).
    for (const bool isGrey : {false, true}) {
        std::vector<RgbColour> palette;
        for (int i = 0; i < 4; ++i)
            palette.push_back(isGrey ? RgbColour{static_cast<std::uint8_t>(60 * i), static_cast<std::uint8_t>(60 * i), static_cast<std::uint8_t>(60 * i)}
                                     : RgbColour{static_cast<std::uint8_t>(60 * i), 100, static_cast<std::uint8_t>(200 - 40 * i)});
        for (const bool isInterlaced : {false, true}) {
            for (const Mark mark : kMarks) {
                const auto indexAt = [&](int x, int y) { return IsMarked(x, y) ? 3 : (x + y) % 3; };
                const Bytes scanlines = PixelScanlines(kWidth, kHeight, isInterlaced, [&](int x, int y) {
                    return Bytes{static_cast<std::uint8_t>(indexAt(x, y))};
                });
                const std::uint8_t entryAlpha = mark == Mark::kTransparent ? 0 : mark == Mark::kJustBelowOpaque ? 254 : 255;
                const std::uint64_t digest = DigestOf([&](int x, int y) {
                    const RgbColour& c = palette[static_cast<std::size_t>(indexAt(x, y))];
                    return Colour{c[0], c[1], c[2]};
                });
                rows.push_back({std::string("PNG palette of ") + (isGrey ? "greys" : "colours") + (isInterlaced ? ", interlaced" : "")
                                    + ", the last pixel's entry: " + NameOf(mark),
                                WithTransparencyChunk(MakePng(kWidth, kHeight, 8, 3, scanlines, palette, isInterlaced),
                                                      {255, 255, 255, entryAlpha}),
                                mark == Mark::kOpaque ? kTransparencyNone : kTransparencyAlpha, kTransparencyAlpha, digest});
            }
        }
    }
    // An index past the palette, which libpng draws black and opaque, whatever tRNS gives
    // the palette's first entry: the greys (loaded as indices) as the colours.
    for (const bool isGrey : {false, true}) {
        const std::vector<RgbColour> entries = isGrey ? std::vector<RgbColour>{{200, 200, 200}, {60, 60, 60}, {120, 120, 120}, {180, 180, 180}}
                                                      : std::vector<RgbColour>{{200, 30, 40}, {60, 100, 160}, {120, 100, 120}, {180, 100, 80}};
        for (const std::uint8_t firstAlpha : {std::uint8_t{0}, std::uint8_t{255}}) {
            const auto indexAt = [](int x, int y) { return IsMarked(x, y) ? 9 : 1 + (x + y) % 3; };
            const Bytes pastScanlines = PixelScanlines(kWidth, kHeight, false, [&](int x, int y) {
                return Bytes{static_cast<std::uint8_t>(indexAt(x, y))};
            });
            const std::uint64_t digest = DigestOf([&](int x, int y) {
                if (IsMarked(x, y))
                    return Colour{0, 0, 0};
                const RgbColour& c = entries[static_cast<std::size_t>(indexAt(x, y))];
                return Colour{c[0], c[1], c[2]};
            });
            rows.push_back({std::string("PNG palette of ") + (isGrey ? "greys" : "colours") + ", the last pixel's index past it, the first entry "
                                + (firstAlpha == 0 ? "transparent" : "opaque"),
                            WithTransparencyChunk(MakePng(kWidth, kHeight, 8, 3, pastScanlines, entries), {firstAlpha}),
                            kTransparencyNone, kTransparencyAlpha, digest});
        }
    }
    // The transparent entry no pixel uses.
    const std::vector<RgbColour> palette = {{0, 0, 0}, {90, 90, 90}, {180, 180, 180}, {255, 255, 255}};
    const Bytes scanlines = PixelScanlines(kWidth, kHeight, false, [](int x, int y) { return Bytes{static_cast<std::uint8_t>((x + y) % 3)}; });
    rows.push_back({"PNG palette of greys whose transparent entry no pixel uses",
                    WithTransparencyChunk(MakePng(kWidth, kHeight, 8, 3, scanlines, palette), {255, 255, 255, 0}),
                    kTransparencyNone, kTransparencyAlpha});
}

// ---- GIF, written by giflib.

struct GifImage {
    int transparentIndex;  // in its graphic control extension; -1: none
    bool isInForce;        // the extension's flag
    int markIndex;         // the last pixel's index; the others are 0 to 2
    bool isInterlaced;
    bool isTextBetween = false;  // a plain text extension stands between the control extension and the image
};

Bytes GifOf(const std::vector<GifImage>& images)
{
    const std::vector<RgbColour> palette = {{10, 20, 30}, {200, 100, 50}, {40, 160, 90}, {250, 250, 0}};
    Bytes file;
    GifFileType* gif = GiflibWriter(file, kWidth, kHeight, palette, true);
    bool isWritten = gif != nullptr;
    std::vector<GifPixelType> line(kWidth);
    for (const GifImage& image : images) {
        if (image.transparentIndex >= 0) {
            const GifByteType control[] = {static_cast<GifByteType>(image.isInForce ? 0x01 : 0x00), 10, 0,
                                           static_cast<GifByteType>(image.transparentIndex)};
            isWritten = isWritten && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
        }
        if (image.isTextBetween) {
            // Its first block: the text grid's place and size (2 each), a character cell's
            // width and height, the foreground and background colours' indices.
            const GifByteType grid[] = {0, 0, 0, 0, 16, 0, 8, 0, 8, 8, 1, 0};
            isWritten = isWritten && EGifPutExtensionLeader(gif, PLAINTEXT_EXT_FUNC_CODE) != GIF_ERROR
                        && EGifPutExtensionBlock(gif, sizeof grid, grid) != GIF_ERROR
                        && EGifPutExtensionBlock(gif, 2, "Hi") != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
        }
        isWritten = isWritten && EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, image.isInterlaced, nullptr) != GIF_ERROR;
        std::vector<int> order;
        for (const auto& [first, step] : image.isInterlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                                          : std::vector<std::pair<int, int>>{{0, 1}}) {
            for (int y = first; y < kHeight; y += step)
                order.push_back(y);
        }
        for (const int y : order) {
            for (int x = 0; x < kWidth; ++x)
                line[x] = static_cast<GifPixelType>(IsMarked(x, y) ? image.markIndex : (x + y) % 3);
            isWritten = isWritten && EGifPutLine(gif, line.data(), kWidth) != GIF_ERROR;
        }
    }
    int error = 0;
    isWritten = gif != nullptr && EGifCloseFile(gif, &error) != GIF_ERROR && isWritten;
    EXPECT_TRUE(isWritten);
    return file;
}

void AddGifRows(std::vector<Row>& rows)
{
    const GifImage used{3, true, 3, false}, unused{3, true, 1, false}, opaque{-1, false, 1, false};
    rows.push_back({"GIF whose last pixel has the transparent colour", GifOf({used}), kTransparentColour, kTransparentColour});
    rows.push_back({"GIF, interlaced, whose last pixel has the transparent colour", GifOf({{3, true, 3, true}}),
                    kTransparentColour, kTransparentColour});
    rows.push_back({"GIF whose transparent colour no pixel has", GifOf({unused}), kTransparencyNone, kTransparentColour});
    rows.push_back({"GIF whose transparent colour index 0 every third pixel has", GifOf({{0, true, 1, false}}),
                    kTransparentColour, kTransparentColour});
    rows.push_back({"GIF naming a transparent index whose flag is off", GifOf({{3, false, 3, false}}), kTransparencyNone,
                    kTransparencyNone});
    rows.push_back({"GIF of two frames, the first's transparent colour unused, the second's used", GifOf({unused, used}),
                    kTransparencyNone, kTransparentColour});
    rows.push_back({"GIF of two frames, the first without transparency, the second's used", GifOf({opaque, used}),
                    kTransparencyNone, kTransparencyNone});
    rows.push_back({"GIF of two frames, the first's transparent colour used", GifOf({used, opaque}), kTransparentColour,
                    kTransparentColour});
    // A control extension describes the graphic after it, here a plain text, not the image.
    rows.push_back({"GIF whose control extension before a plain text names the colour of the image's last pixel",
                    GifOf({{3, true, 3, false, true}}), kTransparencyNone, kTransparencyNone});
}

// Each row's file loaded as the program opens it, in picture probes.
void ExpectRows(const ScratchFolder& folder, const std::vector<Row>& rows)
{
    std::vector<std::string> paths;
    for (const Row& row : rows) {
        paths.push_back(folder.Path("row" + std::to_string(paths.size())));
        WriteBytes(paths.back(), row.file);
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths, LoadedAs::kOpened);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const ProbedLoad& load = loads[i];
        SCOPED_TRACE(row.why);
        ASSERT_FALSE(load.hasEnded);
        ASSERT_EQ(kSuccess, load.result);
        EXPECT_EQ(kLoadWarningNone, load.warning);
        EXPECT_EQ(row.loaded, load.loadedTransparency);
        EXPECT_EQ(row.declared, load.declaredTransparency);
        if (row.digest != 0) {
            EXPECT_EQ(row.digest, load.digest);
        }
    }
}

TEST(TransparentPixels, ALoadTellsWhetherAPixelIsNotFullyOpaque)
{
    ScratchFolder folder;
    std::vector<Row> rows;
    AddTiffPageRows(folder, rows);
    AddBmpRows(rows);
    AddPngRows(rows);
    AddGifRows(rows);
    ExpectRows(folder, rows);
}

TEST(TransparentPixels, ATiffsAlphaIsTheFirstExtraSampleStatedToBeAlpha)
{
    ScratchFolder folder;
    ExpectRows(folder, TiffAlphaPlaceRows(folder));
}

} // namespace

} // namespace transparent_pixels_test
