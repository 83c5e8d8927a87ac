// The JPEG segments a save over a JPEG carries over from the file it was loaded from:
// EXIF, the ICC profile's pieces, XMP and comments, byte for byte, except that every
// orientation EXIF and XMP give is made 1 (EXIF is also told the new size and resolution,
// and a turned picture's thumbnail is unlinked): the load turned the picture upright by the
// orientation they give, so the pixels saved are upright. Nothing is carried from a file of
// another format.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/Codecs.h"
#include "imaging/JpegMarkers.h"

namespace imaging {

// The orientation a JPEG's segments give, which its load turns the picture by: the EXIF
// first directory's, else XMP's; 1 when neither gives one.
[[nodiscard]] int OrientationOfSegments(const std::vector<JpegSegmentView>& segments);

// Keeps with the bitmap the file's segments that a save carries over (none: nothing kept).
void KeepJpegMetadata(const FileBytes& file, BitmapHandle& bitmap);

// The segments to write into a JPEG of the bitmap, in their file order.
std::vector<BitmapMetadata::JpegSegment> JpegSegmentsToWrite(const BitmapHandle& bitmap);

} // namespace imaging
