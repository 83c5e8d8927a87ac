// Photoshop's image resources, as JPEG's APP13 segment (after "Photoshop 3.0\0") and TIFF's
// Photoshop tag hold them: a run of resources, each
//   offset  size  meaning
//   0       4     signature "8BIM"
//   4       2     resource id, big-endian
//   6       n     name: a length byte and its text, padded to an even n
//   6+n     4     the data's size, big-endian
//   10+n    size  the data, padded to an even size
// Every length is checked against the bytes given: the walk stops at the first resource
// that does not fit, so a lying size yields fewer resources, never a read past the end.
#pragma once

#include "imaging/MetadataPace.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// The IPTC record (caption, keywords, by-line, copyright...), which TIFF also holds in a tag of its own.
constexpr std::uint16_t kPhotoshopIptcResource = 0x0404;

struct PhotoshopResourceView {
    std::uint16_t id;
    const std::uint8_t* whole;  // from the signature to the end of the padded data
    std::size_t wholeSize;
    const std::uint8_t* data;
    std::size_t size;
};

// The resources in the bytes, in their order.
[[nodiscard]] std::vector<PhotoshopResourceView> PhotoshopResourcesOf(const std::uint8_t* data, std::size_t size);

// The resources a save keeps, in their order: those that describe the picture whatever its
// pixels and coding, byte for byte, except the resolution, which is given the one written
// (pixels per inch), copied at the pace. Empty when none is kept or the pace says no.
[[nodiscard]] std::vector<std::uint8_t> PhotoshopResourcesToWrite(const std::uint8_t* data, std::size_t size, int xPpi,
                                                                  int yPpi, MetadataPace& pace);

// Appends one resource holding `data` under `id`, with an empty name, at the pace; false
// when it says no.
[[nodiscard]] bool AppendPhotoshopResource(std::vector<std::uint8_t>& out, std::uint16_t id, const std::uint8_t* data,
                                           std::size_t size, MetadataPace& pace);

} // namespace imaging
