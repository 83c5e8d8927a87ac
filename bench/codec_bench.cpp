// Times the imaging library's codecs on the files bench/side_by_side.sh makes (a 4000 x
// 3000 camera-like JPEG from cjpeg -quality 90, and the same picture as LZW TIFF and GIF),
// for the side-by-side table with the native tools: JPEG load, the 8000 x 6000 result saved
// at factor 2, the whole job (load, bicubic 2x, save over a file on disk), TIFF and GIF load
// and save; then where the save's time goes, stage by stage. Also the size and PSNR of a
// factor-2 and a factor-0 round trip. With "jpeg" last, only the JPEG rows: the script runs
// those again on one core (taskset), where the library works on one thread.
// Usage: codec_bench <in.jpg> <in.tif> <in.gif> <work folder> <disk folder> [runs [jpeg]]
#include "bench/bench_timing.h"
#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"
#include "imaging/JpegCodec.h"
#include "imaging/Parallel.h"
#include "imaging/StatusProgress.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::FirstRun;
using bench::MedianMs;

struct Bitmap {
    imaging::BitmapHandle handle{};
    ~Bitmap() { L_FreeBitmap(&handle); }
};

bool Load(const std::string& path, Bitmap& bitmap)
{
    L_FreeBitmap(&bitmap.handle);
    return L_LoadBitmap(path.c_str(), &bitmap.handle, 0, imaging::kColorOrderBgr, nullptr, nullptr) == imaging::kSuccess;
}

long long FileBytes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

double Psnr(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b)
{
    double squares = 0;
    const int rowBytes = a.width * a.bitsPerPixel / 8;
    for (int y = 0; y < a.height; ++y) {
        const std::uint8_t* p = a.pixels + static_cast<std::ptrdiff_t>(y) * a.bytesPerLine;
        const std::uint8_t* q = b.pixels + static_cast<std::ptrdiff_t>(y) * b.bytesPerLine;
        for (int x = 0; x < rowBytes; ++x)
            squares += (p[x] - q[x]) * (p[x] - q[x]);
    }
    const double mean = squares / (static_cast<double>(rowBytes) * a.height);
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

void Row(const std::string& what, double ms) { std::printf("%-64s %8.0f ms\n", what.c_str(), ms); }

// Counts the coded bytes and keeps none: the coding alone.
class CountingSink final : public imaging::ByteSink {
public:
    int Write(const std::uint8_t*, std::size_t size) override
    {
        bytes += size;
        return imaging::kSuccess;
    }
    std::size_t bytes = 0;
};

// The program's status bar answers every report; this is the cheapest such callback.
int GoOn(int, void*) { return 1; }

// The save's stages one by one, each the median of its own runs: the coding alone (with
// and without a status callback), the coding with its writes into a new file, and the
// flush and replacing that end a save, on tmpfs and on disk.
void SaveStages(const imaging::BitmapHandle& big, const std::string& work, const std::string& disk, int runs)
{
    using namespace imaging;
    std::printf("where the save's time goes (8000x6000, factor 2, %d threads):\n", WorkerCount(0, 1 << 20));
    const auto encode = [&](ByteSink& out) {
        ProgressReporter progress;
        if (JpegEncode(kFormatJpeg, big, 2, progress, out) != kSuccess)
            std::fprintf(stderr, "codec_bench: the encoding failed\n");
    };
    CountingSink counted;
    Row("  coding alone (output counted, not kept)", MedianMs(runs + 1, FirstRun::LeftOut, [&] { encode(counted); }));
    const StatusCallback previous = L_SetStatusCallBack(GoOn, nullptr);
    Row("  the same with a status callback", MedianMs(runs + 1, FirstRun::LeftOut, [&] { encode(counted); }));
    L_SetStatusCallBack(previous, nullptr);
    for (const std::string& folder : {work, disk}) {
        const std::string path = folder + "\\codec_bench_stages.jpg";
        std::vector<double> coding, ending;
        for (int i = 0; i <= runs; ++i) {
            ReplacingFile file;
            if (file.Open(path.c_str()) != kSuccess)
                return;
            const double coded = bench::TimeMs([&] { encode(file); });
            const double ended = bench::TimeMs([&] {
                if (file.Commit() != kSuccess)
                    std::fprintf(stderr, "codec_bench: %s could not be replaced\n", path.c_str());
            });
            if (i > 0) {
                coding.push_back(coded);
                ending.push_back(ended);
            }
        }
        const char* where = folder == work ? "work folder" : "disk";
        Row("  coding and writing into a new file, " + std::string(where), bench::Median(coding));
        Row("  flush and replace, " + std::string(where), bench::Median(ending));
    }
    std::printf("  coded file: %.1f MB\n", FileBytes(disk + "\\codec_bench_stages.jpg") / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: codec_bench <in.jpg> <in.tif> <in.gif> <work folder> <disk folder> [runs [jpeg]]\n");
        return 2;
    }
    const std::string jpeg = argv[1], tiff = argv[2], gif = argv[3], work = argv[4], disk = argv[5];
    const int runs = argc > 6 ? std::atoi(argv[6]) : 5;
    const bool isJpegOnly = argc > 7 && std::strcmp(argv[7], "jpeg") == 0;
    // The library's work runs on one thread per core the process may use.
    const int workers = imaging::WorkerCount(0, 1 << 20);
    const std::string threads = ", " + std::to_string(workers) + (workers == 1 ? " thread" : " threads");
    const std::string out = work + "\\codec_bench_out";
    // Each run saves over the file the run before it wrote, as Save over the original does.
    const std::string job = disk + "\\codec_bench_job.jpg";

    Bitmap source, big;
    if (!Load(jpeg, source) || !Load(jpeg, big)
        || L_SizeBitmap(&big.handle, source.handle.width * 2, source.handle.height * 2, imaging::kSizeBicubic)
               != imaging::kSuccess) {
        std::fprintf(stderr, "codec_bench: %s could not be loaded and enlarged\n", jpeg.c_str());
        return 1;
    }
    std::printf("median of %d runs (first left out), %d x %d source\n", runs, source.handle.width, source.handle.height);

    // A load's time leaves out freeing the bitmap of the load before it.
    Bitmap loaded;
    const auto freeLoaded = [&] { L_FreeBitmap(&loaded.handle); };
    Row("JPEG load 4000x3000" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] { Load(jpeg, loaded); }, freeLoaded));
    Row("resize bicubic 2x" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] {
            L_SizeBitmap(&loaded.handle, source.handle.width * 2, source.handle.height * 2, imaging::kSizeBicubic);
        }, [&] { Load(jpeg, loaded); }));
    Row("JPEG save 8000x6000 factor 2 (over a file)" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] {
            L_SaveBitmap((out + ".jpg").c_str(), &big.handle, imaging::kFormatJpeg, 0, 2, nullptr);
        }));
    Row("whole job: load, bicubic 2x, save factor 2 on disk" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] {
            Bitmap result;
            Load(jpeg, result);
            L_SizeBitmap(&result.handle, result.handle.width * 2, result.handle.height * 2, imaging::kSizeBicubic);
            L_SaveBitmap(job.c_str(), &result.handle, imaging::kFormatJpeg, 0, 2, nullptr);
        }));
    if (isJpegOnly)
        return 0;
    Row("TIFF (LZW) load 4000x3000" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] { Load(tiff, loaded); }, freeLoaded));
    Row("TIFF (LZW) save 4000x3000" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] {
            L_SaveBitmap((out + ".tif").c_str(), &source.handle, imaging::kFormatTif, 0, 0, nullptr);
        }));
    Row("GIF load 4000x3000" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] { Load(gif, loaded); }, freeLoaded));
    Row("GIF save 4000x3000 (quantised to 256 colours)" + threads, MedianMs(runs + 1, FirstRun::LeftOut, [&] {
            L_SaveBitmap((out + ".gif").c_str(), &source.handle, imaging::kFormatGif, 0, 0, nullptr);
        }));

    SaveStages(big.handle, work, disk, runs);

    for (int factor : {2, 0}) {
        const std::string path = out + "_q" + std::to_string(factor) + ".jpg";
        Bitmap again;
        if (L_SaveBitmap(path.c_str(), &source.handle, imaging::kFormatJpeg, 0, factor, nullptr) != imaging::kSuccess
            || !Load(path, again))
            return 1;
        std::printf("round trip of the 4000x3000 photo at factor %d: %lld bytes, PSNR %.1f dB\n", factor,
                    FileBytes(path), Psnr(source.handle, again.handle));
    }
    return 0;
}
