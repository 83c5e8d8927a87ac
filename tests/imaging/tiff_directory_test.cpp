// TIFF directories with odd metadata, as cameras, scanners and metadata editors leave them:
// tags of every type with no values, values past those a tag defines, short ink lists,
// values past the file's end, BigTIFF in both byte orders, several pages. libtiff reads
// some and reports and drops others; either way every row of the picture comes from its
// strips, so each loads silently with its exact pixels, in a process of its own, and the
// file's information agrees with the load. A directory whose fields the rows need are
// unreadable is refused by both.
#include "ImageFixtures.h"
#include "PictureProbe.h"
#include "TiffWriter.h"
#include "probe/PixelDigest.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <iterator>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace tiff_directory_test {

using namespace imaging;
using namespace imaging_test;

namespace {

struct Page {
    int width;
    int height;
    std::vector<TiffField> fields;
};

struct OddFile {
    std::string why;
    bool isBig;
    bool isBigEndian;
    std::vector<Page> pages;
    bool isLibtiffError;  // libtiff reports the oddity as an error, and drops the tag
};

std::uint64_t DigestOfPage(int page, int width, int height)
{
    probe::PixelDigest digest;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = TiffWriter::RgbAt(page, x, y);
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    return digest.Value();
}

Bytes Write(const OddFile& odd)
{
    TiffWriter writer(odd.isBig, odd.isBigEndian);
    for (const Page& page : odd.pages)
        writer.AddPage(page.width, page.height, page.fields);
    return writer.File();
}

struct Oddity {
    std::string why;
    TiffField field;
    bool isLibtiffError;
};

// The odd but readable directories: one field each on a 37 x 23 page, in a classic and a
// BigTIFF file of each byte order, then files of several pages.
std::vector<OddFile> OddFiles()
{
    struct Layout { const char* name; bool isBig; bool isBigEndian; };
    const Layout kLayouts[] = {{"TIFF", false, false}, {"TIFF, big-endian", false, true},
                               {"BigTIFF", true, false}, {"BigTIFF, big-endian", true, true}};
    const char* const kTypeNames[] = {"", "BYTE", "ASCII", "SHORT", "LONG", "RATIONAL", "SBYTE", "UNDEFINED", "SSHORT",
                                      "SLONG", "SRATIONAL", "FLOAT", "DOUBLE", "IFD", "", "", "LONG8", "SLONG8", "IFD8"};
    const Bytes twoInks = {'C', 'y', 'a', 'n', 0, 'M', 'a', 'g', 'e', 'n', 't', 'a', 0};
    std::vector<OddFile> files;
    for (const Layout& layout : kLayouts) {
        const TiffWriter numbers(layout.isBig, layout.isBigEndian);
        const auto shorts = [&](std::initializer_list<std::uint64_t> v) { return numbers.Numbers(v, 2); };
        const auto longs = [&](std::initializer_list<std::uint64_t> v) { return numbers.Numbers(v, 4); };
        // A tag of every type with no values, as metadata editors leave them: libtiff reports
        // the private ones but text, and the known ones of bytes, and drops them.
        std::vector<Oddity> oddities;
        for (int type = 1; type <= 18; ++type) {
            if (type == 14 || type == 15 || (type >= 16 && !layout.isBig))
                continue;
            oddities.push_back({std::string("a private ") + kTypeNames[type] + " tag with no values",
                                {65000 + type, type, 0, {}}, type != 2});
        }
        const Oddity kOddities[] = {
            {"an ImageDescription with no values", {270, 2, 0, {}}, false},
            {"a Software tag with no values", {305, 2, 0, {}}, false},
            {"a DateTime with no values", {306, 2, 0, {}}, false},
            {"an Artist tag with no values", {315, 2, 0, {}}, false},
            {"an XResolution with no values", {282, 5, 0, {}}, false},
            {"a PageNumber with no values", {297, 3, 0, {}}, false},
            {"an EXIF directory with no values", {34665, 4, 0, {}}, false},
            {"an XMP packet with no values", {700, 1, 0, {}}, true},
            {"an IPTC record with no values", {33723, 7, 0, {}}, true},
            {"a Photoshop block with no values", {34377, 1, 0, {}}, true},
            {"an ICC profile with no values", {34675, 7, 0, {}}, true},
            {"a MakerNote with no values", {37500, 7, 0, {}}, true},
            {"a UserComment with no values", {37510, 7, 0, {}}, true},
            {"InkNames with no values", {333, 2, 0, {}}, true},
            // Values past those a tag defines, or that contradict another tag.
            {"ResolutionUnit 0", {296, 3, 1, shorts({0})}, true},
            {"ResolutionUnit 4", {296, 3, 1, shorts({4})}, true},
            {"FillOrder 0", {266, 3, 1, shorts({0})}, true},
            {"Orientation 0", {274, 3, 1, shorts({0})}, true},
            {"Orientation 9", {274, 3, 1, shorts({9})}, true},
            {"InkNames of two inks for three samples", {333, 2, twoInks.size(), twoInks}, true},
            {"InkNames without its last NUL", {333, 2, 4, Bytes{'C', 'y', 'a', 'n'}}, true},
            {"NumberOfInks 5 for three samples", {334, 3, 1, shorts({5})}, true},
            // Odd but legal, or read without a word.
            {"ResolutionUnit 1 (no unit)", {296, 3, 1, shorts({1})}, false},
            {"Threshholding 3", {263, 3, 1, shorts({3})}, false},
            {"YCbCrPositioning 2 on an RGB picture", {531, 3, 1, shorts({2})}, false},
            {"XResolution 0 / 0", {282, 5, 1, longs({0, 0})}, false},
            {"a private LONG array whose values lie past the file's end", {65100, 4, 16, longs({0x7FFFFFF0})}, false},
            {"a private BYTE array claiming 1 GB", {65101, 1, 1u << 30, longs({64})}, false},
        };
        oddities.insert(oddities.end(), std::begin(kOddities), std::end(kOddities));
        for (const Oddity& oddity : oddities) {
            files.push_back({std::string(layout.name) + ": " + oddity.why, layout.isBig, layout.isBigEndian,
                             {{37, 23, {oddity.field}}}, oddity.isLibtiffError});
        }
        files.push_back({std::string(layout.name) + ": three pages, the later ones of other sizes", layout.isBig,
                         layout.isBigEndian, {{37, 23, {}}, {64, 5, {}}, {3, 90, {}}}, false});
        files.push_back({std::string(layout.name) + ": a second page whose tags have no values", layout.isBig,
                         layout.isBigEndian, {{37, 23, {}}, {9, 9, {{65004, 4, 0, {}}, {37500, 7, 0, {}}}}}, false});
    }
    return files;
}

int CountLibtiffError(TIFF*, void* errors, const char*, const char*, va_list)
{
    ++*static_cast<int*>(errors);
    return 1;
}

int IgnoreLibtiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Whether libtiff itself reports an error while it opens the file and reads its first
// page's rows: the oddities the load once refused for it.
bool LibtiffReportsAnError(const std::string& path)
{
    int errors = 0;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, CountLibtiffError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreLibtiffWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, 64 << 20);
    TIFF* tiff = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr)
        return true;
    std::vector<std::uint8_t> scanline(static_cast<std::size_t>(std::max<tmsize_t>(TIFFScanlineSize(tiff), 1)));
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    for (std::uint32_t y = 0; y < height && TIFFReadScanline(tiff, scanline.data(), y, 0) == 1;)
        ++y;
    TIFFClose(tiff);
    return errors > 0;
}

// Every odd directory libtiff can read loads silently with its first page's exact pixels, and
// L_FileInfo gives that page's size and the number of pages, whether or not libtiff reports
// the oddity as an error (each row says which, and libtiff is asked, so that the table is
// seen to hold what it claims).
TEST(TiffDirectory, OddMetadataCostsNoPixelAndTheInformationAgrees)
{
    const std::vector<OddFile> files = OddFiles();
    ScratchFolder folder;
    std::vector<std::string> paths;
    for (const OddFile& odd : files) {
        paths.push_back(folder.Path("odd" + std::to_string(paths.size()) + ".tif"));
        WriteBytes(paths.back(), Write(odd));
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const OddFile& odd = files[i];
        const ProbedLoad& loaded = loads[i];
        SCOPED_TRACE(odd.why);
        const Page& first = odd.pages.front();
        EXPECT_FALSE(loaded.hasEnded) << "the load ended its process";
        EXPECT_EQ(kSuccess, loaded.infoResult);
        EXPECT_EQ(first.width, loaded.infoWidth);
        EXPECT_EQ(first.height, loaded.infoHeight);
        EXPECT_EQ(static_cast<int>(odd.pages.size()), loaded.pageCount);
        EXPECT_EQ(kSuccess, loaded.result);
        EXPECT_EQ(kLoadWarningNone, loaded.warning);
        EXPECT_EQ(first.width, loaded.width);
        EXPECT_EQ(first.height, loaded.height);
        EXPECT_EQ(DigestOfPage(0, first.width, first.height), loaded.digest) << "other pixels";
        EXPECT_EQ(odd.isLibtiffError, LibtiffReportsAnError(paths[i])) << "libtiff's own verdict";
    }
}

// The fields a page's rows are read by that libtiff cannot read make it refuse the directory,
// and so both the information and the load; a strip whose offset the file leaves out would be
// read from the file's header, and the load refuses it.
TEST(TiffDirectory, FieldsTheRowsNeedThatCannotBeReadRefuseTheFile)
{
    const TiffWriter numbers(false, false);
    const auto shorts = [&](std::initializer_list<std::uint64_t> v) { return numbers.Numbers(v, 2); };
    struct Case { const char* why; TiffField field; int infoResult; };
    const Case kCases[] = {
        {"ImageWidth with no values", {256, 4, 0, {}}, kErrorFileCorrupt},
        {"BitsPerSample with no values", {258, 3, 0, {}}, kErrorFileCorrupt},
        {"Compression with no values", {259, 3, 0, {}}, kErrorFileCorrupt},
        {"SamplesPerPixel 0", {277, 3, 1, shorts({0})}, kErrorFileCorrupt},
        {"RowsPerStrip 0", {278, 4, 1, numbers.Numbers({0}, 4)}, kErrorFileCorrupt},
        {"PlanarConfiguration 0", {284, 3, 1, shorts({0})}, kErrorFileCorrupt},
        {"ExtraSamples 9", {338, 3, 1, shorts({9})}, kErrorFileCorrupt},
        {"SampleFormat 9", {339, 3, 3, shorts({9, 9, 9})}, kErrorFileCorrupt},
        {"StripOffsets with no values", {273, 4, 0, {}}, kSuccess},
    };
    ScratchFolder folder;
    std::vector<std::string> paths;
    for (const Case& c : kCases) {
        paths.push_back(folder.Path("refused" + std::to_string(paths.size()) + ".tif"));
        WriteBytes(paths.back(), Write({c.why, false, false, {{37, 23, {c.field}}}, true}));
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].why);
        EXPECT_FALSE(loads[i].hasEnded) << "the load ended its process";
        EXPECT_EQ(kCases[i].infoResult, loads[i].infoResult);
        EXPECT_EQ(kErrorFileCorrupt, loads[i].result);
    }
}

// What other programs write with libtiff, classic and BigTIFF (as libvips, GDAL and tifffile
// write large pictures), in either byte order: strips and tiles, LZW and Deflate with the
// predictor, two pages. Each opens alike, silently, with its exact pixels and its pages counted.
TEST(TiffDirectory, BigTiffOpensLikeAnyTiff)
{
    struct Coding { const char* name; std::uint16_t compression; bool isTiled; };
    const Coding kCodings[] = {{"strips, LZW", COMPRESSION_LZW, false}, {"tiles, Deflate", COMPRESSION_ADOBE_DEFLATE, true}};
    struct Mode { const char* name; const char* mode; };
    const Mode kModes[] = {{"TIFF", "wl"}, {"TIFF, big-endian", "wb"}, {"BigTIFF", "w8l"}, {"BigTIFF, big-endian", "w8b"}};
    constexpr int kWidth = 70, kHeight = 45;
    ScratchFolder folder;
    std::vector<std::string> paths, names;
    for (const Mode& mode : kModes) {
        for (const Coding& coding : kCodings) {
            names.push_back(std::string(mode.name) + ", " + coding.name + ", two pages");
            paths.push_back(folder.Path("written" + std::to_string(paths.size()) + ".tif"));
            TIFF* tiff = TIFFOpen(paths.back().c_str(), mode.mode);
            ASSERT_NE(nullptr, tiff);
            for (int page = 0; page < 2; ++page) {
                bool isSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth) == 1 && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight) == 1
                             && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) == 1
                             && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1
                             && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
                             && TIFFSetField(tiff, TIFFTAG_COMPRESSION, coding.compression) == 1
                             && TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) == 1
                             && TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, page == 0 ? 0 : FILETYPE_PAGE) == 1;
                Bytes picture;
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const Colour c = TiffWriter::RgbAt(page, x, y);
                        picture.insert(picture.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                                       static_cast<std::uint8_t>(c[2])});
                    }
                }
                if (coding.isTiled) {
                    constexpr int kTile = 16;
                    isSet = isSet && TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile) == 1 && TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile) == 1;
                    Bytes tile(kTile * kTile * 3);
                    for (int top = 0; isSet && top < kHeight; top += kTile) {
                        for (int left = 0; isSet && left < kWidth; left += kTile) {
                            std::fill(tile.begin(), tile.end(), 0);
                            for (int y = top; y < std::min(kHeight, top + kTile); ++y)
                                for (int x = left; x < std::min(kWidth, left + kTile); ++x)
                                    std::copy_n(picture.begin() + 3 * (y * kWidth + x), 3, tile.begin() + 3 * ((y - top) * kTile + x - left));
                            isSet = TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), 0, 0) > 0;
                        }
                    }
                } else {
                    isSet = isSet && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8) == 1;
                    for (int y = 0; isSet && y < kHeight; ++y)
                        isSet = TIFFWriteScanline(tiff, picture.data() + 3 * y * kWidth, static_cast<std::uint32_t>(y), 0) == 1;
                }
                ASSERT_TRUE(isSet && TIFFWriteDirectory(tiff) == 1) << names.back();
            }
            TIFFClose(tiff);
        }
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(loads[i].hasEnded) << "the load ended its process";
        EXPECT_EQ(kSuccess, loads[i].infoResult);
        EXPECT_EQ(2, loads[i].pageCount);
        EXPECT_EQ(kSuccess, loads[i].result);
        EXPECT_EQ(kLoadWarningNone, loads[i].warning);
        EXPECT_EQ(DigestOfPage(0, kWidth, kHeight), loads[i].digest) << "other pixels";
    }
}

} // namespace

} // namespace tiff_directory_test
