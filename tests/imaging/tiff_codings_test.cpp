// TIFF pages written by our own libtiff in each lossless coding it writes -- fax (G3 one-
// and two-dimensional, G4), LZW and Deflate with and without the predictor, PackBits -- in
// the sample layouts each allows and several sizes, each loaded in a process of its own:
// every sound page loads silently with its exact pixels. Then damaged copies of them (bits
// flipped, bytes changed, data cut, zeroed): a copy libtiff itself reports anything
// of, warning or error, is refused where its rows are missing or invented and warned of
// where they all came from the data, by what libtiff's words mean in each coding; a copy
// libtiff reads without a word loads as libtiff reads it.
#include "ImageFixtures.h"
#include "PictureProbe.h"
#include "probe/PixelDigest.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace tiff_codings_test {

using namespace imaging;
using namespace imaging_test;

namespace {

enum class Samples { kBilevel, kGrey, kRgb, kPalette8, kPalette4 };

struct Coding {
    const char* name;
    std::uint16_t compression;
    std::uint32_t group3Options;
    std::uint16_t predictor;
    std::uint16_t fillOrder = FILLORDER_MSB2LSB;
};

const Coding kFaxRle{"fax Modified Huffman", COMPRESSION_CCITTRLE, 0, PREDICTOR_NONE};
const Coding kFaxG3OneD{"fax G3 1D", COMPRESSION_CCITTFAX3, 0, PREDICTOR_NONE};
const Coding kFaxG3OneDAligned{"fax G3 1D, byte-aligned EOLs", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, PREDICTOR_NONE};
const Coding kFaxG3TwoD{"fax G3 2D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, PREDICTOR_NONE};
const Coding kFaxG3TwoDLowBitFirst{"fax G3 2D, low bit first", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING,
                                   PREDICTOR_NONE, FILLORDER_LSB2MSB};
const Coding kFaxG4{"fax G4", COMPRESSION_CCITTFAX4, 0, PREDICTOR_NONE};
const Coding kFaxG4LowBitFirst{"fax G4, low bit first", COMPRESSION_CCITTFAX4, 0, PREDICTOR_NONE, FILLORDER_LSB2MSB};
const Coding kLzw{"LZW", COMPRESSION_LZW, 0, PREDICTOR_NONE};
const Coding kLzwPredictor{"LZW predictor", COMPRESSION_LZW, 0, PREDICTOR_HORIZONTAL};
const Coding kDeflate{"Deflate", COMPRESSION_ADOBE_DEFLATE, 0, PREDICTOR_NONE};
const Coding kDeflatePredictor{"Deflate predictor", COMPRESSION_ADOBE_DEFLATE, 0, PREDICTOR_HORIZONTAL};
const Coding kPackBits{"PackBits", COMPRESSION_PACKBITS, 0, PREDICTOR_NONE};

struct Page {
    Coding coding;
    Samples samples;
    int width;
    int height;
    std::uint32_t rowsPerStrip;  // 0: libtiff's default
};

const char* NameOf(Samples samples)
{
    switch (samples) {
    case Samples::kBilevel: return "1-bit";
    case Samples::kGrey: return "grey";
    case Samples::kRgb: return "RGB";
    case Samples::kPalette8: return "palette 8-bit";
    case Samples::kPalette4: return "palette 4-bit";
    }
    return "?";
}

std::string NameOf(const Page& page)
{
    return std::string(page.coding.name) + ", " + NameOf(page.samples) + ", " + std::to_string(page.width) + " x "
           + std::to_string(page.height) + (page.rowsPerStrip == 0 ? "" : ", strips of " + std::to_string(page.rowsPerStrip) + " rows");
}

std::uint32_t Mix(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ h >> 12;
}

// A typed page: lines of words made of strokes, blank between lines and words.
bool IsInk(int x, int y)
{
    if (y % 40 >= 24 || (x / 7 + y / 40 * 3) % 11 >= 8)
        return false;
    return Mix(static_cast<std::uint32_t>(x / 2), static_cast<std::uint32_t>(y / 3)) % 3 == 0;
}

std::uint8_t GreyAt(int x, int y) { return static_cast<std::uint8_t>(x * 3 + y * 5 + Mix(x, y) % 24); }

int IndexAt(const Page& page, int x, int y)
{
    const std::uint32_t index = Mix(static_cast<std::uint32_t>(x / 3), static_cast<std::uint32_t>(y / 5));
    return static_cast<int>(page.samples == Samples::kPalette4 ? index % 16 : index % 256);
}

Colour PaletteColour(int index) { return {index, 255 - index, index * 37 % 256}; }

// The colour the page shows at (x, y).
Colour ColourAt(const Page& page, int x, int y)
{
    switch (page.samples) {
    case Samples::kBilevel: return IsInk(x, y) ? Colour{0, 0, 0} : Colour{255, 255, 255};
    case Samples::kGrey: {
        const int level = GreyAt(x, y);
        return {level, level, level};
    }
    case Samples::kRgb:
        return {GreyAt(x, y), static_cast<int>((x + 2 * y) * 255 / (page.width + 2 * page.height)),
                static_cast<int>(Mix(x / 8, y / 8) % 256)};
    default: return PaletteColour(IndexAt(page, x, y));
    }
}

std::uint64_t DigestOf(const Page& page)
{
    probe::PixelDigest digest;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const Colour c = ColourAt(page, x, y);
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    return digest.Value();
}

// One scanline of the page as libtiff takes it.
Bytes ScanlineOf(const Page& page, int y)
{
    Bytes row;
    switch (page.samples) {
    case Samples::kBilevel:
        row.assign(static_cast<std::size_t>(page.width + 7) / 8, 0);
        for (int x = 0; x < page.width; ++x) {
            if (IsInk(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
        break;
    case Samples::kPalette4:
        row.assign(static_cast<std::size_t>(page.width + 1) / 2, 0);
        for (int x = 0; x < page.width; ++x)
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(IndexAt(page, x, y) << (x % 2 == 0 ? 4 : 0));
        break;
    case Samples::kRgb:
        for (int x = 0; x < page.width; ++x) {
            const Colour c = ColourAt(page, x, y);
            row.insert(row.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
        }
        break;
    case Samples::kGrey:
        for (int x = 0; x < page.width; ++x)
            row.push_back(GreyAt(x, y));
        break;
    case Samples::kPalette8:
        for (int x = 0; x < page.width; ++x)
            row.push_back(static_cast<std::uint8_t>(IndexAt(page, x, y)));
        break;
    }
    return row;
}

// The page written by libtiff into `path`, as any program on libtiff writes it.
bool WritePage(const Page& page, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    const bool isBilevel = page.samples == Samples::kBilevel;
    const bool isPalette = page.samples == Samples::kPalette8 || page.samples == Samples::kPalette4;
    const int bits = isBilevel ? 1 : page.samples == Samples::kPalette4 ? 4 : 8;
    const int samples = page.samples == Samples::kRgb ? 3 : 1;
    const std::uint16_t photometric =
        isBilevel ? PHOTOMETRIC_MINISWHITE : isPalette ? PHOTOMETRIC_PALETTE : samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    bool isSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width)) == 1
                 && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height)) == 1
                 && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits) == 1
                 && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) == 1
                 && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric) == 1
                 && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
                 && TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.coding.compression) == 1
                 && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f) == 1
                 && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f) == 1;
    if (page.coding.compression == COMPRESSION_CCITTFAX3)
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, page.coding.group3Options) == 1;
    if (page.coding.fillOrder != FILLORDER_MSB2LSB)
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_FILLORDER, page.coding.fillOrder) == 1;
    if (page.coding.predictor != PREDICTOR_NONE)
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_PREDICTOR, page.coding.predictor) == 1;
    std::vector<std::uint16_t> red, green, blue;
    for (int i = 0; isPalette && i < 1 << bits; ++i) {
        const Colour c = PaletteColour(i);
        red.push_back(static_cast<std::uint16_t>(c[0] * 257));
        green.push_back(static_cast<std::uint16_t>(c[1] * 257));
        blue.push_back(static_cast<std::uint16_t>(c[2] * 257));
    }
    if (isPalette)
        isSet = isSet && TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()) == 1;
    const std::uint32_t rowsPerStrip = page.rowsPerStrip != 0 ? page.rowsPerStrip : TIFFDefaultStripSize(tiff, 0);
    isSet = isSet && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) == 1;
    for (int y = 0; isSet && y < page.height; ++y) {
        Bytes row = ScanlineOf(page, y);
        isSet = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return isSet;
}

// The same load in this process.
ProbedLoad LoadHere(const std::string& path)
{
    ProbedLoad loaded;
    TestBitmap bitmap;
    loaded.result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
    loaded.warning = L_LoadWarning();
    if (loaded.result != kSuccess)
        return loaded;
    loaded.width = bitmap.handle.width;
    loaded.height = bitmap.handle.height;
    loaded.bitsPerPixel = bitmap.handle.bitsPerPixel;
    loaded.digest = probe::DigestOfBitmap(bitmap.handle);
    return loaded;
}

std::vector<Page> SoundPages()
{
    std::vector<Page> pages;
    for (const Coding& coding :
         {kFaxRle, kFaxG3OneD, kFaxG3OneDAligned, kFaxG3TwoD, kFaxG3TwoDLowBitFirst, kFaxG4, kFaxG4LowBitFirst}) {
        for (const auto& size : {std::array<int, 2>{1, 1}, {37, 19}, {1728, 300}})
            pages.push_back({coding, Samples::kBilevel, size[0], size[1], 0});
        pages.push_back({coding, Samples::kBilevel, 2480, 3508, 3508});  // an A4 page at 300 dpi, one strip, as scanners write it
        pages.push_back({coding, Samples::kBilevel, 2480, 3508, 0});
    }
    for (const Coding& coding : {kLzw, kDeflate, kPackBits, kLzwPredictor, kDeflatePredictor}) {
        const bool hasPredictor = coding.predictor != PREDICTOR_NONE;
        for (const Samples samples : {Samples::kBilevel, Samples::kGrey, Samples::kRgb, Samples::kPalette8, Samples::kPalette4}) {
            // The horizontal predictor works on whole bytes of 8 bits and more.
            if (hasPredictor && (samples == Samples::kBilevel || samples == Samples::kPalette4))
                continue;
            for (const auto& size : {std::array<int, 2>{1, 1}, {37, 19}, {640, 480}})
                pages.push_back({coding, samples, size[0], size[1], 0});
        }
    }
    return pages;
}

TEST(TiffCodings, EverySoundPageLoadsSilentlyWithItsExactPixels)
{
    ScratchFolder folder;
    const std::vector<Page> pages = SoundPages();
    std::vector<std::string> paths;
    for (const Page& page : pages) {
        paths.push_back(folder.Path("sound" + std::to_string(paths.size()) + ".tif"));
        ASSERT_TRUE(WritePage(page, paths.back())) << NameOf(page);
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    int silent = 0, warned = 0, refused = 0, ended = 0, wrong = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        const ProbedLoad& loaded = loads[i];
        SCOPED_TRACE(NameOf(page));
        const std::uint64_t digest = DigestOf(page);
        EXPECT_FALSE(loaded.hasEnded) << "the load ended its process";
        EXPECT_EQ(kSuccess, loaded.result);
        EXPECT_EQ(kLoadWarningNone, loaded.warning);
        EXPECT_EQ(page.width, loaded.width);
        EXPECT_EQ(page.height, loaded.height);
        EXPECT_EQ(digest, loaded.digest) << "other pixels";
        const bool isSilent = !loaded.hasEnded && loaded.result == kSuccess && loaded.warning == kLoadWarningNone;
        ++(loaded.hasEnded ? ended : loaded.result != kSuccess ? refused : isSilent ? silent : warned);
        wrong += isSilent && loaded.digest != digest ? 1 : 0;
    }
    std::printf("sound TIFF pages: %d silent (%d of them with other pixels), %d warned, %d refused, %d ended\n", silent,
                wrong, warned, refused, ended);
}

// What libtiff itself reports of a file, read to its end on its own by scanline, as a load
// reads, and how many rows it gave; where it says nothing, the picture as its own tools read it.
struct LibtiffReport {
    int warnings = 0;
    int errors = 0;
    std::string first;  // the first message, "module: text"
    bool isEofMet = false;  // a fax decoder met the end of a strip's data inside its rows
    bool isEolMet = false;  // a fax decoder met an end of line before the line's end
    std::uint32_t rowsRead = 0;  // the scanlines read, up to the first that failed
    std::uint64_t digest = 0;
};

int NoteLibtiffMessage(TIFF*, void* report, const char* module, const char* format, va_list arguments, bool isError)
{
    auto& r = *static_cast<LibtiffReport*>(report);
    ++(isError ? r.errors : r.warnings);
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    r.isEofMet = r.isEofMet || std::strncmp(text, "Premature EOF", 13) == 0;
    r.isEolMet = r.isEolMet || std::strncmp(text, "Premature EOL", 13) == 0;
    if (r.first.empty())
        r.first = std::string(module != nullptr ? module : "") + ": " + text;
    return 1;
}

int NoteLibtiffWarning(TIFF* tiff, void* report, const char* module, const char* format, va_list arguments)
{
    return NoteLibtiffMessage(tiff, report, module, format, arguments, false);
}

int NoteLibtiffError(TIFF* tiff, void* report, const char* module, const char* format, va_list arguments)
{
    return NoteLibtiffMessage(tiff, report, module, format, arguments, true);
}

TIFF* OpenReporting(const std::string& path, LibtiffReport& report)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetWarningHandlerExtR(options, NoteLibtiffWarning, &report);
    TIFFOpenOptionsSetErrorHandlerExtR(options, NoteLibtiffError, &report);
    TIFF* tiff = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

LibtiffReport ReadWithLibtiff(const std::string& path)
{
    LibtiffReport report;
    if (TIFF* tiff = OpenReporting(path, report)) {
        Bytes scanline(static_cast<std::size_t>(std::max<tmsize_t>(TIFFScanlineSize(tiff), 1)));
        std::uint32_t height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        while (report.rowsRead < height && TIFFReadScanline(tiff, scanline.data(), report.rowsRead, 0) == 1)
            ++report.rowsRead;
        TIFFClose(tiff);
    }
    if (report.warnings + report.errors != 0)
        return report;
    if (TIFF* tiff = OpenReporting(path, report)) {
        std::uint32_t width = 0, height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
        TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
        probe::PixelDigest digest;
        for (const std::uint32_t pixel : raster)
            digest.Add(static_cast<std::uint8_t>(TIFFGetR(pixel)), static_cast<std::uint8_t>(TIFFGetG(pixel)),
                       static_cast<std::uint8_t>(TIFFGetB(pixel)));
        report.digest = digest.Value();
        TIFFClose(tiff);
    }
    return report;
}

// Where a sound file's strips lie, and where its directory keeps their byte counts.
struct StripData {
    std::size_t begin = 0, end = 0;  // the strips' data, one after another
    std::vector<std::uint32_t> offsets, counts;
    std::size_t countsAt = 0;  // the byte counts, LONG (4) or SHORT (2) each
    int countBytes = 4;
};

std::uint32_t Little(const Bytes& file, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | file[at + static_cast<std::size_t>(i)];
    return value;
}

// The directory walked by the test's own reading (a little-endian file as libtiff writes
// it here), so that the damage is placed without the library under test.
StripData StripDataOf(const Bytes& file)
{
    StripData data;
    const std::size_t directory = Little(file, 4, 4);
    const int entries = static_cast<int>(Little(file, directory, 2));
    for (int i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
        const int tag = static_cast<int>(Little(file, entry, 2));
        if (tag != TIFFTAG_STRIPOFFSETS && tag != TIFFTAG_STRIPBYTECOUNTS)
            continue;
        const int size = Little(file, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
        const std::uint32_t count = Little(file, entry + 4, 4);
        const std::size_t at = count * static_cast<std::uint32_t>(size) <= 4 ? entry + 8 : Little(file, entry + 8, 4);
        std::vector<std::uint32_t>& values = tag == TIFFTAG_STRIPOFFSETS ? data.offsets : data.counts;
        for (std::uint32_t k = 0; k < count; ++k)
            values.push_back(Little(file, at + k * static_cast<std::size_t>(size), size));
        if (tag == TIFFTAG_STRIPBYTECOUNTS) {
            data.countsAt = at;
            data.countBytes = size;
        }
    }
    data.begin = data.offsets.front();
    data.end = data.offsets.back() + data.counts.back();
    return data;
}

// The file with its strips' data ending at `at`, as a file cut there whose directory came
// first: the byte counts end there.
Bytes CutAt(Bytes file, const StripData& data, std::size_t at)
{
    for (std::size_t strip = 0; strip < data.offsets.size(); ++strip) {
        const std::uint32_t kept =
            at <= data.offsets[strip] ? 0 : std::min<std::uint32_t>(data.counts[strip], static_cast<std::uint32_t>(at - data.offsets[strip]));
        const std::size_t field = data.countsAt + strip * static_cast<std::size_t>(data.countBytes);
        if (data.countBytes == 2)
            Put16(file, field, static_cast<int>(kept));
        else
            Put32(file, field, kept);
    }
    return file;
}

struct DamagedCopy {
    std::string why;
    Bytes file;
};

// Copies of a sound file damaged in its strips' data: single bits flipped, runs of bytes
// changed, the data cut, each half zeroed, a strip zeroed from a point to its end.
std::vector<DamagedCopy> DamagedCopiesOf(const Bytes& sound)
{
    const StripData data = StripDataOf(sound);
    const std::size_t length = data.end - data.begin;
    std::vector<DamagedCopy> copies;
    for (int k = 1; k <= 8; ++k) {
        Bytes flipped = sound;
        const std::size_t at = data.begin + length * static_cast<std::size_t>(k) / 9;
        flipped[at] ^= static_cast<std::uint8_t>(1 << (k % 8));
        copies.push_back({"bit " + std::to_string(k % 8) + " flipped at " + std::to_string(k) + "/9 of the data", flipped});
    }
    for (int k = 1; k <= 4; ++k) {
        Bytes changed = sound;
        const std::size_t at = data.begin + length * static_cast<std::size_t>(k) / 5;
        for (std::size_t i = at; i < std::min(at + 4, data.end); ++i)
            changed[i] = static_cast<std::uint8_t>(0xA5 + 0x11 * i);
        copies.push_back({"4 bytes changed at " + std::to_string(k) + "/5 of the data", changed});
    }
    for (int k = 1; k <= 3; ++k)
        copies.push_back({"the data cut at " + std::to_string(k) + "/4", CutAt(sound, data, data.begin + length * static_cast<std::size_t>(k) / 4)});
    for (int half = 0; half < 2; ++half) {
        Bytes zeroed = sound;
        const std::size_t middle = data.begin + length / 2;
        std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(half == 0 ? data.begin : middle),
                  zeroed.begin() + static_cast<std::ptrdiff_t>(half == 0 ? middle : data.end), 0);
        copies.push_back({half == 0 ? "the first half of the data zeroed" : "the second half of the data zeroed", zeroed});
    }
    // Zeros from a point to the end of its strip, as a write that stopped leaves a
    // preallocated file: the strips before and after are whole.
    for (int k = 1; k <= 3; ++k) {
        const std::size_t at = data.begin + length * static_cast<std::size_t>(k) / 4;
        std::size_t stripEnd = data.end;
        for (std::size_t strip = 0; strip < data.offsets.size(); ++strip) {
            if (data.offsets[strip] <= at && at < data.offsets[strip] + data.counts[strip])
                stripEnd = data.offsets[strip] + data.counts[strip];
        }
        Bytes zeroed = sound;
        std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(at), zeroed.begin() + static_cast<std::ptrdiff_t>(stripEnd), 0);
        copies.push_back({"zeroed from " + std::to_string(k) + "/4 of the data to its strip's end", zeroed});
    }
    return copies;
}

enum class Verdict { kRefused, kWarned, kSilent };

const char* NameOf(Verdict verdict)
{
    return verdict == Verdict::kRefused ? "refused" : verdict == Verdict::kWarned ? "warned" : "silent";
}

// What the load must answer of a copy libtiff reports anything of, from what libtiff says
// and how far its reading went, per coding: refused where rows are missing or invented --
// libtiff's reading failed before the last row, it called what it met an error (a decoder
// that gave up on the rest of a row), a fax decoder met the end of the strip's data inside
// its rows, or a G4 decoder met an end of line, which G4 codes only as the end of its data,
// and stopped the strip there, filling the rest white; else every row came from the data,
// G3's lines ended early included (each followed by the next line's own code), and the load
// warns.
Verdict ExpectedVerdict(const Page& page, const LibtiffReport& libtiff)
{
    const bool isRowMissing = libtiff.errors > 0 || libtiff.rowsRead < static_cast<std::uint32_t>(page.height);
    const bool isG4Stopped = page.coding.compression == COMPRESSION_CCITTFAX4 && libtiff.isEolMet;
    return isRowMissing || libtiff.isEofMet || isG4Stopped ? Verdict::kRefused : Verdict::kWarned;
}

// Each damaged copy libtiff reports anything of (warning or error) is refused where its rows
// are missing or invented and loads with the load warning where they all came from the data,
// per coding (ExpectedVerdict): a G4 strip whose data libtiff meets as ended ("Premature EOL")
// is invented white, a G3 line ended early is mended and the strip goes on.
// A copy libtiff reads without a word loads as libtiff reads it, since nothing in what the
// library reports tells its damage. The counts per coding are printed: of the copies libtiff
// reports, refused / warned / silent, then those it reads without a word.
TEST(TiffCodings, EveryDamagedPageLibtiffReportsIsWarnedOrRefused)
{
    const Page kPages[] = {
        {kFaxRle, Samples::kBilevel, 2480, 3508, 3508},    {kFaxG3OneDAligned, Samples::kBilevel, 2480, 3508, 3508},
        {kFaxG3OneD, Samples::kBilevel, 2480, 3508, 3508}, {kFaxG3TwoD, Samples::kBilevel, 2480, 3508, 3508},
        {kFaxG4, Samples::kBilevel, 2480, 3508, 3508},     {kFaxG4, Samples::kBilevel, 2480, 3508, 0},
        {kLzw, Samples::kRgb, 640, 480, 0},                {kLzwPredictor, Samples::kRgb, 640, 480, 0},
        {kDeflate, Samples::kGrey, 640, 480, 0},           {kDeflatePredictor, Samples::kRgb, 640, 480, 0},
        {kPackBits, Samples::kPalette8, 640, 480, 0},      {kPackBits, Samples::kBilevel, 640, 480, 0},
    };
    ScratchFolder folder;
    std::printf("%-70s %8s %8s %8s | %8s %8s\n", "damaged copies of", "refused", "warned", "silent", "unseen",
                "of them silent, other pixels");
    for (const Page& page : kPages) {
        SCOPED_TRACE(NameOf(page));
        const std::string path = folder.Path("damaged.tif");
        ASSERT_TRUE(WritePage(page, path));
        const Bytes sound = ReadBytes(path);
        const std::uint64_t soundDigest = DigestOf(page);
        int counts[3] = {}, unseen = 0, unseenOther = 0;
        for (const DamagedCopy& copy : DamagedCopiesOf(sound)) {
            SCOPED_TRACE(copy.why);
            WriteBytes(path, copy.file);
            const LibtiffReport libtiff = ReadWithLibtiff(path);
            const ProbedLoad loaded = LoadHere(path);
            const Verdict verdict = loaded.result != kSuccess                 ? Verdict::kRefused
                                    : loaded.warning == kLoadWarningNone ? Verdict::kSilent
                                                                         : Verdict::kWarned;
            if (libtiff.warnings + libtiff.errors == 0) {
                ++unseen;
                if (verdict == Verdict::kSilent) {
                    unseenOther += loaded.digest != soundDigest ? 1 : 0;
                    EXPECT_EQ(libtiff.digest, loaded.digest) << "other pixels than libtiff's";
                }
                continue;
            }
            ++counts[static_cast<int>(verdict)];
            EXPECT_STREQ(NameOf(ExpectedVerdict(page, libtiff)), NameOf(verdict)) << "libtiff said " << libtiff.first;
        }
        std::printf("%-70s %8d %8d %8d | %8d %8d\n", NameOf(page).c_str(), counts[0], counts[1], counts[2], unseen,
                    unseenOther);
    }
}

} // namespace

} // namespace tiff_codings_test
