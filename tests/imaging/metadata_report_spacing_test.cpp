// How much of a long metadata block a load, a save or a picture made apart goes over between
// two reports: an XMP packet of 22 MB (Photoshop's document ancestors grow so), an ICC profile
// or Photoshop's resources is read, copied, set right, split and written a megabyte at a time
// with a report after each, where it was gone over whole, unheard, several times. With every
// report reaching the callback (a quiet limit of 0), the block's pages are guarded, each page
// touched counted, and guarded again at each report; a save's bytes written are counted too.
#include "ImageFixtures.h"
#include "MetadataFixtures.h"

#include "imaging/BitmapApart.h"
#include "imaging/BitmapMetadata.h"
#include "imaging/FileIo.h"
#include "imaging/JpegMetadata.h"
#include "imaging/StatusProgress.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace metadata_report_spacing_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// The bounds these tests hold the library to, their own and not the library's constants: a
// megabyte of a block between two reports (a busy core parses a megabyte of XML in 30 to
// 60 ms), a segment more where the block is gone over a segment at a time, and a page more at
// each end; a save writes no more than two megabytes (its output gathered a megabyte at a
// time) and a segment.
constexpr std::size_t kMostBlockPagesBetweenReports = (kMegabyte + 65536) / kPageBytes + 2;
constexpr std::uint64_t kMostWrittenBetweenReports = 2 * kMegabyte + 65536;

// Hears every report of the operations run while it lives, answering 0 from the report
// `cancelAt` on (counting from 1; never with 0). Counts, between two reports, the pages of
// the memory it watches that are touched and the bytes written to it as a sink. A load's
// file is watched once the load has read it whole: `WatchFile` names the block's place in it.
class MetadataSpacing final : public ByteSink {
public:
    explicit MetadataSpacing(int cancelAt = 0)
        : m_cancelAt(cancelAt), m_previousLimit(SetQuietLimitMs(0)), m_previousRead(SetFileReadCall(CountedRead)),
          m_previous(L_SetStatusCallBack(Heard, this)), m_handler(AddVectoredExceptionHandler(1, OnException))
    {
        s_current = this;
    }
    ~MetadataSpacing()
    {
        Disarm();
        RemoveVectoredExceptionHandler(m_handler);
        s_current = nullptr;
        L_SetStatusCallBack(m_previous, nullptr);
        SetFileReadCall(m_previousRead);
        SetQuietLimitMs(m_previousLimit);
    }
    MetadataSpacing(const MetadataSpacing&) = delete;
    MetadataSpacing& operator=(const MetadataSpacing&) = delete;

    // Watches the whole pages within [data, data + size) from now on.
    void Watch(const std::uint8_t* data, std::size_t size)
    {
        const auto first = (reinterpret_cast<std::uintptr_t>(data) + kPageBytes - 1) / kPageBytes * kPageBytes;
        const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / kPageBytes * kPageBytes;
        if (end > first)
            m_regions.push_back({first, end});
        Arm();
    }
    // Watches the bytes [at, at + size) of the file the next load reads, of `fileBytes`, once read.
    void WatchFile(std::uint64_t fileBytes, std::uint64_t at, std::uint64_t size)
    {
        m_fileBytes = fileBytes;
        m_fileBlockAt = at;
        m_fileBlockBytes = size;
    }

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

    // Closes the last stretch.
    void End()
    {
        Note();
        Disarm();
    }
    int Reports() const { return m_reports; }
    // The pages touched in each stretch: before the first report, between two, after the last.
    const std::vector<std::size_t>& PagesTouched() const { return m_pagesTouched; }
    std::size_t MostPagesTouched() const
    {
        return m_pagesTouched.empty() ? 0 : *std::max_element(m_pagesTouched.begin(), m_pagesTouched.end());
    }
    std::uint64_t MostWritten() const { return m_mostWritten; }
    std::string Describe() const
    {
        std::string text = std::to_string(m_reports) + " reports, pages touched:";
        for (const std::size_t pages : m_pagesTouched)
            text += " " + std::to_string(pages);
        return text;
    }

private:
    struct Region {
        std::uintptr_t first;
        std::uintptr_t end;
    };

    void Protect(DWORD protection)
    {
        for (const Region& region : m_regions) {
            DWORD old = 0;
            VirtualProtect(reinterpret_cast<void*>(region.first), region.end - region.first, protection, &old);
        }
    }
    void Arm()
    {
        m_isArmed = true;
        Protect(PAGE_READWRITE | PAGE_GUARD);
    }
    void Disarm()
    {
        if (m_isArmed)
            Protect(PAGE_READWRITE);
        m_isArmed = false;
    }
    void Note()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pagesTouched.push_back(m_touched.size());
        m_touched.clear();
        m_mostWritten = std::max(m_mostWritten, m_writtenSinceReport);
        m_writtenSinceReport = 0;
    }

    static int Heard(int percent, void* data)
    {
        auto& self = *static_cast<MetadataSpacing*>(data);
        self.Note();
        ++self.m_reports;
        const bool isGoingOn = self.m_cancelAt == 0 || self.m_reports < self.m_cancelAt;
        // The operation's last report: a load's file is freed after it.
        if (percent == 100 || !isGoingOn)
            self.Disarm();
        else if (self.m_isArmed)
            self.Arm();
        return isGoingOn ? 1 : 0;
    }
    static BOOL WINAPI CountedRead(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
    {
        const BOOL isRead = ReadFile(file, buffer, count, read, overlapped);
        MetadataSpacing* self = s_current;
        if (!isRead || self == nullptr || self->m_fileBytes == 0)
            return isRead;
        // A load reads its file in order into one buffer: where it lies is where this read went,
        // less what came before.
        const auto* base = static_cast<const std::uint8_t*>(buffer) - self->m_fileRead;
        self->m_fileRead += *read;
        if (self->m_fileRead == self->m_fileBytes) {
            self->Watch(base + self->m_fileBlockAt, static_cast<std::size_t>(self->m_fileBlockBytes));
            self->m_fileBytes = 0;
        }
        return isRead;
    }
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* exception)
    {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        MetadataSpacing* self = s_current;
        if (self == nullptr || record.ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || record.NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const auto address = static_cast<std::uintptr_t>(record.ExceptionInformation[1]);
        for (const Region& region : self->m_regions) {
            if (address >= region.first && address < region.end) {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_touched.insert(address / kPageBytes);
                // The system has taken the guard off the page: the access goes on.
                return EXCEPTION_CONTINUE_EXECUTION;
            }
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static MetadataSpacing* s_current;
    int m_cancelAt;
    unsigned long long m_previousLimit;
    FileReadCall m_previousRead;
    StatusCallback m_previous;
    void* m_handler;
    std::vector<Region> m_regions;
    bool m_isArmed = false;
    std::mutex m_mutex;
    std::set<std::uintptr_t> m_touched;
    std::vector<std::size_t> m_pagesTouched;
    int m_reports = 0;
    std::uint64_t m_fileBytes = 0;
    std::uint64_t m_fileRead = 0;
    std::uint64_t m_fileBlockAt = 0;
    std::uint64_t m_fileBlockBytes = 0;
    std::uint64_t m_written = 0;
    std::uint64_t m_writtenSinceReport = 0;
    std::uint64_t m_mostWritten = 0;
};

MetadataSpacing* MetadataSpacing::s_current = nullptr;

// An XMP packet of at least `bytes` as Photoshop writes one: a field a save sets right (the
// picture's width) or none, then the document's ancestors.
Bytes PhotoshopPacket(std::size_t bytes, bool namesWidth)
{
    std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                         "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'"
                         " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>";
    packet += namesWidth ? "<tiff:ImageWidth>64</tiff:ImageWidth>" : "<tiff:Make>Harbour</tiff:Make>";
    packet += "<photoshop:DocumentAncestors><rdf:Bag>";
    for (std::uint32_t i = 0; packet.size() < bytes; ++i)
        packet += "<rdf:li>xmp.did:" + std::to_string(i * 2654435761u) + "</rdf:li>\n";
    packet += "</rdf:Bag></photoshop:DocumentAncestors></rdf:Description></rdf:RDF></x:xmpmeta>";
    return Bytes(packet.begin(), packet.end());
}

// An RGB ICC profile of `bytes`: its header's size and colour space, then filler.
Bytes IccProfile(std::size_t bytes)
{
    Bytes profile(bytes, 0x5A);
    Put32(profile, 0, static_cast<std::uint32_t>(bytes), true);
    const char space[] = "RGB ";
    std::copy(space, space + 4, profile.begin() + 16);
    return profile;
}

using Segments = std::vector<BitmapMetadata::JpegSegment>;

// A kind of long block: its bytes of about `bytes`, and the blocks a bitmap carries of them.
struct BlockKind {
    const char* name;
    Bytes (*body)(std::size_t bytes);
    Segments (*carried)(const Bytes& body);
};

Segments CarriedXmp(const Bytes& packet) { return {XmpSegment(packet.data(), packet.size())}; }

const BlockKind kXmpNamingWidth = {"XMP naming the width", [](std::size_t bytes) { return PhotoshopPacket(bytes, true); },
                                   CarriedXmp};
const BlockKind kXmpNamingNothing = {"XMP naming nothing a save sets right",
                                     [](std::size_t bytes) { return PhotoshopPacket(bytes, false); }, CarriedXmp};
const BlockKind kIcc = {"an ICC profile", IccProfile, [](const Bytes& profile) {
                            MetadataPace unheard;
                            return IccProfilePieces(profile.data(), profile.size(), unheard);
                        }};
const BlockKind kIptc = {"Photoshop's resources with a long IPTC record", [](std::size_t bytes) { return Bytes(bytes, 0x1C); },
                         [](const Bytes& record) {
                             const Bytes resources = Joined({Resource(0x0404, record), Resource(0x0425, Bytes(16, 7))});
                             MetadataPace unheard;
                             return Segments{PhotoshopSegment(resources.data(), resources.size(), unheard)};
                         }};

struct SaveCase {
    const BlockKind* kind;
    std::size_t megabytes;
    int format;
};

std::vector<SaveCase> SaveCases()
{
    std::vector<SaveCase> cases;
    for (const int format : {kFormatTif, kFormatJpeg}) {
        for (const std::size_t megabytes : {1, 5, 22})
            cases.push_back({&kXmpNamingWidth, megabytes, format});
        for (const BlockKind* kind : {&kXmpNamingNothing, &kIcc, &kIptc})
            cases.push_back({kind, 5, format});
    }
    return cases;
}

std::string Why(const BlockKind& kind, std::size_t megabytes, int format)
{
    return std::string(kind.name) + ", " + std::to_string(megabytes) + " MB, " + ExtensionOf(format);
}

// A small picture carrying the block, as its load would have left it.
void CarryingPicture(TestBitmap& picture, const BlockKind& kind, const Bytes& body)
{
    MakeBitmap(picture, 64, 2, 24, FewColours);
    KeepMetadata(kind.carried(body), picture.handle);
}

// Every save of a picture carrying a long block goes over at most a megabyte of it and writes
// at most a piece of its file between two reports, whatever the block's size: the packet
// looked over for the names a save sets right, read, made anew, split into an extension and
// its digest, the other blocks copied, and all written.
TEST(MetadataReportSpacing, ASaveGoesOverAMegabyteOfABlockBetweenReports)
{
    for (const SaveCase& c : SaveCases()) {
        SCOPED_TRACE(Why(*c.kind, c.megabytes, c.format));
        TestBitmap picture;
        CarryingPicture(picture, *c.kind, c.kind->body(c.megabytes * kMegabyte));
        MetadataSpacing spacing;
        for (const BitmapMetadata::JpegSegment& segment : picture.handle.metadata->jpegSegments)
            spacing.Watch(segment.bytes.data(), segment.bytes.size());
        {
            ProgressReporter progress;
            ASSERT_TRUE(progress.Start());
            ASSERT_EQ(kSuccess, CodecForFormat(c.format)->encode(c.format, picture.handle, 0, progress, spacing));
            spacing.End();
        }
        // The block was gone over at all, and in pieces.
        EXPECT_GT(spacing.MostPagesTouched(), 0u);
        EXPECT_LE(spacing.MostPagesTouched(), kMostBlockPagesBetweenReports) << spacing.Describe();
        EXPECT_LE(spacing.MostWritten(), kMostWrittenBetweenReports) << spacing.Describe();
    }
}

// A cancel at a report while the block is gone over ends the save there: a save of 22 MB of
// XMP answers kErrorCancelled having heard no report after it.
TEST(MetadataReportSpacing, ACancelIsHeardWhileASaveGoesOverABlock)
{
    for (const int format : {kFormatTif, kFormatJpeg}) {
        SCOPED_TRACE(ExtensionOf(format));
        TestBitmap picture;
        CarryingPicture(picture, kXmpNamingWidth, kXmpNamingWidth.body(22 * kMegabyte));
        ScratchFolder folder;
        const std::string path = folder.Path(std::string("cancelled") + ExtensionOf(format));
        MetadataSpacing spacing(6);
        EXPECT_EQ(kErrorCancelled, L_SaveBitmap(path.c_str(), &picture.handle, format, 0, 2, nullptr));
        EXPECT_EQ(6, spacing.Reports());
        EXPECT_FALSE(FileExists(path));
    }
}

// A picture made apart from another (resized or sharpened into a new bitmap) takes its own
// copy of the blocks after the kernel's last report, a megabyte at a time: 22 MB of XMP were
// copied in one step.
TEST(MetadataReportSpacing, APictureMadeApartCopiesAMegabyteOfABlockBetweenReports)
{
    TestBitmap picture;
    CarryingPicture(picture, kXmpNamingWidth, kXmpNamingWidth.body(22 * kMegabyte));
    struct Case {
        const char* why;
        int (*make)(const BitmapHandle* source, BitmapHandle* target);
    };
    const Case cases[] = {
        {"resized", [](const BitmapHandle* s, BitmapHandle* t) { return SizeBitmapApart(s, t, 128, 4, kSizeBicubic); }},
        {"sharpened", [](const BitmapHandle* s, BitmapHandle* t) { return SharpenBitmapApart(s, t, 750); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MetadataSpacing spacing;
        for (const BitmapMetadata::JpegSegment& segment : picture.handle.metadata->jpegSegments)
            spacing.Watch(segment.bytes.data(), segment.bytes.size());
        TestBitmap made;
        ASSERT_EQ(kSuccess, c.make(&picture.handle, &made.handle));
        spacing.End();
        ASSERT_NE(nullptr, made.handle.metadata);
        EXPECT_EQ(picture.handle.metadata->jpegSegments.front().bytes, made.handle.metadata->jpegSegments.front().bytes);
        EXPECT_GT(spacing.MostPagesTouched(), 0u);
        EXPECT_LE(spacing.MostPagesTouched(), kMostBlockPagesBetweenReports) << spacing.Describe();
    }
}

// Where a block lies in a file: its first `size` bytes start at the returned offset.
std::uint64_t OffsetOf(const Bytes& file, const std::uint8_t* block, std::size_t size)
{
    return static_cast<std::uint64_t>(std::search(file.begin(), file.end(), block, block + size) - file.begin());
}

// The file a save of the carrying picture makes, and where the block lies in it: for TIFF the
// tag's value; for JPEG the segments from the first that holds the block to the last.
struct SavedFile {
    Bytes bytes;
    std::uint64_t blockAt;
    std::uint64_t blockBytes;
    std::size_t segments;  // the block's segments, whose headers a JPEG's readers walk
};

SavedFile SavedCarrying(const ScratchFolder& folder, const BlockKind& kind, std::size_t megabytes, int format)
{
    const Bytes body = kind.body(megabytes * kMegabyte);
    TestBitmap picture;
    CarryingPicture(picture, kind, body);
    const std::string path = folder.Path(std::string("carrying") + ExtensionOf(format));
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &picture.handle, format, 0, 2, nullptr));
    SavedFile saved{ReadBytes(path), 0, 0, 0};
    if (format == kFormatTif) {
        // A tag's value, where the block's first bytes stand.
        saved.blockAt = OffsetOf(saved.bytes, body.data(), 64);
        saved.blockBytes = body.size();
        return saved;
    }
    // JPEG: the segments of the block's marker past 64 KB of them in all.
    const std::uint8_t marker = picture.handle.metadata->jpegSegments.front().marker;
    std::uint64_t first = 0, end = 0;
    for (std::size_t at = 2; at + 4 <= saved.bytes.size() && saved.bytes[at] == 0xFF;) {
        const std::uint8_t segmentMarker = saved.bytes[at + 1];
        if (segmentMarker == 0xDA)
            break;
        const std::size_t length = std::size_t{saved.bytes[at + 2]} << 8 | saved.bytes[at + 3];
        if (segmentMarker == marker) {
            first = first == 0 ? at : first;
            end = at + 2 + length;
            ++saved.segments;
        }
        at += 2 + length;
    }
    saved.blockAt = first;
    saved.blockBytes = end - first;
    return saved;
}

// A PNG of 64 x 2 whose iTXt chunk holds the packet, uncompressed.
SavedFile PngCarrying(std::size_t megabytes)
{
    const Bytes packet = PhotoshopPacket(megabytes * kMegabyte, true);
    Bytes chunk;
    Bytes text = Text("XML:com.adobe.xmp", true);
    text.insert(text.end(), {0, 0, 0, 0});  // not compressed, no language, no translated keyword
    text.insert(text.end(), packet.begin(), packet.end());
    AddPngChunk(chunk, "iTXt", text);
    SavedFile png{MakePngOfData(64, 2, 8, 2, Deflated(Bytes(2 * (1 + 64 * 3), 0)), {}, false, chunk), 0, packet.size(), 1};
    png.blockAt = OffsetOf(png.bytes, packet.data(), 64);
    return png;
}

// Every load of a file carrying a long block goes over at most a megabyte of it between two
// reports, its segments' headers apart (a JPEG's walk over its segments reads each header
// where it lies), whatever the block's size: the block found, read for the orientation it may
// give and kept for a save. libtiff copies the tags it knows as it reads the directory, in one
// call before the rows, which no public call of it paces: a TIFF's load may go over the block
// once, before its rows, and no more.
TEST(MetadataReportSpacing, ALoadGoesOverAMegabyteOfABlockBetweenReports)
{
    struct Case {
        std::string why;
        SavedFile file;
        const char* name;
        std::size_t stretchesOverBound;
    };
    ScratchFolder folder;
    std::vector<Case> cases;
    for (const std::size_t megabytes : {1, 5, 22}) {
        cases.push_back({Why(kXmpNamingWidth, megabytes, kFormatTif), SavedCarrying(folder, kXmpNamingWidth, megabytes, kFormatTif),
                         "loaded.tif", 1});
        cases.push_back({Why(kXmpNamingWidth, megabytes, kFormatJpeg),
                         SavedCarrying(folder, kXmpNamingWidth, megabytes, kFormatJpeg), "loaded.jpg", 0});
        cases.push_back({"XMP in a PNG's iTXt chunk, " + std::to_string(megabytes) + " MB", PngCarrying(megabytes), "loaded.png", 0});
    }
    for (const BlockKind* kind : {&kIcc, &kIptc}) {
        cases.push_back({Why(*kind, 5, kFormatTif), SavedCarrying(folder, *kind, 5, kFormatTif), "loaded.tif", 1});
        cases.push_back({Why(*kind, 5, kFormatJpeg), SavedCarrying(folder, *kind, 5, kFormatJpeg), "loaded.jpg", 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(c.name);
        WriteBytes(path, c.file.bytes);
        const std::size_t mostPages = kMostBlockPagesBetweenReports + 2 * c.file.segments;
        MetadataSpacing spacing;
        spacing.WatchFile(c.file.bytes.size(), c.file.blockAt, c.file.blockBytes);
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        spacing.End();
        ASSERT_NE(nullptr, loaded.handle.metadata);
        const std::vector<std::size_t>& touched = spacing.PagesTouched();
        EXPECT_GT(spacing.MostPagesTouched(), 0u) << spacing.Describe();
        const auto overBound = static_cast<std::size_t>(
            std::count_if(touched.begin(), touched.end(), [&](std::size_t pages) { return pages > mostPages; }));
        EXPECT_LE(overBound, c.stretchesOverBound) << spacing.Describe() << ", most pages " << spacing.MostPagesTouched();
    }
}

// A cancel at a report while a load goes over the block ends the load there, handing out
// nothing: a picture of two rows reports a few times before its block (its file's second
// piece read, its rows), a PNG's block read by libpng a megabyte at a time.
TEST(MetadataReportSpacing, ACancelIsHeardWhileALoadGoesOverABlock)
{
    ScratchFolder folder;
    struct Case {
        const char* why;
        SavedFile file;
        const char* name;
    };
    const Case cases[] = {
        {"TIFF", SavedCarrying(folder, kXmpNamingWidth, 22, kFormatTif), "cancelled.tif"},
        {"JPEG", SavedCarrying(folder, kXmpNamingWidth, 22, kFormatJpeg), "cancelled.jpg"},
        {"PNG", PngCarrying(22), "cancelled.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(c.name);
        WriteBytes(path, c.file.bytes);
        MetadataSpacing spacing(8);
        TestBitmap loaded;
        EXPECT_EQ(kErrorCancelled, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(nullptr, loaded.handle.pixels);
        EXPECT_EQ(8, spacing.Reports());
    }
}

} // namespace

} // namespace metadata_report_spacing_test
