// A TIFF's strip and tile byte counts against what the file holds, in every coding the library
// reads, in strips and in tiles: a count damaged high (to just past the file's end, a bit of
// its upper half flipped, 2^31 - 1) is refused before anything is allocated or read by it,
// and before any row is decoded; the same files with their counts as written load with
// their exact pixels.
#include "ImageFixtures.h"
#include "LibtiffDigest.h"
#include "imaging/TiffJpegStrips.h"
#include "imaging/TiffStream.h"
#include "probe/PixelDigest.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace tiff_stated_counts_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kUnitPx = 16;  // rows a strip, or a tile's sides

struct Coding {
    const char* name;
    std::uint16_t compression;
    bool isBilevel;  // the fax codings code one bit a pixel only
};

const Coding kCodings[] = {
    {"none", COMPRESSION_NONE, false},          {"LZW", COMPRESSION_LZW, false},
    {"Deflate", COMPRESSION_ADOBE_DEFLATE, false}, {"Deflate, old code", COMPRESSION_DEFLATE, false},
    {"PackBits", COMPRESSION_PACKBITS, false},  {"JPEG", COMPRESSION_JPEG, false},
    {"fax Modified Huffman", COMPRESSION_CCITTRLE, true}, {"fax G3", COMPRESSION_CCITTFAX3, true},
    {"fax G4", COMPRESSION_CCITTFAX4, true},        {"old-style JPEG", COMPRESSION_OJPEG, false},
};

bool IsJpeg(const Coding& coding)
{
    return coding.compression == COMPRESSION_JPEG || coding.compression == COMPRESSION_OJPEG;
}

bool IsInk(int x, int y) { return (x * 7 + y * 3) % 11 < 4; }

Colour ColourAt(const Coding& coding, int x, int y)
{
    if (coding.isBilevel)
        return IsInk(x, y) ? Colour{0, 0, 0} : Colour{255, 255, 255};
    return PhotoLike(x, y);
}

// The picture written by libtiff into `path` in strips or tiles of kUnitPx; false when
// libtiff refused any of it. Old-style JPEG, which libtiff does not write, is written as one
// strip of new-style JPEG holding its own tables, its coding renamed after (OldStyleJpeg):
// libtiff reads a first strip's whole stream so, but not later strips' or tiles'.
bool WritePicture(const Coding& coding, bool isTiled, const std::string& path)
{
    const bool isOldStyle = coding.compression == COMPRESSION_OJPEG;
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    const int samples = coding.isBilevel ? 1 : 3;
    const std::uint16_t photometric = coding.isBilevel ? PHOTOMETRIC_MINISWHITE : IsJpeg(coding) ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
    bool isSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth) == 1 && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight) == 1
                 && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, coding.isBilevel ? 1 : 8) == 1
                 && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) == 1
                 && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
                 && TIFFSetField(tiff, TIFFTAG_COMPRESSION, isOldStyle ? COMPRESSION_JPEG : coding.compression) == 1
                 && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric) == 1;
    if (IsJpeg(coding))
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 1;
    if (isOldStyle)
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0) == 1;
    if (isTiled)
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kUnitPx) == 1 && TIFFSetField(tiff, TIFFTAG_TILELENGTH, kUnitPx) == 1;
    else
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, isOldStyle ? kHeight : kUnitPx) == 1;
    // The picture as libtiff takes a strip or a tile of it: whole bytes a row.
    const int rowBytes = coding.isBilevel ? (kWidth + 7) / 8 : kWidth * samples;
    Bytes picture(static_cast<std::size_t>(rowBytes) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = &picture[static_cast<std::size_t>(y) * rowBytes];
        for (int x = 0; x < kWidth; ++x) {
            if (coding.isBilevel) {
                row[x / 8] |= static_cast<std::uint8_t>(IsInk(x, y) ? 0x80 >> x % 8 : 0);
            } else {
                const Colour c = ColourAt(coding, x, y);
                for (int s = 0; s < 3; ++s)
                    row[3 * x + s] = static_cast<std::uint8_t>(c[s]);
            }
        }
    }
    if (isTiled) {
        const int tileRowBytes = coding.isBilevel ? kUnitPx / 8 : kUnitPx * samples;
        Bytes tile(static_cast<std::size_t>(tileRowBytes) * kUnitPx);
        for (int top = 0; isSet && top < kHeight; top += kUnitPx) {
            for (int left = 0; isSet && left < kWidth; left += kUnitPx) {
                const int leftAt = coding.isBilevel ? left / 8 : left * samples;
                for (int y = 0; y < kUnitPx; ++y)
                    std::copy_n(&picture[static_cast<std::size_t>(top + y) * rowBytes + leftAt], tileRowBytes,
                                &tile[static_cast<std::size_t>(y) * tileRowBytes]);
                isSet = TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), 0, 0) > 0;
            }
        }
    } else {
        for (int y = 0; isSet && y < kHeight; ++y)
            isSet = TIFFWriteScanline(tiff, &picture[static_cast<std::size_t>(y) * rowBytes], static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return isSet;
}

std::uint64_t PictureDigest(const Coding& coding)
{
    probe::PixelDigest digest;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = ColourAt(coding, x, y);
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    return digest.Value();
}

std::uint32_t Little(const Bytes& file, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | file[at + static_cast<std::size_t>(i)];
    return value;
}

// Where the first directory keeps the units' offsets and byte counts: found by the test's
// own walk of the little-endian file libtiff writes here, not by the library under test.
struct UnitFields {
    std::size_t offsetsEntry = 0, countsEntry = 0;
};

UnitFields UnitFieldsOf(const Bytes& file)
{
    UnitFields fields;
    const std::size_t directory = Little(file, 4, 4);
    for (std::size_t i = 0; i < Little(file, directory, 2); ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        const std::uint32_t tag = Little(file, entry, 2);
        if (tag == TIFFTAG_STRIPOFFSETS || tag == TIFFTAG_TILEOFFSETS)
            fields.offsetsEntry = entry;
        if (tag == TIFFTAG_STRIPBYTECOUNTS || tag == TIFFTAG_TILEBYTECOUNTS)
            fields.countsEntry = entry;
    }
    return fields;
}

// The new-style JPEG file WritePicture wrote for old-style JPEG, its coding renamed.
Bytes OldStyleJpeg(Bytes file)
{
    const std::size_t directory = Little(file, 4, 4);
    for (std::size_t i = 0; i < Little(file, directory, 2); ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (Little(file, entry, 2) == TIFFTAG_COMPRESSION)
            Put16(file, entry + 8, COMPRESSION_OJPEG);
    }
    return file;
}

// The values of an entry of SHORT or LONG numbers.
std::vector<std::uint32_t> ValuesOf(const Bytes& file, std::size_t entry)
{
    const int size = Little(file, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
    const std::uint32_t count = Little(file, entry + 4, 4);
    const std::size_t at = count * static_cast<std::uint32_t>(size) <= 4 ? entry + 8 : Little(file, entry + 8, 4);
    std::vector<std::uint32_t> values;
    for (std::uint32_t k = 0; k < count; ++k)
        values.push_back(Little(file, at + k * static_cast<std::size_t>(size), size));
    return values;
}

// How a count is damaged, given the file's size and where the unit begins once the counts
// are rewritten as LONG.
struct Damage {
    const char* name;
    std::uint32_t (*count)(std::uint32_t sound, std::uint64_t fileBytes, std::uint32_t offset);
};

const Damage kDamages[] = {
    {"one byte past the file's end",
     [](std::uint32_t, std::uint64_t fileBytes, std::uint32_t offset) { return static_cast<std::uint32_t>(fileBytes - offset + 1); }},
    {"bit 29 flipped", [](std::uint32_t sound, std::uint64_t, std::uint32_t) { return sound ^ 1u << 29; }},
    {"bit 30 flipped", [](std::uint32_t sound, std::uint64_t, std::uint32_t) { return sound ^ 1u << 30; }},
    {"2^31 - 1", [](std::uint32_t, std::uint64_t, std::uint32_t) { return 0x7FFFFFFFu; }},
};

// The file with its last unit's byte count damaged: the counts are written anew as LONG
// after the file (a SHORT cannot hold a damaged count), the last one as `damage` makes it.
// The last unit, so that every unit before it could be decoded before the lie is met.
Bytes WithLastCountDamaged(Bytes file, const Damage& damage)
{
    const UnitFields fields = UnitFieldsOf(file);
    const std::uint32_t lastOffset = ValuesOf(file, fields.offsetsEntry).back();
    std::vector<std::uint32_t> counts = ValuesOf(file, fields.countsEntry);
    const std::size_t countsAt = counts.size() == 1 ? fields.countsEntry + 8 : file.size();
    if (counts.size() > 1) {
        file.resize(file.size() + 4 * counts.size());
        Put32(file, fields.countsEntry + 8, static_cast<std::uint32_t>(countsAt));
    }
    counts.back() = damage.count(counts.back(), file.size(), lastOffset);
    Put16(file, fields.countsEntry + 2, TIFF_LONG);
    for (std::size_t k = 0; k < counts.size(); ++k)
        Put32(file, countsAt + 4 * k, counts[k]);
    return file;
}

struct Written {
    std::string name;
    const Coding* coding;
    Bytes file;
    std::uint64_t digest;  // the pixels it must load with
};

std::vector<Written> WrittenPictures(const ScratchFolder& folder)
{
    std::vector<Written> pictures;
    for (const Coding& coding : kCodings) {
        const bool isOldStyle = coding.compression == COMPRESSION_OJPEG;
        for (const bool isTiled : {false, true}) {
            if (isOldStyle && isTiled)
                continue;
            const std::string path = folder.Path("written.tif");
            const std::string name = std::string(coding.name) + (isOldStyle ? ", one strip" : isTiled ? ", tiles" : ", strips");
            EXPECT_TRUE(WritePicture(coding, isTiled, path)) << name;
            if (isOldStyle)
                WriteBytes(path, OldStyleJpeg(ReadBytes(path)));
            const std::uint64_t digest = IsJpeg(coding) ? LibtiffDigest(path, kWidth, kHeight) : PictureDigest(coding);
            pictures.push_back({name, &coding, ReadBytes(path), digest});
        }
    }
    return pictures;
}

TEST(TiffStatedCounts, EveryCodingInStripsAndTilesLoadsWithItsExactPixels)
{
    ScratchFolder folder;
    for (const Written& written : WrittenPictures(folder)) {
        SCOPED_TRACE(written.name);
        const std::string path = folder.Path("sound.tif");
        WriteBytes(path, written.file);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(kLoadWarningNone, L_LoadWarning());
        EXPECT_EQ(written.digest, probe::DigestOfBitmap(bitmap.handle)) << "other pixels";
    }
}

// Each coding x strips and tiles x each damage of the last unit's count: refused, at a cost
// of no more memory than a sound load of the picture takes (counted in the load probe's
// process, where the fault committed what the count said), and with no report between the
// opening 0 and the closing 100: no unit was decoded before the refusal. The table printed gives each row's figures.
TEST(TiffStatedCounts, ACountPastTheFileIsRefusedBeforeAnythingIsReadByIt)
{
    constexpr std::size_t kMostBytes = 16u << 20;
    ScratchFolder folder;
    std::printf("%-40s %-30s %7s %6s %12s %8s\n", "written as", "last unit's count", "result", "ms", "committed",
                "reports");
    for (const Written& written : WrittenPictures(folder)) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(written.name + ", " + damage.name);
            const std::string path = folder.Path("damaged.tif");
            WriteBytes(path, WithLastCountDamaged(written.file, damage));
            int result = kSuccess;
            std::vector<int> reports;
            {
                StatusRecorder recorder;
                TestBitmap bitmap;
                result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
                reports = recorder.Reports();
            }
            ProbeFigures figures;
            ASSERT_TRUE(RunLoadProbe("--load \"" + path + "\"", figures));
            EXPECT_EQ(kErrorFileCorrupt, result);
            EXPECT_EQ(kErrorFileCorrupt, figures.result);
            EXPECT_LT(figures.PeakBytes(), kMostBytes);
            const auto decoding = std::count_if(reports.begin(), reports.end(), [](int percent) { return percent > 0 && percent < 100; });
            EXPECT_EQ(0, decoding) << "units were decoded before the refusal";
            std::printf("%-40s %-30s %7d %6lld %12zu %8zu\n", written.name.c_str(), damage.name, figures.result, figures.ms,
                        figures.committedBytes, reports.size());
        }
    }
}

// The check of a JPEG TIFF's streams sizes a buffer by each unit's count: it holds the count
// to the file before that, whatever its caller checked first. Called alone on each damaged
// JPEG file, it says rows are lost, and commits nothing like what the count says (sampled in
// this process while it runs: the fault cleared each buffer of up to 2 GB).
TEST(TiffStatedCounts, TheJpegCheckHoldsEachCountToTheFileBeforeSizingItsBuffer)
{
    constexpr std::size_t kMostBytes = 16u << 20;
    ScratchFolder folder;
    for (const Written& written : WrittenPictures(folder)) {
        if (written.coding->compression != COMPRESSION_JPEG)
            continue;
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(written.name + ", " + damage.name);
            const FileBytes file = WithLastCountDamaged(written.file, damage);
            TiffStream stream(file);
            ASSERT_NE(nullptr, stream.Get());
            CodecReport heard = kReportNothing;
            int result = kErrorCodec;
            const std::size_t grown = PeakCommittedGrowth([&] {
                result = CheckTiffJpegStrips(stream.Get(), file.size(), [](int) { return true; }, heard);
            });
            EXPECT_EQ(kSuccess, result);
            EXPECT_EQ(kReportRowsLost, heard);
            EXPECT_LT(grown, kMostBytes);
        }
    }
}


} // namespace

} // namespace tiff_stated_counts_test
