// Shared fixtures of the imaging tests.
#include "ImageFixtures.h"
#include "probe/PixelDigest.h"

#include "framework/probe_output_test_support.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace imaging_test {

Colour PhotoLike(int x, int y)
{
    // A fixed hash of the position gives noise that is the same on every run.
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    // (hash >> 7) % 9 falls in 0..8, so the noise added to every channel of a pixel runs from -4
    // to 4.
    const int noise = static_cast<int>((hash >> 7) % 9) - 4;
    // The clamp keeps each channel a byte once the gradients leave 0..255: red passes 255 from x =
    // 72 (40 + 3 * 72 = 256) and green falls below 0 from y = 101. For example, at (10, 20) the
    // levels before noise are 70, 160 and 60.
    auto level = [&](int value) { return std::clamp(value + noise, 0, 255); };
    return {level(40 + x * 3), level(200 - y * 2), level((x + y) * 2)};
}

std::vector<RgbColour> RgbPalette(int count, const std::function<Colour(int)>& colourAt)
{
    std::vector<RgbColour> palette;
    for (int i = 0; i < count; ++i) {
        const Colour c = colourAt(i);
        // Each int channel is narrowed by static_cast, so colourAt must give values in 0..255 for
        // the palette to hold them unchanged.
        palette.push_back({static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
    }
    return palette;
}

Colour FewColours(int x, int y)
{
    static const Colour kColours[] = {{0, 0, 0}, {255, 255, 255}, {200, 30, 40}, {20, 180, 60}, {250, 220, 10}, {30, 60, 200}};
    // For non-negative coordinates, the set is walked in blocks 3 pixels wide and 2 high that step
    // along both axes. For example, (7, 5) gives 2 + 2 = 4, the yellow entry.
    return kColours[((x / 3) + (y / 2)) % 6];
}

Colour NoiseAt(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // After the shift-multiply-shift mixing, the low three bytes of h give red, green and blue in
    // that order.
    return {static_cast<int>(h & 255), static_cast<int>(h >> 8 & 255), static_cast<int>(h >> 16 & 255)};
}

Colour PixelAt(const imaging::BitmapHandle& bitmap, int x, int y)
{
    const imaging::PixelBuffer rows = imaging::TopDownView(bitmap);
    // TopDownView puts row 0 at the top whatever the bitmap's view perspective, so y counts from
    // the top here.
    const std::uint8_t* p = rows.data + y * rows.stride + x * rows.channels;
    if (rows.channels == 1)
        return {p[0], p[0], p[0]};
    // Colour pixels are stored blue, green, red, so the bytes are read in reverse to give red,
    // green, blue.
    return {p[2], p[1], p[0]};
}

double Psnr(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b)
{
    double squares = 0;
    // Both loops run over a's size, so b must be at least as wide and as high as a.
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Colour ca = PixelAt(a, x, y), cb = PixelAt(b, x, y);
            for (int c = 0; c < 3; ++c)
                squares += (ca[c] - cb[c]) * (ca[c] - cb[c]);
        }
    }
    const double mean = squares / (3.0 * a.width * a.height);
    // Identical bitmaps give a mean of 0, whose logarithm has no value, so they score a fixed 99.
    // For example, every channel off by 1 gives a mean of 1 and 10 * log10(65025) ≈ 48.1.
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

int MaxDifference(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b)
{
    // Like Psnr, this walks a's size, so b must be at least as large.
    int largest = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Colour ca = PixelAt(a, x, y), cb = PixelAt(b, x, y);
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(ca[c] - cb[c]));
        }
    }
    return largest;
}

ScratchFolder::ScratchFolder()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // This works only while a test runs, because current_test_info gives the running test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("imaging_") + test->test_suite_name() + "_" + test->name();
    // Parameterised test names hold '/', which would otherwise be read as a folder separator in
    // the path.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps the folders of test runs that execute at the same time apart.
    m_folder = std::string(base) + name + "_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(m_folder.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    for (const std::string& name : FileNames()) {
        const std::string path = Path(name);
        // Read-only attributes are cleared first, because DeleteFileA does not remove read-only
        // files. Only files directly in the folder are deleted.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(m_folder.c_str());
}

std::vector<std::string> ScratchFolder::FileNames() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // If the folder does not exist, the search fails and the list comes back empty.
    HANDLE search = FindFirstFileA(Path("*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Skipping directories also drops the "." and ".." entries the search returns.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool RunLoadProbe(const std::string& arguments, ProbeFigures& figures)
{
    std::string output;
    if (!test_support::RunProbe("load_probe.exe", arguments, output)) {
        // ADD_FAILURE is not fatal, so the caller sees false and goes on.
        ADD_FAILURE() << "load_probe.exe did not start: error " << GetLastError();
        return false;
    }
    // The probe must print four whitespace-separated numbers: result, milliseconds, working-set
    // bytes and committed bytes. Anything shorter leaves isRead false.
    const bool isRead = std::sscanf(output.c_str(), "%d %lld %zu %zu", &figures.result, &figures.ms,
                                    &figures.workingSetBytes, &figures.committedBytes) == 4;
    EXPECT_TRUE(isRead) << "load_probe.exe " << arguments << " printed: " << output;
    return isRead;
}

// The quotes keep a path with spaces together as one argument.
bool ProbeLoad(const std::string& path, ProbeFigures& figures) { return RunLoadProbe("\"" + path + "\"", figures); }

// A peak held for less than a sample escaped the samples taken beside the load in this
// process (a 1.2 GB bitmap held for some milliseconds passed 4 times in 20); the probe's
// process records its own peak, and starts each load afresh.
int LoadMeasuringGrowth(const std::string& path, TestBitmap& bitmap, std::size_t& grownBytes)
{
    const int result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    ProbeFigures figures;
    // The same file is loaded a second time in the probe's process only to measure memory; the
    // bitmap comes from the load above.
    const bool isProbed = RunLoadProbe("--load \"" + path + "\"", figures);
    EXPECT_TRUE(isProbed) << "the load probe did not run";
    EXPECT_EQ(result, figures.result) << "the probe's load answered otherwise";
    // When the probe did not run, SIZE_MAX is reported, so any check that the growth stayed under
    // a limit fails as well.
    grownBytes = isProbed ? figures.PeakBytes() : SIZE_MAX;
    return result;
}

int LoadBytesMeasuringGrowth(const ScratchFolder& folder, const std::string& name, const Bytes& file,
                             std::size_t& grownBytes)
{
    const std::string path = folder.Path(name);
    WriteBytes(path, file);
    TestBitmap bitmap;
    const int result = LoadMeasuringGrowth(path, bitmap, grownBytes);
    // Success must come with pixels and failure must leave none. The file's name labels any
    // mismatch.
    EXPECT_EQ(result == imaging::kSuccess, bitmap.handle.pixels != nullptr) << name;
    return result;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // trunc replaces anything a file of that name already held.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder's path counts as existing too.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

BitmapSnapshot::BitmapSnapshot(const imaging::BitmapHandle& bitmap)
    : record(bitmap), pixels(bitmap.pixels, bitmap.pixels + bitmap.pixelBytes)
{
}

bool BitmapSnapshot::Matches(const imaging::BitmapHandle& bitmap) const
{
    // memcmp compares the raw record, including the pixels pointer. A bitmap whose pixels were
    // moved to another buffer therefore fails even with equal content. std::equal reads
    // pixels.size() bytes from bitmap.pixels.
    return std::memcmp(&record, &bitmap, sizeof record) == 0 &&
           std::equal(pixels.begin(), pixels.end(), bitmap.pixels);
}

Bytes MakeBmp(int width, int height, int bitsPerPixel, int compression, const std::vector<BgrColour>& palette,
              const Bytes& data, const Bytes& gap, int infoSize)
{
    // The 40-byte information header is always laid out, with gap after it. For example, an 8-bit
    // file of 256 entries and no gap puts its data at 14 + 40 + 1024 = 1078.
    const std::size_t dataAt = 14 + 40 + gap.size() + 4 * palette.size();
    Bytes file(dataAt, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 10, static_cast<std::uint32_t>(dataAt));
    Put32(file, 14, static_cast<std::uint32_t>(infoSize));
    Put32(file, 18, static_cast<std::uint32_t>(width));
    // A negative height is stored as its two's-complement bit pattern, which a reader takes as a
    // top-down file.
    Put32(file, 22, static_cast<std::uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, bitsPerPixel);
    Put32(file, 30, static_cast<std::uint32_t>(compression));
    Put32(file, 34, static_cast<std::uint32_t>(data.size()));
    // The colours-used field is the palette's length. The resolution and important-colour fields
    // stay 0.
    Put32(file, 46, static_cast<std::uint32_t>(palette.size()));
    std::copy(gap.begin(), gap.end(), file.begin() + 54);
    for (std::size_t i = 0; i < palette.size(); ++i)
        std::copy(palette[i].begin(), palette[i].end(), file.begin() + 54 + gap.size() + 4 * i);
    file.insert(file.end(), data.begin(), data.end());
    // The file size can only be written once the data has been appended.
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

StatusRecorder::StatusRecorder(int cancelAt) : m_cancelAt(cancelAt)
{
    // The previous callback is kept so that the destructor can put it back. The destructor gives
    // it no user data.
    m_previous = L_SetStatusCallBack(&StatusRecorder::Callback, this);
}

StatusRecorder::~StatusRecorder() { L_SetStatusCallBack(m_previous, nullptr); }

int StatusRecorder::Callback(int percent, void* userData)
{
    auto* self = static_cast<StatusRecorder*>(userData);
    self->m_reports.push_back(percent);
    // Every report is recorded, even the one that cancels. For example, with cancelAt 50, reports
    // 0 and 25 answer 1 and reports 50 and later answer 0; with -1, no report ever cancels.
    return (self->m_cancelAt >= 0 && percent >= self->m_cancelAt) ? 0 : 1;
}

int MemorySink::Write(const std::uint8_t* data, std::size_t size)
{
    // The failure is decided before the count rises, so with failingWrite 2, attempts 0 and 1
    // succeed and every later one fails. Failed writes still count as attempts.
    const bool isFailing = m_failingWrite >= 0 && m_attempts >= m_failingWrite;
    ++m_attempts;
    if (isFailing)
        return imaging::kErrorFileWrite;
    // Only writes that succeed leave a size and bytes behind.
    m_writeSizes.push_back(size);
    m_bytes.insert(m_bytes.end(), data, data + size);
    return imaging::kSuccess;
}

int MemorySink::Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size)
{
    const bool isFailing = m_failingWrite >= 0 && m_attempts >= m_failingWrite;
    ++m_attempts;
    // Rewrites share the attempt counter with writes. A rewrite may only overwrite bytes already
    // written; it never grows the output, and a range past the end fails.
    if (isFailing || offset > m_bytes.size() || size > m_bytes.size() - offset)
        return imaging::kErrorFileWrite;
    std::copy(data, data + size, m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return imaging::kSuccess;
}

::testing::AssertionResult IsCompleteProgress(const std::vector<int>& reports)
{
    auto show = [&] {
        std::string text;
        for (int r : reports)
            text += std::to_string(r) + " ";
        return text;
    };
    // For example, "0 50 100" passes, "0 100 100" fails for its second 100, and "0 60 40 100"
    // fails for falling.
    if (reports.empty() || reports.front() != 0)
        return ::testing::AssertionFailure() << "does not start at 0: " << show();
    if (reports.back() != 100 || std::count(reports.begin(), reports.end(), 100) != 1)
        return ::testing::AssertionFailure() << "does not end in exactly one 100: " << show();
    for (std::size_t i = 1; i < reports.size(); ++i) {
        if (reports[i] < reports[i - 1])
            return ::testing::AssertionFailure() << "falls: " << show();
    }
    return ::testing::AssertionSuccess();
}

Bytes Deflated(const Bytes& bytes)
{
    // compressBound gives zlib's worst case, so one compress call fits. The buffer is then cut to
    // the size actually used.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes packed(size);
    EXPECT_EQ(Z_OK, compress(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())));
    packed.resize(size);
    return packed;
}

Bytes DeflatedZeros(std::uint64_t count)
{
    // The lambda captures nothing, so it converts to the plain function pointer that DeflatedBytes
    // takes.
    Bytes packed = DeflatedBytes(count, [](std::uint64_t) { return std::uint8_t{0}; });
    EXPECT_FALSE(packed.empty()) << "zlib did not start";
    return packed;
}

Bytes MakePng(int width, int height, int bitDepth, int colourType, const Bytes& scanlines,
              const std::vector<RgbColour>& palette, bool isInterlaced)
{
    // The scanlines are compressed here; the header, the optional PLTE chunk and the rest of the
    // file come from MakePngOfData.
    return MakePngOfData(width, height, bitDepth, colourType, Deflated(scanlines), palette, isInterlaced);
}

std::uint64_t DigestOfColours(int width, int height, const std::function<Colour(int, int)>& colourAt)
{
    probe::PixelDigest digest;
    // Pixels are fed row by row from the top, left to right. Each channel is narrowed to a byte.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    return digest.Value();
}

Bytes PixelScanlines(int width, int height, bool isInterlaced, const std::function<Bytes(int, int)>& pixelAt)
{
    struct Pass { int x, y, xStep, yStep; };
    // Each pass is given as its start x and y, then its step in x and y: Adam7's seven passes, or
    // one pass of every pixel.
    const std::vector<Pass> passes = isInterlaced
        ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
        : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes rows;
    for (const Pass& p : passes) {
        // A pass is dropped when its first pixel lies outside the image. For example, 3 x 3 keeps
        // passes 1, 4, 5, 6 and 7, holding 1, 1, 2, 2 and 3 pixels, 9 in all.
        if (p.x >= width || p.y >= height)
            continue;
        for (int y = p.y; y < height; y += p.yStep) {
            // Each row begins with filter type 0, so the bytes that follow are the samples
            // unchanged.
            rows.push_back(0);
            for (int x = p.x; x < width; x += p.xStep) {
                const Bytes pixel = pixelAt(x, y);
                rows.insert(rows.end(), pixel.begin(), pixel.end());
            }
        }
    }
    return rows;
}

Bytes RgbScanlines(int width, int height, bool isInterlaced, const std::function<Colour(int, int)>& colourAt)
{
    return PixelScanlines(width, height, isInterlaced, [&](int x, int y) {
        const Colour c = colourAt(x, y);
        // Three bytes per pixel in red, green, blue order, as an 8-bit truecolour PNG holds them.
        return Bytes{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])};
    });
}

const Bytes kExifHeader{'E', 'x', 'i', 'f', 0, 0};

void PutNumber(Bytes& bytes, std::size_t at, std::uint32_t value, int size, bool isBigEndian)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> 8 * (isBigEndian ? size - 1 - i : i));
}

Bytes ExifDirectory(bool isBigEndian, const std::vector<ExifEntry>& entries, std::uint32_t next)
{
    // The directory is a 2-byte count, 12 bytes per entry, then the 4-byte next offset; two
    // entries give 30 bytes.
    Bytes directory(2 + 12 * entries.size() + 4, 0);
    PutNumber(directory, 0, static_cast<std::uint32_t>(entries.size()), 2, isBigEndian);
    std::size_t at = 2;
    for (const ExifEntry& e : entries) {
        PutNumber(directory, at, static_cast<std::uint32_t>(e.tag), 2, isBigEndian);
        PutNumber(directory, at + 2, static_cast<std::uint32_t>(e.type), 2, isBigEndian);
        PutNumber(directory, at + 4, e.count, 4, isBigEndian);
        // A SHORT of count 1 is written in 2 bytes, so its value sits in the field's first two
        // bytes in either byte order. Every other value fills all 4 bytes.
        PutNumber(directory, at + 8, e.value, e.type == 3 && e.count == 1 ? 2 : 4, isBigEndian);
        at += 12;
    }
    PutNumber(directory, at, next, 4, isBigEndian);
    return directory;
}

Bytes ExifStructure(bool isBigEndian, const std::vector<ExifEntry>& entries, std::uint32_t next, const Bytes& after)
{
    Bytes tiff(8, 0);
    // The header is "II" or "MM", 42, then the first directory's offset 8. Offsets in the entries
    // count from the start of this structure.
    tiff[0] = tiff[1] = isBigEndian ? 'M' : 'I';
    PutNumber(tiff, 2, 42, 2, isBigEndian);
    PutNumber(tiff, 4, 8, 4, isBigEndian);
    const Bytes directory = ExifDirectory(isBigEndian, entries, next);
    tiff.insert(tiff.end(), directory.begin(), directory.end());
    tiff.insert(tiff.end(), after.begin(), after.end());
    return tiff;
}

Bytes ExifWithResolution(bool isBigEndian, std::uint32_t xOver, std::uint32_t xUnder, std::uint32_t yOver,
                         std::uint32_t yUnder, const std::vector<ExifEntry>& more)
{
    // The values follow a directory of the two resolution entries plus more. For example, with no
    // more entries, X's fraction starts at 8 + 2 + 24 + 4 = 38 and Y's at 46.
    const std::uint32_t valuesAt = ExifAfterDirectoryAt(2 + more.size());
    // Type 5 is a fraction of two 4-byte numbers, so each entry of count 1 points to 8 bytes of
    // values.
    std::vector<ExifEntry> entries = {{0x011A, 5, 1, valuesAt}, {0x011B, 5, 1, valuesAt + 8}};
    entries.insert(entries.end(), more.begin(), more.end());
    Bytes values(16, 0);
    PutNumber(values, 0, xOver, 4, isBigEndian);
    PutNumber(values, 4, xUnder, 4, isBigEndian);
    PutNumber(values, 8, yOver, 4, isBigEndian);
    PutNumber(values, 12, yUnder, 4, isBigEndian);
    return ExifStructure(isBigEndian, entries, 0, values);
}

Bytes JpegSegment(std::uint8_t marker, const Bytes& header, const Bytes& body)
{
    // The length counts its own two bytes, the header and the body, but not the marker.
    const std::size_t length = 2 + header.size() + body.size();
    Bytes segment{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), header.begin(), header.end());
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

std::vector<JpegSegmentBytes> SegmentsOfJpeg(const Bytes& file)
{
    std::vector<JpegSegmentBytes> segments;
    // The walk starts past the 2-byte start marker. It stops at the first scan (0xDA), at a byte
    // other than 0xFF, at a length under 2, or at a segment running past the file's end.
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        const std::size_t length = static_cast<std::size_t>(file[at + 2] << 8 | file[at + 3]);
        if (length < 2 || at + 2 + length > file.size())
            break;
        // For example, FF E0 00 10 gives 14 bytes of segment data, and the walk moves on 18 bytes.
        segments.push_back({file[at + 1], Bytes(file.begin() + at + 4, file.begin() + at + 2 + length)});
        at += 2 + length;
    }
    return segments;
}

Bytes WithSegmentsAfterStart(Bytes jpeg, const std::vector<JpegSegmentBytes>& segments)
{
    Bytes inserted;
    for (const JpegSegmentBytes& s : segments) {
        const Bytes segment = JpegSegment(s.marker, {}, s.bytes);
        inserted.insert(inserted.end(), segment.begin(), segment.end());
    }
    // The segments go before all the file's existing ones. The jpeg must hold at least its 2-byte
    // start marker.
    jpeg.insert(jpeg.begin() + 2, inserted.begin(), inserted.end());
    return jpeg;
}

} // namespace imaging_test
