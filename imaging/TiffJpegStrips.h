// The JPEG strips or tiles of a TIFF judged again by the policy of every JPEG stream, for a
// file whose reading drew a warning of skipped bytes: libjpeg inside libtiff hands on only
// the first warning of each strip, so damage after harmless stray bytes goes unheard there.
#pragma once

#include <tiffio.h>

namespace imaging {

// For a new-style JPEG TIFF: kSuccess when every strip or tile decodes whole, or only with
// bytes skipped after complete coded data; kErrorFileCorrupt when one costs pixels;
// kErrorNoMemory.
[[nodiscard]] int CheckTiffJpegStrips(TIFF* tiff);

} // namespace imaging
