// TIFF through libtiff, over the file's bytes in memory: the first image is read, in
// strips straight into the bitmap where the file allows it; images are written with LZW.
#pragma once

#include "imaging/Codecs.h"

namespace imaging {

[[nodiscard]] int TiffReadInfo(int format, const FileBytes& file, ImageInfo& info, const ProgressFn& heard);
// The same from the file read where libtiff asks: its directories wherever they lie, none
// of its strips, and of the first directory's values only the picture's structure's.
[[nodiscard]] int TiffReadInfoFromFile(int format, HeaderReads& file, ImageInfo& info);
[[nodiscard]] int TiffDecode(int format, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress,
                             OwnedBitmap& bitmap, LoadAccount& account);
[[nodiscard]] int TiffEncode(int format, const BitmapHandle& bitmap, int qualityFactor, ProgressReporter& progress,
                             ByteSink& out);

} // namespace imaging
