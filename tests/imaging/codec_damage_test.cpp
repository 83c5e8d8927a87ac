// Damage inside the coded data of JPEG, PNG, GIF and TIFF files, made here from sound
// files: each damaged file answers kErrorFileCorrupt and leaves no bitmap, while the
// sound files it was made from load (guards against false alarms). Also the TIFF
// compressions other programs write, and memory after many failed loads.
#include "ImageFixtures.h"
#include "JpegFixtures.h"

#include <algorithm>
#include <functional>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace codec_damage_test {

using namespace imaging;
using namespace imaging_test;

namespace {

int LoadBytes(const ScratchFolder& folder, const Bytes& file, const char* name)
{
    const std::string path = folder.Path(name);
    WriteBytes(path, file);
    TestBitmap bitmap;
    const int result = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
    EXPECT_EQ(result == kSuccess, bitmap.handle.pixels != nullptr);
    return result;
}

// Where the longest scan's coded data starts (after its SOS segment) and ends (at the next
// marker other than a restart).
struct Scan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

Scan LongestScan(const Bytes& jpeg)
{
    Scan longest;
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA)
            continue;
        Scan scan;
        scan.begin = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
        for (std::size_t j = scan.begin; j + 1 < jpeg.size() && scan.end == 0; ++j) {
            if (jpeg[j] == 0xFF && jpeg[j + 1] != 0x00 && (jpeg[j + 1] < 0xD0 || jpeg[j + 1] > 0xD7))
                scan.end = j;
        }
        if (scan.end - scan.begin > longest.end - longest.begin)
            longest = scan;
    }
    return longest;
}

struct Damage {
    const char* why;
    std::function<Bytes(const Bytes& file, const Scan& scan)> apply;
    bool isMissingPixels = true;  // else the picture may load with the warning
};

Bytes Overwrite(Bytes file, std::size_t at, const Bytes& bytes)
{
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

// Damage that costs pixels, each placed in the longest scan, of the kinds libjpeg warns about:
// refused where pixels are missing, else never loaded silently.
const Damage kJpegDamage[] = {
    {"cut in the middle of the scan", [](const Bytes& f, const Scan& s) { return Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>((s.begin + s.end) / 2)); }},
    {"cut just after the scan starts", [](const Bytes& f, const Scan& s) { return Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(s.begin + 2)); }},
    {"a run of one-bits, no valid Huffman code",
     [](const Bytes& f, const Scan& s) { return Overwrite(f, (s.begin + s.end) / 2, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}); },
     false},
    {"a restart marker the file never set up",
     [](const Bytes& f, const Scan& s) { return Overwrite(f, s.begin + 4, {0xFF, 0xD3}); }},
};

// Bytes after the coded data of the longest scan, before the marker that follows it (the
// file's end in a baseline file): no pixel is lost, and other readers skip them too. They
// are counted once past what the decoder reads ahead, so a stretch of them is added.
Bytes WithStrayBytesAfterTheScan(const Bytes& file, const Scan& scan)
{
    Bytes stray = file;
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(scan.end), 24, 0x5A);
    return stray;
}

// The positions of the restart markers in a file's coded data.
std::vector<std::size_t> RestartMarkers(const Bytes& jpeg)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7)
            found.push_back(i);
    }
    return found;
}

// Three stray bytes before every restart marker, as some scanners write after each interval.
Bytes WithStrayBytesAfterEachInterval(const Bytes& jpeg)
{
    const std::vector<std::size_t> markers = RestartMarkers(jpeg);
    Bytes stray = jpeg;
    for (auto at = markers.rbegin(); at != markers.rend(); ++at)
        stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(*at), {0x5A, 0x5A, 0x5A});
    return stray;
}

Bytes Without(const Bytes& file, std::size_t at, std::size_t count)
{
    Bytes cut = file;
    cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(at), cut.begin() + static_cast<std::ptrdiff_t>(at + count));
    return cut;
}

// Loads the bytes: kSuccess with `pixels` filled, or the library's refusal.
int LoadPixels(const ScratchFolder& folder, const Bytes& file, const char* name, TestBitmap& pixels)
{
    const std::string path = folder.Path(name);
    WriteBytes(path, file);
    return L_LoadBitmap(path.c_str(), &pixels.handle, 0, kColorOrderBgr, nullptr, nullptr);
}

// One damage policy for every JPEG stream: what costs pixels is refused, bytes skipped
// after complete coded data load with exactly the pixels of the intact file.
TEST(CodecDamage, DamagedJpegScansAreCorruptAndStrayBytesAfterCompleteDataLoad)
{
    ScratchFolder folder;
    TestBitmap image;
    MakeBitmap(image, 96, 64, 24, PhotoLike);
    const std::string baselinePath = folder.Path("baseline.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(baselinePath.c_str(), &image.handle, kFormatJpeg, 0, 0, nullptr));
    struct Source { const char* name; Bytes file; };
    const Source kSources[] = {
        {"baseline", ReadBytes(baselinePath)},
        {"progressive", ProgressiveJpeg()},
    };
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        TestBitmap intact;
        ASSERT_EQ(kSuccess, LoadPixels(folder, source.file, "intact.jpg", intact));
        const Scan scan = LongestScan(source.file);
        ASSERT_GT(scan.end, scan.begin + 16);
        for (const Damage& damage : kJpegDamage) {
            SCOPED_TRACE(damage.why);
            const int result = LoadBytes(folder, damage.apply(source.file, scan), "damaged.jpg");
            if (damage.isMissingPixels)
                EXPECT_EQ(kErrorFileCorrupt, result);
            else
                EXPECT_TRUE(result == kErrorFileCorrupt || (result == kSuccess && L_LoadWarning() == kLoadWarningUnreadData));
        }
        TestBitmap stray;
        ASSERT_EQ(kSuccess, LoadPixels(folder, WithStrayBytesAfterTheScan(source.file, scan), "stray.jpg", stray));
        EXPECT_EQ(0, MaxDifference(intact.handle, stray.handle));
    }
}

TEST(CodecDamage, RestartIntervalsWithStrayBytesLoadAndLostOrCutIntervalsAreCorrupt)
{
    ScratchFolder folder;
    struct Source { const char* name; Bytes file; };
    const Source kSources[] = {
        {"baseline", BaselineJpegWithRestarts()},
        {"progressive", ProgressiveJpegWithRestarts()},
    };
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        TestBitmap intact;
        ASSERT_EQ(kSuccess, LoadPixels(folder, source.file, "intact.jpg", intact));
        const std::vector<std::size_t> markers = RestartMarkers(source.file);
        ASSERT_GE(markers.size(), 2u);

        TestBitmap stray;
        ASSERT_EQ(kSuccess, LoadPixels(folder, WithStrayBytesAfterEachInterval(source.file), "stray.jpg", stray));
        EXPECT_EQ(0, MaxDifference(intact.handle, stray.handle));

        const std::size_t second = markers[1];
        EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, Without(source.file, second, 2), "lost.jpg"))
            << "a restart marker lost: the decoder resyncs past an interval's data";
        EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, Without(source.file, second - 2, 2), "cut.jpg"))
            << "an interval cut short: the decoder meets the marker before its data is complete";
    }
}

// A 24 x 16 PNG of the colour type given: RGB noise, grey levels, or palette indices.
Bytes SoundPng(int colourType)
{
    const int samples = colourType == 2 ? 3 : 1;
    Bytes scanlines;
    for (int y = 0; y < 16; ++y) {
        scanlines.push_back(0);
        for (int i = 0; i < 24 * samples; ++i)
            scanlines.push_back(static_cast<std::uint8_t>(colourType == 3 ? (i + y) % 4 : i * 7 + y * 13));
    }
    const std::vector<RgbColour> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    return MakePng(24, 16, 8, colourType, scanlines, colourType == 3 ? palette : std::vector<RgbColour>{});
}

std::size_t FindChunk(const Bytes& png, const char* type)
{
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4)))
            return at;
        at += 12 + length;
    }
    return 0;
}

// The IDAT chunk rebuilt around new data, with a CRC that matches, so only the data is wrong.
Bytes WithImageData(const Bytes& png, const Bytes& data)
{
    const std::size_t idat = FindChunk(png, "IDAT");
    const std::size_t length = png[idat] << 24 | png[idat + 1] << 16 | png[idat + 2] << 8 | png[idat + 3];
    Bytes rebuilt(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat));
    AddPngChunk(rebuilt, "IDAT", data);
    rebuilt.insert(rebuilt.end(), png.begin() + static_cast<std::ptrdiff_t>(idat + 12 + length), png.end());
    return rebuilt;
}

Bytes ImageData(const Bytes& png)
{
    const std::size_t idat = FindChunk(png, "IDAT");
    const std::size_t length = png[idat] << 24 | png[idat + 1] << 16 | png[idat + 2] << 8 | png[idat + 3];
    return Bytes(png.begin() + static_cast<std::ptrdiff_t>(idat + 8), png.begin() + static_cast<std::ptrdiff_t>(idat + 8 + length));
}

TEST(CodecDamage, DamagedPngsAreCorruptAndIntactOnesLoad)
{
    ScratchFolder folder;
    for (int colourType : {0, 2, 3}) {
        SCOPED_TRACE("colour type " + std::to_string(colourType));
        const Bytes intact = SoundPng(colourType);
        ASSERT_EQ(kSuccess, LoadBytes(folder, intact, "intact.png"));
        const std::size_t idat = FindChunk(intact, "IDAT");
        const Bytes data = ImageData(intact);
        Bytes badCrc = intact;
        badCrc[idat + 8 + data.size() / 2] ^= 0x01;
        Bytes badChecksum = data;
        badChecksum.back() ^= 0x01;
        Bytes badFilter = data;
        const Bytes unknownFilter = [&] {
            Bytes scanlines(static_cast<std::size_t>(16 * (1 + 24 * (colourType == 2 ? 3 : 1))), 0);
            scanlines[0] = 9;  // filter types end at 4
            return Deflated(scanlines);
        }();
        struct Case { const char* why; Bytes file; };
        const Case kCases[] = {
            {"image data whose CRC does not match", badCrc},
            {"image data whose zlib checksum does not match", WithImageData(intact, badChecksum)},
            {"image data cut short", WithImageData(intact, Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2)))},
            {"an unknown row filter", WithImageData(intact, unknownFilter)},
            {"the file cut inside its image data", Bytes(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(idat + 8 + data.size() / 2))},
        };
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.why);
            EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, c.file, "damaged.png"));
        }
    }
}

TEST(CodecDamage, PngsOfEveryColourTypeLoadWithTheirOwnPixels)
{
    ScratchFolder folder;
    const std::string path = folder.Path("palette.png");
    WriteBytes(path, SoundPng(3));
    TestBitmap palette;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &palette.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(24, palette.handle.bitsPerPixel);
    EXPECT_EQ((Colour{0, 0, 0}), PixelAt(palette.handle, 0, 0));
    EXPECT_EQ((Colour{255, 0, 0}), PixelAt(palette.handle, 1, 0));
    EXPECT_EQ((Colour{0, 255, 0}), PixelAt(palette.handle, 1, 1));

    WriteBytes(path, SoundPng(0));
    TestBitmap grey;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &grey.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(8, grey.handle.bitsPerPixel);
    EXPECT_EQ((Colour{7 * 5 + 13 * 2, 7 * 5 + 13 * 2, 7 * 5 + 13 * 2}), PixelAt(grey.handle, 5, 2));

    WriteBytes(path, SoundPng(2));
    TestBitmap colour;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &colour.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ((Colour{3 * 7 + 13, 4 * 7 + 13, 5 * 7 + 13}), PixelAt(colour.handle, 1, 1));
}

// The first image descriptor of a GIF we wrote (no extensions), and where its coded data starts.
std::size_t GifImageAt(const Bytes& gif)
{
    return 13 + ((gif[10] & 0x80) ? 3u << ((gif[10] & 7) + 1) : 0);
}

// A sound GIF of 64 x 40 as the library writes it, saved in `folder` as "intact.gif".
Bytes IntactGif(const ScratchFolder& folder)
{
    TestBitmap image;
    MakeBitmap(image, 64, 40, 24, PhotoLike);
    const std::string path = folder.Path("intact.gif");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &image.handle, kFormatGif, 0, 0, nullptr));
    return ReadBytes(path);
}

TEST(CodecDamage, DamagedGifsAreCorruptAndIntactOnesLoad)
{
    ScratchFolder folder;
    const Bytes intact = IntactGif(folder);
    ASSERT_FALSE(intact.empty());
    ASSERT_EQ(kSuccess, LoadBytes(folder, intact, "intact.gif"));
    const std::size_t descriptor = GifImageAt(intact);
    ASSERT_EQ(0x2C, intact[descriptor]);
    const std::size_t codeSize = descriptor + 10;
    const std::size_t firstBlock = codeSize + 1;

    Bytes unknownBlock = intact;
    unknownBlock[descriptor] = 0x99;
    Bytes hugeCodeSize = intact;
    hugeCodeSize[codeSize] = 12;
    Bytes blockPastTheEnd = intact;
    blockPastTheEnd.resize(firstBlock + 40);
    blockPastTheEnd[firstBlock] = 0xFF;
    struct Case { const char* why; Bytes file; };
    const Case kCases[] = {
        {"cut inside the coded data", Bytes(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(intact.size() / 2))},
        {"an unknown block where the image should be", unknownBlock},
        {"an LZW code size beyond 8 bits", hugeCodeSize},
        {"a data block longer than what is left", blockPastTheEnd},
        {"cut inside the image descriptor", Bytes(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(descriptor + 5))},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, c.file, "damaged.gif"));
    }
}

// What follows a GIF's whole image, missing or damaged, costs none of its pixels: the file
// loads with the load warning, whether it ends without its trailer or holds bytes that start
// no record (giflib stops at them, leaving what follows unread).
TEST(CodecDamage, WhatFollowsAGifsImageLoadsWithTheWarning)
{
    ScratchFolder folder;
    const Bytes intact = IntactGif(folder);
    ASSERT_FALSE(intact.empty());
    ASSERT_EQ(0x3B, intact.back());
    TestBitmap whole;
    ASSERT_EQ(kSuccess, LoadPixels(folder, intact, "whole.gif", whole));
    ASSERT_EQ(kLoadWarningNone, L_LoadWarning());
    const Bytes withoutTrailer(intact.begin(), intact.end() - 1);
    Bytes strayInsteadOfTrailer = withoutTrailer;
    strayInsteadOfTrailer.insert(strayInsteadOfTrailer.end(), {0x5A, 0x5A, 0x5A});
    Bytes strayBeforeTrailer = withoutTrailer;
    strayBeforeTrailer.insert(strayBeforeTrailer.end(), {0x5A, 0x3B});
    struct Case { const char* why; Bytes file; };
    const Case kCases[] = {
        {"the trailer missing", withoutTrailer},
        {"the image data's end block and the trailer missing", Bytes(intact.begin(), intact.end() - 2)},
        {"stray bytes instead of the trailer", strayInsteadOfTrailer},
        {"a stray byte before the trailer", strayBeforeTrailer},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, LoadPixels(folder, c.file, "ending.gif", loaded));
        EXPECT_EQ(kLoadWarningUnreadData, L_LoadWarning());
        EXPECT_EQ(0, MaxDifference(whole.handle, loaded.handle));
    }
}

// 16 x 16 RGB, one strip, in the compression given (1 none, 8 Deflate, 7 JPEG).
Bytes RgbTiff(int compression, const Bytes& strip, int photometric = 2)
{
    std::vector<TiffEntry> entries = {{256, 3, 1, 16}, {257, 3, 1, 16}, {258, 3, 3, 0},   {259, 3, 1, static_cast<std::uint32_t>(compression)},
                                      {262, 3, 1, static_cast<std::uint32_t>(photometric)}, {277, 3, 1, 3}, {278, 3, 1, 16}, {284, 3, 1, 1}};
    if (photometric == 6)
        entries.push_back({530, 3, 2, 2 | 2 << 16});  // colour sampled at half resolution both ways
    return MakeStripTiff(entries, strip);
}

Bytes RgbSamples(const TestBitmap& image)
{
    Bytes samples;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Colour c = PixelAt(image.handle, x, y);
            samples.insert(samples.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
        }
    }
    return samples;
}

// Deflate and JPEG strips, as scanners and other programs write them, load; JPEG is lossy.
TEST(CodecDamage, DeflateAndJpegCompressedTiffsLoad)
{
    ScratchFolder folder;
    TestBitmap image;
    MakeBitmap(image, 16, 16, 24, PhotoLike);
    const std::string jpegPath = folder.Path("strip.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(jpegPath.c_str(), &image.handle, kFormatJpeg, 0, 0, nullptr));

    struct Case { const char* why; Bytes file; bool isLossless; };
    const Case kCases[] = {
        {"Deflate", RgbTiff(8, Deflated(RgbSamples(image))), true},
        {"JPEG, colour at half resolution", RgbTiff(7, ReadBytes(jpegPath), 6), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("strip.tif");
        WriteBytes(path, c.file);
        FileInfo info{};
        ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
        EXPECT_EQ(kFormatTif, info.format);
        EXPECT_EQ(24, info.bitsPerPixel);
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        if (c.isLossless)
            EXPECT_EQ(0, MaxDifference(image.handle, loaded.handle));
        else
            EXPECT_GT(Psnr(image.handle, loaded.handle), 30.0);
    }
}

// The JPEG stream of a TIFF strip follows the policy of a JPEG file: damage that costs
// pixels is refused, stray bytes after complete coded data load with the intact pixels.
TEST(CodecDamage, JpegStripsOfATiffFollowTheJpegPolicy)
{
    ScratchFolder folder;
    TestBitmap image;
    MakeBitmap(image, 16, 16, 24, PhotoLike);
    const std::string jpegPath = folder.Path("strip.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(jpegPath.c_str(), &image.handle, kFormatJpeg, 0, 0, nullptr));
    const Bytes strip = ReadBytes(jpegPath);
    const Scan scan = LongestScan(strip);
    ASSERT_GT(scan.end, scan.begin + 16);
    TestBitmap intact;
    ASSERT_EQ(kSuccess, LoadPixels(folder, RgbTiff(7, strip, 6), "intact.tif", intact));
    for (const Damage& damage : kJpegDamage) {
        SCOPED_TRACE(damage.why);
        EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, RgbTiff(7, damage.apply(strip, scan), 6), "damaged.tif"));
    }
    TestBitmap stray;
    ASSERT_EQ(kSuccess, LoadPixels(folder, RgbTiff(7, WithStrayBytesAfterTheScan(strip, scan), 6), "stray.tif", stray));
    EXPECT_EQ(0, MaxDifference(intact.handle, stray.handle));

    // libjpeg inside libtiff hands on only a strip's first warning: stray bytes before the
    // scan warn first, and the damage after them is refused all the same.
    const Bytes startOfScan = {0xFF, 0xDA};
    Bytes strayFirst = strip;
    const auto scanMarker = std::search(strayFirst.begin(), strayFirst.end(), startOfScan.begin(), startOfScan.end());
    ASSERT_NE(strayFirst.end(), scanMarker);
    strayFirst.insert(scanMarker, 3, 0x5A);
    const Scan strayFirstScan = LongestScan(strayFirst);
    TestBitmap strayBeforeScan;
    ASSERT_EQ(kSuccess, LoadPixels(folder, RgbTiff(7, strayFirst, 6), "strayfirst.tif", strayBeforeScan));
    EXPECT_EQ(0, MaxDifference(intact.handle, strayBeforeScan.handle));
    for (const Damage& damage : kJpegDamage) {
        SCOPED_TRACE(std::string("after stray bytes before the scan: ") + damage.why);
        EXPECT_EQ(kErrorFileCorrupt,
                  LoadBytes(folder, RgbTiff(7, damage.apply(strayFirst, strayFirstScan), 6), "damaged.tif"));
    }
}

TEST(CodecDamage, DamagedTiffStripsAreCorruptAndIntactOnesLoad)
{
    ScratchFolder folder;
    TestBitmap image;
    MakeBitmap(image, 16, 16, 24, PhotoLike);
    const Bytes deflated = Deflated(RgbSamples(image));
    ASSERT_EQ(kSuccess, LoadBytes(folder, RgbTiff(8, deflated), "intact.tif"));
    Bytes badData = deflated;
    badData[badData.size() / 2] ^= 0xFF;
    badData[badData.size() / 2 + 1] ^= 0xFF;
    const Bytes lzwGarbage(200, 0xFF);
    struct Case { const char* why; Bytes file; };
    const Case kCases[] = {
        {"Deflate data cut short", RgbTiff(8, Bytes(deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(deflated.size() / 2)))},
        {"Deflate data damaged", RgbTiff(8, badData)},
        {"LZW data that is not LZW", RgbTiff(5, lzwGarbage)},
        {"uncompressed strip too short", RgbTiff(1, Bytes(100, 7))},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(kErrorFileCorrupt, LoadBytes(folder, c.file, "damaged.tif"));
    }
    // A compression this build leaves out (ZSTD) is a layout we do not read, not damage.
    EXPECT_EQ(kErrorTiffLayoutNotRead, LoadBytes(folder, RgbTiff(50000, deflated), "zstd.tif"));
}

// A failed load keeps nothing: a hundred of them leave the committed memory where it was.
TEST(CodecDamage, FailedLoadsKeepNoMemory)
{
    ScratchFolder folder;
    Bytes hugeSecondImage = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    for (int side : {1, 30000}) {
        const std::size_t at = hugeSecondImage.size();
        hugeSecondImage.insert(hugeSecondImage.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x44, 0x01, 0});
        Put16(hugeSecondImage, at + 5, side);
        Put16(hugeSecondImage, at + 7, side);
    }
    hugeSecondImage.push_back(0x3B);

    TestBitmap image;
    MakeBitmap(image, 200, 150, 24, PhotoLike);
    const std::string jpegPath = folder.Path("photo.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(jpegPath.c_str(), &image.handle, kFormatJpeg, 0, 0, nullptr));
    const Bytes jpeg = ReadBytes(jpegPath);
    const Bytes cutJpeg(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    const Bytes png = SoundPng(2);
    const Bytes cutPng(png.begin(), png.end() - 20);
    const Bytes deflated = Deflated(RgbSamples(image));
    const Bytes cutTiff = RgbTiff(8, Bytes(deflated.begin(), deflated.begin() + 50));

    struct Case { const char* why; Bytes file; };
    const Case kCases[] = {
        {"a GIF whose second image claims 30000 x 30000", hugeSecondImage},
        {"a JPEG cut in its scan", cutJpeg},
        {"a PNG cut in its data", cutPng},
        {"a TIFF whose strip is cut", cutTiff},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("failing");
        WriteBytes(path, c.file);
        auto loadOnce = [&] {
            TestBitmap bitmap;
            EXPECT_NE(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        };
        loadOnce();  // the first call may set up what every later one shares
        const std::size_t before = CommittedPrivateBytes();
        for (int i = 0; i < 100; ++i)
            loadOnce();
        const std::size_t after = CommittedPrivateBytes();
        EXPECT_LT(after, before + (4u << 20)) << "grew by " << (after - before);
    }
}

} // namespace

} // namespace codec_damage_test

