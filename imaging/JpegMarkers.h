// The marker segments of a JPEG file before its first scan, found with every length
// checked against the bytes there are: the EXIF, ICC, XMP and comment segments that
// loading reads and saving carries over.
#pragma once

#include "imaging/ExifTags.h"
#include "imaging/MetadataPace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace imaging {

// Every marker is kJpegMarkerPrefix and its own byte.
constexpr std::uint8_t kJpegMarkerPrefix = 0xFF;
constexpr std::uint8_t kJpegMarkerStartOfImage = 0xD8;
constexpr std::uint8_t kJpegMarkerEndOfImage = 0xD9;
constexpr std::uint8_t kJpegMarkerStartOfScan = 0xDA;
constexpr std::uint8_t kJpegMarkerFirstRestart = 0xD0;  // the eight run 0xD0 to 0xD7
constexpr std::uint8_t kJpegMarkerApp1 = 0xE1;  // EXIF, XMP
constexpr std::uint8_t kJpegMarkerApp2 = 0xE2;  // ICC profile, in one or more pieces
constexpr std::uint8_t kJpegMarkerApp13 = 0xED;  // Photoshop's image resources
constexpr std::uint8_t kJpegMarkerComment = 0xFE;
// A segment's bytes after its length field: the length counts itself and is 16 bits.
constexpr std::size_t kJpegMaxSegmentBytes = 65533;

struct JpegSegmentView {
    std::uint8_t marker;
    const std::uint8_t* data;  // the segment's bytes after its length field
    std::size_t size;
};

// The segments from the start of the file up to its first scan or end, in file order.
// The walk stops at the first segment whose length does not fit the bytes given, so a
// lying length yields fewer segments, never a read past the end; what the pixels need is
// libjpeg's to judge.
std::vector<JpegSegmentView> JpegSegmentsBeforeScan(const std::uint8_t* file, std::size_t size);

// Whether an APP1 segment is EXIF's: "Exif" and two zero bytes, then a TIFF structure.
[[nodiscard]] bool IsExifSegment(const JpegSegmentView& segment);

// The orientation the file's segments give (OrientationOfSegments), 1 when they give none;
// XMP read at the pace.
[[nodiscard]] int JpegOrientation(const std::uint8_t* file, std::size_t size, MetadataPace& pace);
// The same, hearing nothing.
[[nodiscard]] int JpegOrientation(const std::uint8_t* file, std::size_t size);

// The resolution the file's first EXIF segment gives in pixels per inch, if any.
[[nodiscard]] std::optional<ExifResolution> JpegExifResolution(const std::uint8_t* file, std::size_t size);

} // namespace imaging
