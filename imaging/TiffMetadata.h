// The blocks a save carries (JpegMetadata.h) as TIFF's tags hold them, read from a loaded
// TIFF's first directory and written into a saved one's:
//   270 to 33432 texts            the text tags EXIF's first directory shares (description,
//                                 make, model, software, date, artist, copyright), as EXIF
//   34675 ICC profile             the ICC profile (JPEG's pieces joined)
//   700   XMP packet              XMP's main packet
//   34377 Photoshop's resources   Photoshop's resources (JPEG's segments joined)
//   33723 IPTC record             the IPTC resource's data, written beside them; read only
//                                 when they hold none
// TIFF has no comment block, and no need of XMP's extension, which splits a packet too
// long for a JPEG segment; the rest of EXIF (its own directory, tag 34665, GPS, the
// thumbnail) is not carried between the formats.
#pragma once

#include "imaging/BitmapMetadata.h"

#include <tiffio.h>

#include <vector>

namespace imaging {

// The blocks the current directory holds, in the order above (the texts as an EXIF segment).
[[nodiscard]] std::vector<BitmapMetadata::JpegSegment> ReadTiffMetadata(TIFF* tiff);

// Sets the tags for the blocks the bitmap carries, set right for it; false when libtiff
// refuses one.
[[nodiscard]] bool WriteTiffMetadata(TIFF* tiff, const BitmapHandle& bitmap);

} // namespace imaging
