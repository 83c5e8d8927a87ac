// One alpha rule for every 32-bit BMP, whatever its header declares: the alpha is the bits
// of its alpha mask, else the byte its colour masks leave free, and it counts only where
// some pixel's is not 0 (writers that do not use it leave it 0, also under a declared alpha
// mask, and browsers show such files opaque); then the picture is transparent where a
// pixel's alpha is below its maximum. Generated over each header that can hold a 32-bit
// picture, with and without an alpha mask, each alpha content and both orientations; the
// colours load exactly in every row, and the file information says what the header declares.
#include "ImageFixtures.h"

#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace bmp_alpha_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr int kWidth = 5, kHeight = 3;
constexpr int kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

struct Header {
    const char* name;
    int compression;
    int infoSize;
    std::uint32_t masks[4];  // red, green, blue, alpha: where bitfields give them
    bool isAlphaDeclared;    // what L_FileInfo tells: an alpha mask in force
};

constexpr std::uint32_t kArgb[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};

const Header kHeaders[] = {
    {"no bitfields, 40-byte header", kRgb, 40, {0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"no bitfields, version 4 header", kRgb, 108, {0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"no bitfields, version 5 header", kRgb, 124, {0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"three masks after a 40-byte header", kBitFields, 40, {0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"alpha bitfields after a 40-byte header", kAlphaBitFields, 40, {kArgb[0], kArgb[1], kArgb[2], kArgb[3]}, true},
    {"bitfields in a 56-byte header", kBitFields, 56, {kArgb[0], kArgb[1], kArgb[2], kArgb[3]}, true},
    {"bitfields in a version 4 header, an alpha mask", kBitFields, 108, {kArgb[0], kArgb[1], kArgb[2], kArgb[3]}, true},
    {"bitfields in a version 4 header, no alpha mask", kBitFields, 108, {0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"bitfields in a version 5 header, an alpha mask", kBitFields, 124, {kArgb[0], kArgb[1], kArgb[2], kArgb[3]}, true},
    {"bitfields in a version 5 header, no alpha mask", kBitFields, 124, {0xFF0000, 0xFF00, 0xFF, 0}, false},
    {"bitfields in a version 5 header, alpha in the low byte", kBitFields, 124, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, true},
    {"bitfields in a version 5 header, the low byte free", kBitFields, 124, {0xFF000000, 0xFF0000, 0xFF00, 0}, false},
};

// The alpha byte of every pixel but the last, and of the last.
struct AlphaContent {
    const char* name;
    int all;
    int last;
    int loaded;
};

const AlphaContent kContents[] = {
    {"every alpha 0", 0, 0, kTransparencyNone},
    {"every alpha 0 but one 1", 0, 1, kTransparencyAlpha},
    {"every alpha 255 but one 0", 255, 0, kTransparencyAlpha},
    {"every alpha 255 but one 254", 255, 254, kTransparencyAlpha},
    {"every alpha 255", 255, 255, kTransparencyNone},
};

// No colour sample reaches 255, so that a sample taken for alpha would tell.
Colour ColourAt(int x, int y) { return {x * 40 + y, 200 - x * 30, 17 + y * 50}; }

// Where the alpha lies: the alpha mask, else the byte the colour masks leave free.
std::uint32_t AlphaByteOf(const Header& header)
{
    if (header.masks[3] != 0)
        return header.masks[3];
    const std::uint32_t colours = header.masks[0] | header.masks[1] | header.masks[2];
    return (colours & 0xFF000000u) == 0 ? 0xFF000000u : 0xFFu;
}

int ShiftOf(std::uint32_t mask)
{
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return shift;
}

Bytes BmpOf(const Header& header, const AlphaContent& content, bool isTopDown)
{
    const std::uint32_t alphaByte = AlphaByteOf(header);
    Bytes data;
    for (int row = 0; row < kHeight; ++row) {
        const int y = isTopDown ? row : kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            const Colour colour = ColourAt(x, y);
            const bool isLast = x == kWidth - 1 && y == kHeight - 1;
            std::uint32_t pixel = static_cast<std::uint32_t>(isLast ? content.last : content.all) << ShiftOf(alphaByte);
            for (int c = 0; c < 3; ++c)
                pixel |= static_cast<std::uint32_t>(colour[c]) << ShiftOf(header.masks[c]);
            for (int i = 0; i < 4; ++i)
                data.push_back(static_cast<std::uint8_t>(pixel >> 8 * i));
        }
    }
    // The masks: in the header from 52 bytes on (the alpha mask from 56), else after a 40-byte
    // one (three words, four for alpha bitfields).
    const bool hasBitFields = header.compression != kRgb;
    const int maskWords = header.infoSize >= 56 ? 4 : header.compression == kAlphaBitFields ? 4 : hasBitFields ? 3 : 0;
    Bytes gap(header.infoSize > 40 ? static_cast<std::size_t>(header.infoSize - 40) : 4u * maskWords, 0);
    for (int i = 0; i < maskWords && hasBitFields; ++i)
        Put32(gap, 4 * static_cast<std::size_t>(i), header.masks[i]);
    return MakeBmp(kWidth, isTopDown ? -kHeight : kHeight, 32, header.compression, {}, data, gap, header.infoSize);
}

TEST(BmpAlpha, EveryThirtyTwoBitHeaderKeepsOneAlphaRule)
{
    ScratchFolder folder;
    const std::string path = folder.Path("alpha.bmp");
    for (const Header& header : kHeaders) {
        for (const AlphaContent& content : kContents) {
            for (const bool isTopDown : {false, true}) {
                SCOPED_TRACE(std::string(header.name) + ", " + content.name + (isTopDown ? ", top-down" : ", bottom-up"));
                WriteBytes(path, BmpOf(header, content, isTopDown));
                FileInfo declared{};
                ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &declared, 0, nullptr));
                EXPECT_EQ(header.isAlphaDeclared ? kTransparencyAlpha : kTransparencyNone, declared.transparency);

                TestBitmap bitmap;
                FileInfo loaded{};
                ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, &loaded));
                EXPECT_EQ(content.loaded, loaded.transparency);
                EXPECT_EQ(isTopDown ? kViewTopDown : kViewBottomUp, bitmap.handle.viewPerspective);
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x)
                        ASSERT_EQ(ColourAt(x, y), PixelAt(bitmap.handle, x, y)) << "at " << x << ", " << y;
                }
            }
        }
    }
}

} // namespace

} // namespace bmp_alpha_test
