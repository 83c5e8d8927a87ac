// Shared fixtures of the imaging tests.
#include "ImageFixtures.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace imaging_test {

Colour PhotoLike(int x, int y)
{
    // A fixed hash of the position gives noise that is the same on every run.
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    const int noise = static_cast<int>((hash >> 7) % 9) - 4;
    auto level = [&](int value) { return std::clamp(value + noise, 0, 255); };
    return {level(40 + x * 3), level(200 - y * 2), level((x + y) * 2)};
}

Colour FewColours(int x, int y)
{
    static const Colour kColours[] = {{0, 0, 0}, {255, 255, 255}, {200, 30, 40}, {20, 180, 60}, {250, 220, 10}, {30, 60, 200}};
    return kColours[((x / 3) + (y / 2)) % 6];
}

Colour PixelAt(const imaging::BitmapHandle& bitmap, int x, int y)
{
    const imaging::PixelBuffer rows = imaging::TopDownView(bitmap);
    const std::uint8_t* p = rows.data + y * rows.stride + x * rows.channels;
    if (rows.channels == 1)
        return {p[0], p[0], p[0]};
    return {p[2], p[1], p[0]};
}

double Psnr(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b)
{
    double squares = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Colour ca = PixelAt(a, x, y), cb = PixelAt(b, x, y);
            for (int c = 0; c < 3; ++c)
                squares += (ca[c] - cb[c]) * (ca[c] - cb[c]);
        }
    }
    const double mean = squares / (3.0 * a.width * a.height);
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

int MaxDifference(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b)
{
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
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("imaging_") + test->test_suite_name() + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    m_folder = std::string(base) + name + "_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(m_folder.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    for (const std::string& name : FileNames()) {
        const std::string path = Path(name);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(m_folder.c_str());
}

std::vector<std::string> ScratchFolder::FileNames() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Path("*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

BitmapSnapshot::BitmapSnapshot(const imaging::BitmapHandle& bitmap)
    : record(bitmap), pixels(bitmap.pixels, bitmap.pixels + bitmap.pixelBytes)
{
}

bool BitmapSnapshot::Matches(const imaging::BitmapHandle& bitmap) const
{
    return std::memcmp(&record, &bitmap, sizeof record) == 0 &&
           std::equal(pixels.begin(), pixels.end(), bitmap.pixels);
}

void Put16(Bytes& file, std::size_t at, int value, bool isBigEndian)
{
    file[at + (isBigEndian ? 1 : 0)] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + (isBigEndian ? 0 : 1)] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& file, std::size_t at, std::uint32_t value, bool isBigEndian)
{
    Put16(file, at + (isBigEndian ? 2 : 0), static_cast<int>(value & 0xFFFF), isBigEndian);
    Put16(file, at + (isBigEndian ? 0 : 2), static_cast<int>(value >> 16), isBigEndian);
}

Bytes MakeBmp(int width, int height, int bitsPerPixel, int compression, const std::vector<BgrColour>& palette,
              const Bytes& data, const Bytes& gap, int infoSize)
{
    const std::size_t dataAt = 14 + 40 + gap.size() + 4 * palette.size();
    Bytes file(dataAt, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 10, static_cast<std::uint32_t>(dataAt));
    Put32(file, 14, static_cast<std::uint32_t>(infoSize));
    Put32(file, 18, static_cast<std::uint32_t>(width));
    Put32(file, 22, static_cast<std::uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, bitsPerPixel);
    Put32(file, 30, static_cast<std::uint32_t>(compression));
    Put32(file, 34, static_cast<std::uint32_t>(data.size()));
    Put32(file, 46, static_cast<std::uint32_t>(palette.size()));
    std::copy(gap.begin(), gap.end(), file.begin() + 54);
    for (std::size_t i = 0; i < palette.size(); ++i)
        std::copy(palette[i].begin(), palette[i].end(), file.begin() + 54 + gap.size() + 4 * i);
    file.insert(file.end(), data.begin(), data.end());
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

Bytes MakeStripTiff(std::vector<TiffEntry> entries, const Bytes& strip, bool isTile)
{
    const int offsetTag = isTile ? 324 : 273;
    entries.push_back({offsetTag, 4, 1, 0});
    entries.push_back({isTile ? 325 : 279, 4, 1, static_cast<std::uint32_t>(strip.size())});
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t bitsAt = 8 + 2 + 12 * count + 4, dataAt = bitsAt + 8;
    Bytes tif(dataAt, 0);
    tif[0] = tif[1] = 'I';
    Put16(tif, 2, 42);
    Put32(tif, 4, 8);
    Put16(tif, 8, static_cast<int>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        TiffEntry e = entries[i];
        if (e.tag == offsetTag)
            e.value = dataAt;
        if (e.tag == 258 && e.count > 2) {
            e.value = bitsAt;
            for (std::uint32_t sample = 0; sample < e.count && sample < 4; ++sample)
                Put16(tif, bitsAt + 2 * sample, 8);
        }
        const std::size_t at = 10 + 12 * i;
        Put16(tif, at, e.tag);
        Put16(tif, at + 2, e.type);
        Put32(tif, at + 4, e.count);
        Put32(tif, at + 8, e.value);
    }
    tif.insert(tif.end(), strip.begin(), strip.end());
    return tif;
}

StatusRecorder::StatusRecorder(int cancelAt) : m_cancelAt(cancelAt)
{
    m_previous = L_SetStatusCallBack(&StatusRecorder::Callback, this);
}

StatusRecorder::~StatusRecorder() { L_SetStatusCallBack(m_previous, nullptr); }

int StatusRecorder::Callback(int percent, void* userData)
{
    auto* self = static_cast<StatusRecorder*>(userData);
    self->m_reports.push_back(percent);
    return (self->m_cancelAt >= 0 && percent >= self->m_cancelAt) ? 0 : 1;
}

int MemorySink::Write(const std::uint8_t* data, std::size_t size)
{
    const bool isFailing = m_failingWrite >= 0 && m_attempts >= m_failingWrite;
    ++m_attempts;
    if (isFailing)
        return imaging::kErrorFileWrite;
    m_writeSizes.push_back(size);
    m_bytes.insert(m_bytes.end(), data, data + size);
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
    if (reports.empty() || reports.front() != 0)
        return ::testing::AssertionFailure() << "does not start at 0: " << show();
    if (reports.back() != 100 || std::count(reports.begin(), reports.end(), 100) != 1)
        return ::testing::AssertionFailure() << "does not end in exactly one 100: " << show();
    for (std::size_t i = 1; i < reports.size(); ++i) {
        if (reports[i] <= reports[i - 1])
            return ::testing::AssertionFailure() << "does not rise: " << show();
    }
    return ::testing::AssertionSuccess();
}

void AddPngChunk(Bytes& file, const char* type, const Bytes& data)
{
    Bytes chunk(4, 0);
    Put32(chunk, 0, static_cast<std::uint32_t>(data.size()), true);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    chunk.resize(chunk.size() + 4);
    Put32(chunk, chunk.size() - 4, crc, true);
    file.insert(file.end(), chunk.begin(), chunk.end());
}

Bytes Deflated(const Bytes& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes packed(size);
    EXPECT_EQ(Z_OK, compress(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())));
    packed.resize(size);
    return packed;
}

Bytes DeflatedZeros(std::uint64_t count)
{
    z_stream stream{};
    EXPECT_EQ(Z_OK, deflateInit(&stream, Z_BEST_SPEED));
    const Bytes zeros(1 << 16, 0);
    Bytes packed;
    Bytes piece(1 << 16);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const std::uint64_t fed = std::min<std::uint64_t>(count, zeros.size());
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(fed);
        count -= fed;
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            status = deflate(&stream, count == 0 ? Z_FINISH : Z_NO_FLUSH);
            packed.insert(packed.end(), piece.data(), piece.data() + (piece.size() - stream.avail_out));
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    }
    deflateEnd(&stream);
    return packed;
}

Bytes MakePng(int width, int height, int bitDepth, int colourType, const Bytes& scanlines,
              const std::vector<RgbColour>& palette, bool isInterlaced)
{
    return MakePngOfData(width, height, bitDepth, colourType, Deflated(scanlines), palette, isInterlaced);
}

Bytes MakePngOfData(int width, int height, int bitDepth, int colourType, const Bytes& imageData,
                    const std::vector<RgbColour>& palette, bool isInterlaced)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header(13, 0);
    Put32(header, 0, static_cast<std::uint32_t>(width), true);
    Put32(header, 4, static_cast<std::uint32_t>(height), true);
    header[8] = static_cast<std::uint8_t>(bitDepth);
    header[9] = static_cast<std::uint8_t>(colourType);
    header[12] = isInterlaced ? 1 : 0;
    AddPngChunk(png, "IHDR", header);
    if (!palette.empty()) {
        Bytes entries;
        for (const RgbColour& colour : palette)
            entries.insert(entries.end(), colour.begin(), colour.end());
        AddPngChunk(png, "PLTE", entries);
    }
    AddPngChunk(png, "IDAT", imageData);
    AddPngChunk(png, "IEND", {});
    return png;
}

Bytes FlatLzw(std::uint64_t pixels)
{
    // Codes of 9 to 12 bits, least significant bit first. Index 0 repeated: each code stands
    // for the longest run the table holds, one longer than the code before, until the table
    // is full; giflib's encoder widens the codes once the next entry would not fit.
    constexpr int kClear = 256, kEnd = 257;
    Bytes data;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int width = 9;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.push_back(static_cast<std::uint8_t>(bits));
    };
    put(kClear);
    int next = kEnd + 1;
    std::uint64_t longest = 1;
    while (pixels > 0) {
        const std::uint64_t run = std::min(longest, pixels);
        put(run == 1 ? 0 : static_cast<int>(kEnd - 1 + run));
        pixels -= run;
        if (next >= 1 << width && width < 12)
            ++width;
        if (next < 4096) {
            ++next;
            ++longest;
        }
    }
    put(kEnd);
    if (bitCount > 0)
        data.push_back(static_cast<std::uint8_t>(bits));
    return data;
}

Bytes MakeGif(int width, int height, bool isInterlaced, const std::vector<RgbColour>& palette, const Bytes& lzw,
              int codeSize)
{
    int tableBits = 1;
    while ((1u << tableBits) < palette.size())
        ++tableBits;
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, static_cast<std::uint8_t>(0x80 | (tableBits - 1)), 0, 0};
    Put16(gif, 6, width);
    Put16(gif, 8, height);
    for (std::size_t i = 0; i < (1u << tableBits); ++i) {
        const RgbColour colour = i < palette.size() ? palette[i] : RgbColour{0, 0, 0};
        gif.insert(gif.end(), colour.begin(), colour.end());
    }
    const std::size_t descriptor = gif.size();
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(isInterlaced ? 0x40 : 0),
                           static_cast<std::uint8_t>(codeSize)});
    Put16(gif, descriptor + 5, width);
    Put16(gif, descriptor + 7, height);
    for (std::size_t at = 0; at < lzw.size(); at += 255) {
        const std::size_t block = std::min<std::size_t>(255, lzw.size() - at);
        gif.push_back(static_cast<std::uint8_t>(block));
        gif.insert(gif.end(), lzw.begin() + static_cast<std::ptrdiff_t>(at), lzw.begin() + static_cast<std::ptrdiff_t>(at + block));
    }
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

const Bytes kExifHeader{'E', 'x', 'i', 'f', 0, 0};

void PutNumber(Bytes& bytes, std::size_t at, std::uint32_t value, int size, bool isBigEndian)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> 8 * (isBigEndian ? size - 1 - i : i));
}

Bytes ExifDirectory(bool isBigEndian, const std::vector<ExifEntry>& entries, std::uint32_t next)
{
    Bytes directory(2 + 12 * entries.size() + 4, 0);
    PutNumber(directory, 0, static_cast<std::uint32_t>(entries.size()), 2, isBigEndian);
    std::size_t at = 2;
    for (const ExifEntry& e : entries) {
        PutNumber(directory, at, static_cast<std::uint32_t>(e.tag), 2, isBigEndian);
        PutNumber(directory, at + 2, static_cast<std::uint32_t>(e.type), 2, isBigEndian);
        PutNumber(directory, at + 4, e.count, 4, isBigEndian);
        PutNumber(directory, at + 8, e.value, e.type == 3 && e.count == 1 ? 2 : 4, isBigEndian);
        at += 12;
    }
    PutNumber(directory, at, next, 4, isBigEndian);
    return directory;
}

Bytes ExifStructure(bool isBigEndian, const std::vector<ExifEntry>& entries, std::uint32_t next, const Bytes& after)
{
    Bytes tiff(8, 0);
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
    const std::uint32_t valuesAt = ExifAfterDirectoryAt(2 + more.size());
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
    const std::size_t length = 2 + header.size() + body.size();
    Bytes segment{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), header.begin(), header.end());
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

std::vector<JpegSegmentBytes> SegmentsOfJpeg(const Bytes& file)
{
    std::vector<JpegSegmentBytes> segments;
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        const std::size_t length = static_cast<std::size_t>(file[at + 2] << 8 | file[at + 3]);
        if (length < 2 || at + 2 + length > file.size())
            break;
        segments.push_back({file[at + 1], Bytes(file.begin() + at + 4, file.begin() + at + 2 + length)});
        at += 2 + length;
    }
    return segments;
}

} // namespace imaging_test
