// Transparency is dropped on load the same way in every format: a pixel keeps the colour
// stored with it, however transparent (the bitmap has no alpha of its own). The file's
// information tells what its headers state of it; a load, what its pixels hold
// (transparent_pixels_test.cpp), so that a save that drops it can say so.
#include "ImageFixtures.h"

#include <algorithm>
#include <iterator>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace transparency_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// A 2 x 1 TIFF of red, green, blue and alpha samples.
Bytes RgbaTiff(const Bytes& samples, int alphaKind)
{
    return imaging_test::RgbaTiff(2, 1, samples, alphaKind);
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

// The two GIFs' pictures one after the other: the first's screen and first image, then the
// second's image with the records before it.
Bytes TwoFrames(const Bytes& first, const Bytes& second)
{
    const std::size_t tableEnd = 13 + 3 * (std::size_t{2} << (second[10] & 7));
    Bytes both(first.begin(), first.end() - 1);  // without the trailer
    both.insert(both.end(), second.begin() + static_cast<std::ptrdiff_t>(tableEnd), second.end());
    return both;
}

// The PNG with a tRNS chunk of `data` right before its image data (after its palette).
Bytes WithTransparencyChunk(Bytes png, const Bytes& data)
{
    Bytes chunk;
    AddPngChunk(chunk, "tRNS", data);
    const auto imageData = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1) - 4;
    png.insert(imageData, chunk.begin(), chunk.end());
    return png;
}

Bytes SavedAs(int format)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, 4, 3, 24, FewColours);
    ScratchFolder folder;
    const std::string path = folder.Path("opaque");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, format, 0, 0, nullptr));
    return ReadBytes(path);
}

TEST(Transparency, TheFileInformationSaysWhatTheHeadersStateOfIt)
{
    const std::vector<RgbColour> twoColours = {RgbColour{0, 0, 0}, RgbColour{255, 255, 255}};
    const Bytes gif = MakeGif(2, 1, false, twoColours, FlatLzw(2));
    const Bytes rgb = {0, 255, 255, 255, 200, 100, 50};  // a filter byte, two pixels
    const RgbColour kGrey{90, 90, 90};
    struct Case { const char* why; Bytes file; int transparency; };
    const Case kCases[] = {
        {"GIF without a graphic control extension", gif, kTransparencyNone},
        {"GIF whose transparent index is in force, as Pillow writes it", WithGifGraphicControl(gif, 0x01),
         kTransparentColour},
        {"GIF whose transparent index is in force, disposed to the background as ImageMagick writes it",
         WithGifGraphicControl(gif, 0x09), kTransparentColour},
        {"GIF with a delay but no transparent index", WithGifGraphicControl(gif, 0x00), kTransparencyNone},
        {"GIF whose second frame alone is transparent: the picture loaded is the first",
         TwoFrames(gif, WithGifGraphicControl(gif, 0x01)), kTransparencyNone},
        {"GIF whose first frame alone is transparent", TwoFrames(WithGifGraphicControl(gif, 0x01), gif),
         kTransparentColour},
        {"TIFF of unassociated alpha", RgbaTiff({255, 255, 255, 0, 200, 100, 50, 128}, 2), kTransparencyAlpha},
        {"TIFF of associated alpha", RgbaTiff({0, 0, 0, 0, 100, 50, 25, 128}, 1), kTransparencyAlpha},
        {"TIFF whose extra sample is of unspecified meaning", RgbaTiff({0, 0, 0, 0, 100, 50, 25, 128}, 0),
         kTransparencyNone},
        {"TIFF of grey and unassociated alpha",
         MakeStripTiff({{256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 2, 0x80008}, {259, 3, 1, 1}, {262, 3, 1, 1},
                        {277, 3, 1, 2}, {278, 3, 1, 1}, {284, 3, 1, 1}, {338, 3, 1, 2}},
                       {255, 0, 90, 128}),
         kTransparencyAlpha},
        {"TIFF of RGB alone", SavedAs(kFormatTif), kTransparencyNone},
        {"BMP of 32 bits without bitfields: no header declares its fourth byte alpha", MaskedBmp(2, 1, 32, 0, 40, 0),
         kTransparencyNone},
        {"BMP of 32 bits without bitfields whose version 5 header gives an alpha mask that is not in force",
         MaskedBmp(2, 1, 32, 0, 124, 0xFF000000), kTransparencyNone},
        {"BMP of 32 bits, three mask words after the header", MaskedBmp(2, 1, 32, 3, 40, 0), kTransparencyNone},
        {"BMP of 32 bits, alpha bitfields: four mask words after the header", MaskedBmp(2, 1, 32, 6, 40, 0xFF000000),
         kTransparencyAlpha},
        {"BMP of 32 bits, bitfields in a 52-byte header, which has no alpha mask", MaskedBmp(2, 1, 32, 3, 52, 0),
         kTransparencyNone},
        {"BMP of 32 bits, bitfields in a 56-byte header with an alpha mask", MaskedBmp(2, 1, 32, 3, 56, 0xFF000000),
         kTransparencyAlpha},
        {"BMP of 32 bits, bitfields in a version 4 header with an alpha mask", MaskedBmp(2, 1, 32, 3, 108, 0xFF000000),
         kTransparencyAlpha},
        {"BMP of 32 bits, bitfields in a version 5 header with an alpha mask", MaskedBmp(2, 1, 32, 3, 124, 0xFF000000),
         kTransparencyAlpha},
        {"BMP of 32 bits, bitfields in a version 5 header without an alpha mask", MaskedBmp(2, 1, 32, 3, 124, 0),
         kTransparencyNone},
        {"BMP of 16 bits, 1-5-5-5 bitfields with the alpha bit", MaskedBmp(2, 1, 16, 3, 124, 0x8000), kTransparencyAlpha},
        {"BMP of 16 bits whose alpha mask lies past its bits", MaskedBmp(2, 1, 16, 3, 124, 0x80000000), kTransparencyNone},
        {"BMP of 24 bits", SavedAs(kFormatBmp), kTransparencyNone},
        {"PNG of RGB", MakePng(2, 1, 8, 2, rgb), kTransparencyNone},
        {"PNG of RGBA", MakePng(2, 1, 8, 6, {0, 255, 255, 255, 0, 200, 100, 50, 128}), kTransparencyAlpha},
        {"PNG of grey and alpha", MakePng(2, 1, 8, 4, {0, 255, 0, 90, 128}), kTransparencyAlpha},
        {"PNG of RGB with a transparent colour", WithTransparencyChunk(MakePng(2, 1, 8, 2, rgb), {0, 255, 0, 255, 0, 255}),
         kTransparentColour},
        {"PNG of grey with a transparent grey", WithTransparencyChunk(MakePng(2, 1, 8, 0, {0, 255, 90}), {0, 90}),
         kTransparentColour},
        {"PNG of a palette with alpha for its entries",
         WithTransparencyChunk(MakePng(2, 1, 8, 3, {0, 0, 1}, {RgbColour{255, 255, 255}, kGrey}), {0}),
         kTransparencyAlpha},
        {"JPEG", SavedAs(kFormatJpeg), kTransparencyNone},
        {"PCX", SavedAs(kFormatPcx), kTransparencyNone},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("file");
        WriteBytes(path, c.file);
        FileInfo info{};
        info.transparency = -1;
        ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
        EXPECT_EQ(c.transparency, info.transparency);
        // A load still drops it.
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_NE(32, bitmap.handle.bitsPerPixel);
    }
}

} // namespace

} // namespace transparency_test
