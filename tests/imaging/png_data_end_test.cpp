// Where a PNG's image data ends: the rows are all a load needs, and what the zlib stream
// holds after its last row is read only as far as a stream's end takes. A file of a few
// megabytes can go on after its rows with data that inflates to gigabytes.
#include "ImageFixtures.h"

#include <windows.h>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace png_data_end_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr std::uint64_t kRowBytes = std::uint64_t{kHeight} * (1 + kWidth * 3);  // black RGB rows, filter 0

// The processor time this thread has spent, in milliseconds: what a load works, whatever
// else the machine runs.
long long ThreadCpuMs()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& t) { return static_cast<long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 10000;
}

// A 64 x 48 black RGB picture whose zlib stream codes its rows and then `tail` more zeros,
// in one IDAT chunk.
Bytes BlackPngGoingOn(std::uint64_t tail)
{
    return MakePngOfData(kWidth, kHeight, 8, 2, DeflatedZerosQuickly(kRowBytes + tail));
}

// Stream data after the rows is damage libpng only warns of: the picture loads, whole. Past
// what a stream's end takes it is not read at all: 8 GB of zeros after the rows (an 8 MB
// file) would keep the load inflating for seconds, after its last progress report and
// deaf to a cancel.
TEST(PngDataEnd, DataAfterTheLastRowCostsNothingAndTheRowsLoad)
{
    struct Case { const char* why; std::uint64_t tail; };
    const Case kCases[] = {
        {"the stream ends with the rows", 0},
        {"a kilobyte of zeros after the rows", 1000},
        {"a megabyte of zeros after the rows", 1 << 20},
        {"8 GB of zeros after the rows", std::uint64_t{8} << 30},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("going_on.png");
        WriteBytes(path, BlackPngGoingOn(c.tail));
        TestBitmap bitmap;
        const long long before = ThreadCpuMs();
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        const long long cpuMs = ThreadCpuMs() - before;
        EXPECT_LE(cpuMs, 1000);
        ASSERT_EQ(kWidth, bitmap.handle.width);
        ASSERT_EQ(kHeight, bitmap.handle.height);
        for (const int at : {0, kHeight / 2, kHeight - 1})
            EXPECT_EQ((Colour{0, 0, 0}), PixelAt(bitmap.handle, at, at)) << "at " << at;
    }
}

// The end of the stream is still read where it is no more than an end: a damaged CRC of
// the chunk that holds it, or a file cut inside it, is refused as before.
TEST(PngDataEnd, TheEndOfAStreamOfOrdinaryLengthIsStillChecked)
{
    const Bytes sound = BlackPngGoingOn(1000);
    const std::size_t imageDataCrcAt = sound.size() - 12 - 4;  // before the end chunk
    Bytes damagedCrc = sound;
    damagedCrc[imageDataCrcAt] ^= 0x55;
    const Bytes cutInTheEnd(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(imageDataCrcAt - 2));
    ScratchFolder folder;
    for (const Bytes* file : {static_cast<const Bytes*>(&damagedCrc), &cutInTheEnd}) {
        const std::string path = folder.Path("checked.png");
        WriteBytes(path, *file);
        TestBitmap bitmap;
        EXPECT_EQ(kErrorFileCorrupt, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr))
            << (file == &damagedCrc ? "damaged CRC" : "cut in the stream's end");
    }
}

} // namespace

} // namespace png_data_end_test
