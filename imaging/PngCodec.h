// PNG, read only, through libpng: rows are decoded straight into the bitmap.
#pragma once

#include "imaging/Codecs.h"

namespace imaging {

[[nodiscard]] int PngReadInfo(int format, const FileBytes& file, ImageInfo& info, const ProgressFn& heard);
// PngReadInfo over the headers alone: the chunks before the image data that the details
// are drawn from, read where they lie.
[[nodiscard]] int PngReadInfoFromFile(int format, HeaderReads& file, ImageInfo& info);
// The file's signature and the chunks before its image data that the details are drawn
// from (its XMP only `withXmp`), and the first image data's length and type.
[[nodiscard]] int PngHeaderChunks(HeaderReads& file, bool withXmp, FileBytes& headers);
[[nodiscard]] int PngDecode(int format, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress,
                            OwnedBitmap& bitmap, LoadAccount& account);

} // namespace imaging
