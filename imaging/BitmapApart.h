// L_SizeBitmap and L_SharpenBitmap into a new bitmap, for a source that stays as it is: a
// picture whose pixels another holder still shows (the program's preview showing the very
// picture it saved) is resized without a copy taken first.
#pragma once

#include "imaging/ImagingApi.h"

namespace imaging {

// Fills `target` with the source resized as L_SizeBitmap would resize it, carrying a copy of
// what the source carries for a save; the source is left as it was. Progress, cancelling and
// the results as L_SizeBitmap's.
[[nodiscard]] int SizeBitmapApart(const BitmapHandle* source, BitmapHandle* target, int width, int height, int flags);
// The same for L_SharpenBitmap; an amount of 0, which changes nothing, is refused
// (kErrorInvalidParameter), as is one outside kSharpenMin..kSharpenMax.
[[nodiscard]] int SharpenBitmapApart(const BitmapHandle* source, BitmapHandle* target, int amount);

} // namespace imaging
