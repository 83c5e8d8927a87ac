// One table over every format and coding the library reads, generated here: each sound file
// loads silently with its exact pixels; each copy cut short, at many points, never loads
// silently (its rows are short, or its data does not end where its format says), and one
// that loads with the warning shows the sound file's own pixels; copies damaged in their
// data where the format or the codec library can tell (a PCX run's count, a JPEG scan's
// bits as libjpeg reads them, a palette TIFF's colour map, a PNG's last row beside what
// follows it) load as the one rule says. Every file is loaded in a probe process, so that a
// load that ends its process fails its own row. The counts per format are printed.
#include "ImageFixtures.h"
#include "LibjpegCoding.h"
#include "PictureProbe.h"
#include "probe/PixelDigest.h"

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
    probe::PixelDigest digest;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            digest.Add(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]));
        }
    }
    return digest.Value();
}

int IndexAt(int x, int y) { return (x / 5 + y / 4 * 3) % 16; }

Colour PaletteColour(int index) { return {index * 16, 255 - index * 9, index * 37 % 256}; }

std::vector<BgrColour> BmpPalette(int size)
{
    std::vector<BgrColour> palette;
    for (int i = 0; i < size; ++i) {
        const Colour c = PaletteColour(i);
        palette.push_back({static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[0])});
    }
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
    Bytes file(128, 0);
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = static_cast<std::uint8_t>(bitsPerPlane);
    Put16(file, 8, kWidth - 1);
    Put16(file, 10, kHeight - 1);
    Put16(file, 12, 72);
    Put16(file, 14, 72);
    std::copy(egaPalette.begin(), egaPalette.end(), file.begin() + 16);
    file[65] = static_cast<std::uint8_t>(planes);
    Put16(file, 66, bytesPerLine);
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

// A TIFF of `pages` pages of PhotoLike through libtiff, LZW with the predictor, or one page
// of IndexAt's palette.
Bytes LibtiffFile(const std::string& path, int pages, bool isPalette)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(nullptr, tiff);
    if (tiff == nullptr)
        return {};
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, isPalette ? 1 : 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, isPalette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
        if (isPalette) {
            std::vector<std::uint16_t> red(256), green(256), blue(256);
            for (int i = 0; i < 256; ++i) {
                const Colour c = PaletteColour(i % 16);
                red[i] = static_cast<std::uint16_t>(c[0] * 257);
                green[i] = static_cast<std::uint16_t>(c[1] * 257);
                blue[i] = static_cast<std::uint16_t>(c[2] * 257);
            }
            TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        } else {
            TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        }
        Bytes row(static_cast<std::size_t>(kWidth) * (isPalette ? 1 : 3));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (isPalette) {
                    row[x] = static_cast<std::uint8_t>(IndexAt(x, y));
                    continue;
                }
                const Colour c = PhotoLike(x + page, y);
                row[3 * x] = static_cast<std::uint8_t>(c[0]);
                row[3 * x + 1] = static_cast<std::uint8_t>(c[1]);
                row[3 * x + 2] = static_cast<std::uint8_t>(c[2]);
            }
            EXPECT_EQ(1, TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0));
        }
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return ReadBytes(path);
}

std::uint64_t LibjpegDigest(const Bytes& jpeg)
{
    probe::PixelDigest digest;
    DecodeRowsByLibjpeg(jpeg, [&](int, const std::uint8_t* row, int channels) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = row + x * channels;
            digest.Add(p[0], channels == 1 ? p[0] : p[1], channels == 1 ? p[0] : p[2]);
        }
    });
    return digest.Value();
}

std::vector<Sound> SoundFiles(const ScratchFolder& folder)
{
    std::vector<Sound> sounds;
    std::uint64_t digest = 0;
    const auto photo = [](int x, int y) { return PhotoLike(x, y); };
    const auto indexed = [](int x, int y) { return PaletteColour(IndexAt(x, y)); };

    Bytes bmp24 = SavedByLibrary(folder, kFormatBmp, PhotoLike, digest);
    sounds.push_back({"BMP", "24-bit", bmp24, digest});
    Bytes bmp8;
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x)
            bmp8.push_back(static_cast<std::uint8_t>(IndexAt(x, y)));
    }
    sounds.push_back({"BMP", "8-bit palette", MakeBmp(kWidth, kHeight, 8, 0, BmpPalette(16), bmp8), DigestOf(indexed)});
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

    sounds.push_back({"GIF", "giflib", SavedByLibrary(folder, kFormatGif, FewColours, digest), digest});

    sounds.push_back({"PNG", "RGB", MakePng(kWidth, kHeight, 8, 2, RgbScanlines(kWidth, kHeight, false, photo)), DigestOf(photo)});
    sounds.push_back({"PNG", "RGB interlaced", MakePng(kWidth, kHeight, 8, 2, RgbScanlines(kWidth, kHeight, true, photo), {}, true),
                      DigestOf(photo), false});

    sounds.push_back({"TIFF", "LZW, saved by the library", SavedByLibrary(folder, kFormatTif, PhotoLike, digest), digest});
    sounds.push_back({"TIFF", "LZW palette", LibtiffFile(folder.Path("palette.tif"), 1, true), DigestOf(indexed)});
    sounds.push_back({"TIFF", "two pages", LibtiffFile(folder.Path("pages.tif"), 2, false), DigestOf(photo)});

    JpegCoding progressive, arithmetic, restarts;
    progressive.scans = JpegScans::Progressive;
    arithmetic.isArithmetic = true;
    restarts.restartRows = 1;
    // A cut file that loads with the warning shows libjpeg's pixels where its one Huffman
    // scan's data is whole; a progressive file's later scans are missing, and an arithmetic
    // decoder decodes its last blocks on from zeros where the data ends, as a sound coder's
    // dropped last bytes ask, so neither is compared.
    const struct { const char* name; JpegCoding coding; bool isCutWarnedExact; } kJpegs[] = {
        {"baseline", JpegCoding{}, true},
        {"restarts", restarts, true},
        {"progressive", progressive, false},
        {"arithmetic", arithmetic, false},
    };
    for (const auto& j : kJpegs) {
        const Bytes jpeg = CodedJpeg(kWidth, kHeight, j.coding, photo);
        sounds.push_back({"JPEG", j.name, jpeg, LibjpegDigest(jpeg), j.isCutWarnedExact});
    }
    return sounds;
}

Verdict VerdictOf(const ProbedLoad& load)
{
    if (load.result != kSuccess)
        return Verdict::kRefused;
    return load.warning == kLoadWarningNone ? Verdict::kSilent : Verdict::kWarned;
}

// A case of the table: a file, what the rule allows, and the digest a load must show.
struct Row {
    std::string why;
    std::string format;
    Bytes file;
    bool isSound;        // must load silently
    bool mayBeWarned;    // else refused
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
                        sound.format, cut, false, true, sound.isCutWarnedExact, sound.digest});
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
                            sound.format, damaged, false, true, false, 0});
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
                        false, true, false, 0});
    }
}

// A palette TIFF whose colour map libtiff cannot read (its count, its type, its offset), and
// so drops: the rows need it, and are refused rather than shown in greys.
void AddLostColourMaps(const Sound& sound, std::vector<Row>& rows)
{
    const Bytes& file = sound.file;
    const std::uint32_t directory = file[4] | file[5] << 8 | file[6] << 16 | static_cast<std::uint32_t>(file[7]) << 24;
    const int entries = file[directory] | file[directory + 1] << 8;
    for (int i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
        if ((file[entry] | file[entry + 1] << 8) != 320)
            continue;
        const struct { const char* why; int type; std::uint32_t count; std::uint32_t offset; } kChanges[] = {
            {"its count wrong", 3, 765, 0}, {"its type wrong", 4, 768, 0}, {"its offset past the end", 3, 768, 1u << 30}};
        for (const auto& c : kChanges) {
            Bytes damaged = file;
            Put16(damaged, entry + 2, c.type);
            Put32(damaged, entry + 4, c.count);
            if (c.offset != 0)
                Put32(damaged, entry + 8, c.offset);
            rows.push_back({"TIFF palette, colour map " + std::string(c.why), "TIFF", damaged, false, false, false, 0});
        }
    }
}

// A PNG whose rows are each a stored deflate block of their own, so that its image data is
// cut or damaged exactly where asked: inside its last row (refused: that row is missing),
// or after it, in the stream's check (warned: every row came from the data).
void AddPngLastRowRows(std::vector<Row>& rows)
{
    const auto photo = [](int x, int y) { return PhotoLike(x, y); };
    const Bytes scanlines = RgbScanlines(kWidth, kHeight, false, photo);
    const std::size_t rowBytes = scanlines.size() / kHeight;
    const auto storedStream = [&](std::size_t lastRowBytes, bool isCheckDamaged) {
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
        return stream;
    };
    rows.push_back({"PNG, its last row's data one byte short", "PNG",
                    MakePngOfData(kWidth, kHeight, 8, 2, storedStream(rowBytes - 1, false)), false, false, false, 0});
    rows.push_back({"PNG, its data's check after the last row damaged", "PNG",
                    MakePngOfData(kWidth, kHeight, 8, 2, storedStream(rowBytes, true)), false, true, true, DigestOf(photo)});
    rows.push_back({"PNG, stored rows, sound", "PNG", MakePngOfData(kWidth, kHeight, 8, 2, storedStream(rowBytes, false)),
                    true, true, true, DigestOf(photo)});
}

TEST(LoadVerdictTable, EveryFormatsSoundFilesLoadSilentlyAndItsCutAndDamagedCopiesAsTheRuleSays)
{
    ScratchFolder folder;
    std::vector<Row> rows;
    for (const Sound& sound : SoundFiles(folder)) {
        rows.push_back({sound.format + " " + sound.coding + ", sound", sound.format, sound.file, true, true, true, sound.digest});
        AddCuts(sound, rows);
        if (sound.format == "PCX" && sound.coding != "1-bit")
            AddPcxRunDamage(sound, rows);
        if (sound.format == "JPEG")
            AddJpegBitFlips(sound, rows);
        if (sound.coding == "LZW palette")
            AddLostColourMaps(sound, rows);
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
        if (row.isSound) {
            EXPECT_EQ(Verdict::kSilent, verdict) << load.result;
        } else if (row.mayBeWarned) {
            EXPECT_NE(Verdict::kSilent, verdict);
        } else {
            EXPECT_EQ(Verdict::kRefused, verdict) << NameOf(verdict);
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
