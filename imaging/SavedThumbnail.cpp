// Making a save's thumbnail: the area average that painting's reductions use, then libjpeg
// at a camera's quality, into memory.
#include "imaging/SavedThumbnail.h"

#include "imaging/AreaAverage.h"
#include "imaging/BitmapStorage.h"
#include "imaging/JpegWriteCalls.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace imaging {
namespace {

// Cameras code their thumbnails at about this quality: 160 x 120 in 4 to 8 KB.
constexpr int kThumbnailQuality = 85;
constexpr int kRowsAveraged = 4;

// Called from libjpeg's C: nothing may be thrown through it.
int AppendBytes(void* context, const unsigned char* data, std::size_t size)
{
    try {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
        bytes.insert(bytes.end(), data, data + size);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

std::optional<ThumbnailJpeg> Made(const BitmapHandle& bitmap)
{
    const PixelBuffer picture = TopDownView(bitmap);
    const bool isAcross = picture.width >= picture.height;
    const int longSide = std::min(kThumbnailLongSidePx, std::max(picture.width, picture.height));
    const int shortSide = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(longSide) * std::min(picture.width, picture.height)
                                        / std::max(picture.width, picture.height))));
    ThumbnailJpeg thumbnail{isAcross ? longSide : shortSide, isAcross ? shortSide : longSide, {}};
    std::vector<std::uint8_t> pixels;
    pixels.resize(static_cast<std::size_t>(thumbnail.width) * thumbnail.height * picture.channels);
    const PixelBuffer small{pixels.data(), thumbnail.width, thumbnail.height, picture.channels,
                            static_cast<std::ptrdiff_t>(thumbnail.width) * picture.channels};
    // Every row of a camera's picture is not worth reading for 107 of them: each thumbnail row
    // averages every step-th row of its own, at least kRowsAveraged, and each of their pixels
    // (a 6000 x 4000 picture's 72 MB read once cost a save on one core 20 ms of its 200).
    const int step = std::max(1, picture.height / thumbnail.height / kRowsAveraged);
    const PixelBuffer rows{picture.data, picture.width, picture.height / step, picture.channels, picture.stride * step};
    if (!AverageDown(rows, 0, 0, rows.width, rows.height, small))
        return std::nullopt;
    JpegWriterPtr writer(JpegWriterCreate());
    if (!writer)
        return std::nullopt;
    JpegSettings settings{};
    settings.width = thumbnail.width;
    settings.height = thumbnail.height;
    settings.isGrey = picture.channels == 1;
    settings.quality = kThumbnailQuality;
    settings.xDensityPpi = settings.yDensityPpi = kThumbnailPpi;
    if (JpegStartEncoding(writer.get(), &settings, AppendBytes, &thumbnail.bytes) != kJpegOk)
        return std::nullopt;
    std::vector<unsigned char*> coded(static_cast<std::size_t>(thumbnail.height));
    for (int y = 0; y < thumbnail.height; ++y)
        coded[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::ptrdiff_t>(y) * small.stride;
    if (JpegWriteRows(writer.get(), coded.data(), thumbnail.height) != kJpegOk
        || JpegFinishEncoding(writer.get()) != kJpegOk)
        return std::nullopt;
    return thumbnail;
}

} // namespace

const ThumbnailJpeg* SavedThumbnail::Get()
{
    if (!m_isAsked) {
        m_isAsked = true;
        try {
            m_made = Made(m_bitmap);
        } catch (const std::bad_alloc&) {
            m_made.reset();
        }
    }
    return m_made ? &*m_made : nullptr;
}

} // namespace imaging
