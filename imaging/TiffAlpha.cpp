// A TIFF's alpha, looked at band by band as libtiff's conversion to RGBA puts it, and the
// rows of an edge tile put one at a time.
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

// Whether the alpha of a pixel of the band is below its maximum: samples of the image's
// depth (8 or 16 bits), the alpha the one at `alphaSample` of `pixelStep`.
bool IsBandAlphaBelow(const TIFFRGBAImage& image, const unsigned char* samples, int alphaSample, std::uint32_t width,
                      std::uint32_t height, std::size_t pixelStep, std::size_t rowStep)
{
    if (image.bitspersample == 16)
        return IsAlphaBelow<std::uint16_t>(reinterpret_cast<const std::uint16_t*>(samples), alphaSample, width, height,
                                           pixelStep, rowStep, 0xFFFF);
    return IsAlphaBelow<std::uint8_t>(samples, alphaSample, width, height, pixelStep, rowStep, 0xFF);
}

// A band of contiguous samples: rows of `width` pixels, each row followed by `skipped`
// pixels that are not put (the part of a tile past the picture's edge).
void PutContigWatched(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t x, std::uint32_t y,
                      std::uint32_t width, std::uint32_t height, std::int32_t skipped, std::int32_t toSkew,
                      unsigned char* samples)
{
    WatchedRgbaImage& watched = WatchedOf(image);
    const std::size_t pixelStep = image->samplesperpixel;
    const std::size_t rowStep = (static_cast<std::size_t>(width) + static_cast<std::size_t>(skipped)) * pixelStep;
    if (watched.alphaSample >= 0 && !watched.isTransparentSeen)
        watched.isTransparentSeen =
            IsBandAlphaBelow(*image, samples, watched.alphaSample, width, height, pixelStep, rowStep);
    if (skipped == 0 || !watched.isPutByRow) {
        watched.putContig(image, raster, x, y, width, height, skipped, toSkew, samples);
        return;
    }
    // Each row alone, where it starts: nothing is skipped within a call.
    const std::size_t rowBytes = rowStep * (image->bitspersample / 8);
    const std::ptrdiff_t rasterStep = static_cast<std::ptrdiff_t>(width) + toSkew;
    for (std::uint32_t row = 0; row < height; ++row)
        watched.putContig(image, raster + static_cast<std::ptrdiff_t>(row) * rasterStep, x, y + row, width, 1, 0,
                          toSkew, samples + row * rowBytes);
}

// The stated alpha plane's samples for the band put at (x, y) of the area asked for, read
// from its strip or tile into the record, and the samples from one row to the next; null
// where libtiff could not read them (its error handler has heard why).
const unsigned char* ReadAlphaPlane(WatchedRgbaImage& watched, std::uint32_t x, std::uint32_t y, std::uint32_t height,
                                    std::size_t& rowStep)
{
    const TIFFRGBAImage& image = watched.image;
    TIFF* tiff = image.tif;
    const auto plane = static_cast<std::uint16_t>(watched.alphaSample);
    const std::size_t sampleBytes = image.bitspersample / 8;
    // The rows come in the order stored, so the band lies where it is put.
    const std::uint32_t fileX = static_cast<std::uint32_t>(image.col_offset) + x;
    const std::uint32_t fileY = static_cast<std::uint32_t>(image.row_offset) + y;
    unsigned char* buffer = watched.alphaPlane.data();
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0, tileLength = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
        if (tileWidth == 0 || tileLength == 0 || TIFFReadTile(tiff, buffer, fileX, fileY, 0, plane) < 0)
            return nullptr;
        rowStep = tileWidth;
        return buffer + (static_cast<std::size_t>(fileY % tileLength) * tileWidth + fileX % tileWidth) * sampleBytes;
    }
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const tmsize_t scanlineBytes = TIFFScanlineSize(tiff);
    if (rowsPerStrip == 0 || scanlineBytes <= 0)
        return nullptr;
    const std::uint32_t rowInStrip = fileY % rowsPerStrip;
    const tmsize_t wanted = static_cast<tmsize_t>(rowInStrip + height) * scanlineBytes;
    if (wanted > static_cast<tmsize_t>(watched.alphaPlane.size())
        || TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, fileY, plane), buffer, wanted) < 0)
        return nullptr;
    rowStep = static_cast<std::size_t>(scanlineBytes) / sampleBytes;
    return buffer + static_cast<std::size_t>(rowInStrip) * static_cast<std::size_t>(scanlineBytes) + fileX * sampleBytes;
}

// A band of separate planes: the alpha plane's rows as the colour planes' rows.
void PutSeparateWatched(TIFFRGBAImage* image, std::uint32_t* raster, std::uint32_t x, std::uint32_t y,
                        std::uint32_t width, std::uint32_t height, std::int32_t skipped, std::int32_t toSkew,
                        unsigned char* red, unsigned char* green, unsigned char* blue, unsigned char* alpha)
{
    WatchedRgbaImage& watched = WatchedOf(image);
    if (!watched.isTransparentSeen) {
        std::size_t rowStep = static_cast<std::size_t>(width) + static_cast<std::size_t>(skipped);
        const unsigned char* samples = watched.isAlphaPlaneRead ? ReadAlphaPlane(watched, x, y, height, rowStep) : alpha;
        if (samples != nullptr)
            watched.isTransparentSeen = IsBandAlphaBelow(*image, samples, 0, width, height, 1, rowStep);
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

// Where the stated alpha lies among a pixel's samples (or which plane it is); -1 where
// none is, or where the samples cannot be told apart: the colour samples come first, then
// the extra ones, and a file whose count of them does not fit its colour is not one whose
// samples can be told apart.
int AlphaSampleOf(const TIFFRGBAImage& image)
{
    const bool hasAlphaDepth = image.bitspersample == 8 || image.bitspersample == 16;
    const int extra = TiffStatedAlphaExtra(image.tif);
    if (!hasAlphaDepth || extra < 0)
        return -1;
    std::uint16_t extraSamples = 0;
    std::uint16_t* meanings = nullptr;
    TIFFGetField(image.tif, TIFFTAG_EXTRASAMPLES, &extraSamples, &meanings);
    const int colours = image.samplesperpixel - extraSamples;
    return colours == ColourSamplesOf(image) ? colours + extra : -1;
}

} // namespace

int TiffStatedAlphaExtra(TIFF* tiff)
{
    std::uint16_t count = 0;
    std::uint16_t* meanings = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &meanings) != 1 || meanings == nullptr)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (meanings[i] == EXTRASAMPLE_ASSOCALPHA || meanings[i] == EXTRASAMPLE_UNASSALPHA)
            return i;
    }
    return -1;
}

void WatchTiffPut(WatchedRgbaImage& watched)
{
    TIFFRGBAImage& image = watched.image;
    watched.isTransparentSeen = false;
    watched.alphaSample = AlphaSampleOf(image);
    if (image.isContig != 0 && image.put.contig != nullptr) {
        const bool isInBlocks = image.photometric == PHOTOMETRIC_YCBCR;
        watched.isPutByRow = (image.bitspersample == 8 || image.bitspersample == 16) && !isInBlocks;
        watched.putContig = image.put.contig;
        image.put.contig = PutContigWatched;
    } else if (image.isContig == 0 && image.put.separate != nullptr && watched.alphaSample >= 0) {
        // libtiff reads the first extra plane, and hands it on as alpha where it is stated so.
        watched.isAlphaPlaneRead = TiffStatedAlphaExtra(image.tif) != 0;
        if (watched.isAlphaPlaneRead)
            watched.alphaPlane.resize(static_cast<std::size_t>(TIFFIsTiled(image.tif) ? TIFFTileSize(image.tif)
                                                                                     : TIFFStripSize(image.tif)));
        watched.putSeparate = image.put.separate;
        image.put.separate = PutSeparateWatched;
    }
}

} // namespace imaging
