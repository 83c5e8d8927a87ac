// Times refusing files that claim far more than their data holds (the goal: each refused
// within half a second and 64 MB above what the process held), as a click in the Files list
// reads them: file information, then the load. Huffman-coded JPEG files and a TIFF's JPEG
// tiles smaller than their tiles, interlaced pictures with data for their first pass, PNG
// chunks claiming a gigabyte. (An arithmetic-coded JPEG may be sound however small: such a
// claim costs its picture, which jpeg_sound_bench times.)
// Also what sound files cost beside them: flat arithmetic-coded pictures, whose data ends
// far before their last rows, and an interlaced PNG, whose early passes are weighed first,
// beside the same size plain; PNG files whose data goes on for gigabytes after their rows,
// and TIFF JPEG files, whose streams are judged before libtiff reads them. Files
// are made here (JPEG streams by libjpeg itself), in the folder given; each row gives the
// median of the runs and the most memory committed above what the process held before the
// row (sampled without pause on another thread).
// Usage: refusal_bench <work folder> [runs [text]] (with text, only the rows whose name holds it)
#include "CommittedMemory.h"
#include "ImageFileBytes.h"
#include "JpegStreamEdits.h"
#include "LibjpegCoding.h"
#include "bench/bench_timing.h"
#include "imaging/ImagingApi.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace imaging_test;

// Adam7's passes: where each starts and its steps.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint64_t PassBytes(std::uint32_t width, std::uint32_t height, int samples, int lastPass)
{
    std::uint64_t bytes = 0;
    for (int p = 0; p <= lastPass; ++p) {
        const std::uint64_t w = width > std::uint32_t(kAdam7[p][0]) ? (width - kAdam7[p][0] + kAdam7[p][2] - 1) / kAdam7[p][2] : 0;
        const std::uint64_t h = height > std::uint32_t(kAdam7[p][1]) ? (height - kAdam7[p][1] + kAdam7[p][3] - 1) / kAdam7[p][3] : 0;
        if (w != 0 && h != 0)
            bytes += h * (1 + w * samples);
    }
    return bytes;
}

// Noise of 0 to 4, about 3 to 1 under Deflate: wherever a row's filter byte falls, it is
// one of PNG's five filters, which the samples then go through.
std::uint8_t NoiseByte(std::uint64_t at)
{
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(at) * 2654435761u >> 16) % 5);
}

// An interlaced GIF of side x side whose LZW data codes `pixels` pixels of index 0, then
// `padding` bytes after the end code, to make the data weigh enough for its size.
Bytes InterlacedGif(int side, std::uint64_t pixels, std::size_t padding)
{
    Bytes lzw = FlatLzw(pixels);
    lzw.resize(lzw.size() + padding, 0);
    return MakeGif(side, side, true, {{200, 0, 0}, {0, 0, 200}}, lzw);
}

std::array<int, 3> PhotoLike(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    const int noise = static_cast<int>((hash >> 7) % 9) - 4;
    const auto level = [&](int value) { return std::clamp(value + noise, 0, 255); };
    return {level(40 + x / 4), level(200 - y / 5), level((x + y) / 8)};
}

std::array<int, 3> Flat(int, int) { return {100, 110, 120}; }

// The stream with its frame header saying width x height.
Bytes Claiming(Bytes jpeg, int width, int height)
{
    SetFrameSize(jpeg, width, height);
    return jpeg;
}

Bytes CutInHalf(const Bytes& jpeg)
{
    return CutInItsLongestScan(jpeg, 0.5);
}

// A TIFF of side x side, YCbCr 4:2:0, JPEG-compressed in tiles of tileSide, every tile the
// one stream given.
Bytes JpegTiledTiff(int side, int tileSide, const Bytes& stream)
{
    return JpegTiff({"tiles, YCbCr", true, false}, side, side, tileSide, stream);
}

// A TIFF of width x height, JPEG-compressed (YCbCr 4:2:0 or grey) in strips of `rows` rows,
// every strip the one stream given.
Bytes JpegStripTiff(int width, int height, int rows, bool isGrey, const Bytes& stream)
{
    return JpegTiff({"strips", false, isGrey}, width, height, rows, stream);
}

// A 64 x 48 black RGB PNG whose zlib stream goes on after its rows with `tail` zeros.
Bytes PngGoingOnAfterItsRows(std::uint64_t tail)
{
    return MakePngOfData(64, 48, 8, 2, DeflatedZerosQuickly(48 * (1 + 64 * 3) + tail));
}

// A PNG of one grey pixel whose chunk of `type` claims a gigabyte, then four bytes and the
// end chunk: 57 bytes, as libpng's own test files of such claims are.
Bytes PngClaimingAGigabyte(const char* type)
{
    const Bytes sound = MakePngOfData(1, 1, 8, 0, {});
    Bytes png(sound.begin(), sound.begin() + 8 + 25);  // the signature and the header chunk
    const Bytes claim = PngChunkClaiming(type, 1u << 30);
    png.insert(png.end(), claim.begin(), claim.end());
    AddPngChunk(png, "IEND", {});
    return png;
}

struct Case {
    const char* name;
    Bytes file;
};

void Report(const Case& c, const std::string& folder, int runs, const char* only)
{
    if (only != nullptr && std::strstr(c.name, only) == nullptr)
        return;
    const std::string path = folder + "\\refusal_bench_file";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(c.file.data(), 1, c.file.size(), out) != c.file.size()) {
        std::printf("%-58s cannot write %s\n", c.name, path.c_str());
        if (out != nullptr)
            std::fclose(out);
        return;
    }
    std::fclose(out);
    int result = 0;
    double ms = 0;
    const std::size_t grown = PeakCommittedGrowth([&] {
        ms = bench::MedianMs(runs, bench::FirstRun::LeftOut, [&] {
            imaging::FileInfo info{};
            result = L_FileInfo(path.c_str(), &info, 0, nullptr);
            if (result != imaging::kSuccess)
                return;
            imaging::BitmapHandle bitmap{};
            result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
            L_FreeBitmap(&bitmap);
        });
    });
    std::printf("%-58s %9zu bytes  %3d  %8.1f ms  %6zu MB\n", c.name, c.file.size(), result, ms, grown >> 20);
    DeleteFileA(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: refusal_bench <work folder> [runs [text]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const char* const only = argc > 3 ? argv[3] : nullptr;
    const std::uint32_t side = 26000;
    const auto zero = [](std::uint64_t) { return std::uint8_t{0}; };
    const JpegCoding colour, arithmetic{false, true}, arithmeticGrey{true, true},
        arithmeticProgressive{false, true, JpegScans::Progressive};
    const Bytes tile = CodedJpeg(256, 256, colour, PhotoLike);
    const Case kCases[] = {
        {"JPEG, Huffman colour, 16 x 16 data claiming 26000 x 26000",
         Claiming(CodedJpeg(16, 16, colour, PhotoLike), side, side)},
        {"TIFF 2048 x 2048, tiles of 1024 each a 256 x 256 JPEG", JpegTiledTiff(2048, 1024, tile)},
        {"TIFF 26000 x 26000, 676 tiles at one 256 x 256 JPEG", JpegTiledTiff(side, 1024, tile)},
        {"TIFF 26000 x 26000, 676 tiles at one JPEG cut in half",
         JpegTiledTiff(side, 1024, CutInHalf(CodedJpeg(1024, 1024, colour, PhotoLike)))},
        {"PNG, interlaced RGB 26000 x 26000, data for pass 1",
         MakePngOfData(side, side, 8, 2, DeflatedBytes(PassBytes(side, side, 3, 0), zero), {}, true)},
        {"PNG, interlaced grey 26000 x 26000, data for pass 1",
         MakePngOfData(side, side, 8, 0, DeflatedBytes(PassBytes(side, side, 1, 0), zero), {}, true)},
        {"PNG, interlaced RGB 26000 x 26000, data to mid pass 6",
         MakePngOfData(side, side, 8, 2,
                       DeflatedBytes(PassBytes(side, side, 3, 4) + PassBytes(side, side, 3, 5) / 4, zero), {}, true)},
        {"PNG, plain RGB 26000 x 26000, four rows of data",
         MakePngOfData(side, side, 8, 2, DeflatedBytes(4 * (1 + side * 3), zero))},
        {"PNG, 64 x 64 grey, a text chunk claiming 1 GB",
         MakePngOfData(64, 64, 8, 0, DeflatedBytes(64 * 65, zero), {}, false, PngChunkClaiming("tEXt", 1u << 30))},
        {"PNG, 1 x 1, a tEXt chunk claiming 1 GB", PngClaimingAGigabyte("tEXt")},
        {"PNG, 1 x 1, a pCAL chunk claiming 1 GB", PngClaimingAGigabyte("pCAL")},
        {"PNG, 1 x 1, a sCAL chunk claiming 1 GB", PngClaimingAGigabyte("sCAL")},
        {"PNG, 1 x 1, a sPLT chunk claiming 1 GB", PngClaimingAGigabyte("sPLT")},
        {"GIF, interlaced 26000 x 26000, data for pass 1",
         InterlacedGif(static_cast<int>(side), std::uint64_t{side / 8} * side, std::size_t{side} * side / 2048)},
    };
    std::printf("%-58s %15s  %3s  %11s  %9s\n", "refused", "file", "code", "median", "committed");
    for (const Case& c : kCases)
        Report(c, folder, runs, only);

    // What the weighing costs a sound interlaced picture: the same size plain beside it.
    const std::uint32_t width = 4000, height = 3000;
    const Case kSound[] = {
        {"JPEG, arithmetic colour, flat 8000 x 8000", CodedJpeg(8000, 8000, arithmetic, Flat)},
        {"JPEG, arithmetic grey, flat 8000 x 8000", CodedJpeg(8000, 8000, arithmeticGrey, Flat)},
        {"JPEG, arithmetic progressive, flat 8000 x 8000", CodedJpeg(8000, 8000, arithmeticProgressive, Flat)},
        {"PNG, plain RGB 4000 x 3000",
         MakePngOfData(width, height, 8, 2, DeflatedBytes(std::uint64_t{height} * (1 + width * 3), NoiseByte))},
        {"PNG, interlaced RGB 4000 x 3000",
         MakePngOfData(width, height, 8, 2, DeflatedBytes(PassBytes(width, height, 3, 6), NoiseByte), {}, true)},
    };
    std::printf("\n%-58s %15s  %3s  %11s  %9s\n", "sound", "file", "code", "median", "committed");
    for (const Case& c : kSound)
        Report(c, folder, runs, only);

    // Whole pictures whose data goes on after them, and the ordinary TIFF JPEG files beside
    // them: neither pays for a bound.
    const Bytes stripOfPhoto = CodedJpeg(4000, 16, colour, PhotoLike);
    const Case kWhole[] = {
        {"PNG 64 x 48, 1 GB of zeros after its rows", PngGoingOnAfterItsRows(std::uint64_t{1} << 30)},
        {"PNG 64 x 48, 2 GB of zeros after its rows", PngGoingOnAfterItsRows(std::uint64_t{2} << 30)},
        {"PNG 64 x 48, 4 GB of zeros after its rows", PngGoingOnAfterItsRows(std::uint64_t{4} << 30)},
        {"TIFF, JPEG 4000 x 3008 in strips of 16 rows", JpegStripTiff(4000, 3008, 16, false, stripOfPhoto)},
        {"TIFF, JPEG 4096 x 3072 in tiles of 512", JpegTiff({"tiles", true, false}, 4096, 3072, 512, CodedJpeg(512, 512, colour, PhotoLike))},
        {"TIFF, arithmetic JPEG 4000 x 3008 in strips of 16 rows",
         JpegStripTiff(4000, 3008, 16, false, CodedJpeg(4000, 16, arithmetic, PhotoLike))},
    };
    std::printf("\n%-58s %15s  %3s  %11s  %9s\n", "whole", "file", "code", "median", "committed");
    for (const Case& c : kWhole)
        Report(c, folder, runs, only);
    return 0;
}
