// Times the ordinary load of sound files in the codings whose library warnings a load now
// judges: a camera-like 4000 x 3000 RGB picture as LZW and Deflate TIFF (libtiff's
// horizontal predictor) and as PNG, and a typed A4 page at 300 dpi as G4 fax TIFF. The files
// are written here by libtiff and libpng into the folder given; each row gives the median of
// the runs, in wall-clock time and in the processor time of the loading thread (which other
// work on a shared machine moves less). Run beside the build before on one core (taskset)
// for the ratio.
// Usage: sound_load_bench <work folder> [runs]
#include "bench/bench_timing.h"
#include "imaging/ImagingApi.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The processor time this thread has spent, in milliseconds.
double ThreadCpuMs()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return static_cast<double>(static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kPageWidth = 2480, kPageHeight = 3508;

std::uint32_t Mix(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ h >> 12;
}

// Smooth gradients with a little sensor noise, red, green, blue.
std::vector<std::uint8_t> CameraRow(int y)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 3);
    for (int x = 0; x < kWidth; ++x) {
        const int noise = static_cast<int>(Mix(x, y) % 7) - 3;
        row[3 * x] = static_cast<std::uint8_t>(std::clamp(x * 200 / kWidth + 30 + noise, 0, 255));
        row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(y * 180 / kHeight + 40 + noise, 0, 255));
        row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp((x + y) * 120 / (kWidth + kHeight) + 90 + noise, 0, 255));
    }
    return row;
}

// Lines of words made of strokes, ink set (min-is-white).
std::vector<std::uint8_t> PageRow(int y)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kPageWidth + 7) / 8, 0);
    for (int x = 0; x < kPageWidth; ++x) {
        const bool isInk = y % 40 < 24 && (x / 7 + y / 40 * 3) % 11 < 8 && Mix(x / 2, y / 3) % 3 == 0;
        if (isInk)
            row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> x % 8);
    }
    return row;
}

bool WriteTiff(const std::string& path, std::uint16_t compression)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    const bool isPage = compression == COMPRESSION_CCITTFAX4;
    const int width = isPage ? kPageWidth : kWidth, height = isPage ? kPageHeight : kHeight;
    bool isWritten = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) == 1 && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) == 1
                     && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, isPage ? 1 : 8) == 1
                     && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, isPage ? 1 : 3) == 1
                     && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, isPage ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB) == 1
                     && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1
                     && TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) == 1
                     && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, isPage ? height : TIFFDefaultStripSize(tiff, 0)) == 1;
    if (!isPage)
        isWritten = isWritten && TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) == 1;
    for (int y = 0; isWritten && y < height; ++y) {
        std::vector<std::uint8_t> row = isPage ? PageRow(y) : CameraRow(y);
        isWritten = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return isWritten;
}

bool WritePng(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool isWritten = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
    if (isWritten) {
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            std::vector<std::uint8_t> row = CameraRow(y);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return std::fclose(file) == 0 && isWritten;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound_load_bench <work folder> [runs]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    struct Case {
        const char* name;
        std::string path;
        bool isWritten;
    };
    const Case kCases[] = {
        {"LZW TIFF 4000 x 3000 RGB, predictor", folder + "\\lzw.tif", WriteTiff(folder + "\\lzw.tif", COMPRESSION_LZW)},
        {"Deflate TIFF 4000 x 3000 RGB, predictor", folder + "\\deflate.tif",
         WriteTiff(folder + "\\deflate.tif", COMPRESSION_ADOBE_DEFLATE)},
        {"PNG 4000 x 3000 RGB", folder + "\\camera.png", WritePng(folder + "\\camera.png")},
        {"G4 fax TIFF 2480 x 3508, one strip", folder + "\\page.tif", WriteTiff(folder + "\\page.tif", COMPRESSION_CCITTFAX4)},
    };
    for (const Case& c : kCases) {
        if (!c.isWritten) {
            std::fprintf(stderr, "%s: not written\n", c.name);
            return 1;
        }
        int result = imaging::kSuccess, warning = imaging::kLoadWarningNone;
        std::vector<double> cpuTimes;
        const double ms = bench::MedianOfRuns(runs, bench::FirstRun::LeftOut, [&] {
            imaging::BitmapHandle bitmap{};
            const double start = bench::NowMs(), cpuStart = ThreadCpuMs();
            result = L_LoadBitmap(c.path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
            const double elapsed = bench::NowMs() - start;
            cpuTimes.push_back(ThreadCpuMs() - cpuStart);
            warning = L_LoadWarning();
            L_FreeBitmap(&bitmap);
            return elapsed;
        });
        cpuTimes.erase(cpuTimes.begin());
        std::printf("%-44s %8.1f ms, processor %8.1f ms  (result %d, warning %d)\n", c.name, ms, bench::Median(cpuTimes),
                    result, warning);
    }
    return 0;
}
