// The JPEG strips or tiles of a TIFF judged by the damage rule of every JPEG stream, before
// libtiff reads any of them: libjpeg inside libtiff decodes an invalid code without a word,
// says nothing of coded bytes left in what it read ahead, and decodes an arithmetic unit whose
// data ran out on to its end. Each stream is decoded as a load decodes a JPEG file, its pixels
// at an eighth (about two thirds of a decoding's cost).
#pragma once

#include <tiffio.h>

namespace imaging {

// For a new-style JPEG TIFF: kSuccess when every strip or tile loads by the damage rule
// (JpegCalls.h), a warning noted where one is warned; kErrorFileCorrupt when one is
// missing pixels; kErrorNoMemory.
[[nodiscard]] int CheckTiffJpegStrips(TIFF* tiff);

} // namespace imaging
