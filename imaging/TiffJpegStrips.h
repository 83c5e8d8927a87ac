// The JPEG strips or tiles of a TIFF judged again by the policy of every JPEG stream, after
// libtiff's reading: libjpeg inside libtiff decodes an invalid code without a word and says
// nothing of coded bytes left in what it read ahead. Each stream is decoded once more as a
// load decodes a JPEG file (its pixels at an eighth, about two thirds of a decoding's cost),
// and only one that passes over coded bytes a third time with every block checked.
#pragma once

#include <tiffio.h>

namespace imaging {

// For a new-style JPEG TIFF: kSuccess when every strip or tile decodes whole, or only with
// stray bytes after complete coded data (a warning noted where they could be data);
// kErrorFileCorrupt when one costs pixels; kErrorNoMemory.
[[nodiscard]] int CheckTiffJpegStrips(TIFF* tiff);

} // namespace imaging
