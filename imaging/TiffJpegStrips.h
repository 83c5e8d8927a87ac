// The JPEG strips or tiles of a TIFF judged again by the policy of every JPEG stream, each
// decoded to its end with every block checked (JpegCheckStream), after libtiff's reading:
// libjpeg inside libtiff hands on only the first warning of each strip, never reads past
// a strip's last row (where damage that threw it out of step leaves bytes unread), and
// decodes an invalid code without a word. It costs a JPEG TIFF a second decoding.
#pragma once

#include <tiffio.h>

namespace imaging {

// For a new-style JPEG TIFF: kSuccess when every strip or tile decodes whole, or only with
// bytes skipped after complete coded data; kErrorFileCorrupt when one costs pixels;
// kErrorNoMemory.
[[nodiscard]] int CheckTiffJpegStrips(TIFF* tiff);

} // namespace imaging
