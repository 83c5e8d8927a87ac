// How much work a load or a save does between two reports, so that a cancel is heard within
// a second however large the picture. With every report reaching the callback (a quiet
// limit of 0), a load reads at most a piece of its file between two reports (the whole file
// was read before the first), a tiled TIFF reports after each tile, and no load brings more
// of its bitmap into memory between two reports than two of its largest steps (one it
// prepares, one the pool brings in ahead of it): RLE BMP and 8-bit PCX prepared and filled
// their whole bitmap before a report, and a picture turned upright by its orientation tag
// was turned whole unheard. A save reads a few rows of its picture and writes a piece of its
// file between two reports: BMP, PCX, GIF and TIFF made their whole file in memory and wrote
// it in one call after their last report, and a GIF's or PCX's search for its palette went
// over the whole picture unheard.
#include "ImageFixtures.h"

#include "imaging/FileIo.h"
#include "imaging/StatusProgress.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace report_spacing_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// The limits these tests hold the library to, their own and not the library's constants,
// so that a constant raised past what a cancel can wait for fails them: a busy machine
// reads 16 MB of a file in 0.1 to 0.3 s, and writes a megabyte in a few milliseconds.
constexpr std::uint64_t kMostReadBetweenReports = 16u << 20;
constexpr std::uint64_t kMostWrittenPieceBytes = 1u << 20;

// Hears every report of the operations run while it lives, and the most memory the process
// brought in between two of them: the working set is sampled without pause on another
// thread, so that memory brought in and freed again between two reports counts too.
class ReportSpacing {
public:
    ReportSpacing() : m_previousLimit(SetQuietLimitMs(0)), m_previous(L_SetStatusCallBack(Heard, this))
    {
        m_sampler = std::thread([this] {
            while (!m_isDone.load()) {
                const std::size_t now = WorkingSet();
                std::size_t peak = m_peakSinceReport.load();
                while (now > peak && !m_peakSinceReport.compare_exchange_weak(peak, now)) {
                }
                SwitchToThread();
            }
        });
    }
    ~ReportSpacing()
    {
        m_isDone = true;
        m_sampler.join();
        L_SetStatusCallBack(m_previous, nullptr);
        SetQuietLimitMs(m_previousLimit);
    }
    ReportSpacing(const ReportSpacing&) = delete;
    ReportSpacing& operator=(const ReportSpacing&) = delete;

    void Restart()
    {
        m_reports = 0;
        m_mostBroughtIn = 0;
        m_atLastReport = WorkingSet();
        m_peakSinceReport = m_atLastReport;
    }
    int Reports() const { return m_reports; }
    std::size_t MostBroughtInBetweenReports() const { return m_mostBroughtIn; }

private:
    static std::size_t WorkingSet()
    {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return counters.WorkingSetSize;
    }
    static int Heard(int, void* data)
    {
        auto& self = *static_cast<ReportSpacing*>(data);
        const std::size_t now = WorkingSet();
        const std::size_t peak = std::max(now, self.m_peakSinceReport.exchange(now));
        if (peak > self.m_atLastReport)
            self.m_mostBroughtIn = std::max(self.m_mostBroughtIn, peak - self.m_atLastReport);
        self.m_atLastReport = now;
        ++self.m_reports;
        return 1;
    }

    unsigned long long m_previousLimit;
    StatusCallback m_previous;
    int m_reports = 0;
    std::size_t m_mostBroughtIn = 0;
    std::size_t m_atLastReport = 0;
    std::atomic<std::size_t> m_peakSinceReport{0};
    std::atomic<bool> m_isDone{false};
    std::thread m_sampler;
};

// Hears every report of the loads run while it lives and counts the bytes read from the
// file between two of them; answers 0 from the report `cancelAt` on (counting from 1; never
// with 0).
class ReadSpacing {
public:
    explicit ReadSpacing(int cancelAt = 0)
        : m_cancelAt(cancelAt), m_previousLimit(SetQuietLimitMs(0)), m_previousRead(SetFileReadCall(CountedRead)),
          m_previous(L_SetStatusCallBack(Heard, this))
    {
        s_current = this;
    }
    ~ReadSpacing()
    {
        s_current = nullptr;
        L_SetStatusCallBack(m_previous, nullptr);
        SetFileReadCall(m_previousRead);
        SetQuietLimitMs(m_previousLimit);
    }
    ReadSpacing(const ReadSpacing&) = delete;
    ReadSpacing& operator=(const ReadSpacing&) = delete;

    void Restart() { m_reports = 0, m_read = m_readSinceReport = m_mostReadBetween = 0; }
    int Reports() const { return m_reports; }
    std::uint64_t Read() const { return m_read; }
    // Before the first report, between two and after the last.
    std::uint64_t MostReadBetweenReports() const { return std::max(m_mostReadBetween, m_readSinceReport); }

private:
    static int Heard(int, void* data)
    {
        auto& self = *static_cast<ReadSpacing*>(data);
        self.m_mostReadBetween = std::max(self.m_mostReadBetween, self.m_readSinceReport);
        self.m_readSinceReport = 0;
        ++self.m_reports;
        return self.m_cancelAt == 0 || self.m_reports < self.m_cancelAt ? 1 : 0;
    }
    static BOOL WINAPI CountedRead(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
    {
        const BOOL isRead = ReadFile(file, buffer, count, read, overlapped);
        if (isRead && s_current != nullptr) {
            s_current->m_read += *read;
            s_current->m_readSinceReport += *read;
        }
        return isRead;
    }

    static ReadSpacing* s_current;
    int m_cancelAt;
    unsigned long long m_previousLimit;
    FileReadCall m_previousRead;
    StatusCallback m_previous;
    int m_reports = 0;
    std::uint64_t m_read = 0;
    std::uint64_t m_readSinceReport = 0;
    std::uint64_t m_mostReadBetween = 0;
};

ReadSpacing* ReadSpacing::s_current = nullptr;

// A small picture in each format the library reads, made large by bytes its reader passes
// over (application segments, a private chunk, a comment, bytes after the picture, a gap
// before the pixels or before the palette): the file's read is the load's work.
Bytes SmallSaved(const ScratchFolder& folder, int format, int height = 48)
{
    TestBitmap few;
    MakeBitmap(few, 64, height, 24, FewColours);
    const std::string path = folder.Path("small");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &few.handle, format, 0, 0, nullptr));
    return ReadBytes(path);
}

Bytes PaddedJpeg(const ScratchFolder& folder, std::size_t padding)
{
    std::vector<JpegSegmentBytes> segments;
    for (std::size_t bytes = 0; bytes < padding; bytes += 65000)
        segments.push_back({0xEF, Bytes(65000, 0x5A)});
    return WithSegmentsAfterStart(SmallSaved(folder, kFormatJpeg), segments);
}

Bytes PaddedPng(const ScratchFolder&, std::size_t padding)
{
    Bytes chunk;
    AddPngChunk(chunk, "prVt", Bytes(padding, 0x5A));
    return MakePngOfData(64, 48, 8, 2, DeflatedZeros(48 * (1 + 64 * 3)), {}, false, chunk);
}

Bytes PaddedGif(const ScratchFolder& folder, std::size_t padding, int height = 48)
{
    Bytes comment{0x21, 0xFE};
    for (std::size_t bytes = 0; bytes < padding; bytes += 255) {
        comment.push_back(255);
        comment.insert(comment.end(), 255, 0x5A);
    }
    comment.push_back(0);
    Bytes gif = SmallSaved(folder, kFormatGif, height);
    gif.insert(gif.end() - 1, comment.begin(), comment.end());  // before the trailer
    return gif;
}

Bytes PaddedTiff(const ScratchFolder& folder, std::size_t padding)
{
    Bytes tiff = SmallSaved(folder, kFormatTif);
    tiff.insert(tiff.end(), padding, 0x5A);
    return tiff;
}

Bytes PaddedBmp(const ScratchFolder&, std::size_t padding)
{
    return MakeBmp(64, 48, 24, 0, {}, Bytes(48 * 64 * 3, 0x40), Bytes(padding, 0x5A));
}

Bytes PaddedPcx(const ScratchFolder& folder, std::size_t padding)
{
    Bytes pcx = SmallSaved(folder, kFormatPcx);
    pcx.insert(pcx.end(), padding, 0x5A);  // after the 256-colour palette, which follows the data
    return pcx;
}

struct PaddedFormat {
    const char* why;
    const char* name;
    Bytes (*make)(const ScratchFolder& folder, std::size_t padding);
};

const PaddedFormat kPaddedFormats[] = {
    {"JPEG", "padded.jpg", PaddedJpeg},
    {"PNG", "padded.png", PaddedPng},
    {"GIF", "padded.gif", [](const ScratchFolder& folder, std::size_t padding) { return PaddedGif(folder, padding); }},
    {"TIFF", "padded.tif", PaddedTiff},
    {"BMP", "padded.bmp", PaddedBmp},
    {"8-bit PCX", "padded.pcx", PaddedPcx},
};

// A file of two pieces and more is read a piece at a time with a report after each, where
// it was read whole before the first report: a file of gigabytes went seconds unheard.
TEST(ReportSpacing, EveryLoadReadsAtMostAPieceOfItsFileBetweenReports)
{
    ScratchFolder folder;
    for (const PaddedFormat& c : kPaddedFormats) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(c.name);
        const Bytes file = c.make(folder, 2 * kMostReadBetweenReports + (1u << 20));
        WriteBytes(path, file);
        ReadSpacing spacing;
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(64, loaded.handle.width);
        EXPECT_EQ(48, loaded.handle.height);
        EXPECT_EQ(kLoadWarningNone, L_LoadWarning());
        EXPECT_EQ(file.size(), spacing.Read());
        EXPECT_LE(spacing.MostReadBetweenReports(), kMostReadBetweenReports) << spacing.Reports() << " reports";
    }
}

// A cancel at the first report after the read began stops the read there: the load answers
// kErrorCancelled having read two pieces of a file of five, and hands out nothing.
TEST(ReportSpacing, ACancelIsHeardWhileTheFileIsRead)
{
    ScratchFolder folder;
    const std::string path = folder.Path("padded.tif");
    WriteBytes(path, PaddedTiff(folder, 4 * kMostReadBetweenReports + (1u << 20)));
    ReadSpacing spacing(2);
    TestBitmap loaded;
    EXPECT_EQ(kErrorCancelled, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(nullptr, loaded.handle.pixels);
    EXPECT_EQ(2, spacing.Reports());
    EXPECT_LE(spacing.Read(), 2 * kMostReadBetweenReports);
}

// Reads a file as if another program cut it short once `keptBytes` of it were read: every
// read from there on finds its end. Counts the reads made.
class ShrinkingFile {
public:
    explicit ShrinkingFile(std::uint64_t keptBytes) : m_kept(keptBytes), m_previousRead(SetFileReadCall(Read))
    {
        s_current = this;
    }
    ~ShrinkingFile()
    {
        s_current = nullptr;
        SetFileReadCall(m_previousRead);
    }
    ShrinkingFile(const ShrinkingFile&) = delete;
    ShrinkingFile& operator=(const ShrinkingFile&) = delete;
    int Reads() const { return m_reads; }

private:
    static BOOL WINAPI Read(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
    {
        ShrinkingFile& self = *s_current;
        ++self.m_reads;
        const std::uint64_t left = self.m_kept - std::min(self.m_kept, self.m_read);
        const BOOL isRead = ReadFile(file, buffer, static_cast<DWORD>(std::min<std::uint64_t>(count, left)), read, overlapped);
        if (isRead)
            self.m_read += *read;
        return isRead;
    }

    static ShrinkingFile* s_current;
    std::uint64_t m_kept;
    std::uint64_t m_read = 0;
    int m_reads = 0;
    FileReadCall m_previousRead;
};

ShrinkingFile* ShrinkingFile::s_current = nullptr;

// A file that shrinks while it is read ends its load: the load reads on no further than the
// end it meets, and judges the bytes it has as the file it now is. A BMP whose rows the
// structural check vouched for at the size the file had when opened is refused, where its
// decoder read past the bytes it had into memory the file never filled.
TEST(ReportSpacing, AFileThatShrinksWhileItIsReadEndsItsLoad)
{
    ScratchFolder folder;
    const std::string path = folder.Path("shrinking.bmp");
    const int width = 4000, height = 2000;  // 24 MB of rows: more than a piece
    WriteBytes(path, MakeBmp(width, height, 24, 0, {}, Bytes(static_cast<std::size_t>(width) * height * 3, 0x40)));
    for (const std::uint64_t kept : {kMostReadBetweenReports, kMostReadBetweenReports + 4096, std::uint64_t{1000}}) {
        SCOPED_TRACE(std::to_string(kept) + " bytes kept");
        ShrinkingFile shrinking(kept);
        TestBitmap loaded;
        EXPECT_EQ(kErrorFileCorrupt, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(nullptr, loaded.handle.pixels);
        EXPECT_LE(shrinking.Reads(), 4) << "reads after the end was met";
    }
}

// A load that walks its file in memory before or after its rows (a GIF's records surveyed, a
// chunk libpng passes over, an interlaced PNG's early passes weighed) reports at least once
// a megabyte walked, where such walks went unheard, and a cancel there is heard: over a
// picture of one row, nearly every report is the walk's. The walk is what the row says: the
// bytes passed over, twice for a GIF whose information the load also fills, or the image
// data inflated.
TEST(ReportSpacing, AWalkOverTheFileReportsEveryMegabyte)
{
    constexpr std::size_t kPadding = 24u << 20;
    const auto withChunk = [](bool isAfterImageData) {
        Bytes chunk;
        AddPngChunk(chunk, "prVt", Bytes(kPadding, 0x5A));
        const Bytes scanline(1 + 64 * 3, 0);
        Bytes png = MakePngOfData(64, 1, 8, 2, Deflated(scanline), {}, false, isAfterImageData ? Bytes{} : chunk);
        if (isAfterImageData)
            png.insert(png.end() - 12, chunk.begin(), chunk.end());  // before the end chunk
        return png;
    };
    // 16384 x 8192 grey: its first six passes take 67 MB, and its data inflates to 48 MB.
    constexpr std::uint64_t kInflated = 48u << 20;
    ScratchFolder folder;
    struct Case {
        const char* why;
        const char* name;
        Bytes file;
        bool isInfoFilled;
        int result;
        std::uint64_t walked;
    };
    const Case kCases[] = {
        {"GIF: records after the picture surveyed", "walked.gif", PaddedGif(folder, kPadding, 1), false, kSuccess, kPadding},
        {"GIF: surveyed for its information too", "walked.gif", PaddedGif(folder, kPadding, 1), true, kSuccess,
         2 * kPadding},
        {"PNG: a chunk before the image data", "before.png", withChunk(false), false, kSuccess, kPadding},
        {"PNG: a chunk after the image data", "after.png", withChunk(true), false, kSuccess, kPadding},
        {"interlaced PNG: its early passes weighed, too short", "short.png",
         MakePngOfData(16384, 8192, 8, 0, DeflatedZerosQuickly(kInflated), {}, true), false, kErrorFileCorrupt,
         kInflated},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(c.name);
        WriteBytes(path, c.file);
        TestBitmap loaded;
        FileInfo info{};
        {
            ReadSpacing spacing;
            ASSERT_EQ(c.result, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr,
                                             c.isInfoFilled ? &info : nullptr));
            EXPECT_GE(static_cast<std::uint64_t>(spacing.Reports()), c.walked >> 20);
        }
        // A cancel in the walk ends the load there: never a picture, nor a warning for the
        // rest of the file left unread.
        L_FreeBitmap(&loaded.handle);
        ReadSpacing cancelling(10);
        EXPECT_EQ(kErrorCancelled, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr,
                                                c.isInfoFilled ? &info : nullptr));
        EXPECT_EQ(nullptr, loaded.handle.pixels);
        EXPECT_EQ(10, cancelling.Reports());
    }
}

// A 24-bit picture whose rows each fill whole pages of their own, guarded, so that the rows
// an operation reads are seen: the first read of each page after Arm faults once, and the
// fault is counted and let through. Faults on other threads (the pool's) count too.
class WatchedPicture {
public:
    // kPageBytes / 3 pixels per page: width a multiple of 4096 fills whole pages.
    WatchedPicture(int width, int height, Colour (*colourAt)(int x, int y)) : m_height(height)
    {
        handle.width = width;
        handle.height = height;
        handle.viewPerspective = kViewTopDown;
        handle.xResolution = handle.yResolution = 96;
        handle.bitsPerPixel = 24;
        handle.colorOrder = kColorOrderBgr;
        handle.bytesPerLine = width * 3;
        handle.pixelBytes = static_cast<std::size_t>(handle.bytesPerLine) * height;
        handle.pixels = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, handle.pixelBytes, MEM_COMMIT, PAGE_READWRITE));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Colour c = colourAt(x, y);
                std::uint8_t* p = handle.pixels + static_cast<std::ptrdiff_t>(y) * handle.bytesPerLine + 3 * x;
                p[0] = static_cast<std::uint8_t>(c[2]);
                p[1] = static_cast<std::uint8_t>(c[1]);
                p[2] = static_cast<std::uint8_t>(c[0]);
            }
        }
        m_isRowRead.reset(new std::atomic<bool>[height]);
        s_watched = this;
        m_handler = AddVectoredExceptionHandler(1, OnException);
    }
    ~WatchedPicture()
    {
        RemoveVectoredExceptionHandler(m_handler);
        s_watched = nullptr;
        VirtualFree(handle.pixels, 0, MEM_RELEASE);
    }
    WatchedPicture(const WatchedPicture&) = delete;
    WatchedPicture& operator=(const WatchedPicture&) = delete;

    // Guards every page again; the rows read from now on are counted anew.
    void Arm()
    {
        for (int y = 0; y < m_height; ++y)
            m_isRowRead[y] = false;
        m_rowsRead = 0;
        DWORD old = 0;
        VirtualProtect(handle.pixels, handle.pixelBytes, PAGE_READWRITE | PAGE_GUARD, &old);
    }
    void Disarm()
    {
        DWORD old = 0;
        VirtualProtect(handle.pixels, handle.pixelBytes, PAGE_READWRITE, &old);
    }
    int RowsRead() const { return m_rowsRead; }

    BitmapHandle handle{};

private:
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* exception)
    {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        WatchedPicture* self = s_watched;
        if (self == nullptr || record.ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || record.NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const auto address = static_cast<std::uintptr_t>(record.ExceptionInformation[1]);
        const auto base = reinterpret_cast<std::uintptr_t>(self->handle.pixels);
        if (address < base || address - base >= self->handle.pixelBytes)
            return EXCEPTION_CONTINUE_SEARCH;
        const std::size_t row = (address - base) / static_cast<std::size_t>(self->handle.bytesPerLine);
        if (!self->m_isRowRead[row].exchange(true))
            ++self->m_rowsRead;
        // The system has taken the guard off the page: the read goes on.
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static WatchedPicture* s_watched;
    int m_height;
    std::unique_ptr<std::atomic<bool>[]> m_isRowRead;
    std::atomic<int> m_rowsRead{0};
    void* m_handler = nullptr;
};

WatchedPicture* WatchedPicture::s_watched = nullptr;

// Hears every report of a save of a watched picture into memory: the most rows of the picture
// read and the most bytes written between two of them, the stretches before the first and
// after the last included.
class SaveSpacing final : public ByteSink {
public:
    explicit SaveSpacing(WatchedPicture& picture)
        : m_picture(picture), m_previousLimit(SetQuietLimitMs(0)), m_previous(L_SetStatusCallBack(Heard, this))
    {
        m_picture.Arm();
    }
    ~SaveSpacing()
    {
        m_picture.Disarm();
        L_SetStatusCallBack(m_previous, nullptr);
        SetQuietLimitMs(m_previousLimit);
    }
    SaveSpacing(const SaveSpacing&) = delete;
    SaveSpacing& operator=(const SaveSpacing&) = delete;

    int Write(const std::uint8_t*, std::size_t size) override
    {
        m_writtenSinceReport += size;
        m_written += size;
        return kSuccess;
    }
    int Rewrite(std::uint64_t offset, const std::uint8_t*, std::size_t size) override
    {
        m_writtenSinceReport += size;
        return offset + size <= m_written ? kSuccess : kErrorFileWrite;
    }
    void End() { Note(); }
    int Reports() const { return m_reports; }
    int MostRowsReadBetweenReports() const { return m_mostRowsRead; }
    std::uint64_t MostWrittenBetweenReports() const { return m_mostWritten; }

private:
    static int Heard(int, void* data)
    {
        auto& self = *static_cast<SaveSpacing*>(data);
        self.Note();
        ++self.m_reports;
        return 1;
    }
    void Note()
    {
        m_mostRowsRead = std::max(m_mostRowsRead, m_picture.RowsRead());
        m_mostWritten = std::max(m_mostWritten, m_writtenSinceReport);
        m_writtenSinceReport = 0;
        m_picture.Arm();
    }

    WatchedPicture& m_picture;
    unsigned long long m_previousLimit;
    StatusCallback m_previous;
    int m_reports = 0;
    int m_mostRowsRead = 0;
    std::uint64_t m_written = 0;
    std::uint64_t m_writtenSinceReport = 0;
    std::uint64_t m_mostWritten = 0;
};

// A colour of its own at nearly every pixel, from a fixed hash: more colours than a GIF's
// exact colour table holds (its palette comes from the histogram), and files that do not
// shrink.
Colour Noise(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ (static_cast<std::uint32_t>(y) + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return {static_cast<int>(h >> 24), static_cast<int>(h >> 16 & 0xFF), static_cast<int>(h >> 8 & 0xFF)};
}

// Every save reports after each row it codes or, for a picture's palette, each row it
// passes over, and writes its file as it goes: between two reports it reads at most a row
// worker's piece of its picture (32 rows) and writes at most a piece of output and what those
// rows hold. A picture of 6 MB, its file several pieces but for the palette rows. JPEG, which
// codes strips of 64 rows on every core and joins a wave of them between two reports
// (JpegCodec.cpp), keeps bounds of its own and is not among them.
TEST(ReportSpacing, EverySaveReadsAFewRowsAndWritesAPieceBetweenReports)
{
    constexpr int kWidth = 4096, kHeight = 512, kMostRows = 32;
    constexpr std::uint64_t kMostWritten = kMostWrittenPieceBytes + std::uint64_t{kMostRows} * kWidth * 3;
    struct Case {
        const char* why;
        int format;
        Colour (*colourAt)(int x, int y);
    };
    const Case kCases[] = {
        {"BMP", kFormatBmp, Noise},
        {"PCX of three planes", kFormatPcx, Noise},
        {"PCX of a palette: a pass to find it", kFormatPcx, FewColours},
        {"GIF of a histogram's palette: passes to count, bin and map the colours", kFormatGif, Noise},
        {"GIF of the picture's own colours", kFormatGif, FewColours},
        {"TIFF", kFormatTif, Noise},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WatchedPicture picture(kWidth, kHeight, c.colourAt);
        ASSERT_NE(nullptr, picture.handle.pixels);
        SaveSpacing spacing(picture);
        {
            ProgressReporter progress;
            ASSERT_TRUE(progress.Start());
            ASSERT_EQ(kSuccess, CodecForFormat(c.format)->encode(c.format, picture.handle, 0, progress, spacing));
            spacing.End();
        }
        EXPECT_LE(spacing.MostRowsReadBetweenReports(), kMostRows) << spacing.Reports() << " reports";
        EXPECT_LE(spacing.MostWrittenBetweenReports(), kMostWritten) << spacing.Reports() << " reports";
    }
}

// A width x height RLE BMP of runs of 255 pixels (RLE4: two colours in turn), a line each,
// with a palette of three colours: the bitmap is colour, three bytes a pixel.
Bytes RunLengthBmp(int width, int height, bool isRle4)
{
    const int bits = isRle4 ? 4 : 8;
    Bytes file(14 + 40 + 3 * 4, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 10, static_cast<std::uint32_t>(file.size()));  // pixel data offset
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<std::uint32_t>(width));
    Put32(file, 22, static_cast<std::uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, bits);
    Put32(file, 30, isRle4 ? 2 : 1);  // BI_RLE4 or BI_RLE8
    Put32(file, 46, 3);               // colours used
    const std::uint8_t palette[] = {10, 20, 30, 0, 200, 100, 50, 0, 50, 150, 250, 0};
    std::copy(std::begin(palette), std::end(palette), file.begin() + 54);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) {
            file.push_back(static_cast<std::uint8_t>(std::min(255, width - x)));
            file.push_back(isRle4 ? 0x12 : static_cast<std::uint8_t>(1 + y / 16 % 2));
        }
        file.insert(file.end(), {0, 0});  // end of line
    }
    file.insert(file.end(), {0, 1});  // end of bitmap
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

// A width x height 8-bit PCX of runs of 63 bytes, with a 256-colour palette that is not grey.
Bytes PalettedPcx(int width, int height)
{
    Bytes file = PcxHeader(width, height, 8, 1, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 63) {
            file.push_back(static_cast<std::uint8_t>(0xC0 | std::min(63, width - x)));
            file.push_back(static_cast<std::uint8_t>(y / 16 % 7));
        }
    }
    file.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 29)});
    return file;
}

// A black width x height RGB TIFF in one Deflate strip, tagged to be turned upright
// (orientation 6: its rows are the upright picture's columns).
Bytes TurnedTiff(int width, int height)
{
    const std::vector<TiffEntry> entries = {{256, 4, 1, static_cast<std::uint32_t>(width)}, {257, 4, 1, static_cast<std::uint32_t>(height)},
                                            {258, 3, 3, 8}, {259, 3, 1, 8}, {262, 3, 1, 2}, {274, 3, 1, 6}, {277, 3, 1, 3},
                                            {278, 4, 1, static_cast<std::uint32_t>(height)}};
    return MakeStripTiff(entries, DeflatedZerosQuickly(static_cast<std::uint64_t>(width) * height * 3));
}

// Pictures of 180 MB of bitmap: more than two of its largest steps of 64 MB.
TEST(ReportSpacing, NoLoadBringsInMoreThanTwoStepsOfItsBitmapBetweenReports)
{
    constexpr std::size_t kMostBroughtIn = 2 * (64u << 20) + (8u << 20);
    const int width = 10000, height = 6000;
    struct Case {
        const char* why;
        Bytes file;
        const char* name;
    };
    const Case kCases[] = {
        {"RLE8 BMP", RunLengthBmp(width, height, false), "runs.bmp"},
        {"RLE4 BMP", RunLengthBmp(width, height, true), "runs.bmp"},
        {"8-bit PCX", PalettedPcx(width, height), "runs.pcx"},
        {"TIFF turned upright", TurnedTiff(height, width), "turned.tif"},
    };
    ScratchFolder folder;
    ReportSpacing spacing;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(c.name);
        WriteBytes(path, c.file);
        TestBitmap loaded;
        spacing.Restart();
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(width, loaded.handle.width);
        EXPECT_EQ(height, loaded.handle.height);
        EXPECT_EQ(24, loaded.handle.bitsPerPixel);
        EXPECT_LE(spacing.MostBroughtInBetweenReports(), kMostBroughtIn) << spacing.Reports() << " reports";
    }
}

// A report after each tile, not after each band of tiles across the picture: 32 tiles a
// band, two bands.
TEST(ReportSpacing, ATiledTiffReportsAfterEveryTile)
{
    const int tile = 256, across = 32, down = 2;
    const Bytes tileBytes(static_cast<std::size_t>(tile) * tile * 3, 90);
    const std::vector<const Bytes*> tiles(static_cast<std::size_t>(across) * down, &tileBytes);
    const std::vector<TiffEntry> entries = {{256, 4, 1, static_cast<std::uint32_t>(tile * across)}, {257, 4, 1, static_cast<std::uint32_t>(tile * down)},
                                            {258, 3, 3, 8}, {259, 3, 1, 1}, {262, 3, 1, 2}, {277, 3, 1, 3},
                                            {322, 3, 1, static_cast<std::uint32_t>(tile)}, {323, 3, 1, static_cast<std::uint32_t>(tile)}};
    ScratchFolder folder;
    const std::string path = folder.Path("tiles.tif");
    WriteBytes(path, MakeUnitTiff(entries, tiles, true));
    ReportSpacing spacing;
    spacing.Restart();
    TestBitmap loaded;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(tile * across, loaded.handle.width);
    EXPECT_GE(spacing.Reports(), across * down);
}

} // namespace

} // namespace report_spacing_test
