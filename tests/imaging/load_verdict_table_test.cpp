// One table over every format and coding the library reads, generated here: each sound file
// loads silently with its exact pixels; each copy cut short, at many points, never loads
// silently (its rows are short, or its data does not end where its format says), and one
// that loads with the warning shows the sound file's own pixels; copies damaged in their
// data where the format or the codec library can tell (a PCX run's count, a JPEG scan's
// bits as libjpeg reads them, a TIFF field that says how stored bits become samples, a
// later TIFF page's directory or strips, a PNG's last row beside what follows it) load as
// the one rule says. The sound files' pixels are those the codec libraries give when the
// test calls them itself, or the picture the test coded. Every file is loaded in a probe
// process, so that a load that ends its process fails its own row. The counts per format
// are printed.
#include "ImageFixtures.h"
#include "JpegFixtures.h"
#include "LibjpegCoding.h"
#include "LibtiffDigest.h"
#include "PictureProbe.h"
#include "probe/PixelDigest.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <cstdio>
#include <map>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace load_verdict_table_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr int kWidth = 40, kHeight = 30;

enum class Verdict { kSilent, kWarned, kRefused };

const char* NameOf(Verdict verdict)
{
    return verdict == Verdict::kSilent ? "silent" : verdict == Verdict::kWarned ? "warned" : "refused";
}

// A sound file of one coding and the digest of the picture it holds.
struct Sound {
    std::string format;
    std::string coding;
    Bytes file;
    std::uint64_t digest;
    bool isCutWarnedExact = true;  // a cut it loads with the warning shows its exact pixels (one scan)
};

std::uint64_t DigestOf(const std::function<Colour(int, int)>& colourAt, int width = kWidth, int height = kHeight)
{
    return DigestOfColours(width, height, colourAt);
}

int IndexAt(int x, int y) { return (x / 5 + y / 4 * 3) % 16; }

Colour PaletteColour(int index) { return {index * 16, 255 - index * 9, index * 37 % 256}; }

std::vector<BgrColour> BmpPalette(int size)
{
    std::vector<BgrColour> palette;
    for (const RgbColour& c : RgbPalette(size, PaletteColour))
        palette.push_back({c[2], c[1], c[0]});
    return palette;
}

// An RLE8 or RLE4 stream of IndexAt, bottom-up, a run for each span of one index, an end
// of line after each row and the end-of-bitmap code; `isEndOfLineLast` false leaves out the
// last row's end of line, as some writers do.
Bytes RunLengthRows(bool isRle4, bool isEndOfLineLast)
{
    Bytes data;
    for (int row = 0; row < kHeight; ++row) {
        const int y = kHeight - 1 - row;
        for (int x = 0; x < kWidth;) {
            int run = 1;
            while (x + run < kWidth && run < 255 && IndexAt(x + run, y) == IndexAt(x, y))
                ++run;
            const int index = IndexAt(x, y);
            data.push_back(static_cast<std::uint8_t>(run));
            data.push_back(static_cast<std::uint8_t>(isRle4 ? index << 4 | index : index));
            x += run;
        }
        if (row + 1 < kHeight || isEndOfLineLast)
            data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    return data;
}

// A PCX of the lines given (each plane's bytes of a line in turn), RLE-coded as PaintBrush
// codes them, each line on its own.
Bytes MakePcx(int bitsPerPlane, int planes, int bytesPerLine, const std::vector<Bytes>& lines, const Bytes& egaPalette,
              const Bytes& after)
{
    Bytes file = PcxHeader(kWidth, kHeight, bitsPerPlane, planes, bytesPerLine);
    std::copy(egaPalette.begin(), egaPalette.end(), file.begin() + 16);
    for (const Bytes& line : lines) {
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i])
                ++run;
            if (run > 1 || line[i] >= 0xC0)
                file.push_back(static_cast<std::uint8_t>(0xC0 | run));
            file.push_back(line[i]);
            i += run;
        }
    }
    file.insert(file.end(), after.begin(), after.end());
    return file;
}

Bytes SavedByLibrary(const ScratchFolder& folder, int format, Colour (*colourAt)(int, int), std::uint64_t& digest)
{
    TestBitmap bitmap;
    MakeBitmap(bitmap, kWidth, kHeight, 24, colourAt);
    digest = probe::DigestOfBitmap(bitmap.handle);
    const std::string path = folder.Path("saved");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, format, 0, 0, nullptr));
    return ReadBytes(path);
}

// How a TIFF is written through libtiff: its coding, its layout and its pages (each of
// PhotoLike, but for a palette or bilevel page of IndexAt).
enum class TiffKind { kColour, kPalette, kBilevel };
struct TiffCoding {
    std::uint16_t compression = COMPRESSION_LZW;
    TiffKind kind = TiffKind::kColour;
    bool isTiled = false;
    int pages = 1;
};

// A TIFF of `coding` through libtiff, in strips of 8 rows (JPEG's of 16, its MCU's height) or
// tiles of 16, colour with the predictor where its coding takes one.
Bytes LibtiffFile(const std::string& path, const TiffCoding& coding)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(nullptr, tiff);
    if (tiff == nullptr)
        return {};
    const bool isColour = coding.kind == TiffKind::kColour;
    for (int page = 0; page < coding.pages; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, coding.kind == TiffKind::kBilevel ? 1 : 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, isColour ? 3 : 1);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, coding.compression);
        if (coding.isTiled) {
            TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
            TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        } else {
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, coding.compression == COMPRESSION_JPEG ? 16 : 8);
        }
        if (coding.kind == TiffKind::kBilevel) {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        } else if (coding.kind == TiffKind::kPalette) {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            std::vector<std::uint16_t> red(256), green(256), blue(256);
            for (int i = 0; i < 256; ++i) {
                const Colour c = PaletteColour(i % 16);
                red[i] = static_cast<std::uint16_t>(c[0] * 257);
                green[i] = static_cast<std::uint16_t>(c[1] * 257);
                blue[i] = static_cast<std::uint16_t>(c[2] * 257);
            }
            TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        } else if (coding.compression == COMPRESSION_JPEG) {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        } else {
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            if (coding.compression == COMPRESSION_LZW || coding.compression == COMPRESSION_ADOBE_DEFLATE)
                TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        }
        // The whole page as libtiff takes a strip or a tile of it.
        const int samples = isColour ? 3 : 1;
        const int rowBytes = coding.kind == TiffKind::kBilevel ? (kWidth + 7) / 8 : kWidth * samples;
        Bytes picture(static_cast<std::size_t>(rowBytes) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = &picture[static_cast<std::size_t>(y) * rowBytes];
                if (coding.kind == TiffKind::kBilevel) {
                    if (IndexAt(x, y) % 2)
                        p[x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
                } else if (coding.kind == TiffKind::kPalette) {
                    p[x] = static_cast<std::uint8_t>(IndexAt(x, y));
                } else {
                    const Colour c = PhotoLike(x + page, y);
                    for (int s = 0; s < 3; ++s)
                        p[3 * x + s] = static_cast<std::uint8_t>(c[s]);
                }
            }
        }
        if (coding.isTiled) {
            Bytes tile(static_cast<std::size_t>(TIFFTileSize(tiff)), 0);
            for (int top = 0; top < kHeight; top += 16) {
                for (int left = 0; left < kWidth; left += 16) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = top; y < std::min(top + 16, kHeight); ++y)
                        std::copy_n(&picture[static_cast<std::size_t>(y) * rowBytes + left * samples],
                                    std::min(16, kWidth - left) * samples, &tile[static_cast<std::size_t>(y - top) * 16 * samples]);
                    EXPECT_LT(0, TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), 0, 0));
                }
            }
        } else {
            for (int y = 0; y < kHeight; ++y)
                EXPECT_EQ(1, TIFFWriteScanline(tiff, &picture[static_cast<std::size_t>(y) * rowBytes], static_cast<std::uint32_t>(y), 0));
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return ReadBytes(path);
}

// IndexAt's rows bottom-up at `bits` a pixel (1 takes the index's lowest bit), each padded
// to 4 bytes, as a BMP holds them.
Bytes BmpIndexRows(int bits)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(kWidth) * bits + 31) / 32 * 4;
    Bytes rows;
    for (int y = kHeight - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < kWidth; ++x) {
            const int index = bits == 1 ? IndexAt(x, y) % 2 : IndexAt(x, y);
            const int at = x * bits;
            row[at / 8] |= static_cast<std::uint8_t>(index << (8 - bits - at % 8));
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// An interlaced GIF of IndexAt through giflib: its lines come pass by pass.
Bytes InterlacedGif()
{
    Bytes file;
    GifFileType* gif = GiflibWriter(file, kWidth, kHeight, RgbPalette(16, PaletteColour), false);
    bool isWritten = gif != nullptr && EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, true, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> line(kWidth);
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = first; isWritten && y < kHeight; y += step) {
            for (int x = 0; x < kWidth; ++x)
                line[x] = static_cast<GifPixelType>(IndexAt(x, y));
            isWritten = EGifPutLine(gif, line.data(), kWidth) != GIF_ERROR;
        }
    }
    int error = 0;
    isWritten = gif != nullptr && EGifCloseFile(gif, &error) != GIF_ERROR && isWritten;
    EXPECT_TRUE(isWritten);
    return file;
}

// Filtered rows (filter 0) of a PNG of `bytesPerPixel` bytes a pixel, each pixel's given.
Bytes PngScanlines(int bytesPerPixel, const std::function<Bytes(int, int)>& pixelAt)
{
    Bytes scanlines;
    for (int y = 0; y < kHeight; ++y) {
        scanlines.push_back(0);
        for (int x = 0; x < kWidth; ++x) {
            const Bytes pixel = pixelAt(x, y);
            EXPECT_EQ(static_cast<std::size_t>(bytesPerPixel), pixel.size());
            scanlines.insert(scanlines.end(), pixel.begin(), pixel.end());
        }
    }
    return scanlines;
}

std::vector<Sound> SoundFiles(const ScratchFolder& folder)
{
    std::vector<Sound> sounds;
    std::uint64_t digest = 0;
    const auto photo = [](int x, int y) { return PhotoLike(x, y); };
    const auto indexed = [](int x, int y) { return PaletteColour(IndexAt(x, y)); };

    Bytes bmp24 = SavedByLibrary(folder, kFormatBmp, PhotoLike, digest);
    sounds.push_back({"BMP", "24-bit", bmp24, digest});
    sounds.push_back({"BMP", "8-bit palette", MakeBmp(kWidth, kHeight, 8, 0, BmpPalette(16), BmpIndexRows(8)), DigestOf(indexed)});
    sounds.push_back({"BMP", "4-bit palette", MakeBmp(kWidth, kHeight, 4, 0, BmpPalette(16), BmpIndexRows(4)), DigestOf(indexed)});
    sounds.push_back({"BMP", "1-bit palette", MakeBmp(kWidth, kHeight, 1, 0, BmpPalette(2), BmpIndexRows(1)),
                      DigestOf([](int x, int y) { return PaletteColour(IndexAt(x, y) % 2); })});
    Bytes bgrx;
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = PhotoLike(x, y);
            bgrx.insert(bgrx.end(), {static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[0]), 0});
        }
    }
    sounds.push_back({"BMP", "32-bit", MakeBmp(kWidth, kHeight, 32, 0, {}, bgrx), DigestOf(photo)});
    sounds.push_back({"BMP", "RLE8", MakeBmp(kWidth, kHeight, 8, 1, BmpPalette(16), RunLengthRows(false, true)), DigestOf(indexed)});
    sounds.push_back({"BMP", "RLE8, no end of line before the end of bitmap",
                      MakeBmp(kWidth, kHeight, 8, 1, BmpPalette(16), RunLengthRows(false, false)), DigestOf(indexed)});
    sounds.push_back({"BMP", "RLE4", MakeBmp(kWidth, kHeight, 4, 2, BmpPalette(16), RunLengthRows(true, true)), DigestOf(indexed)});

    sounds.push_back({"PCX", "8-bit palette", SavedByLibrary(folder, kFormatPcx, FewColours, digest), digest});
    sounds.push_back({"PCX", "24-bit", SavedByLibrary(folder, kFormatPcx, PhotoLike, digest), digest});
    const int bilevelBytes = (kWidth + 15) / 16 * 2;
    std::vector<Bytes> bilevel, sixteen;
    Bytes ega;
    for (int i = 0; i < 16; ++i) {
        const Colour c = PaletteColour(i);
        ega.insert(ega.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
    }
    for (int y = 0; y < kHeight; ++y) {
        Bytes line(static_cast<std::size_t>(bilevelBytes), 0), planes(static_cast<std::size_t>(bilevelBytes) * 4, 0);
        for (int x = 0; x < kWidth; ++x) {
            if (IndexAt(x, y) % 2)
                line[x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
            for (int plane = 0; plane < 4; ++plane) {
                if (IndexAt(x, y) >> plane & 1)
                    planes[plane * bilevelBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
            }
        }
        bilevel.push_back(line);
        sixteen.push_back(planes);
    }
    sounds.push_back({"PCX", "1-bit", MakePcx(1, 1, bilevelBytes, bilevel, Bytes(48, 0), {}),
                      DigestOf([](int x, int y) { const int l = IndexAt(x, y) % 2 ? 255 : 0; return Colour{l, l, l}; })});
    sounds.push_back({"PCX", "16 colours in 4 planes", MakePcx(1, 4, bilevelBytes, sixteen, ega, {}), DigestOf(indexed)});

    sounds.push_back({"GIF", "saved by the library", SavedByLibrary(folder, kFormatGif, FewColours, digest), digest});
    sounds.push_back({"GIF", "interlaced, giflib", InterlacedGif(), DigestOf(indexed)});

    sounds.push_back({"PNG", "RGB", MakePng(kWidth, kHeight, 8, 2, RgbScanlines(kWidth, kHeight, false, photo)), DigestOf(photo)});
    sounds.push_back({"PNG", "RGB interlaced", MakePng(kWidth, kHeight, 8, 2, RgbScanlines(kWidth, kHeight, true, photo), {}, true),
                      DigestOf(photo), false});
    const auto indexByte = [](int x, int y) { return Bytes{static_cast<std::uint8_t>(IndexAt(x, y))}; };
    sounds.push_back({"PNG", "palette", MakePng(kWidth, kHeight, 8, 3, PngScanlines(1, indexByte), RgbPalette(16, PaletteColour)), DigestOf(indexed)});
    const auto greyLevel = [](int x, int y) { return (x * 7 + y * 5) % 256; };
    const auto grey16 = [&](int x, int y) { return Bytes{static_cast<std::uint8_t>(greyLevel(x, y)), 0x5A}; };
    sounds.push_back({"PNG", "grey, 16 bits", MakePng(kWidth, kHeight, 16, 0, PngScanlines(2, grey16)),
                      DigestOf([&](int x, int y) { const int l = greyLevel(x, y); return Colour{l, l, l}; })});
    const auto rgba = [](int x, int y) {
        const Colour c = PhotoLike(x, y);
        return Bytes{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]),
                     static_cast<std::uint8_t>(x * 6)};
    };
    sounds.push_back({"PNG", "RGBA", MakePng(kWidth, kHeight, 8, 6, PngScanlines(4, rgba)), DigestOf(photo)});

    sounds.push_back({"TIFF", "LZW, saved by the library", SavedByLibrary(folder, kFormatTif, PhotoLike, digest), digest});
    const struct { const char* name; TiffCoding coding; } kTiffs[] = {
        {"LZW palette", {COMPRESSION_LZW, TiffKind::kPalette}},
        {"two pages", {COMPRESSION_LZW, TiffKind::kColour, false, 2}},
        {"LZW tiles", {COMPRESSION_LZW, TiffKind::kColour, true}},
        {"uncompressed", {COMPRESSION_NONE}},
        {"PackBits palette", {COMPRESSION_PACKBITS, TiffKind::kPalette}},
        {"Deflate", {COMPRESSION_ADOBE_DEFLATE}},
        {"JPEG", {COMPRESSION_JPEG}},
        {"G4 fax", {COMPRESSION_CCITTFAX4, TiffKind::kBilevel}},
    };
    for (const auto& t : kTiffs) {
        const std::string path = folder.Path(std::string("libtiff ") + t.name + ".tif");
        const Bytes tiff = LibtiffFile(path, t.coding);
        sounds.push_back({"TIFF", t.name, tiff, LibtiffDigest(path, kWidth, kHeight), t.coding.compression != COMPRESSION_JPEG});
    }

    JpegCoding progressive, arithmetic, restarts, grey;
    progressive.scans = JpegScans::Progressive;
    grey.isGrey = true;
    arithmetic.isArithmetic = true;
    restarts.restartRows = 1;
    // A cut file that loads with the warning shows libjpeg's pixels where its one Huffman
    // scan's data is whole; a progressive file's later scans are missing, and an arithmetic
    // decoder decodes its last blocks on from zeros where the data ends, as a sound coder's
    // dropped last bytes ask, so neither is compared.
    const struct { const char* name; JpegCoding coding; bool isCutWarnedExact; } kJpegs[] = {
        {"baseline", JpegCoding{}, true},
        {"restarts", restarts, true},
        {"grey", grey, true},
        {"progressive", progressive, false},
        {"arithmetic", arithmetic, false},
    };
    for (const auto& j : kJpegs) {
        const Bytes jpeg = CodedJpeg(kWidth, kHeight, j.coding, photo);
        sounds.push_back({"JPEG", j.name, jpeg, LibjpegDigest(jpeg, kWidth), j.isCutWarnedExact});
    }
    return sounds;
}

Verdict VerdictOf(const ProbedLoad& load)
{
    if (load.result != kSuccess)
        return Verdict::kRefused;
    return load.warning == kLoadWarningNone ? Verdict::kSilent : Verdict::kWarned;
}

// What the rule allows a case: a cut file's rows may be short or whole, its data not ending
// where the format says.
enum class Allowed { kSilent, kWarnedOrRefused, kWarned, kRefused };

// A case of the table: a file, what the rule allows, and the digest a load must show.
struct Row {
    std::string why;
    std::string format;
    Bytes file;
    Allowed allowed;
    bool mustBeExact;    // a load shows `digest`
    std::uint64_t digest;
};

void AddCuts(const Sound& sound, std::vector<Row>& rows)
{
    std::vector<std::size_t> at;
    for (int share = 1; share < 20; ++share)
        at.push_back(sound.file.size() * static_cast<std::size_t>(share) / 20);
    at.insert(at.end(), {sound.file.size() - 1, sound.file.size() - 2, sound.file.size() - 5});
    for (const std::size_t size : at) {
        const Bytes cut(sound.file.begin(), sound.file.begin() + static_cast<std::ptrdiff_t>(size));
        rows.push_back({sound.format + " " + sound.coding + ", cut to " + std::to_string(size) + " of " +
                            std::to_string(sound.file.size()),
                        sound.format, cut, Allowed::kWarnedOrRefused, sound.isCutWarnedExact, sound.digest});
    }
}

// Each run's count of a PCX's data made one more or one less: the lines shift, and the data
// no longer ends where the palette or the file begins.
void AddPcxRunDamage(const Sound& sound, std::vector<Row>& rows)
{
    const std::size_t end = sound.coding == "8-bit palette" ? sound.file.size() - 769 : sound.file.size();
    std::vector<std::size_t> counts;
    for (std::size_t i = 128; i < end; i += (sound.file[i] & 0xC0) == 0xC0 ? 2 : 1) {
        if ((sound.file[i] & 0xC0) == 0xC0 && (sound.file[i] & 0x3F) >= 2 && (sound.file[i] & 0x3F) < 63)
            counts.push_back(i);
    }
    for (std::size_t k = 0; k < counts.size(); k += counts.size() / 12 + 1) {
        for (const int change : {-1, 1}) {
            Bytes damaged = sound.file;
            damaged[counts[k]] = static_cast<std::uint8_t>(damaged[counts[k]] + change);
            rows.push_back({sound.format + " " + sound.coding + ", the run at " + std::to_string(counts[k]) + " counting " +
                                std::to_string(change) + " more",
                            sound.format, damaged, Allowed::kWarnedOrRefused, false, 0});
        }
    }
}

// Bits flipped through a JPEG's scan: where libjpeg, given the data as the loader gives it,
// reports anything, the load is not silent.
void AddJpegBitFlips(const Sound& sound, std::vector<Row>& rows)
{
    const Bytes startOfScan = {0xFF, 0xDA};
    const auto scan = std::search(sound.file.begin(), sound.file.end(), startOfScan.begin(), startOfScan.end());
    const std::size_t data = static_cast<std::size_t>(scan - sound.file.begin()) + 2 + (scan[2] << 8 | scan[3]);
    for (std::size_t at = data; at + 4 < sound.file.size(); at += (sound.file.size() - data) / 24 + 1) {
        Bytes damaged = sound.file;
        damaged[at] ^= 0x10;
        const bool isUnwarned = DecodeRowsByLibjpeg(damaged, [](int, const std::uint8_t*, int) {}, 256);
        if (isUnwarned)
            continue;
        rows.push_back({sound.format + " " + sound.coding + ", a bit flipped at " + std::to_string(at), sound.format, damaged,
                        Allowed::kWarnedOrRefused, false, 0});
    }
}

std::uint32_t U32At(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// The entries of the little-endian directory at `directory`, each entry's offset by its tag.
std::map<int, std::size_t> EntriesOf(const Bytes& file, std::size_t directory)
{
    std::map<int, std::size_t> entries;
    const int count = file[directory] | file[directory + 1] << 8;
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
        entries[file[entry] | file[entry + 1] << 8] = entry;
    }
    return entries;
}

// A field that says how the stored bits become samples, which libtiff cannot read (its
// count, its type, its offset) and so drops: a palette picture's colour map, an LZW
// picture's predictor. The rows need it, and are refused rather than shown in other colours.
void AddDroppedRowFields(const Sound& sound, std::vector<Row>& rows)
{
    const std::map<int, std::size_t> entries = EntriesOf(sound.file, U32At(sound.file, 4));
    struct Change { const char* why; int tag; int type; std::uint32_t count; std::uint32_t offset; };
    const Change kChanges[] = {
        {"colour map, its count wrong", 320, 3, 765, 0},
        {"colour map, its type wrong", 320, 4, 768, 0},
        {"colour map, its offset past the end", 320, 3, 768, 1u << 30},
        {"predictor, its count wrong", 317, 3, 2, 0},
        {"predictor, its type text", 317, 2, 1, 0},
    };
    for (const Change& c : kChanges) {
        const auto entry = entries.find(c.tag);
        if (entry == entries.end())
            continue;
        Bytes damaged = sound.file;
        Put16(damaged, entry->second + 2, c.type);
        Put32(damaged, entry->second + 4, c.count);
        if (c.offset != 0)
            Put32(damaged, entry->second + 8, c.offset);
        rows.push_back({"TIFF " + sound.coding + ", " + c.why, "TIFF", damaged, Allowed::kRefused, false, 0});
    }
}

// A later page whose directory or strips the file cannot hold: what follows the first page
// is damaged, and the first page loads whole, with the warning.
void AddLaterPageDamage(const Sound& sound, std::vector<Row>& rows)
{
    const std::uint32_t first = U32At(sound.file, 4);
    const std::size_t second = U32At(sound.file, first + 2 + 12 * EntriesOf(sound.file, first).size());
    const std::size_t offsets = EntriesOf(sound.file, second).at(273);
    Bytes pastTheEnd = sound.file;
    const std::size_t offsetsAt = U32At(sound.file, offsets + 4) == 1 ? offsets + 8 : U32At(sound.file, offsets + 8);
    Put32(pastTheEnd, offsetsAt, static_cast<std::uint32_t>(sound.file.size()) + 4096);
    rows.push_back({"TIFF two pages, the second's first strip past the end", "TIFF", pastTheEnd, Allowed::kWarned, true,
                    sound.digest});
    Bytes countDamaged = sound.file;
    Put16(countDamaged, second, 0xFFFF);
    rows.push_back({"TIFF two pages, the second's directory claiming 65535 entries", "TIFF", countDamaged,
                    Allowed::kWarned, true, sound.digest});
}

// A PNG whose rows are each a stored deflate block of their own, so that its image data is
// cut or damaged exactly where asked. libpng reads the stream's check with the last row's
// data, and hands that row over only once the check holds: the last row cut short or its
// check damaged, the row is missing and the picture refused. The CRC of the chunk that
// holds the data is read after the last row is handed over: damaged, every row came from
// the data and the picture loads with the warning.
void AddPngLastRowRows(std::vector<Row>& rows)
{
    const auto photo = [](int x, int y) { return PhotoLike(x, y); };
    const Bytes scanlines = RgbScanlines(kWidth, kHeight, false, photo);
    const std::size_t rowBytes = scanlines.size() / kHeight;
    const auto storedPng = [&](std::size_t lastRowBytes, bool isCheckDamaged) {
        Bytes stream = {0x78, 0x01};
        std::uint32_t a = 1, b = 0;
        for (int y = 0; y < kHeight; ++y) {
            const bool isLast = y == kHeight - 1;
            const std::size_t bytes = isLast ? lastRowBytes : rowBytes;
            stream.push_back(isLast ? 1 : 0);
            stream.insert(stream.end(), {static_cast<std::uint8_t>(bytes), static_cast<std::uint8_t>(bytes >> 8),
                                         static_cast<std::uint8_t>(~bytes), static_cast<std::uint8_t>(~bytes >> 8)});
            for (std::size_t i = 0; i < bytes; ++i) {
                const std::uint8_t byte = scanlines[y * rowBytes + i];
                stream.push_back(byte);
                a = (a + byte) % 65521;
                b = (b + a) % 65521;
            }
        }
        const std::uint32_t check = (b << 16 | a) ^ (isCheckDamaged ? 1u : 0u);
        stream.insert(stream.end(), {static_cast<std::uint8_t>(check >> 24), static_cast<std::uint8_t>(check >> 16),
                                     static_cast<std::uint8_t>(check >> 8), static_cast<std::uint8_t>(check)});
        return MakePngOfData(kWidth, kHeight, 8, 2, stream);
    };
    rows.push_back({"PNG, its last row's data one byte short", "PNG", storedPng(rowBytes - 1, false), Allowed::kRefused,
                    false, 0});
    rows.push_back({"PNG, its data's check, read with the last row, damaged", "PNG", storedPng(rowBytes, true),
                    Allowed::kRefused, false, 0});
    Bytes crcDamaged = storedPng(rowBytes, false);
    crcDamaged[crcDamaged.size() - 12 - 1] ^= 1;  // the data chunk's CRC, before the 12 bytes of the end chunk
    rows.push_back({"PNG, its data chunk's CRC, read after the last row, damaged", "PNG", crcDamaged, Allowed::kWarned, true,
                    DigestOf(photo)});
    rows.push_back({"PNG, stored rows, sound", "PNG", storedPng(rowBytes, false), Allowed::kSilent, true, DigestOf(photo)});
}

TEST(LoadVerdictTable, EveryFormatsSoundFilesLoadSilentlyAndItsCutAndDamagedCopiesAsTheRuleSays)
{
    ScratchFolder folder;
    std::vector<Row> rows;
    for (const Sound& sound : SoundFiles(folder)) {
        rows.push_back({sound.format + " " + sound.coding + ", sound", sound.format, sound.file, Allowed::kSilent, true,
                        sound.digest});
        AddCuts(sound, rows);
        if (sound.format == "PCX" && sound.coding != "1-bit")
            AddPcxRunDamage(sound, rows);
        if (sound.format == "JPEG")
            AddJpegBitFlips(sound, rows);
        if (sound.format == "TIFF")
            AddDroppedRowFields(sound, rows);
        if (sound.coding == "two pages")
            AddLaterPageDamage(sound, rows);
    }
    AddPngLastRowRows(rows);

    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        paths.push_back(folder.Path("case" + std::to_string(i)));
        WriteBytes(paths.back(), rows[i].file);
    }
    const std::vector<ProbedLoad> loads = LoadInPictureProbes(paths);
    std::map<std::string, std::map<Verdict, int>> counts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const ProbedLoad& load = loads[i];
        SCOPED_TRACE(row.why);
        ASSERT_FALSE(load.hasEnded) << "the load ended its process";
        const Verdict verdict = VerdictOf(load);
        ++counts[row.format][verdict];
        switch (row.allowed) {
        case Allowed::kSilent: EXPECT_EQ(Verdict::kSilent, verdict) << load.result; break;
        case Allowed::kWarnedOrRefused: EXPECT_NE(Verdict::kSilent, verdict); break;
        case Allowed::kWarned: EXPECT_EQ(Verdict::kWarned, verdict) << NameOf(verdict) << " " << load.result; break;
        case Allowed::kRefused: EXPECT_EQ(Verdict::kRefused, verdict) << NameOf(verdict); break;
        }
        if (verdict != Verdict::kRefused && row.mustBeExact) {
            EXPECT_EQ(row.digest, load.digest) << NameOf(verdict) << ": pixels not the sound file's";
        }
    }
    std::printf("%-6s %8s %8s %8s\n", "format", "silent", "warned", "refused");
    for (auto& [format, c] : counts)
        std::printf("%-6s %8d %8d %8d\n", format.c_str(), c[Verdict::kSilent], c[Verdict::kWarned], c[Verdict::kRefused]);
}

} // namespace

} // namespace load_verdict_table_test
