// The TIFF structure inside an EXIF segment, read with every offset checked
// against the segment. A byte order that is neither "II" nor "MM", an offset past the
// segment's end or a directory claiming more entries than the segment holds makes the
// reader see fewer tags (or none), never refuse the file or read outside it. Only the
// first directory and the EXIF directory it points to are read, so no chain of
// directories can loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

// The Orientation tag of an EXIF segment's first directory (1 to 8), given the segment's
// bytes after its length field; 1 when the tag is missing, malformed or out of range.
[[nodiscard]] int ExifOrientation(const std::uint8_t* segment, std::size_t size);

} // namespace imaging
