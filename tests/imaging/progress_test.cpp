// The status callback: during load, save, resize and sharpen it hears percentages rising
// from 0, the last again while a share takes long, and exactly one final 100; answering 0 cancels with kErrorCancelled and leaves
// the bitmap and the target file as they were.
#include "ImageFixtures.h"
#include "JpegFixtures.h"

#include "imaging/BmpCodec.h"
#include "imaging/GifCodec.h"
#include "imaging/JpegCodec.h"
#include "imaging/PcxCodec.h"
#include "imaging/StatusProgress.h"
#include "imaging/TiffCodec.h"

#include <algorithm>
#include <functional>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace progress_test {

using namespace imaging;
using namespace imaging_test;

namespace {

class Progress : public ::testing::Test {
protected:
    void SetUp() override { MakeBitmap(image, 300, 200, 24, PhotoLike); }
    std::string Progressive()
    {
        const std::string path = folder.Path("progressive.jpg");
        WriteBytes(path, ProgressiveJpeg());
        return path;
    }
    std::string Saved(int format)
    {
        const std::string path = folder.Path("saved" + std::to_string(format));
        EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &image.handle, format, 0, 0, nullptr));
        return path;
    }
    ScratchFolder folder;
    TestBitmap image;
};

TEST_F(Progress, EveryOperationRisesFromZeroToOneFinalHundred)
{
    struct Case { const char* why; std::function<int()> run; };
    const std::string jpeg = Saved(kFormatJpeg), pcx = Saved(kFormatPcx), tif = Saved(kFormatTif),
                      gif = Saved(kFormatGif);
    TestBitmap loaded;
    const auto load = [&](const std::string& path) {
        L_FreeBitmap(&loaded.handle);
        return L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr);
    };
    const Case kCases[] = {
        {"load TIFF", [&] { return load(tif); }},
        {"load GIF", [&] { return load(gif); }},
        {"save JPEG", [&] { return L_SaveBitmap(folder.Path("a.jpg").c_str(), &image.handle, kFormatJpeg, 0, 2, nullptr); }},
        {"load JPEG", [&] { L_FreeBitmap(&loaded.handle);
             return L_LoadBitmap(jpeg.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"load PCX", [&] { L_FreeBitmap(&loaded.handle);
             return L_LoadBitmap(pcx.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"save TIFF", [&] { return L_SaveBitmap(folder.Path("a.tif").c_str(), &image.handle, kFormatTif, 0, 0, nullptr); }},
        {"save GIF", [&] { return L_SaveBitmap(folder.Path("a.gif").c_str(), &image.handle, kFormatGif, 0, 0, nullptr); }},
        {"save PCX", [&] { return L_SaveBitmap(folder.Path("a.pcx").c_str(), &image.handle, kFormatPcx, 0, 0, nullptr); }},
        {"resize", [&] { return L_SizeBitmap(&image.handle, 600, 400, kSizeBicubic); }},
        {"sharpen", [&] { return L_SharpenBitmap(&image.handle, 750); }},
        {"soften", [&] { return L_SharpenBitmap(&image.handle, -1000); }},
        {"sharpen by 0", [&] { return L_SharpenBitmap(&image.handle, 0); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        StatusRecorder recorder;
        ASSERT_EQ(kSuccess, c.run());
        EXPECT_TRUE(IsCompleteProgress(recorder.Reports()));
    }
}

// Operations that fail after they started still end with their one 100, so a status bar
// counting passes stays in step; those refused at once report nothing.
TEST_F(Progress, FailuresEndWithOneHundredOnceStarted)
{
    const std::string pcx = Saved(kFormatPcx);
    Bytes cut = ReadBytes(pcx);
    cut.resize(cut.size() / 2);
    WriteBytes(pcx, cut);
    TestBitmap loaded;
    {
        StatusRecorder recorder;
        EXPECT_EQ(kErrorFileCorrupt, L_LoadBitmap(pcx.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_TRUE(IsCompleteProgress(recorder.Reports()));
    }
    {
        StatusRecorder recorder;
        EXPECT_EQ(kErrorFileOpen, L_LoadBitmap(folder.Path("missing").c_str(), &loaded.handle, 0, kColorOrderBgr,
                                               nullptr, nullptr));
        EXPECT_EQ(kErrorInvalidParameter, L_SizeBitmap(&image.handle, 0, 10, kSizeBicubic));
        EXPECT_TRUE(recorder.Reports().empty());
    }
}

TEST_F(Progress, CancellingLeavesTheBitmapAsItWas)
{
    struct Case { const char* why; int cancelAt; std::function<int()> run; };
    const std::string tif = Saved(kFormatTif), jpeg = Saved(kFormatJpeg), gif = Saved(kFormatGif),
                      progressive = Progressive();
    const Case kCases[] = {
        {"load, at the first report", 0,
         [&] { return L_LoadBitmap(tif.c_str(), &image.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"load, half-way", 1, [&] { return L_LoadBitmap(tif.c_str(), &image.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"load JPEG, half-way", 1,
         [&] { return L_LoadBitmap(jpeg.c_str(), &image.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"load GIF, half-way", 1, [&] { return L_LoadBitmap(gif.c_str(), &image.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"load progressive JPEG, while its scans are taken in", 1,
         [&] { return L_LoadBitmap(progressive.c_str(), &image.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"resize, half-way", 1, [&] { return L_SizeBitmap(&image.handle, 900, 600, kSizeBilinear); }},
        {"sharpen, half-way", 1, [&] { return L_SharpenBitmap(&image.handle, 750); }},
        {"soften, at the first report", 0, [&] { return L_SharpenBitmap(&image.handle, -1000); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const BitmapSnapshot before(image.handle);
        StatusRecorder recorder(c.cancelAt);
        EXPECT_EQ(kErrorCancelled, c.run());
        EXPECT_TRUE(before.Matches(image.handle));
        // The answer 0 was the last thing the callback heard: no 100 after a cancel.
        ASSERT_FALSE(recorder.Reports().empty());
        EXPECT_GE(recorder.Reports().back(), c.cancelAt);
        EXPECT_NE(100, recorder.Reports().back());
    }
}

// A progressive JPEG takes in all its scans before its first row comes out, most of its
// load's time: the load reports how far that has come, and a cancel stops it there.
TEST_F(Progress, AProgressiveJpegReportsAndCancelsWhileItsScansAreTakenIn)
{
    const std::string path = Progressive();
    TestBitmap loaded;
    {
        StatusRecorder recorder;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_TRUE(IsCompleteProgress(recorder.Reports()));
        // The rows come in the last 30 %; the scans give several reports before it.
        EXPECT_GE(std::count_if(recorder.Reports().begin(), recorder.Reports().end(), [](int r) { return r > 0 && r < 70; }),
                  3);
    }
    L_FreeBitmap(&loaded.handle);
    StatusRecorder recorder(1);
    EXPECT_EQ(kErrorCancelled, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(nullptr, loaded.handle.pixels);
    ASSERT_FALSE(recorder.Reports().empty());
    EXPECT_LT(recorder.Reports().back(), 70);
}

TEST_F(Progress, CancellingASaveLeavesTheOldFileAndNoLeftovers)
{
    const std::string path = folder.Path("kept.gif");
    const Bytes before{'o', 'l', 'd'};
    for (int format : {kFormatGif, kFormatBmp, kFormatPcx, kFormatJpeg, kFormatTif}) {
        SCOPED_TRACE(format);
        WriteBytes(path, before);
        StatusRecorder recorder(1);
        EXPECT_EQ(kErrorCancelled, L_SaveBitmap(path.c_str(), &image.handle, format, 0, 0, nullptr));
        EXPECT_EQ(before, ReadBytes(path));
        EXPECT_EQ(std::vector<std::string>{"kept.gif"}, folder.FileNames());
    }
}

// Each encoder stops where the cancel came instead of encoding the rest of the image only
// for the save to throw it away: it answers kErrorCancelled, having written well under the
// whole of its file (each writes its file out as it goes).
TEST_F(Progress, EveryEncoderStopsAtTheRowWhereTheCancelCame)
{
    using Encoder = int (*)(int, const BitmapHandle&, int, ProgressReporter&, ByteSink&);
    struct Case { const char* why; Encoder encode; int format; int cancelAt; };
    const Case kCases[] = {
        {"BMP", &BmpEncode, kFormatBmp, 10},
        // The first 30 % of a PCX's progress is the search for its palette; its rows come after.
        {"PCX", &PcxEncode, kFormatPcx, 40},
        {"JPEG", &JpegEncode, kFormatJpeg, 10},
        {"TIFF", &TiffEncode, kFormatTif, 10},
        // The first half of a GIF's progress is its palette; its rows come after.
        {"GIF", &GifEncode, kFormatGif, 55},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MemorySink whole;
        {
            ProgressReporter progress;
            ASSERT_EQ(kSuccess, c.encode(c.format, image.handle, 0, progress, whole));
        }
        StatusRecorder recorder(c.cancelAt);
        MemorySink cut;
        ProgressReporter progress;
        ASSERT_TRUE(progress.Start());
        EXPECT_EQ(kErrorCancelled, c.encode(c.format, image.handle, 0, progress, cut));
        EXPECT_LT(cut.Written().size(), whole.Written().size() / 2);
    }
}

// One share of a long operation can take many seconds: the callback hears the last
// percentage again once it has gone unheard for the quiet limit, so that a cancel asked for
// meanwhile is heard then (within a second, whatever the limit is set to), and no more often
// than the limit.
TEST(StatusCallBack, IsHeardAgainWhenAShareTakesLong)
{
    constexpr DWORD kCancelHeardWithinMs = 1000;
    struct Heard {
        std::vector<int> percents;
        bool isCancelling = false;
    } heard;
    const StatusCallback original = L_SetStatusCallBack(
        [](int percent, void* data) {
            auto& self = *static_cast<Heard*>(data);
            self.percents.push_back(percent);
            return self.isCancelling ? 0 : 1;
        },
        &heard);
    {
        ProgressReporter progress;
        ASSERT_TRUE(progress.Start());
        ASSERT_TRUE(progress.Report(40));
        Sleep(kCancelHeardWithinMs);
        // A lower share, as a pass mapped onto part of the operation may give: the last again.
        ASSERT_TRUE(progress.Report(30));
        EXPECT_EQ((std::vector<int>{0, 40, 40}), heard.percents);

        const ULONGLONG from = GetTickCount64();
        for (int i = 0; i < 100000; ++i)
            ASSERT_TRUE(progress.Report(40));
        const ULONGLONG elapsed = GetTickCount64() - from;
        EXPECT_LE(heard.percents.size() - 3, elapsed / kQuietLimitMs + 1);

        heard.isCancelling = true;
        const std::size_t before = heard.percents.size();
        Sleep(kCancelHeardWithinMs);
        EXPECT_FALSE(progress.Report(40));
        EXPECT_TRUE(progress.IsCancelled());
        EXPECT_EQ(before + 1, heard.percents.size());
    }
    L_SetStatusCallBack(original, nullptr);
    EXPECT_EQ(40, heard.percents.back());
}

TEST(StatusCallBack, InstallingAnswersThePreviousCallback)
{
    auto first = [](int, void*) { return 1; };
    auto second = [](int, void*) { return 1; };
    const StatusCallback original = L_SetStatusCallBack(first, nullptr);
    EXPECT_EQ(static_cast<StatusCallback>(first), L_SetStatusCallBack(second, nullptr));
    EXPECT_EQ(static_cast<StatusCallback>(second), L_SetStatusCallBack(original, nullptr));
}

// The user data given with the callback comes back with every report.
TEST(StatusCallBack, PassesTheUserDataBack)
{
    int reports = 0;
    const StatusCallback original = L_SetStatusCallBack([](int, void* data) { ++*static_cast<int*>(data); return 1; },
                                                        &reports);
    TestBitmap image;
    MakeBitmap(image, 20, 20, 24, PhotoLike);
    EXPECT_EQ(kSuccess, L_SharpenBitmap(&image.handle, 750));
    L_SetStatusCallBack(original, nullptr);
    EXPECT_GE(reports, 2);
}

} // namespace

} // namespace progress_test
