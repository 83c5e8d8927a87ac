// The JPEG writer hands its coded file to the output a buffer or a strip at a time while it
// codes the rows, so a large save never holds the coded file in memory; a large picture,
// coded in strips on all cores, makes the very file libjpeg makes in one piece with a
// restart marker after every strip; a write that fails ends the encoding there with the
// write's own error.
#include "ImageFixtures.h"

#include "imaging/JpegWriteCalls.h"
#include "imaging/JpegCodec.h"
#include "imaging/StatusProgress.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_output_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Counts what it is given and keeps none of it, so that only the encoder's memory is
// measured: the memory committed when each write comes, on the encoding's own thread, while
// the coded data not yet handed over is held. (A sampling thread starved on a busy machine
// would miss the peak.)
class CountingSink final : public ByteSink {
public:
    int Write(const std::uint8_t*, std::size_t size) override
    {
        bytes += size;
        ++writes;
        mostCommitted = std::max(mostCommitted, CommittedPrivateBytes());
        return kSuccess;
    }
    std::size_t bytes = 0;
    int writes = 0;
    std::size_t mostCommitted = 0;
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

// The writer holds a few strips' coded data, however tall the picture: coding twice the rows
// holds about what coding the first half alone does (the same pixels, a shorter record). The
// picture is narrow and tall, so that the two waves of strips the writer holds are a tenth
// of the 13 MB more that a writer holding the file would take. A busy machine only adds to
// what a coding commits (the heap's free blocks taken in another order): the least of two
// codings of each is what each costs.
TEST(JpegOutput, TheWriterHoldsNoMoreForATallerPicture)
{
    TestBitmap image;
    MakeBitmap(image, 160, 40000, 24, Noise);
    BitmapHandle firstHalf = image.handle;
    firstHalf.height /= 2;
    const auto measure = [](const BitmapHandle& bitmap, CountingSink& out) {
        const std::size_t before = CommittedPrivateBytes();
        ProgressReporter progress;
        EXPECT_EQ(kSuccess, JpegEncode(kFormatJpeg, bitmap, 2, progress, out));
        return out.mostCommitted > before ? out.mostCommitted - before : 0;
    };
    const auto least = [&](const BitmapHandle& bitmap, std::size_t& bytes) {
        CountingSink first, second;
        const std::size_t grown = std::min(measure(bitmap, first), measure(bitmap, second));
        bytes = first.bytes;
        return grown;
    };
    CountingSink warmUp;
    measure(firstHalf, warmUp);
    std::size_t halfBytes = 0, wholeBytes = 0;
    const std::size_t grownForHalf = least(firstHalf, halfBytes);
    const std::size_t grownForWhole = least(image.handle, wholeBytes);
    ASSERT_GT(wholeBytes - halfBytes, 10u << 20);
    EXPECT_LT(grownForWhole, grownForHalf + (wholeBytes - halfBytes) / 2);
}

// The failing write's error comes back, the encoder writes nothing after it and stops coding
// rows; a failure of the last write, made when the encoding finishes, is no exception. A
// small picture is coded in one piece, a large one in strips.
TEST(JpegOutput, AFailedWriteEndsTheEncodingWithItsError)
{
    struct Size { const char* why; int width; int height; };
    const Size kSizes[] = {{"in one piece", 600, 400}, {"in strips", 1000, 4200}};
    for (const Size& size : kSizes) {
        TestBitmap image;
        MakeBitmap(image, size.width, size.height, 24, Noise);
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
            SCOPED_TRACE(std::string(size.why) + ", " + c.why);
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
}

// The restart interval a file declares (0 without one), read from its segments before the scan.
int RestartIntervalOf(const Bytes& file)
{
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        if (file[at + 1] == 0xDD)
            return file[at + 4] << 8 | file[at + 5];
        at += 2 + (static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3]);
    }
    return 0;
}

int AppendCoded(void* context, const unsigned char* data, std::size_t size)
{
    auto& file = *static_cast<Bytes*>(context);
    file.insert(file.end(), data, data + size);
    return 1;
}

// libjpeg's own coding of the whole picture in one piece with a restart interval.
Bytes CodedInOnePiece(const BitmapHandle& bitmap, int qualityFactor, int restartInterval)
{
    const PixelBuffer view = TopDownView(bitmap);
    JpegSettings settings = JpegSettingsFor(bitmap, qualityFactor);
    settings.restartInterval = restartInterval;
    Bytes file;
    JpegWriter* writer = JpegWriterCreate();
    EXPECT_EQ(kJpegOk, JpegStartEncoding(writer, &settings, AppendCoded, &file));
    for (int y = 0; y < view.height; ++y) {
        unsigned char* row = view.data + static_cast<std::ptrdiff_t>(y) * view.stride;
        EXPECT_EQ(kJpegOk, JpegWriteRows(writer, &row, 1));
    }
    EXPECT_EQ(kJpegOk, JpegFinishEncoding(writer));
    JpegWriterDestroy(writer);
    return file;
}

// Strips are cut at whole MCU rows whatever the picture's size and sampling, and each is one
// restart interval: the joined file has a restart interval and is byte for byte libjpeg's.
TEST(JpegOutput, APictureCodedInStripsIsTheFileLibjpegCodesInOnePiece)
{
    struct Case { const char* why; int width; int height; int bitsPerPixel; int factor; };
    const Case kCases[] = {
        {"colour at every pixel, sizes not a multiple of 8", 1203, 1001, 24, 2},
        {"colour halved both ways, sizes not a multiple of 16", 1203, 1001, 24, 0},
        {"grey", 1208, 1000, 8, 2},
        {"wide and low: a strip of few rows", 9000, 130, 24, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestBitmap image;
        MakeBitmap(image, c.width, c.height, c.bitsPerPixel, Noise);
        MemorySink out;
        StatusRecorder recorder;
        {
            ProgressReporter progress;
            ASSERT_TRUE(progress.Start());
            ASSERT_EQ(kSuccess, JpegEncode(kFormatJpeg, image.handle, c.factor, progress, out));
        }
        EXPECT_TRUE(IsCompleteProgress(recorder.Reports()));
        const int interval = RestartIntervalOf(out.Written());
        EXPECT_GT(interval, 0);
        EXPECT_TRUE(out.Written() == CodedInOnePiece(image.handle, c.factor, interval));
    }
}

// A cancel stops the strips where it came: nothing after it is coded or written.
TEST(JpegOutput, ACancelStopsTheStrips)
{
    TestBitmap image;
    MakeBitmap(image, 1000, 2400, 24, Noise);
    MemorySink whole;
    {
        ProgressReporter progress;
        ASSERT_EQ(kSuccess, JpegEncode(kFormatJpeg, image.handle, 2, progress, whole));
    }
    for (int cancelAt : {1, 45}) {
        SCOPED_TRACE(cancelAt);
        MemorySink cut;
        StatusRecorder recorder(cancelAt);
        {
            ProgressReporter progress;
            ASSERT_TRUE(progress.Start());
            EXPECT_EQ(kErrorCancelled, JpegEncode(kFormatJpeg, image.handle, 2, progress, cut));
        }
        EXPECT_LT(cut.Written().size(), whole.Written().size() * (cancelAt + 20) / 100);
    }
}

} // namespace

} // namespace jpeg_output_test
