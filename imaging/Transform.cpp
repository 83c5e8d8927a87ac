// L_SizeBitmap and L_SharpenBitmap, and the same made apart: the pixel kernels write a new
// bitmap, which takes the old one's place (or becomes the target) only when they finish, so a cancelled or failed operation leaves
// the caller's bitmap as it was. Both hand the kernels the picture top-down, whatever the
// order its rows are stored in: a tie of nearest neighbour falls on the same pixel of the
// picture for a BMP stored bottom-up as for any other file.
#include "imaging/ApiEdge.h"
#include "imaging/BitmapApart.h"
#include "imaging/BitmapMetadata.h"
#include "imaging/BitmapStorage.h"
#include "imaging/StatusProgress.h"


namespace imaging {
namespace {

[[nodiscard]] bool MethodFor(int flags, ResampleMethod& method)
{
    switch (flags) {
    case kSizeNearest: method = ResampleMethod::Nearest; return true;
    case kSizeBilinear: method = ResampleMethod::Bilinear; return true;
    case kSizeBicubic: method = ResampleMethod::Bicubic; return true;
    default: return false;
    }
}

[[nodiscard]] int AllocateLike(const BitmapHandle& model, int width, int height, OwnedBitmap& target)
{
    const int result = target.Allocate(width, height, model.bitsPerPixel, model.viewPerspective);
    if (result != kSuccess)
        return result;
    target.get().xResolution = model.xResolution;
    target.get().yResolution = model.yResolution;
    return kSuccess;
}

// A kernel answers false when cancelled, and also for buffers it cannot use, which the
// checked records here never are.
int KernelFailure(const ProgressReporter& progress)
{
    return progress.IsCancelled() ? kErrorCancelled : kErrorInvalidParameter;
}

void TakeOver(BitmapHandle& bitmap, OwnedBitmap& replacement)
{
    MoveMetadata(bitmap, replacement.get());
    ReleaseBitmap(bitmap);
    bitmap = replacement.Release();
}

// The source resized into `resized`, which the caller places; the source stays as it is.
int ResizeInto(const BitmapHandle& source, int width, int height, int flags, ProgressReporter& progress,
               OwnedBitmap& resized)
{
    ResampleMethod method;
    if (!MethodFor(flags, method))
        return kErrorInvalidParameter;
    const int result = AllocateLike(source, width, height, resized);
    if (result != kSuccess)
        return result;
    if (!progress.Start())
        return kErrorCancelled;
    if (!Resample(TopDownView(source), TopDownView(resized.get()), method, progress.Span(0, 100)))
        return KernelFailure(progress);
    return kSuccess;
}

// The source sharpened (amount not 0) into `sharpened`, as ResizeInto.
int SharpenInto(const BitmapHandle& source, int amount, ProgressReporter& progress, OwnedBitmap& sharpened)
{
    const int result = AllocateLike(source, source.width, source.height, sharpened);
    if (result != kSuccess)
        return result;
    if (!progress.Start())
        return kErrorCancelled;
    if (!Sharpen(TopDownView(source), TopDownView(sharpened.get()), amount, progress.Span(0, 100)))
        return KernelFailure(progress);
    return kSuccess;
}

// A new bitmap made apart becomes the target, with its own copy of what the source carries.
int PlaceApart(const BitmapHandle& source, OwnedBitmap& made, BitmapHandle& target, ProgressReporter& progress)
{
    // After the kernel's last report: a long block is copied at its pace, the progress held.
    MetadataPace pace([&progress] { return progress.Report(99); });
    const int result = CopyMetadata(source, made.get(), pace);
    if (result != kSuccess)
        return result;
    target = made.Release();
    progress.Finish();
    return kSuccess;
}

} // namespace

int SizeBitmapApart(const BitmapHandle* source, BitmapHandle* target, int width, int height, int flags)
{
    return AtTheEdge([&] {
        int result = CheckBitmap(source);
        if (result != kSuccess || target == nullptr)
            return result != kSuccess ? result : kErrorInvalidParameter;
        ProgressReporter progress;
        OwnedBitmap resized;
        result = ResizeInto(*source, width, height, flags, progress, resized);
        return result == kSuccess ? PlaceApart(*source, resized, *target, progress) : result;
    });
}

int SharpenBitmapApart(const BitmapHandle* source, BitmapHandle* target, int amount)
{
    return AtTheEdge([&] {
        int result = CheckBitmap(source);
        if (result != kSuccess || target == nullptr)
            return result != kSuccess ? result : kErrorInvalidParameter;
        if (amount == 0 || amount < kSharpenMin || amount > kSharpenMax)
            return kErrorInvalidParameter;
        ProgressReporter progress;
        OwnedBitmap sharpened;
        result = SharpenInto(*source, amount, progress, sharpened);
        return result == kSuccess ? PlaceApart(*source, sharpened, *target, progress) : result;
    });
}

} // namespace imaging

int L_SizeBitmap(imaging::BitmapHandle* bitmap, int width, int height, int flags)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        int result = CheckBitmap(bitmap);
        if (result != kSuccess)
            return result;
        ProgressReporter progress;
        OwnedBitmap resized;
        result = ResizeInto(*bitmap, width, height, flags, progress, resized);
        if (result != kSuccess)
            return result;
        TakeOver(*bitmap, resized);
        progress.Finish();
        return kSuccess;
    });
}

int L_SharpenBitmap(imaging::BitmapHandle* bitmap, int amount)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        int result = CheckBitmap(bitmap);
        if (result != kSuccess)
            return result;
        if (amount < kSharpenMin || amount > kSharpenMax)
            return kErrorInvalidParameter;

        ProgressReporter progress;
        if (amount == 0) {
            // Nothing changes, but the operation still counts as one pass for the status bar.
            return progress.Start() ? kSuccess : kErrorCancelled;
        }
        OwnedBitmap sharpened;
        result = SharpenInto(*bitmap, amount, progress, sharpened);
        if (result != kSuccess)
            return result;
        TakeOver(*bitmap, sharpened);
        progress.Finish();
        return kSuccess;
    });
}
