// Shared fixtures of the imaging tests: bitmaps built in code, a scratch folder per test,
// file bytes, and image comparison.
#pragma once

#include "CommittedMemory.h"
#include "ImageFileBytes.h"
#include "imaging/BitmapStorage.h"
#include "imaging/Codecs.h"
#include "imaging/ImagingApi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imaging_test {

using Colour = std::array<int, 3>;  // red, green, blue

// A library bitmap freed at the end of the test.
struct TestBitmap {
    imaging::BitmapHandle handle{};
    TestBitmap() = default;
    TestBitmap(const TestBitmap&) = delete;
    TestBitmap& operator=(const TestBitmap&) = delete;
    ~TestBitmap() { L_FreeBitmap(&handle); }
};

// width x height of `bitsPerPixel` (8 or 24) filled by colourAt(x, y) in image order.
template <typename ColourAt>
void MakeBitmap(TestBitmap& bitmap, int width, int height, int bitsPerPixel, ColourAt colourAt,
                int viewPerspective = imaging::kViewTopDown, int resolution = 300)
{
    imaging::OwnedBitmap built;
    ASSERT_EQ(imaging::kSuccess, built.Allocate(width, height, bitsPerPixel, viewPerspective));
    built.get().xResolution = built.get().yResolution = resolution;
    const imaging::PixelBuffer rows = imaging::TopDownView(built.get());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            std::uint8_t* p = rows.data + y * rows.stride + x * rows.channels;
            if (rows.channels == 1) {
                p[0] = static_cast<std::uint8_t>(c[0]);
            } else {
                p[0] = static_cast<std::uint8_t>(c[2]);
                p[1] = static_cast<std::uint8_t>(c[1]);
                p[2] = static_cast<std::uint8_t>(c[0]);
            }
        }
    }
    L_FreeBitmap(&bitmap.handle);
    bitmap.handle = built.Release();
}

// Smooth gradients with a little fixed-seed noise: detail for the lossy codec, and more
// than 256 colours.
Colour PhotoLike(int x, int y);
// At most 6 colours: blocks of a fixed set.
Colour FewColours(int x, int y);
// Fixed-seed noise over each channel's whole range: every pixel differs from its neighbours.
Colour NoiseAt(int x, int y);

// The first `count` colours of colourAt(index), as a file's palette holds them.
std::vector<RgbColour> RgbPalette(int count, const std::function<Colour(int)>& colourAt);

// The digest the picture probe prints of a loaded bitmap (probe/PixelDigest.h), of a width x
// height picture of colourAt(x, y).
std::uint64_t DigestOfColours(int width, int height, const std::function<Colour(int, int)>& colourAt);

// The colour at (x, y) in image order, whatever the stored order; grey gives three equal levels.
Colour PixelAt(const imaging::BitmapHandle& bitmap, int x, int y);

// Peak signal-to-noise ratio over all channels of two bitmaps of the same size.
double Psnr(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b);
// Largest difference of any channel of any pixel.
int MaxDifference(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b);

// A copy of a bitmap's record and pixels, to show that a call changed nothing.
struct BitmapSnapshot {
    explicit BitmapSnapshot(const imaging::BitmapHandle& bitmap);
    bool Matches(const imaging::BitmapHandle& bitmap) const;

    imaging::BitmapHandle record;
    Bytes pixels;
};

// A folder of its own for each test, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return m_folder + "\\" + name; }
    // The names of the files in the folder now.
    std::vector<std::string> FileNames() const;

private:
    std::string m_folder;
};

// What loading a file cost, measured by the load probe in a process of its own.
struct ProbeFigures {
    int result = 0;
    long long ms = 0;
    std::size_t workingSetBytes = 0;  // the peak the system records, above the process's start
    std::size_t committedBytes = 0;   // the peak of what the process's own calls committed, counted
    // The larger: the peak working set misses nothing touched, and committed memory that
    // is never touched shows only in the count.
    std::size_t PeakBytes() const { return workingSetBytes > committedBytes ? workingSetBytes : committedBytes; }
};

// Runs load_probe.exe (built beside this program) with `arguments`; false when it could not run.
bool RunLoadProbe(const std::string& arguments, ProbeFigures& figures);
// The information and the load of `path` as a click in the Files list makes them.
bool ProbeLoad(const std::string& path, ProbeFigures& figures);

// Loads the file at `path` into `bitmap`; `grownBytes` gets the peak memory the same load
// costs in the load probe's process, above that process's start (ProbeFigures::PeakBytes).
int LoadMeasuringGrowth(const std::string& path, TestBitmap& bitmap, std::size_t& grownBytes);
// Writes `file` as `name` in the folder and loads it the same way; the bitmap must hold
// pixels exactly when the load answers success.
int LoadBytesMeasuringGrowth(const ScratchFolder& folder, const std::string& name, const Bytes& file,
                             std::size_t& grownBytes);

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);

// A BMP as other programs write them: the 14-byte file header, an information header of
// `infoSize` bytes (40, or a larger one whose bytes past 40 are `gap`; after a 40-byte one
// `gap` holds the mask words), the palette of blue, green, red entries, then `data`.
// A negative height is a top-down file.
using BgrColour = std::array<std::uint8_t, 3>;
Bytes MakeBmp(int width, int height, int bitsPerPixel, int compression, const std::vector<BgrColour>& palette,
              const Bytes& data, const Bytes& gap = {}, int infoSize = 40);

// The bytes as one zlib stream (PNG image data, Deflate TIFF strips).
Bytes Deflated(const Bytes& bytes);

// A PNG of `width` x `height` whose image data is `scanlines` (each row a filter byte, then
// its samples at `bitDepth` in the colour type's order; an interlaced file's rows pass by
// pass), compressed as one zlib stream, with a PLTE chunk when `palette` (red, green, blue
// entries) is given.
Bytes MakePng(int width, int height, int bitDepth, int colourType, const Bytes& scanlines,
              const std::vector<RgbColour>& palette = {}, bool isInterlaced = false);
// Filtered rows (filter 0) of the bytes `pixelAt` gives each pixel, in the order a PNG holds
// them: top to bottom, or pass by pass (Adam7), each pass of no pixels left out as libpng
// leaves it.
Bytes PixelScanlines(int width, int height, bool isInterlaced, const std::function<Bytes(int, int)>& pixelAt);
// The same of RGB pixels, `colourAt`'s.
Bytes RgbScanlines(int width, int height, bool isInterlaced, const std::function<Colour(int, int)>& colourAt);
// A zlib stream of `count` zero bytes, made a piece at a time: filtered rows of black, or of
// palette index 0, of any size.
Bytes DeflatedZeros(std::uint64_t count);

// EXIF's TIFF structure, made entry by entry: entries of a type (3 SHORT, 4 LONG, ...)
// and a count, whose value is the value itself (a SHORT of count 1 fills the first two
// bytes of the field) or an offset.
struct ExifEntry {
    int tag;
    int type;
    std::uint32_t count;
    std::uint32_t value;
};

// "Exif" and two zero bytes: what an APP1 segment begins with when EXIF follows.
extern const Bytes kExifHeader;

// Numbers written into bytes at `at` in either byte order.
void PutNumber(Bytes& bytes, std::size_t at, std::uint32_t value, int size, bool isBigEndian);

// A directory alone: the entry count, the entries and the next directory's offset.
Bytes ExifDirectory(bool isBigEndian, const std::vector<ExifEntry>& entries, std::uint32_t next = 0);

// The TIFF structure: the header, the first directory at offset 8 with `entries` and the
// next directory's offset `next`, then `after` (more directories, values kept apart),
// which starts at ExifAfterDirectoryAt(entries.size()).
Bytes ExifStructure(bool isBigEndian, const std::vector<ExifEntry>& entries, std::uint32_t next = 0,
                    const Bytes& after = {});
constexpr std::uint32_t ExifAfterDirectoryAt(std::size_t entryCount)
{
    return static_cast<std::uint32_t>(8 + 2 + 12 * entryCount + 4);
}

// The TIFF structure whose first directory gives XResolution and YResolution as fractions
// (over / under, kept after the directory), then the `more` entries (a unit, an orientation).
Bytes ExifWithResolution(bool isBigEndian, std::uint32_t xOver, std::uint32_t xUnder, std::uint32_t yOver,
                         std::uint32_t yUnder, const std::vector<ExifEntry>& more = {});

// A JPEG marker segment: 0xFF, the marker, the big-endian length, then `header` and `body`.
Bytes JpegSegment(std::uint8_t marker, const Bytes& header, const Bytes& body);

// A JPEG's marker segments up to its first scan, each as marker and the bytes after its
// length field: a walk of the test's own, so the library's is not checked against itself.
struct JpegSegmentBytes {
    std::uint8_t marker;
    Bytes bytes;
    bool operator==(const JpegSegmentBytes& other) const { return marker == other.marker && bytes == other.bytes; }
};
std::vector<JpegSegmentBytes> SegmentsOfJpeg(const Bytes& file);
// The JPEG with the segments right after its start marker.
Bytes WithSegmentsAfterStart(Bytes jpeg, const std::vector<JpegSegmentBytes>& segments);

// Records every status report; answers 0 from the report `cancelAt` on (never with -1).
class StatusRecorder {
public:
    explicit StatusRecorder(int cancelAt = -1);
    ~StatusRecorder();
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;
    const std::vector<int>& Reports() const { return m_reports; }
    void Clear() { m_reports.clear(); }

private:
    static int Callback(int percent, void* userData);
    std::vector<int> m_reports;
    int m_cancelAt;
    imaging::StatusCallback m_previous;
};

// An encoder's output kept in memory with the size of each write; every write from the
// `failingWrite`-th on (counting from 0) fails as a full disk does, rewrites included.
class MemorySink final : public imaging::ByteSink {
public:
    explicit MemorySink(int failingWrite = -1) : m_failingWrite(failingWrite) {}
    int Write(const std::uint8_t* data, std::size_t size) override;
    int Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override;
    const Bytes& Written() const { return m_bytes; }
    // The sizes of the writes that succeeded.
    const std::vector<std::size_t>& WriteSizes() const { return m_writeSizes; }
    int Attempts() const { return m_attempts; }

private:
    int m_failingWrite;
    int m_attempts = 0;
    Bytes m_bytes;
    std::vector<std::size_t> m_writeSizes;
};

// Whether reports go from 0 without falling and end in exactly one 100.
::testing::AssertionResult IsCompleteProgress(const std::vector<int>& reports);

} // namespace imaging_test
