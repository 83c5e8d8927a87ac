// A bitmap being decoded: its rows are made ready a step ahead of the decoder while the pool
// faults in the step after, so every byte a decoder writes is kept however it asks for its
// rows, and a decoding stopped part way frees its bitmap with the pool stopped first.
#include "ImageFixtures.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace decode_storage_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// A row's bytes, none of them zero (what a fresh page holds).
std::uint8_t RowByte(int y) { return static_cast<std::uint8_t>(1 + y % 251); }

// The first row (stored order) whose bytes are not all its own; -1 when every row is whole.
int FirstSpoiltRow(const BitmapHandle& bitmap)
{
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width) * 3;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = bitmap.pixels + static_cast<std::ptrdiff_t>(y) * bitmap.bytesPerLine;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            if (row[i] != RowByte(y))
                return y;
        }
    }
    return -1;
}

// 36 MB, the camera-like picture's bitmap: many steps, each written far faster than the pool
// faults the next one in, so a decoder let into pages the pool has yet to touch would see
// bytes it wrote turned back to zero.
TEST(DecodeStorage, RowsWrittenAsTheyAreMadeReadyKeepEveryByte)
{
    const int width = 4000, height = 3000;
    struct Case { const char* why; int rowsAtATime; int firstAsk; };
    const Case kCases[] = {
        {"bands of 16 rows, as the JPEG and PNG decoders ask", 16, 16},
        {"one row at a time, as the TIFF and GIF decoders ask", 1, 1},
        {"half the picture asked for at once, then bands", 16, height / 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        OwnedBitmap bitmap;
        ASSERT_EQ(kSuccess, bitmap.AllocateForDecoding(width, height, 24, kViewTopDown));
        const std::size_t stride = static_cast<std::size_t>(bitmap.get().bytesPerLine);
        int top = 0;
        for (int end = c.firstAsk; top < height; end = std::min(height, end + c.rowsAtATime)) {
            ASSERT_EQ(kSuccess, bitmap.PrepareRows(end));
            for (; top < end; ++top)
                std::memset(bitmap.get().pixels + top * stride, RowByte(top), static_cast<std::size_t>(width) * 3);
        }
        TestBitmap loaded;
        loaded.handle = bitmap.Release();
        EXPECT_EQ(-1, FirstSpoiltRow(loaded.handle));
    }
}

TEST(DecodeStorage, ADecodingStoppedPartWayIsFreedWithThePoolStoppedFirst)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        OwnedBitmap bitmap;
        ASSERT_EQ(kSuccess, bitmap.AllocateForDecoding(4000, 3000, 24, kViewTopDown));
        // Past the first megabyte of rows, so the pool is faulting in the step after.
        for (int end = 16; end <= 256; end += 16)
            ASSERT_EQ(kSuccess, bitmap.PrepareRows(end));
        bitmap.Reset();
        EXPECT_EQ(nullptr, bitmap.get().pixels);
    }
}

// The bytes committed from `pixels` on without a gap.
std::size_t CommittedFrom(const std::uint8_t* pixels)
{
    std::size_t bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    while (VirtualQuery(pixels + bytes, &region, sizeof region) == sizeof region && region.State == MEM_COMMIT)
        bytes += region.RegionSize - static_cast<std::size_t>(pixels + bytes - static_cast<const std::uint8_t*>(region.BaseAddress));
    return bytes;
}

// A decoder that catches the pool up waits for the rest of the step being faulted in, and
// reports no progress meanwhile: however large the picture, no step is over 64 MB, so the
// memory committed past the rows asked for is two steps at most.
TEST(DecodeStorage, NoStepOfALargePictureIsOver64Megabytes)
{
    const int width = 20000, height = 20000;
    const std::size_t kLargestStep = 64u << 20;
    OwnedBitmap bitmap;
    ASSERT_EQ(kSuccess, bitmap.AllocateForDecoding(width, height, 24, kViewTopDown));
    const std::size_t stride = static_cast<std::size_t>(bitmap.get().bytesPerLine);
    std::size_t mostAhead = 0;
    for (int end = 16; end * stride <= (300u << 20); end += 16) {
        ASSERT_EQ(kSuccess, bitmap.PrepareRows(end));
        mostAhead = std::max(mostAhead, CommittedFrom(bitmap.get().pixels) - end * stride);
    }
    EXPECT_LE(mostAhead, 2 * kLargestStep + 4096);
}

} // namespace

} // namespace decode_storage_test
