// Pixel storage behind the bitmap records: limits, allocation and row views.
#include "imaging/BitmapStorage.h"
#include "imaging/BitmapMetadata.h"
#include "imaging/Parallel.h"
#include "imaging/PixelBufferReuse.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace imaging {
namespace {

// Pixels live in memory of their own from the system, freed whole: a bitmap made in memory
// commits all of it at once; one being decoded reserves it and commits it in step with the
// rows its decoder writes, so that a file claiming far more than its data fills costs no
// more than that data. Fresh committed memory reads as zeros.
std::uint8_t* ReservePixels(std::size_t bytes, bool isCommitted)
{
    return static_cast<std::uint8_t*>(VirtualAlloc(nullptr, bytes, isCommitted ? MEM_RESERVE | MEM_COMMIT : MEM_RESERVE,
                                                   isCommitted ? PAGE_READWRITE : PAGE_NOACCESS));
}

void FreePixels(std::uint8_t* pixels)
{
    if (pixels != nullptr)
        VirtualFree(pixels, 0, MEM_RELEASE);
}

// The reuse scopes open on this thread and the buffer they keep (plain values, as
// thread_local needs here).
thread_local int t_reuseScopes = 0;
thread_local std::uint8_t* t_sparePixels = nullptr;
thread_local std::size_t t_spareBytes = 0;

void FreeSparePixels()
{
    FreePixels(t_sparePixels);
    t_sparePixels = nullptr;
    t_spareBytes = 0;
}

// The kept buffer when it has exactly `bytes`; one of another size is freed first, so
// that it does not add to the peak of the allocation that follows.
std::uint8_t* TakeSparePixels(std::size_t bytes)
{
    if (t_spareBytes != bytes) {
        FreeSparePixels();
        return nullptr;
    }
    std::uint8_t* taken = t_sparePixels;
    t_sparePixels = nullptr;
    t_spareBytes = 0;
    return taken;
}

// Fresh pages are slow to fault in where the machine is virtual: on the bench machine 36 MB
// took 80 to 90 ms on one thread and 24 ms on eight, natively and under Wine alike, while
// decoding the JPEG that fills them takes 31 ms into pages already there. A decoder fills its
// bitmap row by row on one thread, so the pages it is about to write are committed a step
// ahead of its rows, 2 MB at first and then each step as large as all before it up to 64 MB,
// and brought in before the rows are written; once its rows have filled 1 MB, the pool brings
// in each next step while the decoder fills the one before it (bench/codec_bench.cpp, "JPEG
// load"; see performance.md). A decoder that catches the pool up waits for the rest of a
// step, on two cores over a second for one of 1 GB, with no progress reported meanwhile:
// hence the largest step. A file whose data ends early has cost two steps past its data at
// most, and one whose data ends within its first megabyte of rows no start of the pool.
// Work that fills rows on the pool faults them in side by side anyway.
constexpr std::size_t kFirstStepBytes = 2u << 20;
constexpr std::size_t kLargestStepBytes = 64u << 20;
constexpr std::size_t kPoolFromBytes = 1u << 20;
constexpr std::size_t kFaultChunkBytes = 256u << 10;
constexpr std::size_t kPageBytes = 4096;

bool CommitPixels(std::uint8_t* from, std::size_t bytes)
{
    return bytes == 0 || VirtualAlloc(from, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

std::size_t WholePages(std::size_t bytes) { return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes; }

// Where the step after `bytes` ready ends.
std::size_t NextStepEnd(std::size_t bytes) { return bytes + std::min(bytes, kLargestStepBytes); }

int ChunksOf(std::size_t bytes) { return static_cast<int>((bytes + kFaultChunkBytes - 1) / kFaultChunkBytes); }

// Chunks of `bytes` fresh committed bytes at `pixels` brought in. A thread alone locks each
// chunk and unlocks it at once, which has the system bring all its pages in with one call,
// where a fault a page costs twice as much on the bench machine (a load on one thread: 82 to
// 89 ms against 121 to 125). Threads side by side write a byte a page instead, as do those
// the lock is refused to (a working-set or locked-memory limit): locks taken side by side
// wait for each other (a load on 8 threads: 83 to 85 ms against 54 to 58). Fresh pages read
// as zeros, so the zero written changes nothing.
BandWork FaultInChunks(std::uint8_t* pixels, std::size_t bytes, bool isAlone)
{
    return [pixels, bytes, isAlone](int, int first, int end, BandControl& control) {
        for (int chunk = first; chunk < end; ++chunk) {
            const std::size_t fromByte = chunk * kFaultChunkBytes;
            const std::size_t chunkBytes = std::min(bytes, fromByte + kFaultChunkBytes) - fromByte;
            if (isAlone && VirtualLock(pixels + fromByte, chunkBytes)) {
                VirtualUnlock(pixels + fromByte, chunkBytes);
            } else {
                for (std::size_t at = 0; at < chunkBytes; at += kPageBytes)
                    pixels[fromByte + at] = 0;
            }
            if (!control.RowDone())
                return;
        }
    };
}

} // namespace

ScopedPixelBufferReuse::ScopedPixelBufferReuse() { ++t_reuseScopes; }

ScopedPixelBufferReuse::~ScopedPixelBufferReuse()
{
    if (--t_reuseScopes == 0)
        FreeSparePixels();
}

std::int64_t StrideFor(int width, int channels)
{
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * channels;
    return (rowBytes + 3) & ~std::int64_t{3};
}

int CheckImageSize(int width, int height, int channels)
{
    if (width < 1 || height < 1)
        return kErrorInvalidParameter;
    if (width > kMaxSidePx || height > kMaxSidePx)
        return kErrorImageTooLarge;
    if (StrideFor(width, channels) * height > kMaxImageBytes)
        return kErrorImageTooLarge;
    return kSuccess;
}

int CheckBitmap(const BitmapHandle* bitmap)
{
    if (bitmap == nullptr)
        return kErrorInvalidParameter;
    if (bitmap->pixels == nullptr)
        return kErrorNoBitmap;
    if (bitmap->bitsPerPixel != 8 && bitmap->bitsPerPixel != 24)
        return kErrorInvalidParameter;
    if (bitmap->viewPerspective != kViewTopDown && bitmap->viewPerspective != kViewBottomUp)
        return kErrorInvalidParameter;
    const int channels = ChannelsOf(*bitmap);
    if (CheckImageSize(bitmap->width, bitmap->height, channels) != kSuccess)
        return kErrorInvalidParameter;
    if (bitmap->bytesPerLine < StrideFor(bitmap->width, channels))
        return kErrorInvalidParameter;
    if (bitmap->pixelBytes < static_cast<std::size_t>(bitmap->bytesPerLine) * bitmap->height)
        return kErrorInvalidParameter;
    return kSuccess;
}

PixelBuffer TopDownView(const BitmapHandle& bitmap)
{
    PixelBuffer view;
    view.data = bitmap.pixels;
    view.width = bitmap.width;
    view.height = bitmap.height;
    view.channels = ChannelsOf(bitmap);
    view.stride = bitmap.bytesPerLine;
    if (bitmap.viewPerspective == kViewBottomUp) {
        view.data = bitmap.pixels + static_cast<std::ptrdiff_t>(bitmap.height - 1) * bitmap.bytesPerLine;
        view.stride = -view.stride;
    }
    return view;
}

void ReleaseBitmap(BitmapHandle& bitmap)
{
    if (t_reuseScopes > 0 && bitmap.pixels != nullptr && bitmap.pixelBytes >= t_spareBytes) {
        FreeSparePixels();
        t_sparePixels = bitmap.pixels;
        t_spareBytes = bitmap.pixelBytes;
    } else {
        FreePixels(bitmap.pixels);
    }
    delete bitmap.metadata;
    bitmap = BitmapHandle{};
}

OwnedBitmap::~OwnedBitmap() { Reset(); }

void OwnedBitmap::Reset()
{
    StopFaultingAhead();
    // A bitmap whose decoding stopped part-way is not whole, so it is never kept for reuse.
    if (m_readyBytes < m_bitmap.pixelBytes) {
        FreePixels(m_bitmap.pixels);
        m_bitmap = BitmapHandle{};
    } else {
        ReleaseBitmap(m_bitmap);
    }
    m_readyBytes = m_committedBytes = m_askedBytes = 0;
}

BitmapHandle OwnedBitmap::Release()
{
    StopFaultingAhead();
    BitmapHandle handed = m_bitmap;
    m_bitmap = BitmapHandle{};
    m_readyBytes = m_committedBytes = m_askedBytes = 0;
    return handed;
}

void OwnedBitmap::Swap(OwnedBitmap& other)
{
    StopFaultingAhead();
    other.StopFaultingAhead();
    std::swap(m_bitmap, other.m_bitmap);
    std::swap(m_readyBytes, other.m_readyBytes);
    std::swap(m_committedBytes, other.m_committedBytes);
    std::swap(m_askedBytes, other.m_askedBytes);
}

int OwnedBitmap::Allocate(int width, int height, int bitsPerPixel, int viewPerspective)
{
    return Make(width, height, bitsPerPixel, viewPerspective, true);
}

int OwnedBitmap::AllocateForDecoding(int width, int height, int bitsPerPixel, int viewPerspective)
{
    return Make(width, height, bitsPerPixel, viewPerspective, false);
}

int OwnedBitmap::Make(int width, int height, int bitsPerPixel, int viewPerspective, bool isCommitted)
{
    Reset();
    if (bitsPerPixel != 8 && bitsPerPixel != 24)
        return kErrorInvalidParameter;
    const int channels = bitsPerPixel / 8;
    const int sizeResult = CheckImageSize(width, height, channels);
    if (sizeResult != kSuccess)
        return sizeResult;

    const std::int64_t stride = StrideFor(width, channels);
    const std::size_t bytes = static_cast<std::size_t>(stride * height);
    std::size_t readyBytes = bytes;
    std::uint8_t* pixels = TakeSparePixels(bytes);
    if (pixels != nullptr) {
        // Padding is zeroed so that nothing of an earlier image ever reaches a file.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
        if (static_cast<std::size_t>(stride) > rowBytes) {
            for (int y = 0; y < height; ++y)
                std::memset(pixels + y * stride + rowBytes, 0, static_cast<std::size_t>(stride) - rowBytes);
        }
    } else {
        pixels = ReservePixels(bytes, isCommitted);
        if (pixels == nullptr)
            return kErrorNoMemory;
        if (!isCommitted)
            readyBytes = 0;
    }

    m_bitmap.width = width;
    m_bitmap.height = height;
    m_bitmap.viewPerspective = viewPerspective;
    m_bitmap.xResolution = kDefaultResolution;
    m_bitmap.yResolution = kDefaultResolution;
    m_bitmap.bitsPerPixel = bitsPerPixel;
    m_bitmap.colorOrder = kColorOrderBgr;
    m_bitmap.bytesPerLine = static_cast<int>(stride);
    m_bitmap.pixels = pixels;
    m_bitmap.pixelBytes = bytes;
    m_readyBytes = m_committedBytes = readyBytes;
    return kSuccess;
}

int OwnedBitmap::PrepareRows(int endRow)
{
    const std::size_t needed =
        std::min(m_bitmap.pixelBytes, static_cast<std::size_t>(std::max(endRow, 0)) * m_bitmap.bytesPerLine);
    // The rows asked for before are written by now.
    const bool hasFilledRows = m_askedBytes >= kPoolFromBytes;
    m_askedBytes = std::max(m_askedBytes, needed);
    if (needed > m_readyBytes) {
        // The step the pool has been faulting in is the decoder's now.
        if (m_faultingAhead) {
            m_faultingAhead->Finish();
            m_faultingAhead.reset();
            m_readyBytes = m_committedBytes;
        }
        if (needed > m_readyBytes) {
            // The first step, or rows asked for far ahead.
            const std::size_t target =
                std::min(m_bitmap.pixelBytes, WholePages(std::max({needed, NextStepEnd(m_readyBytes), kFirstStepBytes})));
            std::uint8_t* from = m_bitmap.pixels + m_readyBytes;
            const std::size_t bytes = target - m_readyBytes;
            if (!CommitPixels(from, bytes))
                return kErrorNoMemory;
            // Brought in before any row is written, on the calling thread alone until the rows
            // have filled enough for the pool: faults taken amid the decoding cost it more.
            // This is only a head start: what a failed run left out faults in as it is written.
            const int chunks = ChunksOf(bytes);
            const int workers = hasFilledRows ? WorkerCount(0, chunks) : 1;
            (void)RunRowBands(chunks, workers, [](int) { return true; }, FaultInChunks(from, bytes, workers == 1));
            m_readyBytes = m_committedBytes = target;
        }
    }
    if (hasFilledRows && !m_faultingAhead)
        FaultInNextStep();
    return kSuccess;
}

void OwnedBitmap::FaultInNextStep()
{
    const std::size_t target = std::min(m_bitmap.pixelBytes, WholePages(NextStepEnd(m_committedBytes)));
    std::uint8_t* from = m_bitmap.pixels + m_committedBytes;
    const std::size_t bytes = target - m_committedBytes;
    const int chunks = ChunksOf(bytes);
    const int workers = WorkerCount(0, chunks);
    // Alone on its core the decoder brings each step in itself when its rows reach it.
    // Memory refused now is asked for again when the rows need it, and refused then.
    if (bytes == 0 || workers < 2 || !CommitPixels(from, bytes))
        return;
    m_faultingAhead = StartRowBandsAhead(chunks, workers, FaultInChunks(from, bytes, false));
    m_committedBytes = target;
}

void OwnedBitmap::StopFaultingAhead() { m_faultingAhead.reset(); }

int ExpandGreyToColour(const BitmapHandle& source, OwnedBitmap& target)
{
    const int result = target.Allocate(source.width, source.height, 24, source.viewPerspective);
    if (result != kSuccess)
        return result;
    BitmapHandle& colour = target.get();
    colour.xResolution = source.xResolution;
    colour.yResolution = source.yResolution;
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.pixels + static_cast<std::ptrdiff_t>(y) * source.bytesPerLine;
        std::uint8_t* out = colour.pixels + static_cast<std::ptrdiff_t>(y) * colour.bytesPerLine;
        for (int x = 0; x < source.width; ++x) {
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
        }
    }
    return kSuccess;
}

} // namespace imaging
