// The JPEG strips or tiles of a TIFF decoded as every JPEG stream is, for what libjpeg says
// of their data, before libtiff reads any of them: libjpeg inside libtiff decodes an invalid
// code without a word, says nothing of coded bytes left in what it read ahead, and hands on
// only some warnings. Each stream is decoded as a load decodes a JPEG file, its pixels at an
// eighth (about two thirds of a decoding's cost).
#pragma once

#include "imaging/Codecs.h"

#include <tiffio.h>

namespace imaging {

// For a new-style JPEG TIFF of `fileBytes`: kSuccess, with the most libjpeg said of any strip
// or tile in `heard` (JpegReadCalls.h; rows lost where a stream is not whole, failed, or is
// stated to reach past the file, and the walk stops there); kErrorNoMemory, kErrorImageTooLarge (a stream's decoder past its memory
// limit); kErrorCancelled when `report`, told how far the walk has come, answers false.
[[nodiscard]] int CheckTiffJpegStrips(TIFF* tiff, std::uint64_t fileBytes, const ProgressFn& report,
                                      CodecReport& heard);

} // namespace imaging
