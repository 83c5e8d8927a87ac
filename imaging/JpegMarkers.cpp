// Walking a JPEG file's marker segments: after the start-of-image marker, each segment is
// 0xFF (and any fill bytes of 0xFF), a marker byte, and a big-endian length that counts
// itself; the markers of restart intervals and TEM stand alone without a length. The
// first scan's marker ends the headers.
#include "imaging/JpegMarkers.h"

#include "imaging/ExifTags.h"

#include <cstring>

namespace imaging {
namespace {

constexpr std::uint8_t kMarkerStartOfScan = 0xDA;
constexpr std::uint8_t kMarkerEndOfImage = 0xD9;

bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

} // namespace

std::vector<JpegSegmentView> JpegSegmentsBeforeScan(const std::uint8_t* file, std::size_t size)
{
    std::vector<JpegSegmentView> segments;
    if (size < 2 || file[0] != 0xFF || file[1] != 0xD8)
        return segments;
    std::size_t at = 2;
    while (at < size && file[at] == 0xFF) {
        while (at < size && file[at] == 0xFF)
            ++at;
        if (at == size)
            break;
        const std::uint8_t marker = file[at++];
        if (marker == kMarkerStartOfScan || marker == kMarkerEndOfImage || marker == 0x00)
            break;
        if (StandsAlone(marker))
            continue;
        if (size - at < 2)
            break;
        const std::size_t length = static_cast<std::size_t>(file[at] << 8 | file[at + 1]);
        if (length < 2 || length > size - at)
            break;
        segments.push_back({marker, file + at + 2, length - 2});
        at += length;
    }
    return segments;
}

bool IsExifSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp1 && segment.size >= 6 && std::memcmp(segment.data, "Exif\0", 6) == 0;
}

int JpegOrientation(const std::uint8_t* file, std::size_t size)
{
    for (const JpegSegmentView& segment : JpegSegmentsBeforeScan(file, size)) {
        if (IsExifSegment(segment))
            return ExifOrientation(segment.data, segment.size);
    }
    return 1;
}

} // namespace imaging
