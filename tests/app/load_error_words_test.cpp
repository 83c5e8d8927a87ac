// A file of a format the library reads, in a layout its reader does not take, is refused in
// words that name the format and say the layout is not read, never as a file in no format
// this program reads: each such layout of every reader, asked as a click in the Files list
// asks (the file's information, then its load), and the words the error box shows for the
// answer.
#include "app/LoadErrorReason.h"

#include "imaging/ImageFileBytes.h"
#include "imaging/ImagingApi.h"
#include "winlib/scratch_folder.h"
#include "winlib/test_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using imaging_test::Bytes;

constexpr const char* kBmpWords = "The file is a BMP file in a layout this program does not read.";
constexpr const char* kJpegWords = "The file is a JPEG file in a layout this program does not read.";
constexpr const char* kPcxWords = "The file is a PCX file in a layout this program does not read.";
constexpr const char* kTiffWords = "The file is a TIFF file in a layout this program does not read.";

// A 4 x 2 BMP: the file header, an information header of `infoSize` bytes (40, or OS/2's 64)
// and 64 bytes of data, which no reader of these layouts gets to.
Bytes BmpOf(int bitsPerPixel, int compression, int infoSize = 40)
{
    Bytes file(14 + static_cast<std::size_t>(infoSize) + 64, 0);
    file[0] = 'B';
    file[1] = 'M';
    imaging_test::Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    imaging_test::Put32(file, 10, 14 + static_cast<std::uint32_t>(infoSize));  // the data's offset
    imaging_test::Put32(file, 14, static_cast<std::uint32_t>(infoSize));
    imaging_test::Put32(file, 18, 4);  // width
    imaging_test::Put32(file, 22, 2);  // height
    imaging_test::Put16(file, 26, 1);  // planes
    imaging_test::Put16(file, 28, bitsPerPixel);
    imaging_test::Put32(file, 30, static_cast<std::uint32_t>(compression));
    return file;
}

// A 4 x 2 PCX of `bitsPerPlane` bits in `planes` planes, its lines of zeros.
Bytes PcxOf(int bitsPerPlane, int planes)
{
    const int bytesPerLine = 2;
    Bytes file = imaging_test::PcxHeader(4, 2, bitsPerPlane, planes, bytesPerLine);
    file.insert(file.end(), static_cast<std::size_t>(2 * bytesPerLine * planes), 0);
    return file;
}

// A 4 x 4 RGB TIFF of one strip in `compression`, whose bytes no decoder gets to.
Bytes TiffOf(std::uint32_t compression)
{
    return imaging_test::MakeStripTiff({{256, 3, 1, 4}, {257, 3, 1, 4}, {258, 3, 3, 0}, {259, 3, 1, compression},
                                        {262, 3, 1, 2}, {277, 3, 1, 3}, {278, 3, 1, 4}, {284, 3, 1, 1}},
                                       Bytes(48, 0x5A));
}

// A 4 x 4 grey TIFF of 32-bit samples in one strip, which libtiff's conversion to RGBA does
// not take.
Bytes WideSampleTiff()
{
    return imaging_test::MakeStripTiff({{256, 3, 1, 4}, {257, 3, 1, 4}, {258, 3, 1, 32}, {259, 3, 1, 1},
                                        {262, 3, 1, 1}, {277, 3, 1, 1}, {278, 3, 1, 4}, {284, 3, 1, 1}},
                                       Bytes(64, 0x5A));
}

// A JPEG of the library's own writer with its frame header (SOF0) made another: its marker
// `marker`, its sample precision `precision`.
Bytes JpegOf(const std::string& path, int marker, int precision)
{
    const auto grey = [](int x, int y) { return RGB(x * 9, y * 7, 99); };
    if (test_images::SaveImage(path, 24, 16, imaging::kFormatJpeg, 72, grey) != imaging::kSuccess)
        return {};
    Bytes jpeg = test_images::ReadBytes(path);
    for (std::size_t at = 2; at + 4 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 1] = static_cast<std::uint8_t>(marker);
            jpeg[at + 4] = static_cast<std::uint8_t>(precision);
            return jpeg;
        }
    }
    return {};
}

struct Row {
    std::string why;
    Bytes file;
    const char* words;
};

std::vector<Row> Rows(const std::string& scratchPath)
{
    return {
        {"TIFF in PixarLog", TiffOf(32909), kTiffWords},
        {"TIFF in JBIG", TiffOf(34661), kTiffWords},
        {"TIFF in LERC", TiffOf(34887), kTiffWords},
        {"TIFF in LZMA", TiffOf(34925), kTiffWords},
        {"TIFF in ZSTD", TiffOf(50000), kTiffWords},
        {"TIFF in WebP", TiffOf(50001), kTiffWords},
        {"TIFF of 32-bit samples", WideSampleTiff(), kTiffWords},
        {"BMP holding a JPEG", BmpOf(0, 4), kBmpWords},
        {"BMP holding a PNG", BmpOf(0, 5), kBmpWords},
        {"BMP in CMYK", BmpOf(32, 11), kBmpWords},
        {"BMP in CMYK runs of 8 bits", BmpOf(8, 12), kBmpWords},
        {"OS/2 BMP in Huffman coding", BmpOf(1, 3, 64), kBmpWords},
        {"OS/2 BMP in runs of 24 bits", BmpOf(24, 4, 64), kBmpWords},
        {"BMP of 2 bits", BmpOf(2, 0), kBmpWords},
        {"BMP of 64 bits", BmpOf(64, 0), kBmpWords},
        {"BMP of bitfields at 24 bits", BmpOf(24, 3), kBmpWords},
        {"PCX of 2 bits in 1 plane", PcxOf(2, 1), kPcxWords},
        {"PCX of 4 bits in 1 plane", PcxOf(4, 1), kPcxWords},
        {"PCX of 1 bit in 2 planes", PcxOf(1, 2), kPcxWords},
        {"PCX of 1 bit in 3 planes", PcxOf(1, 3), kPcxWords},
        {"PCX of 2 bits in 4 planes", PcxOf(2, 4), kPcxWords},
        {"PCX of 8 bits in 2 planes", PcxOf(8, 2), kPcxWords},
        {"JPEG of 12-bit samples", JpegOf(scratchPath, 0xC1, 12), kJpegWords},
        {"lossless JPEG", JpegOf(scratchPath, 0xC3, 8), kJpegWords},
        {"hierarchical JPEG", JpegOf(scratchPath, 0xC5, 8), kJpegWords},
    };
}

TEST(LoadErrorWords, AKnownFormatInALayoutNotReadIsNamed)
{
    const std::string folder = shell_test::LongTempFolder() + "load_error_words_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string path = folder + "\\layout";
    for (const Row& row : Rows(folder + "\\made.jpg")) {
        SCOPED_TRACE(row.why);
        ASSERT_FALSE(row.file.empty());
        ASSERT_TRUE(test_images::WriteBytes(path, row.file));
        imaging::FileInfo info{};
        int result = L_FileInfo(path.c_str(), &info, 0, nullptr);
        if (result == imaging::kSuccess) {
            imaging::BitmapHandle bitmap{};
            result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
            L_FreeBitmap(&bitmap);
        }
        EXPECT_EQ(std::string(row.words), LoadErrorReason(result)) << "the library answered " << result;
    }
    shell_test::RemoveTree(folder);
}

} // namespace
