// Orientation: how the stored rows of a picture are turned to show it upright, as the
// EXIF and TIFF Orientation tag gives it. The loaders hand out every bitmap upright, so
// painting, resizing and saving never need to know.
#pragma once

#include "imaging/BitmapStorage.h"

namespace imaging {

// The tag's values: where the first stored row and its first pixel lie in the picture.
enum Orientation {
    kOrientationTopLeft = 1,      // as stored
    kOrientationTopRight = 2,     // mirrored left to right
    kOrientationBottomRight = 3,  // turned half round
    kOrientationBottomLeft = 4,   // mirrored top to bottom
    kOrientationLeftTop = 5,      // rows are columns, first row on the left
    kOrientationRightTop = 6,     // rows are columns, first row on the right: stored a quarter turn to the left
    kOrientationRightBottom = 7,
    kOrientationLeftBottom = 8,   // stored a quarter turn to the right
};

// Whether the upright picture's width is the stored height (values 5 to 8).
[[nodiscard]] bool IsTransposing(int orientation);
// Whether TurnUpright changes the picture (values 2 to 8).
[[nodiscard]] bool IsTurning(int orientation);

// Replaces the bitmap with its upright picture. Values outside 2..8 leave it as it is:
// a file whose tag lies is shown as stored rather than refused. `progress` hears the rows
// turned (the turn of a large picture is a load's last long step) and may cancel:
// kErrorCancelled, the bitmap as it was.
[[nodiscard]] int TurnUpright(int orientation, OwnedBitmap& bitmap, const ProgressFn& progress);

} // namespace imaging
