// The metadata a bitmap's record carries: copied with the bitmap, handed over when its
// pixels are replaced, freed with them.
#include "imaging/BitmapMetadata.h"

#include "imaging/Orientation.h"

#include <memory>
#include <new>
#include <vector>

namespace imaging {

int CopyMetadata(const BitmapHandle& source, BitmapHandle& target, MetadataPace& pace)
{
    // The old metadata is freed before anything is copied, so every early return leaves the target
    // carrying nothing.
    delete target.metadata;
    target.metadata = nullptr;
    if (source.metadata == nullptr)
        return kSuccess;
    try {
        const BitmapMetadata& carried = *source.metadata;
        // The copy is held by unique_ptr, so a cancel or an allocation failure part-way frees
        // everything copied so far. It reaches the target only once complete.
        auto copy = std::make_unique<BitmapMetadata>(
            BitmapMetadata{{}, carried.storedWidth, carried.storedHeight, carried.orientation});
        for (const BitmapMetadata::JpegSegment& segment : carried.jpegSegments) {
            copy->jpegSegments.push_back({segment.marker, {}});
            std::vector<std::uint8_t>& bytes = copy->jpegSegments.back().bytes;
            bytes.reserve(segment.bytes.size());
            // Reserving first means the appends do not reallocate. The pace may stop the copy
            // between chunks.
            if (!AppendPaced(bytes, segment.bytes.data(), segment.bytes.size(), pace))
                return kErrorCancelled;
        }
        target.metadata = copy.release();
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
    return kSuccess;
}

void KeepMetadata(std::vector<BitmapMetadata::JpegSegment> blocks, BitmapHandle& bitmap, int orientation)
{
    std::unique_ptr<BitmapMetadata> kept;
    // A value the load did not turn by stands for none.
    const int applied = IsTurning(orientation) ? orientation : kOrientationTopLeft;
    // A transposing orientation swaps the sides. For example, a bitmap loaded as 3000 x 4000 was
    // stored 4000 x 3000.
    const bool isTransposed = IsTransposing(applied);
    // With no blocks, kept stays null and the bitmap ends up carrying nothing.
    if (!blocks.empty())
        kept = std::make_unique<BitmapMetadata>(BitmapMetadata{std::move(blocks), isTransposed ? bitmap.height : bitmap.width,
                                                               isTransposed ? bitmap.width : bitmap.height, applied});
    delete bitmap.metadata;
    bitmap.metadata = kept.release();
}

void MoveMetadata(BitmapHandle& from, BitmapHandle& to)
{
    // Without this check, moving a record onto itself would delete its metadata and then keep the
    // freed pointer.
    if (&from == &to)
        return;
    delete to.metadata;
    to.metadata = from.metadata;
    from.metadata = nullptr;
}

} // namespace imaging
