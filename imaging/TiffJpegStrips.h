// The JPEG strips or tiles of a TIFF judged by the damage rule of every JPEG stream, before
// libtiff reads any of them: libjpeg inside libtiff decodes an invalid code without a word,
// says nothing of coded bytes left in what it read ahead, and hands on only some warnings.
// Each stream is decoded as a load decodes a JPEG file, its pixels
// at an eighth (about two thirds of a decoding's cost).
#pragma once

#include "imaging/Codecs.h"

#include <tiffio.h>

namespace imaging {

// For a new-style JPEG TIFF: kSuccess when every strip or tile loads by the damage rule
// (JpegReadCalls.h), a warning noted where one is warned; kErrorFileCorrupt when one is
// refused; kErrorNoMemory, kErrorImageTooLarge (a stream's decoder past its memory limit);
// kErrorCancelled when `report`, told how far the judgement has come, answers false.
[[nodiscard]] int CheckTiffJpegStrips(TIFF* tiff, const ProgressFn& report);

} // namespace imaging
