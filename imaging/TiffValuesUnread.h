// Where the values of a TIFF's first directory lie that its details never read: every field
// but those of the picture's structure (its size, samples, coding, strips or tiles, colours,
// orientation, resolution). An XMP packet, an ICC profile, Photoshop's resources and layers,
// IPTC, text and private tags may run to megabytes; libtiff reads every value of a directory
// it reads, so these are handed to it as zeros of their length instead of read.
#pragma once

#include "imaging/HeaderReads.h"

#include <cstdint>
#include <vector>

namespace imaging {

struct TiffByteRange {
    std::uint64_t at;
    std::uint64_t size;
};

// The ranges of the file the first directory's values lie in, for the fields its details
// do not need; none where the header or directory cannot be read (libtiff then judges them).
[[nodiscard]] std::vector<TiffByteRange> TiffValuesUnread(HeaderReads& file);

} // namespace imaging
