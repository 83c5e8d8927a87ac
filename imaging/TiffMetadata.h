// The blocks a save carries (JpegMetadata.h) as TIFF's tags hold them, read from a loaded
// TIFF's first directory and written into a saved one's:
//   270 to 33432 texts            the text tags EXIF's first directory shares (description,
//                                 make, model, software, date, artist, copyright), as EXIF
//   18246, 18249, 40091 to 40095  Windows' rating and its title, comment, author, keywords
//                                 and subject, as EXIF's first directory holds them
//   34665 EXIF directory          EXIF's own directory (exposure, camera settings, dates),
//                                 linking (40965) the Interoperability directory
//   34853 GPS directory           EXIF's GPS directory
//                                 each a directory of its own, read and written through
//                                 libtiff's field tables (the Interoperability directory's
//                                 and Windows' tags given to libtiff): a field libtiff does
//                                 not know and the maker's note (its offsets count from where
//                                 it lay in its old file) are left out
//   34675 ICC profile             the ICC profile (JPEG's pieces joined)
//   700   XMP packet              XMP: the whole packet, any length
//   34377 Photoshop's resources   Photoshop's resources (JPEG's segments joined) but IPTC
//   33723 IPTC record             the IPTC resource's data: written here alone, where TIFF's
//                                 readers look for it; read before any copy in the resources
// The blocks a tag carries whole are read as the bytes the file holds, whatever the tag's
// type (TiffTagBytes.h). TIFF has no comment block; EXIF's thumbnail is not carried between
// the formats.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/ExifTags.h"
#include "imaging/MetadataPace.h"
#include "imaging/TiffStream.h"

#include <tiffio.h>

#include <vector>

namespace imaging {

// What the first directory gives of the blocks, and where the EXIF and GPS directories it
// links lie (0: none).
struct TiffMetadataTags {
    std::vector<ExifField> first;
    std::vector<BitmapMetadata::JpegSegment> blocks;  // the rest, in the order above
    toff_t exifAt = 0;
    toff_t gpsAt = 0;
};

// Reads the current directory's tags, before the chain of directories is walked; the blocks
// carried whole from `file`, the TIFF's bytes, at the pace (where it says no, the tags are
// to be dropped).
[[nodiscard]] TiffMetadataTags ReadTiffMetadata(TIFF* tiff, const FileBytes& file, MetadataPace& pace);

// The blocks, the EXIF segment first, made of the first directory's fields and of the EXIF,
// Interoperability and GPS directories read now: reading them leaves the first directory,
// so this comes last. A directory that cannot be read gives nothing; what libtiff says of it
// is about metadata only.
[[nodiscard]] std::vector<BitmapMetadata::JpegSegment> TiffMetadataBlocks(TiffStream& stream, TiffMetadataTags tags);

// Writes the EXIF, Interoperability and GPS directories the blocks' EXIF holds, then sets
// the tags for the blocks (MetadataToWrite's, for TIFF) in a new first directory, linked to
// them. Comes before any of the picture's own tags are set: libtiff writes the linked
// directories ahead of the first, whose offsets it is then given, so nothing written is read
// back. The blocks are gone over at the pace. False when libtiff refuses a tag or a write, or
// the pace says no.
[[nodiscard]] bool WriteTiffMetadata(TIFF* tiff, const std::vector<BitmapMetadata::JpegSegment>& blocks,
                                     MetadataPace& pace);

} // namespace imaging
