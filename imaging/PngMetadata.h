// A PNG's metadata as the blocks a save carries (JpegMetadata.h), whichever chunk holds it:
//   iCCP                                   the ICC profile, inflated (as JPEG's pieces)
//   eXIf                                   EXIF's TIFF structure (as JPEG's APP1 "Exif")
//   iTXt "XML:com.adobe.xmp"               XMP: the whole packet, any length
//   zTXt or tEXt "Raw profile type exif"   ImageMagick's EXIF ("APP1" in older writers),
//   and "Raw profile type xmp"             and XMP, where no eXIf or XMP chunk gives them
// A raw profile is a line feed, its name, a line feed, its length in bytes (a decimal number
// after spaces), then its bytes in hexadecimal, 72 digits a line; one whose digits do not
// give exactly its length, or whose EXIF is not a TIFF structure, is not carried. PNG's
// textual chunks (Title, Author, ...) and colour chunks (sRGB, gAMA, cHRM) are not blocks
// of the carried kinds and stay with the file.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/MetadataPace.h"
#include "imaging/PngCalls.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace imaging {

// The blocks the chunks give, EXIF first, then the ICC profile's pieces and XMP, made at the
// pace (where it says no, they are to be dropped).
[[nodiscard]] std::vector<BitmapMetadata::JpegSegment> PngMetadataBlocks(const PngMetadataChunks& chunks,
                                                                         MetadataPace& pace);

// The bytes of a raw profile's text, read at the pace; none when it is not one whole or the
// pace says no.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> RawProfileBytes(const char* text, std::size_t size,
                                                                       MetadataPace& pace);

} // namespace imaging
