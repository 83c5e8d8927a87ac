// The file information reads a file's headers alone, whatever their size: a generated table
// of every format the library reads, with metadata of 1 KB, 64 KB and 1 MB before its
// picture data (or, for a TIFF, its directory's values far from it), of every kind the
// format carries. What L_FileInfo reads must not grow with the picture data or the
// metadata (but for a GIF's, which is walked through), and the details it gives must be
// those the load gives.
#include "ImageFixtures.h"
#include "MetadataFixtures.h"
#include "TiffWriter.h"

#include "imaging/FileIo.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace file_info_headers_test {

using namespace imaging;
using namespace imaging_test;

namespace {

std::uint64_t g_bytesRead = 0;
int g_reads = 0;

BOOL WINAPI CountingRead(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
{
    const BOOL isRead = ReadFile(file, buffer, count, read, overlapped);
    ++g_reads;
    if (isRead)
        g_bytesRead += *read;
    return isRead;
}

// Counts the reads the library makes of files while it lives, and their bytes.
class ReadCounter {
public:
    ReadCounter() : m_previous(SetFileReadCall(CountingRead))
    {
        g_bytesRead = 0;
        g_reads = 0;
    }
    ~ReadCounter() { SetFileReadCall(m_previous); }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;
    std::uint64_t Bytes() const { return g_bytesRead; }
    int Reads() const { return g_reads; }

private:
    FileReadCall m_previous;
};

constexpr int kWidth = 600;
constexpr int kHeight = 500;
constexpr int kResolution = 300;
constexpr std::size_t kSizes[] = {1u << 10, 64u << 10, 1u << 20};
// The first piece every file's format is told from, and the most a JPEG's one EXIF segment
// (which gives the orientation) and the segment and chunk heads walked past add: no row's
// metadata or picture data is in it.
constexpr std::uint64_t kMostBytesRead = (64u << 10) + (64u << 10) + (16u << 10);

Colour NoiseAt(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    return Colour{static_cast<int>(hash >> 5 & 255), static_cast<int>(hash >> 13 & 255), static_cast<int>(hash >> 21 & 255)};
}

Bytes Filler(std::size_t size, char letter)
{
    return Bytes(size, static_cast<std::uint8_t>(letter));
}

// `size` bytes in pieces of at most `most`, each made a whole segment or chunk by `piece`
// (given the piece's number from 0, the count of pieces and its bytes).
Bytes InPieces(std::size_t size, std::size_t most, const std::function<Bytes(std::size_t, std::size_t, const Bytes&)>& piece)
{
    const std::size_t count = (size + most - 1) / most;
    Bytes all;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes made = piece(i, count, Filler(std::min(most, size - i * most), static_cast<char>('a' + i % 26)));
        all.insert(all.end(), made.begin(), made.end());
    }
    return all;
}

Bytes Inserted(Bytes file, std::size_t at, const Bytes& more)
{
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
    return file;
}

// EXIF turning the picture a quarter: the details give it upright, sides swapped.
Bytes TurningExif() { return ExifStructure(false, {{274, 3, 1, 6}}); }

Bytes SavedPicture(int format)
{
    TestBitmap image;
    MakeBitmap(image, kWidth, kHeight, 24, NoiseAt, kViewTopDown, kResolution);
    ScratchFolder folder;
    const std::string path = folder.Path("saved");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &image.handle, format, 0, 2, nullptr));
    return ReadBytes(path);
}

// The JPEG kinds, each as the segments of `size` bytes a writer puts before the frame header.
Bytes JpegMetadata(const std::string& kind, std::size_t size)
{
    if (kind == "comments")
        return InPieces(size, 22u << 10, [](std::size_t, std::size_t, const Bytes& b) { return JpegSegment(0xFE, {}, b); });
    if (kind == "ICC pieces")
        return InPieces(size, 60000, [](std::size_t i, std::size_t n, const Bytes& b) {
            return JpegSegment(0xE2, Joined({Text("ICC_PROFILE", true), {static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(n)}}), b);
        });
    if (kind == "Photoshop resources")
        return InPieces(size, 60000, [](std::size_t, std::size_t, const Bytes& b) {
            return JpegSegment(0xED, Text("Photoshop 3.0", true), Resource(0x0404, b));
        });
    // XMP: a main packet naming its extension, and the extension's pieces.
    const std::string digest(32, 'D');
    const Bytes main = JpegSegment(0xE1, Text("http://ns.adobe.com/xap/1.0/", true),
                                   Text("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                        "<rdf:Description xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='"
                                        + digest + "'/></rdf:RDF></x:xmpmeta>"));
    return Joined({main, InPieces(size, 60000, [&](std::size_t i, std::size_t, const Bytes& b) {
                       return JpegSegment(0xE1, Joined({Text("http://ns.adobe.com/xmp/extension/", true), Text(digest),
                                                        BigEndian(static_cast<std::uint32_t>(size), 4),
                                                        BigEndian(static_cast<std::uint32_t>(i * 60000), 4)}),
                                          b);
                   })});
}

Bytes PngChunk(const char* type, const Bytes& data)
{
    Bytes chunk = BigEndian(static_cast<std::uint32_t>(data.size()), 4);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    const Bytes crcBytes = BigEndian(static_cast<std::uint32_t>(crc), 4);
    chunk.insert(chunk.end(), crcBytes.begin(), crcBytes.end());
    return chunk;
}

Bytes PngMetadata(const std::string& kind, std::size_t size)
{
    if (kind == "comments")
        return InPieces(size, 22u << 10, [](std::size_t, std::size_t, const Bytes& b) {
            return PngChunk("tEXt", Joined({Text("Comment", true), b}));
        });
    if (kind == "XMP")
        return PngChunk("iTXt", Joined({Text("XML:com.adobe.xmp", true), Bytes(4, 0), Filler(size, ' ')}));
    return PngChunk("prVt", Filler(size, 'p'));
}

// Sub-blocks of at most 255 bytes carrying `data`, and their terminator.
Bytes GifSubBlocks(const Bytes& data)
{
    Bytes blocks;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        blocks.push_back(static_cast<std::uint8_t>(length));
        blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    blocks.push_back(0);
    return blocks;
}

// The GIF kinds, each as the extensions of `size` bytes a writer puts before the first image.
Bytes GifMetadata(const std::string& kind, std::size_t size)
{
    if (kind == "comments")
        return InPieces(size, 22u << 10, [](std::size_t, std::size_t, const Bytes& b) { return Joined({{0x21, 0xFE}, GifSubBlocks(b)}); });
    if (kind == "XMP") {
        // The packet as it is, not in sub-blocks, then the trailer that leads a reader of
        // sub-blocks from wherever it lands in the packet to the terminator.
        Bytes trailer{0x01};
        for (int b = 0xFF; b >= 0; --b)
            trailer.push_back(static_cast<std::uint8_t>(b));
        trailer.push_back(0);
        return Joined({{0x21, 0xFF, 11}, Text("XMP DataXMP"), Filler(size, ' '), trailer});
    }
    return Joined({{0x21, 0xFF, 11}, Text("ICCRGBG1012"), GifSubBlocks(Filler(size, 'i'))});
}

// Where a GIF's records start: after its screen descriptor and colour table.
std::size_t GifRecordsStart(const Bytes& gif)
{
    return 13 + ((gif[10] & 0x80) != 0 ? 3 * (std::size_t{2} << (gif[10] & 7)) : 0);
}

// The saved GIF, made 89a for its extensions, with `records` before its first image.
Bytes GifWith(Bytes gif, const Bytes& records)
{
    gif[4] = '9';
    return Inserted(gif, GifRecordsStart(gif), records);
}

struct Row {
    std::string name;
    Bytes file;
    int format;
    bool isTurned;  // the details give the picture upright
    int bitsPerPixel = 24;
    int resolution = kResolution;
    // Headers no walk can pass over unread: a GIF's extensions are chains of sub-blocks,
    // each found from the length of the one before.
    std::size_t readThrough = 0;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    const Bytes jpeg = SavedPicture(kFormatJpeg);
    const Bytes pcx = SavedPicture(kFormatPcx);
    const Bytes gif = SavedPicture(kFormatGif);
    const Bytes exif = JpegSegment(0xE1, kExifHeader, TurningExif());
    Bytes pngRows;
    for (int y = 0; y < kHeight; ++y) {
        pngRows.push_back(0);
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = NoiseAt(x, y);
            pngRows.insert(pngRows.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
        }
    }
    const Bytes png = MakePng(kWidth, kHeight, 8, 2, pngRows);
    // Signature and IHDR: the metadata goes after them, before the image data.
    constexpr std::size_t kAfterHeader = 8 + 25;
    const Bytes pngStart = Joined({PngChunk("pHYs", Joined({BigEndian(11811, 4), BigEndian(11811, 4), {1}})),
                                   PngChunk("eXIf", TurningExif())});

    for (const std::size_t size : kSizes) {
        const std::string sized = std::to_string(size >> 10) + " KB";
        for (const char* kind : {"comments", "ICC pieces", "XMP", "Photoshop resources"})
            rows.push_back({std::string("JPEG, ") + kind + ", " + sized, Inserted(jpeg, 2, Joined({exif, JpegMetadata(kind, size)})),
                            kFormatJpeg, true});
        for (const char* kind : {"comments", "XMP", "a private chunk"})
            rows.push_back({std::string("PNG, ") + kind + ", " + sized,
                            Inserted(png, kAfterHeader, Joined({pngStart, PngMetadata(kind, size)})), kFormatPng, true});

        // A TIFF's values lie after its directory, past its strip, in each form and byte order.
        struct TiffKind { const char* name; int tag; int type; bool isBig; bool isBigEndian; };
        for (const TiffKind& kind : {TiffKind{"XMP", 700, 1, false, false}, TiffKind{"an ICC profile", 34675, 7, false, true},
                                     TiffKind{"Photoshop resources", 34377, 1, true, false},
                                     TiffKind{"a description", 270, 2, true, true}}) {
            TiffWriter writer(kind.isBig, kind.isBigEndian);
            const Bytes resolution = Joined({writer.Numbers({kResolution, 1}, 4)});
            writer.AddPage(kWidth, kHeight, {{274, 3, 1, writer.Numbers({6}, 2)}, {282, 5, 1, resolution}, {283, 5, 1, resolution},
                                             {296, 3, 1, writer.Numbers({2}, 2)},
                                             {kind.tag, kind.type, size, Joined({Filler(size - 1, 't'), {0}})}});
            Bytes tiff = writer.File();
            rows.push_back({std::string("TIFF, ") + (kind.isBig ? "BigTIFF " : "") + (kind.isBigEndian ? "MM, " : "II, ") + kind.name
                                + ", " + sized,
                            tiff, kFormatTif, true});
        }

        // A BMP's version 5 header with its colour profile between it and the pixels.
        Bytes bmp = Joined({Text("BM"), Bytes(12, 0)});
        Bytes header(124, 0);
        PutNumber(header, 0, 124, 4, false);
        PutNumber(header, 4, kWidth, 4, false);
        PutNumber(header, 8, kHeight, 4, false);
        PutNumber(header, 12, 1, 2, false);
        PutNumber(header, 14, 24, 2, false);
        PutNumber(header, 20, kWidth * kHeight * 3, 4, false);
        PutNumber(header, 24, 11811, 4, false);
        PutNumber(header, 28, 11811, 4, false);
        PutNumber(header, 56, 0x4D424544, 4, false);  // "MBED": the profile is in the file
        PutNumber(header, 112, 124, 4, false);  // the profile, from the header's start
        PutNumber(header, 116, static_cast<std::uint32_t>(size), 4, false);
        Bytes pixels;
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth; ++x) {
                const Colour c = NoiseAt(x, y);
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[0])});
            }
        }
        bmp = Joined({bmp, header, Filler(size, 'i'), pixels});
        PutNumber(bmp, 2, static_cast<std::uint32_t>(bmp.size()), 4, false);
        PutNumber(bmp, 10, static_cast<std::uint32_t>(14 + 124 + size), 4, false);
        rows.push_back({"BMP, a colour profile, " + sized, bmp, kFormatBmp, false});

        // A GIF tells no resolution; its colours are indices of 8 bits.
        for (const char* kind : {"comments", "XMP", "an ICC profile"}) {
            const Bytes extensions = GifMetadata(kind, size);
            rows.push_back({std::string("GIF, ") + kind + ", " + sized, GifWith(gif, extensions), kFormatGif, false, 8,
                            kDefaultResolution, extensions.size()});
        }
    }
    // A PCX's header is its 128 bytes: nothing can lie before its picture data.
    rows.push_back({"PCX, its header alone", pcx, kFormatPcx, false});
    return rows;
}

TEST(FileInfoHeaders, ReadsTheHeadersAloneWhateverTheirSizeAndGivesTheLoadsDetails)
{
    // Made first: a scratch folder is the test's one.
    const std::vector<Row> rows = Rows();
    ScratchFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("headers");
        WriteBytes(path, row.file);
        FileInfo info{};
        std::uint64_t bytesRead = 0;
        {
            ReadCounter counter;
            ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
            bytesRead = counter.Bytes();
        }
        // The figures for the record, not a check: a busy machine sets the time.
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            FileInfo again{};
            const auto started = std::chrono::steady_clock::now();
            static_cast<void>(L_FileInfo(path.c_str(), &again, 0, nullptr));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  %-46s %9zu bytes, read %8llu in %.2f ms\n", row.name.c_str(), row.file.size(),
                    static_cast<unsigned long long>(bytesRead), ms[ms.size() / 2]);
        EXPECT_LE(bytesRead, kMostBytesRead + row.readThrough);

        EXPECT_EQ(row.format, info.format);
        EXPECT_EQ(row.isTurned ? kHeight : kWidth, info.width);
        EXPECT_EQ(row.isTurned ? kWidth : kHeight, info.height);
        EXPECT_EQ(row.bitsPerPixel, info.bitsPerPixel);
        EXPECT_EQ(row.resolution, info.xResolution);
        EXPECT_EQ(row.resolution, info.yResolution);
        EXPECT_EQ(static_cast<int>(row.file.size()), info.sizeDisk);
        // The load reads the whole file: the details agree.
        FileInfo loaded{};
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, &loaded));
        EXPECT_EQ(loaded.width, info.width);
        EXPECT_EQ(loaded.height, info.height);
        EXPECT_EQ(loaded.bitsPerPixel, info.bitsPerPixel);
        EXPECT_EQ(loaded.xResolution, info.xResolution);
        EXPECT_EQ(loaded.pageCount, info.pageCount);
    }
}

std::string XmpPacket(const std::string& inside)
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
           "xmlns:xmpNote='http://ns.adobe.com/xmp/note/'" + inside + "/></rdf:RDF></x:xmpmeta>";
}

// A JPEG's main XMP packet with `inside`, naming an extension of 1 MB whose packet gives `extended`.
Bytes JpegXmpWithExtension(const std::string& inside, const std::string& extended)
{
    Bytes extension = Text(XmpPacket(extended));
    extension.insert(extension.end(), 1u << 20, ' ');
    const std::string digest = Md5Of(extension);
    Bytes segments = JpegSegment(0xE1, Text("http://ns.adobe.com/xap/1.0/", true),
                                 Text(XmpPacket(inside + " xmpNote:HasExtendedXMP='" + digest + "'")));
    for (std::size_t at = 0; at < extension.size(); at += 60000) {
        const Bytes piece(extension.begin() + static_cast<std::ptrdiff_t>(at),
                          extension.begin() + static_cast<std::ptrdiff_t>(std::min(extension.size(), at + 60000)));
        segments = Joined({segments, JpegSegment(0xE1, Joined({Text("http://ns.adobe.com/xmp/extension/", true), Text(digest),
                                                               BigEndian(static_cast<std::uint32_t>(extension.size()), 4),
                                                               BigEndian(static_cast<std::uint32_t>(at), 4)}),
                                                 piece)});
    }
    return segments;
}

// Where EXIF gives no orientation, XMP's main packet does, else its extension: each is read
// only where the one before gives none, and the details turn as the load's do.
TEST(FileInfoHeaders, OrientationIsReadFromXmpOnlyWhereExifGivesNone)
{
    const Bytes jpeg = SavedPicture(kFormatJpeg);
    const Bytes png = MakePng(kWidth, kHeight, 8, 2, Bytes(static_cast<std::size_t>(kHeight) * (1 + 3 * kWidth), 0));
    const Bytes exifUpright = JpegSegment(0xE1, kExifHeader, ExifStructure(false, {{274, 3, 1, 1}}));
    const Bytes pngXmp = PngChunk("iTXt", Joined({Text("XML:com.adobe.xmp", true), Bytes(4, 0), Text(XmpPacket(" tiff:Orientation='6'")),
                                                  Filler(1u << 20, ' ')}));
    struct Case {
        const char* why;
        Bytes file;
        bool isTurned;
        bool isExtensionRead;  // the 1 MB that gives the orientation must be read
    } const cases[] = {
        {"JPEG: the main packet turns it, its extension is not read",
         Inserted(jpeg, 2, JpegXmpWithExtension(" tiff:Orientation='6'", "")), true, false},
        {"JPEG: only the extension turns it", Inserted(jpeg, 2, JpegXmpWithExtension("", " tiff:Orientation='6'")),
         true, true},
        {"JPEG: EXIF says upright, the XMP is not read",
         Inserted(jpeg, 2, Joined({exifUpright, JpegXmpWithExtension(" tiff:Orientation='6'", "")})), false, false},
        {"PNG: XMP turns it", Inserted(png, 33, pngXmp), true, true},
        {"PNG: EXIF says upright, the XMP is not read",
         Inserted(png, 33, Joined({PngChunk("eXIf", ExifStructure(false, {{274, 3, 1, 1}})), pngXmp})), false, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("turned");
        WriteBytes(path, c.file);
        FileInfo info{};
        std::uint64_t bytesRead = 0;
        {
            ReadCounter counter;
            ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
            bytesRead = counter.Bytes();
        }
        EXPECT_EQ(c.isTurned ? kHeight : kWidth, info.width);
        EXPECT_EQ(c.isTurned ? kWidth : kHeight, info.height);
        if (c.isExtensionRead)
            EXPECT_GT(bytesRead, 1u << 20);
        else
            EXPECT_LE(bytesRead, kMostBytesRead);
        FileInfo loaded{};
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, &loaded));
        EXPECT_EQ(loaded.width, info.width);
        EXPECT_EQ(loaded.height, info.height);
    }
}

// Bytes where a marker belongs (a comment whose length stops short of its text) are damage
// libjpeg passes over to the next marker: the walk reads through them as libjpeg does, in
// reads that grow, never a read a byte.
TEST(FileInfoHeaders, DamageBeforeTheFrameIsReadThroughInFewReads)
{
    const Bytes comment = JpegSegment(0xFE, {}, Filler(16, 'c'));
    Bytes damaged = Joined({comment, Filler(512u << 10, 'c')});
    const Bytes file = Inserted(SavedPicture(kFormatJpeg), 2, damaged);
    ScratchFolder folder;
    const std::string path = folder.Path("damaged");
    WriteBytes(path, file);
    FileInfo info{};
    ReadCounter counter;
    ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
    EXPECT_EQ(kWidth, info.width);
    EXPECT_EQ(kHeight, info.height);
    EXPECT_GT(counter.Bytes(), 512u << 10);
    EXPECT_LE(counter.Reads(), 32);
}

// Damage among the headers is passed on as it lies, for the codec library to judge: the
// details are refused where the load is, and read where it loads.
TEST(FileInfoHeaders, DamagedHeadersGetTheLoadsVerdict)
{
    const Bytes jpeg = SavedPicture(kFormatJpeg);
    const Bytes png = MakePng(kWidth, kHeight, 8, 2, Bytes(static_cast<std::size_t>(kHeight) * (1 + 3 * kWidth), 0));
    Bytes lyingLength = Inserted(jpeg, 2, JpegSegment(0xFE, {}, Filler(100, 'c')));
    PutNumber(lyingLength, 4, 0xFFFF, 2, true);
    const Bytes gif = GifWith(SavedPicture(kFormatGif), {});
    const std::size_t gifRecords = GifRecordsStart(gif);
    const Bytes gifComment = GifWith(gif, Joined({{0x21, 0xFE}, GifSubBlocks(Filler(100, 'c'))}));
    Bytes gifWithoutColours = gif;
    gifWithoutColours[10] &= 0x7F;
    gifWithoutColours.erase(gifWithoutColours.begin() + 13, gifWithoutColours.begin() + static_cast<std::ptrdiff_t>(gifRecords));
    struct Case {
        const char* why;
        Bytes file;
    } const cases[] = {
        {"PNG: a private chunk before its header", Inserted(png, 8, PngChunk("prVt", Filler(1000, 'p')))},
        {"PNG: a chunk whose length passes PNG's bound", Inserted(png, 33, Joined({BigEndian(0x80000000u, 4), Text("prVt")}))},
        {"PNG: cut inside its header", Bytes(png.begin(), png.begin() + 20)},
        {"JPEG: a comment whose length runs past the file's end", lyingLength},
        {"JPEG: cut inside its frame header", Bytes(jpeg.begin(), jpeg.begin() + 170)},
        {"JPEG: a comment's length of 1, which libjpeg reads past", Inserted(jpeg, 2, {0xFF, 0xFE, 0x00, 0x01})},
        {"JPEG: fill bytes before a marker", Inserted(jpeg, 2, Joined({{0xFF, 0xFF, 0xFF}, JpegSegment(0xFE, {}, Filler(9, 'c'))}))},
        {"GIF: the trailer before its first image", GifWith(gif, {0x3B})},
        {"GIF: a byte that starts no record before its first image", GifWith(gif, {0x00})},
        {"GIF: cut inside a comment", Bytes(gifComment.begin(), gifComment.begin() + static_cast<std::ptrdiff_t>(gifRecords + 50))},
        {"GIF: cut inside its first image's descriptor", Bytes(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(gifRecords + 5))},
        {"GIF: cut inside its screen's colour table", Bytes(gif.begin(), gif.begin() + 400)},
        {"GIF: no colour table for its first image", gifWithoutColours},
        {"GIF: a graphic control extension of no block", GifWith(gif, {0x21, 0xF9, 0})},
        {"GIF: a graphic control extension of a short block", GifWith(gif, {0x21, 0xF9, 2, 1, 0, 0})},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("damaged");
        WriteBytes(path, c.file);
        FileInfo info{};
        const int infoResult = L_FileInfo(path.c_str(), &info, 0, nullptr);
        TestBitmap bitmap;
        const int loadResult = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
        EXPECT_EQ(loadResult == kSuccess, infoResult == kSuccess) << infoResult << " " << loadResult;
    }
}

} // namespace

} // namespace file_info_headers_test
