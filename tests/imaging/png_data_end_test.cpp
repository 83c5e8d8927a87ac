// Where a PNG's image data ends: the rows are all a load needs, and what the zlib stream
// holds after its last row is read only as far as a stream's end takes. A file of a few
// megabytes can go on after its rows with data that inflates to gigabytes.
#include "ImageFixtures.h"

#include <windows.h>
#include <zlib.h>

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

// Stream data after the rows is damage libpng only warns of: the picture loads, whole, with
// the load warning. Past what a stream's end takes it is not read at all: 8 GB of zeros
// after the rows (an 8 MB file) would keep the load inflating for seconds, after its last
// progress report and deaf to a cancel.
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
        EXPECT_EQ(c.tail == 0 ? kLoadWarningNone : kLoadWarningUnreadData, L_LoadWarning());
        const long long cpuMs = ThreadCpuMs() - before;
        EXPECT_LE(cpuMs, 1000);
        ASSERT_EQ(kWidth, bitmap.handle.width);
        ASSERT_EQ(kHeight, bitmap.handle.height);
        for (const int at : {0, kHeight / 2, kHeight - 1})
            EXPECT_EQ((Colour{0, 0, 0}), PixelAt(bitmap.handle, at, at)) << "at " << at;
    }
}

// The end of the stream is still read where it is no more than an end: a damaged CRC of
// the chunk that holds it is seen, and loads the whole picture with the load warning; a file
// cut inside that chunk's data is refused, libpng reading the chunk's data (up to 8 KB) whole
// before it gives the last row.
TEST(PngDataEnd, TheEndOfAStreamOfOrdinaryLengthIsStillChecked)
{
    const Bytes sound = BlackPngGoingOn(1000);
    const std::size_t imageDataCrcAt = sound.size() - 12 - 4;  // before the end chunk
    Bytes damagedCrc = sound;
    damagedCrc[imageDataCrcAt] ^= 0x55;
    const Bytes cutInTheEnd(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(imageDataCrcAt - 2));
    ScratchFolder folder;
    const std::string path = folder.Path("checked.png");
    WriteBytes(path, damagedCrc);
    TestBitmap damaged;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &damaged.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(kLoadWarningUnreadData, L_LoadWarning());
    EXPECT_EQ((Colour{0, 0, 0}), PixelAt(damaged.handle, kWidth - 1, kHeight - 1));
    WriteBytes(path, cutInTheEnd);
    TestBitmap cut;
    EXPECT_EQ(kErrorFileCorrupt, L_LoadBitmap(path.c_str(), &cut.handle, 0, kColorOrderBgr, nullptr, nullptr));
}

struct Loaded {
    int result = kErrorFileCorrupt;
    int warning = kLoadWarningNone;
    int otherPixels = 0;  // pixels other than the noise's
};

Loaded LoadNoise(const ScratchFolder& folder, const Bytes& file)
{
    const std::string path = folder.Path("noise.png");
    WriteBytes(path, file);
    TestBitmap bitmap;
    Loaded loaded;
    loaded.result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
    loaded.warning = L_LoadWarning();
    for (int y = 0; loaded.result == kSuccess && y < bitmap.handle.height; ++y) {
        for (int x = 0; x < bitmap.handle.width; ++x)
            loaded.otherPixels += PixelAt(bitmap.handle, x, y) != NoiseAt(x, y) ? 1 : 0;
    }
    return loaded;
}

// An interlaced file's last pass fills the rows between those of the first six, which
// reach the bottom of the picture: it is rows, not data past them, however far past a
// stream's end it goes (a 512 x 512 picture's last pass is 393 KB of rows).
TEST(PngDataEnd, AnInterlacedFilesLastPassIsReadAsRows)
{
    ScratchFolder folder;
    for (const bool isInterlaced : {true, false}) {
        SCOPED_TRACE(isInterlaced ? "interlaced" : "plain");
        const Loaded loaded = LoadNoise(folder, MakePng(512, 512, 8, 2, RgbScanlines(512, 512, isInterlaced, NoiseAt), {}, isInterlaced));
        ASSERT_EQ(kSuccess, loaded.result);
        EXPECT_EQ(kLoadWarningNone, loaded.warning);
        EXPECT_EQ(0, loaded.otherPixels);
    }
}

// A 64 x 48 noise picture whose zlib stream is flushed where its rows end, which the first
// IDAT chunk holds; then `emptyBlocks` empty stored blocks (5 bytes each, inflating to
// nothing) and the stream's end (an empty last block and the 4-byte check), in IDAT chunks
// of `piece` bytes, which libpng reads only after the last row.
Bytes NoiseWithStreamEndApart(int emptyBlocks, std::size_t piece)
{
    const Bytes rows = RgbScanlines(kWidth, kHeight, false, NoiseAt);
    z_stream z{};
    Bytes rowsPart(compressBound(static_cast<uLong>(rows.size())) + 64), endPart(64);
    EXPECT_EQ(Z_OK, deflateInit(&z, 9));
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = rowsPart.data();
    z.avail_out = static_cast<uInt>(rowsPart.size());
    EXPECT_EQ(Z_OK, deflate(&z, Z_FULL_FLUSH));
    rowsPart.resize(rowsPart.size() - z.avail_out);
    z.next_out = endPart.data();
    z.avail_out = static_cast<uInt>(endPart.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    endPart.resize(endPart.size() - z.avail_out);
    deflateEnd(&z);
    Bytes after;
    for (int i = 0; i < emptyBlocks; ++i)
        after.insert(after.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});
    after.insert(after.end(), endPart.begin(), endPart.end());

    Bytes png = MakePngOfData(kWidth, kHeight, 8, 2, rowsPart);
    const Bytes end(png.end() - 12, png.end());
    png.resize(png.size() - 12);
    for (std::size_t at = 0; at < after.size(); at += piece)
        AddPngChunk(png, "IDAT", Bytes(after.begin() + static_cast<std::ptrdiff_t>(at),
                                       after.begin() + static_cast<std::ptrdiff_t>(std::min(after.size(), at + piece))));
    png.insert(png.end(), end.begin(), end.end());
    return png;
}

// What the stream holds after the last row is read up to 4 KB: a stream's end there, in
// chunks of its own, is checked and costs nothing; damage in it is seen, and warned of, as
// is more than that, left unread.
TEST(PngDataEnd, AStreamsEndAfterTheLastRowIsReadAndChecked)
{
    struct Case { const char* why; Bytes file; bool isWarned; };
    const Bytes apart = NoiseWithStreamEndApart(0, 1000);
    Bytes badCheck = apart;
    badCheck[badCheck.size() - 12 - 4 - 1] ^= 0x20;  // the stream's last byte, before its chunk's CRC
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, badCheck.data() + badCheck.size() - 12 - 4 - 6 - 4, 4 + 6));
    Put32(badCheck, badCheck.size() - 12 - 4, crc, true);
    Bytes badChunkCrc = apart;
    badChunkCrc[badChunkCrc.size() - 12 - 2] ^= 0x55;
    const Case kCases[] = {
        {"the stream's end in an IDAT chunk of its own", apart, false},
        {"the stream's end in IDAT chunks of a byte each", NoiseWithStreamEndApart(0, 1), false},
        {"3,500 bytes of empty blocks, then the end", NoiseWithStreamEndApart(700, 1000), false},
        {"5,000 bytes of empty blocks, then the end: left unread", NoiseWithStreamEndApart(1000, 1000), true},
        {"the stream's check damaged", badCheck, true},
        {"the CRC of the chunk holding the stream's end damaged", badChunkCrc, true},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Loaded loaded = LoadNoise(folder, c.file);
        ASSERT_EQ(kSuccess, loaded.result);
        EXPECT_EQ(c.isWarned ? kLoadWarningUnreadData : kLoadWarningNone, loaded.warning);
        EXPECT_EQ(0, loaded.otherPixels);
    }
}

} // namespace

} // namespace png_data_end_test
