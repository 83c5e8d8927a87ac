// The bytes a tag of a TIFF directory holds, as the file holds them, whatever type the tag
// is given and whatever the file's byte order: the form a block a tag carries whole (IPTC,
// Photoshop's resources, XMP, an ICC profile) is kept in. libtiff hands such a tag back as
// the type of its own table, converted: an IPTC record typed LONG, as Adobe's programs and
// exiftool type it, comes back from a big-endian file with each four bytes reversed.
//   classic: "II" or "MM", 42, first directory (4); a directory: count (2), entries of 12:
//            tag (2), type (2), count (4), the value itself when it fits in 4 bytes, else its offset
//   BigTIFF: "II" or "MM", 43, 8, 0, first directory (8); a directory: count (8), entries of
//            20: tag (2), type (2), count (8), the value when it fits in 8 bytes, else its offset
#pragma once

#include "imaging/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace imaging {

struct TiffTagValue {
    const std::uint8_t* data;
    std::size_t size;
};

// The value of `tag` in the directory at `directoryAt`; none when the directory or the tag
// is missing, or its value does not lie within the file.
[[nodiscard]] std::optional<TiffTagValue> TiffTagBytes(const FileBytes& file, std::uint64_t directoryAt,
                                                       std::uint16_t tag);

} // namespace imaging
