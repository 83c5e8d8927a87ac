// The JPEG segments a save over a JPEG carries over from the file it was loaded from:
// EXIF, the ICC profile's pieces, XMP and comments, byte for byte, except that EXIF and
// XMP are told the picture is now upright (EXIF also its new size and resolution, and a
// turned picture's thumbnail is unlinked). Nothing is carried from a file of another format.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/Codecs.h"

namespace imaging {

// Keeps with the bitmap the file's segments that a save carries over (none: nothing kept).
void KeepJpegMetadata(const FileBytes& file, BitmapHandle& bitmap);

// The segments to write into a JPEG of the bitmap, in their file order.
std::vector<BitmapMetadata::JpegSegment> JpegSegmentsToWrite(const BitmapHandle& bitmap);

} // namespace imaging
