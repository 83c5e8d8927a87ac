// L_SaveBitmap without its last step, for a caller with something to do between the new
// file's completion and the replacement of the target: the program keeps a backup of the
// original only once the new file is whole, so that a save that fails leaves none.
#pragma once

#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"

namespace imaging {

// Writes the bitmap as L_SaveBitmap does into `file`, opened beside fileName, and finishes
// it (ReplacingFile::Finish): on kSuccess it is whole and on the disk and the caller
// commits it; on anything else it is gone and the target untouched. The status callback
// hears the write as L_SaveBitmap's, its final 100 when this returns.
[[nodiscard]] int SaveBitmapBeside(const char* fileName, const BitmapHandle* bitmap, int format, int bitsPerPixel,
                                   int qualityFactor, ReplacingFile& file);

} // namespace imaging
