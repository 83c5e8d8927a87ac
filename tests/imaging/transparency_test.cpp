// Transparency is dropped on load the same way in every format: a pixel keeps the colour
// stored with it, however transparent (the bitmap has no alpha of its own).
#include "ImageFixtures.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace transparency_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// A 2 x 1 TIFF of red, green, blue and alpha samples, uncompressed; `alphaKind` is the
// extra sample's meaning: 1 premultiplied (associated), 2 not (unassociated).
Bytes RgbaTiff(const Bytes& samples, int alphaKind)
{
    return MakeStripTiff({{256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 4, 8}, {259, 3, 1, 1}, {262, 3, 1, 2}, {277, 3, 1, 4},
                          {278, 3, 1, 1}, {284, 3, 1, 1}, {338, 3, 1, static_cast<std::uint32_t>(alphaKind)}},
                         samples);
}

TEST(Transparency, PixelsKeepTheirStoredColourWhateverTheirAlpha)
{
    // Fully transparent white, then half-transparent orange, in each file.
    const Colour kWhite{255, 255, 255}, kOrange{200, 100, 50};
    struct Case { const char* why; Bytes file; Colour first; Colour second; };
    const Case kCases[] = {
        {"PNG, RGBA", MakePng(2, 1, 8, 6, {0, 255, 255, 255, 0, 200, 100, 50, 128}), kWhite, kOrange},
        {"PNG, grey and alpha", MakePng(2, 1, 8, 4, {0, 255, 0, 90, 128}), kWhite, Colour{90, 90, 90}},
        {"TIFF, alpha not premultiplied", RgbaTiff({255, 255, 255, 0, 200, 100, 50, 128}, 2), kWhite, kOrange},
        // A premultiplied file stores its colours already multiplied: those are what it keeps.
        {"TIFF, premultiplied alpha", RgbaTiff({0, 0, 0, 0, 100, 50, 25, 128}, 1), Colour{0, 0, 0}, Colour{100, 50, 25}},
        {"BMP, 32 bits with alpha in the fourth byte",
         MakeBmp(2, 1, 32, 0, {}, {255, 255, 255, 0, 50, 100, 200, 128}), kWhite, kOrange},
        {"BMP, alpha bitfields",
         MakeBmp(2, 1, 32, 6, {}, {255, 255, 255, 0, 50, 100, 200, 128},
                 {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF}),
         kWhite, kOrange},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("alpha");
        WriteBytes(path, c.file);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 24, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(2, bitmap.handle.width);
        EXPECT_EQ(c.first, PixelAt(bitmap.handle, 0, 0));
        EXPECT_EQ(c.second, PixelAt(bitmap.handle, 1, 0));
    }
}

} // namespace

} // namespace transparency_test
