// The JPEG writer hands its coded file to the output a buffer at a time while it codes the
// rows, so a large save never holds the coded file in memory, and a write that fails ends
// the encoding there with the write's own error.
#include "ImageFixtures.h"

#include "imaging/JpegCodec.h"
#include "imaging/StatusProgress.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_output_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Counts what it is given and keeps none of it, so that only the encoder's memory is measured.
class CountingSink final : public ByteSink {
public:
    int Write(const std::uint8_t*, std::size_t size) override
    {
        bytes += size;
        ++writes;
        return kSuccess;
    }
    std::size_t bytes = 0;
    int writes = 0;
};

// Every sample its own: the costliest picture to code, so that a small one makes a file of
// many buffers.
Colour Noise(int x, int y)
{
    unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    return {static_cast<int>(hash & 0xFF), static_cast<int>((hash >> 8) & 0xFF), static_cast<int>((hash >> 16) & 0xFF)};
}

// What had been written when each progress report came.
struct WrittenAtReports {
    const MemorySink* out = nullptr;
    std::vector<std::size_t> bytes;
    static int Callback(int, void* data)
    {
        auto* self = static_cast<WrittenAtReports*>(data);
        self->bytes.push_back(self->out->Written().size());
        return 1;
    }
};

TEST(JpegOutput, TheFileIsWrittenWhileTheRowsAreCodedAndDecodesWhole)
{
    TestBitmap image;
    MakeBitmap(image, 600, 400, 24, Noise);
    MemorySink out;
    WrittenAtReports seen;
    seen.out = &out;
    const StatusCallback previous = L_SetStatusCallBack(&WrittenAtReports::Callback, &seen);
    int result = kErrorCodec;
    {
        ProgressReporter progress;
        result = JpegEncode(kFormatJpeg, image.handle, 2, progress, out);
    }
    L_SetStatusCallBack(previous, nullptr);
    ASSERT_EQ(kSuccess, result);
    EXPECT_GT(out.WriteSizes().size(), 4u);
    // Half-way through the rows, part of the file is out and part is still to come.
    ASSERT_GE(seen.bytes.size(), 3u);
    const std::size_t halfWay = seen.bytes[seen.bytes.size() / 2];
    EXPECT_GT(halfWay, 0u);
    EXPECT_LT(halfWay, out.Written().size());

    ScratchFolder folder;
    const std::string path = folder.Path("streamed.jpg");
    WriteBytes(path, out.Written());
    TestBitmap loaded;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_GT(Psnr(image.handle, loaded.handle), 45.0);
}

// A coded file of megabytes passes through the writer without the writer growing with it.
TEST(JpegOutput, TheWriterHoldsFarLessThanTheFileItCodes)
{
    TestBitmap image;
    MakeBitmap(image, 2400, 1600, 24, Noise);
    CountingSink out;
    int result = kErrorCodec;
    const std::size_t grown = PeakCommittedGrowth([&] {
        ProgressReporter progress;
        result = JpegEncode(kFormatJpeg, image.handle, 2, progress, out);
    });
    ASSERT_EQ(kSuccess, result);
    ASSERT_GT(out.bytes, 12u << 20);
    EXPECT_LT(grown, out.bytes / 4);
}

// The failing write's error comes back, the encoder writes nothing after it and stops coding
// rows; a failure of the last write, made when the encoding finishes, is no exception.
TEST(JpegOutput, AFailedWriteEndsTheEncodingWithItsError)
{
    TestBitmap image;
    MakeBitmap(image, 600, 400, 24, Noise);
    MemorySink whole;
    {
        ProgressReporter progress;
        ASSERT_EQ(kSuccess, JpegEncode(kFormatJpeg, image.handle, 2, progress, whole));
    }
    const int writes = static_cast<int>(whole.WriteSizes().size());
    ASSERT_GE(writes, 4);
    struct Case { const char* why; int failingWrite; };
    const Case kCases[] = {
        {"the first write", 0},
        {"a write half-way", writes / 2},
        {"the last write, when the encoding finishes", writes - 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MemorySink out(c.failingWrite);
        StatusRecorder recorder;
        {
            ProgressReporter progress;
            ASSERT_TRUE(progress.Start());
            EXPECT_EQ(kErrorFileWrite, JpegEncode(kFormatJpeg, image.handle, 2, progress, out));
        }
        EXPECT_EQ(static_cast<std::size_t>(c.failingWrite), out.WriteSizes().size());
        EXPECT_EQ(c.failingWrite + 1, out.Attempts());
        if (c.failingWrite < writes - 1) {
            ASSERT_GE(recorder.Reports().size(), 2u);
            EXPECT_LT(recorder.Reports()[recorder.Reports().size() - 2], 90);
        }
    }
}

} // namespace

} // namespace jpeg_output_test
