// L_FreeBitmap, L_CopyBitmap, L_ReduceBitmap and L_ChangeBitmapViewPerspective:
// whole-bitmap operations on the records, each filling its target only once the new
// pixels are complete.
#include "imaging/ApiEdge.h"
#include "imaging/AreaAverage.h"
#include "imaging/CopyCount.h"
#include "imaging/BitmapMetadata.h"
#include "imaging/BitmapStorage.h"
#include "imaging/Parallel.h"

#include <cstring>
#include <vector>

namespace imaging {
namespace {

// This counts bitmaps that were copied, reduced or re-ordered into a new record on this thread. It
// rises only after a call has handed its result over.
thread_local std::size_t t_copiesMade = 0;

} // namespace

std::size_t CopiesMadeOnThisThread()
{
    return t_copiesMade;
}

} // namespace imaging

int L_FreeBitmap(imaging::BitmapHandle* bitmap)
{
    // ReleaseBitmap leaves the record zeroed, so freeing the same record again finds no pixels and
    // frees nothing.
    return imaging::AtTheEdge([&] {
        if (bitmap == nullptr)
            return imaging::kErrorInvalidParameter;
        imaging::ReleaseBitmap(*bitmap);
        return imaging::kSuccess;
    });
}

int L_CopyBitmap(imaging::BitmapHandle* destination, const imaging::BitmapHandle* source)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        if (destination == nullptr)
            return kErrorInvalidParameter;
        int result = CheckBitmap(source);
        if (result != kSuccess)
            return result;
        // The owner frees the allocation on every early return. The destination is written only by
        // Release, once everything has succeeded.
        OwnedBitmap copy;
        result = copy.Allocate(source->width, source->height, source->bitsPerPixel, source->viewPerspective);
        if (result != kSuccess)
            return result;
        BitmapHandle& target = copy.get();
        target.xResolution = source->xResolution;
        target.yResolution = source->yResolution;
        // Only the pixel bytes of each row are copied. The target's padding keeps the zeros that
        // Allocate gave it.
        const std::size_t rowBytes = static_cast<std::size_t>(source->width) * ChannelsOf(*source);
        // On all cores: most of a large copy's time is the first touch of the new pages
        // (0.45 s for 8000 x 6000 on one thread under Wine, measured with the application bench).
        const BandResult copied = RunRowBands(
            source->height, WorkerCount(0, source->height), [](int) { return true; },
            [&](int, int firstRow, int endRow, BandControl& control) {
                for (int y = firstRow; y < endRow; ++y) {
                    std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine,
                                source->pixels + static_cast<std::ptrdiff_t>(y) * source->bytesPerLine, rowBytes);
                    if (!control.RowDone())
                        return;
                }
            });
        // Any result other than Done is reported as kErrorNoMemory, and the partly filled copy is
        // freed with its owner.
        if (copied != BandResult::Done)
            return kErrorNoMemory;
        // A copy reports nothing: its metadata is copied unheard too.
        MetadataPace unheard;
        result = CopyMetadata(*source, target, unheard);
        if (result != kSuccess)
            return result;
        *destination = copy.Release();
        ++t_copiesMade;
        return kSuccess;
    });
}

int L_ReduceBitmap(imaging::BitmapHandle* destination, const imaging::BitmapHandle* source, int width, int height)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        if (destination == nullptr)
            return kErrorInvalidParameter;
        int result = CheckBitmap(source);
        if (result != kSuccess)
            return result;
        // Each side must be at least 1 and no larger than the source's, which is what AverageDown
        // requires.
        if (width < 1 || height < 1 || width > source->width || height > source->height)
            return kErrorInvalidParameter;
        OwnedBitmap reduced;
        // The result is always top-down. Reading both bitmaps through TopDownView keeps image
        // order whatever the source's perspective.
        result = reduced.Allocate(width, height, source->bitsPerPixel, kViewTopDown);
        if (result != kSuccess)
            return result;
        reduced.get().xResolution = source->xResolution;
        reduced.get().yResolution = source->yResolution;
        // The whole source is averaged into the target. The reduced bitmap is given no metadata.
        if (!AverageDown(TopDownView(*source), 0, 0, source->width, source->height, TopDownView(reduced.get())))
            return kErrorNoMemory;
        *destination = reduced.Release();
        ++t_copiesMade;
        return kSuccess;
    });
}

int L_ChangeBitmapViewPerspective(imaging::BitmapHandle* destination, imaging::BitmapHandle* source,
                                  int viewPerspective)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        // The perspective is checked before the source, so a bad value is refused even for an
        // invalid source.
        if (viewPerspective != kViewTopDown && viewPerspective != kViewBottomUp)
            return kErrorInvalidParameter;
        int result = CheckBitmap(source);
        if (result != kSuccess)
            return result;

        // A null destination, or one that is the source itself, reorders the rows in place.
        if (destination == nullptr || destination == source) {
            if (source->viewPerspective == viewPerspective)
                return kSuccess;
            // The rows change places in pairs; the one spare row is allocated before any moves,
            // so this cannot fail half-way.
            const std::size_t rowBytes = static_cast<std::size_t>(source->width) * ChannelsOf(*source);
            std::vector<std::uint8_t> spare(rowBytes);
            // For a height of 5, rows (0,4) and (1,3) swap places and row 2 stays. A height of 1
            // swaps nothing.
            for (int top = 0, bottom = source->height - 1; top < bottom; ++top, --bottom) {
                std::uint8_t* a = source->pixels + static_cast<std::ptrdiff_t>(top) * source->bytesPerLine;
                std::uint8_t* b = source->pixels + static_cast<std::ptrdiff_t>(bottom) * source->bytesPerLine;
                std::memcpy(spare.data(), a, rowBytes);
                std::memcpy(a, b, rowBytes);
                std::memcpy(b, spare.data(), rowBytes);
            }
            // The flag changes together with the rows, so TopDownView shows the same picture
            // before and after.
            source->viewPerspective = viewPerspective;
            return kSuccess;
        }

        OwnedBitmap copy;
        result = copy.Allocate(source->width, source->height, source->bitsPerPixel, viewPerspective);
        if (result != kSuccess)
            return result;
        BitmapHandle& target = copy.get();
        target.xResolution = source->xResolution;
        target.yResolution = source->yResolution;
        // Both buffers are read in image order, so when the perspectives differ, the stored rows
        // come out in reverse order.
        const PixelBuffer from = TopDownView(*source);
        const PixelBuffer to = TopDownView(target);
        const std::size_t rowBytes = static_cast<std::size_t>(source->width) * from.channels;
        // This copy runs on the calling thread alone, unlike L_CopyBitmap's.
        for (int y = 0; y < source->height; ++y)
            std::memcpy(to.data + y * to.stride, from.data + y * from.stride, rowBytes);
        // A copy reports nothing: its metadata is copied unheard too.
        MetadataPace unheard;
        result = CopyMetadata(*source, target, unheard);
        if (result != kSuccess)
            return result;
        *destination = copy.Release();
        // Only this copying path counts; the in-place path returned earlier without counting.
        ++t_copiesMade;
        return kSuccess;
    });
}
