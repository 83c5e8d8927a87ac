// Averaging a picture down: each target pixel is the mean of the source pixels its area
// covers (at least one), the reduction painting shows and a reduced copy keeps, so that
// both give the same pixels.
#pragma once

#include "imaging/PixelKernels.h"

namespace imaging {

// The part of the source averaged down into the whole target (width and height each at
// most the part's, at least 1), on all cores. The part lies inside the source; its rows
// are counted in picture order. False only when memory for the workers ran out.
[[nodiscard]] bool AverageDown(const PixelBuffer& source, int left, int top, int partWidth, int partHeight,
                               const PixelBuffer& target);

} // namespace imaging
