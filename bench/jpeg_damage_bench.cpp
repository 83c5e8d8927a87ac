// Counts how the library takes the damage sweep (JpegDamageSweep.h): of the copies whose
// change libjpeg read strictly refuses (djpeg -strict), how many are refused, load with a
// warning (L_LoadWarning), or load silently, the last split into those whose pixels differ
// from the sound picture's and those that load with its very pixels (a byte repeated at the
// end of a scan is one stray byte more); and of the sound copies with stray bytes, how many
// load silently, with the warning (where libjpeg says it passed coded bytes over, as it does
// for damage that leaves the same trace), or are refused. One row per picture, each copy that
// loads silently though its pixels differ, or is warned of or refused though sound, named
// above the table.
// With "time" first, it times instead the load of sound photo-like pictures (baseline and
// progressive, quality 90) with and without 3 stray bytes before their end, side by side:
// the cost the damage rule puts on a sound file with stray bytes (run it on one core).
// With "table" first, it writes the damage table's files (JpegDamageTable.h) into the folder
// given, a line each: its name, libjpeg's strict verdict (1 refused), the library's (silent,
// warned or refused), its picture and change; then the counts. djpeg -strict run over the
// same files checks the strict verdicts, and another build's picture probe its own.
// Usage: jpeg_damage_bench [copies of each kind of change per picture, default 15] [first seed, default 0]
//        [last seed, default the first] [random stray bytes of another seed, fewest-most, default 1-3]
//        jpeg_damage_bench time [width, default 4000] [height, default 3000] [runs, default 5]
//        jpeg_damage_bench table <folder>
// Other counts of random stray bytes draw other places for the changes too.
#include "JpegDamageSweep.h"
#include "JpegDamageTable.h"
#include "LibjpegCoding.h"
#include "bench/bench_timing.h"

#include "imaging/ImagingApi.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Counts {
    int refused = 0;
    int warned = 0;
    int silentOther = 0;  // loaded as sound with pixels not the sound picture's
    int silentOwn = 0;    // loaded as sound with the sound picture's very pixels
    int unseen = 0;       // changes libjpeg read strictly accepts: not counted
    int strayLoaded = 0;
    int strayWarned = 0;
    int strayRefused = 0;
};

void Print(const std::string& name, const Counts& c)
{
    std::printf("%-34s %7d %7d %7d %7d %7d | %7d %7d %7d\n", name.c_str(), c.refused, c.warned, c.silentOther,
                c.silentOwn, c.unseen, c.strayLoaded, c.strayWarned, c.strayRefused);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool isWritten = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && isWritten;
}

bool HaveSamePixels(const imaging::BitmapHandle& a, const imaging::BitmapHandle& b)
{
    return a.width == b.width && a.height == b.height && a.bytesPerLine == b.bytesPerLine
           && a.pixelBytes == b.pixelBytes && std::memcmp(a.pixels, b.pixels, a.pixelBytes) == 0;
}

// A camera-like picture: slopes, a stripe and noise.
std::array<int, 3> PhotoAt(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
    const int noise = static_cast<int>((hash >> 9) % 17) - 8;
    const auto level = [noise](int value) { return std::clamp(value + noise, 0, 255); };
    return {level(30 + x / 20 + (y / 40) % 90), level(180 - y / 20 + (x % 97) / 4), level(60 + (x * y) / 70000)};
}

// The process's processor time, user and kernel, in milliseconds: on a busy machine steadier
// than the clock's time.
double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

int TimeStrayBytes(int width, int height, int runs)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "jpeg_damage_bench_time.jpg";
    std::printf("%-32s %12s %12s %8s %14s %14s %8s\n", "picture", "sound ms", "3 stray ms", "ratio", "sound cpu ms",
                "3 stray cpu ms", "ratio");
    for (const bool isProgressive : {false, true}) {
        imaging_test::JpegCoding coding;
        coding.quality = 90;
        coding.scans = isProgressive ? imaging_test::JpegScans::Progressive : imaging_test::JpegScans::Sequential;
        const std::vector<std::uint8_t> sound = imaging_test::CodedJpeg(width, height, coding, PhotoAt);
        std::vector<std::uint8_t> stray = sound;
        stray.insert(stray.end() - 2, {0x00, 0x5A, 0x13});
        // The two files are loaded in turn, so that both meet the same load of the machine.
        const std::string paths[2] = {path, path + ".stray.jpg"};
        if (!WriteFile(paths[0], sound) || !WriteFile(paths[1], stray)) {
            std::fprintf(stderr, "jpeg_damage_bench: cannot write in %s\n", folder);
            return 1;
        }
        std::vector<double> times[2], cpuTimes[2];
        for (int run = 0; run <= runs; ++run) {
            for (int i = 0; i < 2; ++i) {
                imaging::BitmapHandle bitmap{};
                int result = imaging::kSuccess;
                const double cpuStart = ProcessCpuMs();
                const double ms = bench::TimeMs([&] {
                    result = L_LoadBitmap(paths[i].c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
                });
                const double cpuMs = ProcessCpuMs() - cpuStart;
                L_FreeBitmap(&bitmap);
                if (result != imaging::kSuccess || L_LoadWarning() != imaging::kLoadWarningNone)
                    std::printf("  the load answered %d, warning %d\n", result, L_LoadWarning());
                if (run > 0) {
                    times[i].push_back(ms);
                    cpuTimes[i].push_back(cpuMs);
                }
            }
        }
        DeleteFileA(paths[1].c_str());
        const double medians[2] = {bench::Median(times[0]), bench::Median(times[1])};
        const double cpuMedians[2] = {bench::Median(cpuTimes[0]), bench::Median(cpuTimes[1])};
        const std::string name = std::string(isProgressive ? "progressive " : "baseline ") + std::to_string(width) + " x "
                                 + std::to_string(height) + " q90";
        std::printf("%-32s %12.0f %12.0f %8.2f %14.0f %14.0f %8.2f\n", name.c_str(), medians[0], medians[1],
                    medians[1] / medians[0], cpuMedians[0], cpuMedians[1], cpuMedians[1] / cpuMedians[0]);
    }
    DeleteFileA(path.c_str());
    return 0;
}

int WriteTable(const std::string& folder)
{
    const char* const kVerdicts[] = {"silent", "warned", "refused"};
    std::map<std::string, std::array<int, 6>> counts;  // refused strictly: silent, warned, refused; then read without a word
    int index = 0;
    for (const imaging_test::DamageTableRow& row : imaging_test::JpegDamageTable()) {
        char name[32];
        std::snprintf(name, sizeof name, "row%04d.jpg", index++);
        const std::string path = folder + "\\" + name;
        if (!WriteFile(path, row.file)) {
            std::fprintf(stderr, "jpeg_damage_bench: cannot write %s\n", path.c_str());
            return 1;
        }
        imaging::BitmapHandle bitmap{};
        const int result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        const int verdict = result != imaging::kSuccess ? 2 : L_LoadWarning() != imaging::kLoadWarningNone ? 1 : 0;
        L_FreeBitmap(&bitmap);
        ++counts[row.picture][(row.isRefusedStrictly ? 0 : 3) + verdict];
        std::printf("%s %d %s %s | %s\n", name, row.isRefusedStrictly ? 1 : 0, kVerdicts[verdict], row.picture.c_str(),
                    row.change.c_str());
    }
    std::printf("\n%-42s %23s | %23s\n", "picture", "djpeg -strict refuses", "djpeg -strict reads");
    std::printf("%-42s %7s %7s %7s | %7s %7s %7s\n", "", "silent", "warned", "refused", "silent", "warned", "refused");
    for (const auto& [picture, c] : counts)
        std::printf("%-42s %7d %7d %7d | %7d %7d %7d\n", picture.c_str(), c[0], c[1], c[2], c[3], c[4], c[5]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "table") == 0)
        return WriteTable(argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "time") == 0)
        return TimeStrayBytes(argc > 2 ? std::atoi(argv[2]) : 4000, argc > 3 ? std::atoi(argv[3]) : 3000,
                              argc > 4 ? std::atoi(argv[4]) : 5);
    const int perKind = argc > 1 ? std::atoi(argv[1]) : 15;
    const unsigned firstSeed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
    const unsigned lastSeed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : firstSeed;
    int fewestStrayBytes = 1, mostStrayBytes = 3;
    if (argc > 4 && (std::sscanf(argv[4], "%d-%d", &fewestStrayBytes, &mostStrayBytes) != 2 || fewestStrayBytes < 1
                     || mostStrayBytes < fewestStrayBytes)) {
        std::fprintf(stderr, "jpeg_damage_bench: stray bytes are given as fewest-most, such as 4-17\n");
        return 1;
    }
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "jpeg_damage_bench.img";
    const std::string intactPath = std::string(folder) + "jpeg_damage_bench_intact.img";
    std::map<std::string, Counts> byPicture;
    Counts total;
    for (unsigned seed = firstSeed; seed <= lastSeed; ++seed) {
        const auto copies = imaging_test::JpegDamageSweep(perKind, seed, fewestStrayBytes, mostStrayBytes);
        for (const imaging_test::DamagedCopy& copy : copies) {
            // Over several seeds, pictures of a kind (of other sizes) share a row.
            const std::string row = firstSeed == lastSeed ? copy.picture
                                                          : copy.picture.substr(0, copy.picture.find_first_of("0123456789") - 1);
            if (!copy.isSound && !copy.isRefusedStrictly) {
                ++byPicture[row].unseen;
                ++total.unseen;
                continue;
            }
            if (!WriteFile(path, copy.file) || !WriteFile(intactPath, copy.intact)) {
                std::fprintf(stderr, "jpeg_damage_bench: cannot write in %s\n", folder);
                return 1;
            }
            imaging::BitmapHandle bitmap{};
            const int result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
            const bool isWarned = result == imaging::kSuccess && L_LoadWarning() != imaging::kLoadWarningNone;
            bool hasOwnPixels = false;
            if (result == imaging::kSuccess && !isWarned && !copy.isSound) {
                imaging::BitmapHandle intact{};
                hasOwnPixels = L_LoadBitmap(intactPath.c_str(), &intact, 0, imaging::kColorOrderBgr, nullptr, nullptr)
                                   == imaging::kSuccess
                               && HaveSamePixels(bitmap, intact);
                L_FreeBitmap(&intact);
            }
            L_FreeBitmap(&bitmap);
            const std::string label = copy.why + (seed != 0 ? " (seed " + std::to_string(seed) + ")" : "");
            for (Counts* c : {&byPicture[row], &total}) {
                if (copy.isSound)
                    ++(result != imaging::kSuccess ? c->strayRefused : isWarned ? c->strayWarned : c->strayLoaded);
                else
                    ++(result != imaging::kSuccess ? c->refused
                       : isWarned                  ? c->warned
                       : hasOwnPixels              ? c->silentOwn
                                                   : c->silentOther);
            }
            // With libjpeg's strict warning: its code, and the bytes it passed over.
            const std::string strict = " [libjpeg " + std::to_string(copy.strictWarning.code) + ", "
                                       + std::to_string(copy.strictWarning.bytesPassedOver) + " bytes]";
            if (!copy.isSound && result == imaging::kSuccess && !isWarned && !hasOwnPixels)
                std::printf("loaded silently though damaged: %s%s\n", label.c_str(), strict.c_str());
            if (copy.isSound && (result != imaging::kSuccess || isWarned))
                std::printf("%s though sound (%d): %s%s\n", isWarned ? "warned" : "refused", result, label.c_str(),
                            strict.c_str());
        }
    }
    DeleteFileA(path.c_str());
    DeleteFileA(intactPath.c_str());
    std::printf("\n%-34s %7s %7s %7s %7s %7s | %7s %7s %7s\n", "picture: damaged copies", "refused", "warned", "silent",
                "own px", "unseen", "stray ok", "warned", "refused");
    for (const auto& [name, counts] : byPicture)
        Print(name, counts);
    Print("all", total);
    return 0;
}
