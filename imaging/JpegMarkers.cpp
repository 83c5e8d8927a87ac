// Walking a JPEG file's marker segments: after the start-of-image marker, each segment is
// 0xFF (and any fill bytes of 0xFF), a marker byte, and a big-endian length that counts
// itself; the markers of restart intervals and TEM stand alone without a length. The
// first scan's marker ends the headers.
#include "imaging/JpegMarkers.h"

#include "imaging/ExifTags.h"
#include "imaging/JpegMetadata.h"
#include "imaging/StatedSpan.h"

namespace imaging {
namespace {

bool StandsAlone(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= kJpegMarkerFirstRestart && marker < kJpegMarkerFirstRestart + 8);
}

} // namespace

std::vector<JpegSegmentView> JpegSegmentsBeforeScan(const std::uint8_t* file, std::size_t size)
{
    std::vector<JpegSegmentView> segments;
    if (size < 2 || file[0] != kJpegMarkerPrefix || file[1] != kJpegMarkerStartOfImage)
        return segments;
    std::size_t at = 2;
    while (at < size && file[at] == kJpegMarkerPrefix) {
        while (at < size && file[at] == kJpegMarkerPrefix)
            ++at;
        if (at == size)
            break;
        const std::uint8_t marker = file[at++];
        if (marker == kJpegMarkerStartOfScan || marker == kJpegMarkerEndOfImage || marker == 0x00)
            break;
        if (StandsAlone(marker))
            continue;
        if (size - at < 2)
            break;
        const std::size_t length = static_cast<std::size_t>(file[at] << 8 | file[at + 1]);
        if (length < 2 || !IsStatedSpanHeld(at, length, size))
            break;
        segments.push_back({marker, file + at + 2, length - 2});
        at += length;
    }
    return segments;
}

bool IsExifSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp1 && HasExifHeader(segment.data, segment.size);
}

namespace {

std::optional<JpegSegmentView> FirstExifSegment(const std::uint8_t* file, std::size_t size)
{
    for (const JpegSegmentView& segment : JpegSegmentsBeforeScan(file, size)) {
        if (IsExifSegment(segment))
            return segment;
    }
    return std::nullopt;
}

} // namespace

int JpegOrientation(const std::uint8_t* file, std::size_t size, MetadataPace& pace)
{
    return OrientationOfSegments(JpegSegmentsBeforeScan(file, size), pace);
}

int JpegOrientation(const std::uint8_t* file, std::size_t size)
{
    MetadataPace unheard;
    return JpegOrientation(file, size, unheard);
}

std::optional<ExifResolution> JpegExifResolution(const std::uint8_t* file, std::size_t size)
{
    const std::optional<JpegSegmentView> exif = FirstExifSegment(file, size);
    return exif ? ExifResolutionOf(exif->data, exif->size) : std::nullopt;
}

} // namespace imaging
