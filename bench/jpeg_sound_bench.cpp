// Times what sound JPEG files cost a load, and what the files that the JPEG damage rule once
// took for damaged cost: camera-like pictures of 12 and 24 megapixels (the common path);
// a baseline file coded a scan per component, in a file and in a TIFF's strip; an
// arithmetic-coded file of every coefficient refined, and a sky coded progressively; a file
// lacking only its end marker; and arithmetic-coded TIFFs of 26000 x 26000 whose strips of
// 1 to 4 MCU rows, sequential or progressive, all point at one small sound stream. Every file is made by libjpeg itself. "make" writes them into the
// folder; "time" loads one in this process as a click in the Files list does, and prints
// its result, its load warning, the median load (wall and processor time) and the longest
// stretch without a progress report, which is how long a cancel may wait. A load that ends the process prints nothing:
// run each file in a process of its own (the load probe measures memory).
// Usage: jpeg_sound_bench <folder> make
//        jpeg_sound_bench <folder> time <file name> [runs]
#include "ImageFileBytes.h"
#include "LibjpegCoding.h"
#include "bench/bench_timing.h"
#include "bench/progress_stretch.h"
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

// A camera's picture, roughly: smooth slopes of sky and walls, textured ground and sensor noise.
std::array<int, 3> CameraLike(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
    const int noise = static_cast<int>((hash >> 11) % 9) - 4;
    const bool isGround = y > 1800 + (x % 700) / 3;
    const int texture = isGround ? static_cast<int>((hash >> 17) % 50) + ((x / 7 + y / 5) % 30) : 0;
    const int r = std::clamp((isGround ? 90 : 120 + y / 30) + texture + noise, 0, 255);
    const int g = std::clamp((isGround ? 110 : 160 + y / 40) + texture / 2 + noise, 0, 255);
    const int b = std::clamp((isGround ? 60 : 230 - y / 60) + texture / 3 + noise, 0, 255);
    return {r, g, b};
}

// A sky with mild noise over a gradient.
std::array<int, 3> Sky(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u + 977u);
    const int n = static_cast<int>((hash >> 11) % 5) - 2;
    return {70 + y / 15 + n, 120 + y / 20 + x / 80 + n, 200 + y / 30 + n};
}

// Busy texture: noise of +-60 over short repeats.
std::array<int, 3> Busy(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u + 977u);
    const int n = static_cast<int>((hash >> 11) % 121) - 60;
    return {std::clamp(128 + n + (x * 7 % 50), 0, 255), std::clamp(100 - n + (y * 5 % 70), 0, 255),
            std::clamp(90 + (x ^ y) % 90 + n / 2, 0, 255)};
}

std::array<int, 3> Flat(int, int)
{
    return {100, 110, 120};
}

bool Write(const std::string& path, const Bytes& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool isWritten = out != nullptr && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr)
        std::fclose(out);
    std::printf("%-28s %10zu bytes%s\n", path.substr(path.find_last_of('\\') + 1).c_str(), bytes.size(),
                isWritten ? "" : "  NOT WRITTEN");
    return isWritten;
}

int Make(const std::string& folder)
{
    JpegCoding camera;
    camera.quality = 90;
    JpegCoding perComponent;
    perComponent.scans = JpegScans::ScanPerComponent;
    JpegCoding refined;
    refined.isArithmetic = true;
    refined.scans = JpegScans::EveryCoefficientRefined;
    JpegCoding arithmeticProgressive;
    arithmeticProgressive.isArithmetic = true;
    arithmeticProgressive.scans = JpegScans::Progressive;
    JpegCoding arithmetic;
    arithmetic.isArithmetic = true;
    bool isMade = Write(folder + "\\camera12.jpg", CodedJpeg(4000, 3000, camera, CameraLike));
    isMade = Write(folder + "\\camera24.jpg", CodedJpeg(6000, 4000, camera, CameraLike)) && isMade;
    const Bytes scanPerComponent = CodedJpeg(160, 128, perComponent, CameraLike);
    isMade = Write(folder + "\\per_component.jpg", scanPerComponent) && isMade;
    isMade = Write(folder + "\\per_component.tif", JpegTiff({"strip", false, false}, 160, 128, 128, scanPerComponent)) && isMade;
    isMade = Write(folder + "\\refined_arithmetic.jpg", CodedJpeg(640, 480, refined, Busy)) && isMade;
    isMade = Write(folder + "\\sky_arithmetic_progressive.jpg", CodedJpeg(1600, 1200, arithmeticProgressive, Sky)) && isMade;
    Bytes unended = CodedJpeg(4000, 3000, camera, CameraLike);
    unended.resize(unended.size() - 2);
    isMade = Write(folder + "\\no_end_marker.jpg", unended) && isMade;
    for (const int mcuRows : {1, 2, 4}) {
        const Bytes strip = CodedJpeg(26000, 16 * mcuRows, arithmetic, Flat);
        isMade = Write(folder + "\\claims_" + std::to_string(mcuRows) + ".tif",
                       JpegTiff({"strip", false, false}, 26000, 26000, 16 * mcuRows, strip)) && isMade;
        const Bytes progressiveStrip = CodedJpeg(26000, 16 * mcuRows, arithmeticProgressive, Flat);
        isMade = Write(folder + "\\claims_progressive_" + std::to_string(mcuRows) + ".tif",
                       JpegTiff({"strip", false, false}, 26000, 26000, 16 * mcuRows, progressiveStrip)) && isMade;
    }
    return isMade ? 0 : 1;
}

// When each report of one load came, and what it said.
struct Reports {
    std::vector<double> atMs;
    std::vector<int> percents;
    static int Callback(int percent, void* data)
    {
        static_cast<Reports*>(data)->atMs.push_back(bench::NowMs());
        static_cast<Reports*>(data)->percents.push_back(percent);
        return 1;
    }
};

// The processor time the process has taken, all its threads, in milliseconds: on a shared
// machine the load's own work, where wall time counts the waits for a core too.
double ProcessCpuMs()
{
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ms = [](const FILETIME& t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

int Time(const std::string& path, int runs)
{
    std::vector<double> loads, cpu, longest;
    int result = 0, warning = 0, longestAfter = -1;
    for (int run = 0; run < runs; ++run) {
        Reports reports;
        L_SetStatusCallBack(&Reports::Callback, &reports);
        imaging::BitmapHandle bitmap{};
        const double startCpuMs = ProcessCpuMs();
        const double startMs = bench::NowMs();
        result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        const double endMs = bench::NowMs();
        cpu.push_back(ProcessCpuMs() - startCpuMs);
        warning = L_LoadWarning();
        L_FreeBitmap(&bitmap);
        L_SetStatusCallBack(nullptr, nullptr);
        const bench::Stretch stretch = bench::LongestStretch(startMs, reports.atMs, reports.percents, endMs);
        loads.push_back(endMs - startMs);
        longest.push_back(stretch.ms);
        longestAfter = stretch.afterPercent;
    }
    std::printf("%-34s code %3d, warning %d, load %8.0f ms (processor %6.0f ms), longest without a report %7.0f ms"
                " (median of %d; the last run's after %d %%)\n",
                path.substr(path.find_last_of('\\') + 1).c_str(), result, warning, bench::Median(loads),
                bench::Median(cpu), bench::Median(longest), runs, longestAfter);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[2], "make") == 0)
        return Make(argv[1]);
    if (argc >= 4 && std::strcmp(argv[2], "time") == 0)
        return Time(std::string(argv[1]) + "\\" + argv[3], argc > 4 ? std::atoi(argv[4]) : 5);
    std::fprintf(stderr, "usage: jpeg_sound_bench <folder> make | time <file name> [runs]\n");
    return 2;
}
