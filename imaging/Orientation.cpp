// Turning a decoded bitmap upright: each upright pixel is read from its stored place
// through two byte steps, one along an upright row and one from row to row, so the eight
// orientations are one loop.
#include "imaging/Orientation.h"

#include "imaging/Parallel.h"

namespace imaging {
namespace {

// Where upright pixel (0, 0) is stored, and the stored distance in bytes of one step
// right and one step down in the upright picture.
struct StoredWalk {
    const std::uint8_t* origin;
    std::ptrdiff_t stepX;
    std::ptrdiff_t stepY;
};

StoredWalk WalkFor(int orientation, const PixelBuffer& stored)
{
    const std::ptrdiff_t right = stored.channels, down = stored.stride;
    const std::ptrdiff_t lastColumn = (stored.width - 1) * right, lastRow = (stored.height - 1) * down;
    const std::uint8_t* base = stored.data;
    switch (orientation) {
    case kOrientationTopRight: return {base + lastColumn, -right, down};
    case kOrientationBottomRight: return {base + lastRow + lastColumn, -right, -down};
    case kOrientationBottomLeft: return {base + lastRow, right, -down};
    case kOrientationLeftTop: return {base, down, right};
    case kOrientationRightTop: return {base + lastRow, -down, right};
    case kOrientationRightBottom: return {base + lastRow + lastColumn, -down, -right};
    case kOrientationLeftBottom: return {base + lastColumn, down, -right};
    default: return {base, right, down};
    }
}

} // namespace

bool IsTransposing(int orientation)
{
    return orientation >= kOrientationLeftTop && orientation <= kOrientationLeftBottom;
}

bool IsTurning(int orientation)
{
    return orientation >= kOrientationTopRight && orientation <= kOrientationLeftBottom;
}

int TurnUpright(int orientation, OwnedBitmap& bitmap, const ProgressFn& progress)
{
    if (orientation <= kOrientationTopLeft || orientation > kOrientationLeftBottom)
        return kSuccess;
    const BitmapHandle& source = bitmap.get();
    const bool isTransposing = IsTransposing(orientation);
    OwnedBitmap upright;
    int result = upright.Allocate(isTransposing ? source.height : source.width,
                                  isTransposing ? source.width : source.height, source.bitsPerPixel, kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = upright.get();
    target.xResolution = isTransposing ? source.yResolution : source.xResolution;
    target.yResolution = isTransposing ? source.xResolution : source.yResolution;

    const PixelBuffer stored = TopDownView(source);
    const StoredWalk walk = WalkFor(orientation, stored);
    const int channels = stored.channels;
    // On all cores, as a copy: most of the time is the first touch of the new pages.
    const BandResult turned = RunRowBands(target.height, WorkerCount(0, target.height), progress,
                                          [&](int, int firstRow, int endRow, BandControl& control) {
        for (int y = firstRow; y < endRow; ++y) {
            std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine;
            const std::uint8_t* in = walk.origin + y * walk.stepY;
            if (channels == 1) {
                for (int x = 0; x < target.width; ++x, in += walk.stepX)
                    out[x] = *in;
            } else {
                for (int x = 0; x < target.width; ++x, in += walk.stepX, out += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
            if (!control.RowDone())
                return;
        }
    });
    if (turned != BandResult::Done)
        return turned == BandResult::Cancelled ? kErrorCancelled : kErrorNoMemory;
    // The stored picture goes with `upright`.
    bitmap.Swap(upright);
    return kSuccess;
}

} // namespace imaging
