// A TIFF's alpha, looked at band by band as libtiff's conversion to RGBA puts it.
#include "imaging/TiffAlpha.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace imaging {
namespace {

// The alpha of the bitwise AND of a row's `width` pixels, each a `Word` of its samples
// side by side, the first lowest (as a little-endian machine loads them): the loop reads
// contiguous memory, which the compiler makes wide, so that an opaque band costs little.
template <typename Word, typename Sample>
Sample AlphaOfAll(const Sample* row, std::uint32_t width, int alphaSample)
{
    Word all = static_cast<Word>(~Word{0});
    const auto* bytes = reinterpret_cast<const unsigned char*>(row);
    for (std::uint32_t x = 0; x < width; ++x) {
        Word pixel;
        std::memcpy(&pixel, bytes + static_cast<std::size_t>(x) * sizeof(Word), sizeof(Word));
        all &= pixel;
    }
    return static_cast<Sample>(all >> (8 * sizeof(Sample) * static_cast<unsigned>(alphaSample)));
}

// Whether the alpha of a pixel of the band is below `maximum`: `height` rows of `width`
// pixels of `pixelStep` samples, the alpha the one at `alphaSample`, rows `rowStep` samples apart.
template <typename Sample>
bool IsAlphaBelow(const Sample* samples, int alphaSample, std::uint32_t width, std::uint32_t height,
                  std::size_t pixelStep, std::size_t rowStep, Sample maximum)
{
    for (std::uint32_t y = 0; y < height; ++y) {
        const Sample* row = samples + y * rowStep;
        Sample all = maximum;
        switch (pixelStep * sizeof(Sample)) {
        case 1: all = AlphaOfAll<std::uint8_t>(row, width, alphaSample); break;
        case 2: all = AlphaOfAll<std::uint16_t>(row, width, alphaSample); break;
        case 4: all = AlphaOfAll<std::uint32_t>(row, width, alphaSample); break;
        case 8: all = AlphaOfAll<std::uint64_t>(row, width, alphaSample); break;
        default:
            for (std::uint32_t x = 0; x < width; ++x)
                all &= row[x * pixelStep + static_cast<std::size_t>(alphaSample)];
            break;
        }
        if (all != maximum)
            return true;
    }
    return false;
}

WatchedRgbaImage& WatchedOf(TIFFRGBAImage* image)
{
    return *reinterpret_cast<WatchedRgbaImage*>(image);
}

// A band of contiguous samples: rows of `width` pixels, each row followed by `skipped`
// pixels that are not put (the part of a tile past the picture's edge).
void PutContigWatched(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t x, std::uint32_t y,
                      std::uint32_t width, std::uint32_t height, std::int32_t skipped, std::int32_t toSkew,
                      unsigned char* samples)
{
    WatchedRgbaImage& watched = WatchedOf(image);
    if (!watched.isTransparentSeen) {
        const std::size_t pixelStep = image->samplesperpixel;
        const std::size_t rowStep = (static_cast<std::size_t>(width) + static_cast<std::size_t>(skipped)) * pixelStep;
        watched.isTransparentSeen =
            image->bitspersample == 16
                ? IsAlphaBelow<std::uint16_t>(reinterpret_cast<const std::uint16_t*>(samples), watched.alphaSample,
                                              width, height, pixelStep, rowStep, 0xFFFF)
                : IsAlphaBelow<std::uint8_t>(samples, watched.alphaSample, width, height, pixelStep, rowStep, 0xFF);
    }
    watched.putContig(image, raster, x, y, width, height, skipped, toSkew, samples);
}

// A band of separate planes: the alpha plane's rows as the colour planes' rows.
void PutSeparateWatched(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t x, std::uint32_t y,
                        std::uint32_t width, std::uint32_t height, std::int32_t skipped, std::int32_t toSkew,
                        unsigned char* red, unsigned char* green, unsigned char* blue, unsigned char* alpha)
{
    WatchedRgbaImage& watched = WatchedOf(image);
    if (!watched.isTransparentSeen && alpha != nullptr) {
        const std::size_t rowStep = static_cast<std::size_t>(width) + static_cast<std::size_t>(skipped);
        watched.isTransparentSeen =
            image->bitspersample == 16
                ? IsAlphaBelow<std::uint16_t>(reinterpret_cast<const std::uint16_t*>(alpha), 0, width, height, 1,
                                              rowStep, 0xFFFF)
                : IsAlphaBelow<std::uint8_t>(alpha, 0, width, height, 1, rowStep, 0xFF);
    }
    watched.putSeparate(image, raster, x, y, width, height, skipped, toSkew, red, green, blue, alpha);
}

// The colour samples a pixel of the conversion's photometric has, stored one pixel after
// another; 0 for colour stored otherwise (YCbCr in blocks of pixels) or never with alpha.
int ColourSamplesOf(const TIFFRGBAImage& image)
{
    switch (image.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE: return 1;
    case PHOTOMETRIC_RGB: return 3;
    case PHOTOMETRIC_SEPARATED: return 4;
    default: return 0;
    }
}

} // namespace

bool IsTiffAlphaStated(TIFF* tiff)
{
    std::uint16_t count = 0;
    std::uint16_t* meanings = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &meanings) != 1 || meanings == nullptr || count == 0)
        return false;
    return meanings[0] == EXTRASAMPLE_ASSOCALPHA || meanings[0] == EXTRASAMPLE_UNASSALPHA;
}

void WatchTiffAlpha(WatchedRgbaImage& watched)
{
    TIFFRGBAImage& image = watched.image;
    watched.isTransparentSeen = false;
    const bool hasAlphaDepth = image.bitspersample == 8 || image.bitspersample == 16;
    if (!hasAlphaDepth || !IsTiffAlphaStated(image.tif))
        return;
    std::uint16_t extraSamples = 0;
    std::uint16_t* meanings = nullptr;
    TIFFGetField(image.tif, TIFFTAG_EXTRASAMPLES, &extraSamples, &meanings);
    // The colour samples come first, then the extra ones; a file whose count of them does
    // not fit its colour is not one whose samples can be told apart.
    watched.alphaSample = image.samplesperpixel - extraSamples;
    if (watched.alphaSample != ColourSamplesOf(image))
        return;
    if (image.isContig != 0 && image.put.contig != nullptr) {
        watched.putContig = image.put.contig;
        image.put.contig = PutContigWatched;
    } else if (image.isContig == 0 && image.put.separate != nullptr) {
        watched.putSeparate = image.put.separate;
        image.put.separate = PutSeparateWatched;
    }
}

} // namespace imaging
