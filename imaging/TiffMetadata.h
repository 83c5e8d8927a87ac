// The blocks a save carries (JpegMetadata.h) as TIFF's tags hold them, read from a loaded
// TIFF's first directory and written into a saved one's:
//   270 to 33432 texts            the text tags EXIF's first directory shares (description,
//                                 make, model, software, date, artist, copyright), as EXIF
//   34665 EXIF directory          EXIF's own directory (exposure, camera settings, dates)
//   34853 GPS directory           EXIF's GPS directory
//                                 each a directory of its own, read and written through
//                                 libtiff's field tables: a field libtiff does not know, the
//                                 maker's note (its offsets count from where it lay in its old
//                                 file) and links to further directories are left out
//   34675 ICC profile             the ICC profile (JPEG's pieces joined)
//   700   XMP packet              XMP's main packet
//   34377 Photoshop's resources   Photoshop's resources (JPEG's segments joined)
//   33723 IPTC record             the IPTC resource's data, written beside them; read only
//                                 when they hold none
// TIFF has no comment block, and no need of XMP's extension, which splits a packet too
// long for a JPEG segment; EXIF's thumbnail is not carried between the formats.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/ExifTags.h"
#include "imaging/TiffStream.h"

#include <tiffio.h>

#include <vector>

namespace imaging {

// What the first directory gives of the blocks, and where the EXIF and GPS directories it
// links lie (0: none).
struct TiffMetadataTags {
    std::vector<ExifText> texts;
    std::vector<BitmapMetadata::JpegSegment> blocks;  // the rest, in the order above
    toff_t exifAt = 0;
    toff_t gpsAt = 0;
};

// Reads the current directory's tags, before the chain of directories is walked.
[[nodiscard]] TiffMetadataTags ReadTiffMetadata(TIFF* tiff);

// The blocks, the EXIF segment first, made of the texts and of the EXIF and GPS directories
// read now: reading them leaves the first directory, so this comes last. A directory that
// cannot be read gives nothing; what libtiff says of it is about metadata only.
[[nodiscard]] std::vector<BitmapMetadata::JpegSegment> TiffMetadataBlocks(TiffStream& stream, TiffMetadataTags tags);

// Writes the EXIF and GPS directories the bitmap's EXIF holds, set right for it, then sets
// the tags for the blocks it carries in a new first directory, linked to them. Comes before
// any of the picture's own tags are set: libtiff writes the linked directories ahead of the
// first, whose offsets it is then given, so nothing written is read back. False when
// libtiff refuses a tag or a write.
[[nodiscard]] bool WriteTiffMetadata(TIFF* tiff, const BitmapHandle& bitmap);

} // namespace imaging
