// Pixel storage behind the bitmap records: sizes checked against the library's limits
// before anything is allocated, ownership while a bitmap is being built, and views of
// the rows in image order whatever the stored order.
#pragma once

#include "imaging/ImagingApi.h"
#include "imaging/Parallel.h"
#include "imaging/PixelKernels.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging {

// Bytes per stored row, padded to 4 as in a device-independent bitmap.
[[nodiscard]] std::int64_t StrideFor(int width, int channels);

// kSuccess when a width x height image of `channels` samples fits the limits;
// kErrorInvalidParameter for a side below 1, kErrorImageTooLarge beyond the limits.
[[nodiscard]] int CheckImageSize(int width, int height, int channels);

// kSuccess when the record holds a bitmap whose fields agree with each other,
// kErrorNoBitmap when it holds none, kErrorInvalidParameter when it is inconsistent.
[[nodiscard]] int CheckBitmap(const BitmapHandle* bitmap);

inline int ChannelsOf(const BitmapHandle& bitmap) { return bitmap.bitsPerPixel / 8; }

// Rows in image order (top line first) over the stored pixels: for a bottom-up bitmap
// the data points at the last stored row and the stride is negative.
PixelBuffer TopDownView(const BitmapHandle& bitmap);

// Owns a bitmap while it is built; releases it unless handed over with Release.
class OwnedBitmap {
public:
    OwnedBitmap() = default;
    ~OwnedBitmap();
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;

    // Allocates width x height of 8 or 24 bits per pixel (padding zeroed); frees what
    // was held before. Checks the limits first.
    [[nodiscard]] int Allocate(int width, int height, int bitsPerPixel, int viewPerspective);
    // Allocate for a decoder, which fills the rows in stored order on one thread: no row may
    // be written before PrepareRows has made it ready.
    [[nodiscard]] int AllocateForDecoding(int width, int height, int bitsPerPixel, int viewPerspective);
    // Makes the stored rows [0, endRow) of a bitmap being decoded ready to write, a step
    // ahead of them, and has the pool fault in the step after while the decoder fills this
    // one. Rows already ready cost nothing. kErrorNoMemory when the system refuses the memory.
    [[nodiscard]] int PrepareRows(int endRow);
    void Reset();
    const BitmapHandle& get() const { return m_bitmap; }
    BitmapHandle& get() { return m_bitmap; }
    // Hands the bitmap over; this object holds none afterwards.
    BitmapHandle Release();
    // Exchanges the bitmaps of the two owners, each with what of it is ready.
    void Swap(OwnedBitmap& other);

private:
    [[nodiscard]] int Make(int width, int height, int bitsPerPixel, int viewPerspective, bool isCommitted);
    void FaultInNextStep();
    void StopFaultingAhead();

    BitmapHandle m_bitmap{};
    std::size_t m_readyBytes = 0;      // the stored rows' bytes that may be written
    std::size_t m_committedBytes = 0;  // those and the next step's, which the pool may be touching
    std::size_t m_askedBytes = 0;      // the most PrepareRows has been asked for
    std::unique_ptr<RowBandsAhead> m_faultingAhead;
};

// Frees the pixels of a record and what it carries, and zeroes it.
void ReleaseBitmap(BitmapHandle& bitmap);

// Fills `target` with a 24-bit copy of an 8-bit grey `source`, in the same view
// perspective and resolution.
[[nodiscard]] int ExpandGreyToColour(const BitmapHandle& source, OwnedBitmap& target);

} // namespace imaging
