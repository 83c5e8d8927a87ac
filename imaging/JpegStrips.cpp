// Cutting a picture into strips that are one restart interval each, and joining the
// strips' JPEG files into one.
#include "imaging/JpegStrips.h"

#include "imaging/JpegMarkers.h"

#include <algorithm>

namespace imaging {
namespace {

// About 64 rows a strip: enough strips for every core, few enough that each strip's
// headers, set-up and padding cost nothing beside its rows.
constexpr int kStripRowsPx = 64;
// A restart interval is a 16-bit count of MCUs.
constexpr int kMaxRestartInterval = 0xFFFF;

constexpr std::uint8_t kBaselineFrame = 0xC0;
constexpr std::uint8_t kExtendedFrame = 0xC1;

// Where a strip's file has its frame height and its scan's coded data: the segments from
// the start of image up to the one scan are walked by their lengths; the data runs from
// there to the end of image marker that closes the file.
struct StripParts {
    std::size_t heightAt = 0;
    std::size_t dataAt = 0;
    std::size_t dataEnd = 0;
};

[[nodiscard]] bool FindStripParts(const FileBytes& file, StripParts& parts)
{
    const std::size_t size = file.size();
    if (size < 4 || file[0] != kJpegMarkerPrefix || file[1] != kJpegMarkerStartOfImage || file[size - 2] != kJpegMarkerPrefix
        || file[size - 1] != kJpegMarkerEndOfImage)
        return false;
    std::size_t at = 2;
    while (at + 4 <= size - 2) {
        if (file[at] != kJpegMarkerPrefix)
            return false;
        const std::uint8_t marker = file[at + 1];
        const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > size - 2)
            return false;
        // The frame header: length, precision, then the height.
        if ((marker == kBaselineFrame || marker == kExtendedFrame) && length >= 8)
            parts.heightAt = at + 5;
        at += 2 + length;
        if (marker == kJpegMarkerStartOfScan) {
            parts.dataAt = at;
            parts.dataEnd = size - 2;
            return parts.heightAt != 0;
        }
    }
    return false;
}

} // namespace

JpegStripLayout LayOutJpegStrips(int width, int height, int mcuSizePx)
{
    JpegStripLayout layout;
    layout.rows = height;
    if (static_cast<long long>(width) * height < kMinJpegStripPixels)
        return layout;
    const int mcusPerRow = (width + mcuSizePx - 1) / mcuSizePx;
    const int mcuRows = std::max(1, std::min(kStripRowsPx / mcuSizePx, kMaxRestartInterval / mcusPerRow));
    const int rows = mcuRows * mcuSizePx;
    if (rows >= height)
        return layout;
    layout.rows = rows;
    layout.count = (height + rows - 1) / rows;
    layout.restartInterval = mcuRows * mcusPerRow;
    return layout;
}

int JpegStripJoiner::Add(const FileBytes& strip)
{
    StripParts parts;
    if (!FindStripParts(strip, parts))
        return kErrorCodec;
    int result = kSuccess;
    if (m_strips == 0) {
        const std::uint8_t height[2] = {static_cast<std::uint8_t>(m_height >> 8), static_cast<std::uint8_t>(m_height)};
        result = m_out.Write(strip.data(), parts.heightAt);
        if (result == kSuccess)
            result = m_out.Write(height, sizeof height);
        if (result == kSuccess)
            result = m_out.Write(strip.data() + parts.heightAt + 2, parts.dataAt - parts.heightAt - 2);
    } else {
        // Restart markers count 0 to 7 and round again.
        const std::uint8_t restart[2] = {kJpegMarkerPrefix, static_cast<std::uint8_t>(kJpegMarkerFirstRestart + (m_strips - 1) % 8)};
        result = m_out.Write(restart, sizeof restart);
    }
    if (result == kSuccess)
        result = m_out.Write(strip.data() + parts.dataAt, parts.dataEnd - parts.dataAt);
    ++m_strips;
    return result;
}

int JpegStripJoiner::Finish()
{
    if (m_strips == 0)
        return kErrorCodec;
    const std::uint8_t end[2] = {kJpegMarkerPrefix, kJpegMarkerEndOfImage};
    return m_out.Write(end, sizeof end);
}

} // namespace imaging
