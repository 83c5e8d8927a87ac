// Times what a load tells while it takes in a progressive JPEG of many scans: the longest
// stretch without a progress report, and how long a cancel asked for at a few moments takes
// to be heard. The file is made here: a grey picture with each of its 64 coefficients in a
// scan of its own at each of 14 bits, 896 scans, the most the point transforms of 8-bit
// samples allow. libjpeg's encoder goes to 11 bits; the three top ones are zero in every
// block of a picture brighter than mid-grey coded at quality 85 (no quantised coefficient
// reaches 1024), so they are put in by hand, copies of libjpeg's all-empty scan at the 11th
// bit, and libjpeg's decoding of the file is checked against its decoding of its own.
// With "stray" last, the file has 3 stray bytes before its end, as some encoders write.
// Usage: many_scans_bench <work folder> [side] [runs] [stray]
#include "LibjpegCoding.h"
#include "bench/bench_timing.h"
#include "bench/progress_stretch.h"
#include "imaging/ImagingApi.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kTopBit = 13;        // the point transforms' limit for 8-bit samples
constexpr int kEncoderTopBit = 10; // libjpeg's encoder's

// Levels of 128 to 255: gentle slopes and noise, every block's mean above mid-grey, so that
// no DC value is negative.
std::uint8_t LevelAt(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
    const int noise = static_cast<int>((hash >> 11) % 41);
    const int slope = (x / 13 + y / 29) % 80;
    return static_cast<std::uint8_t>(128 + slope + noise);
}

// The picture as libjpeg codes it, each coefficient alone at every bit its encoder takes.
Bytes EncodeByLibjpeg(int side)
{
    imaging_test::JpegCoding coding;
    coding.isGrey = true;
    coding.quality = 85;
    coding.scans = imaging_test::JpegScans::EveryCoefficientAtEveryBit;
    return imaging_test::CodedJpeg(side, side, coding, [](int x, int y) {
        const int level = LevelAt(x, y);
        return std::array<int, 3>{level, level, level};
    });
}

// A DC refinement scan of `blocks` blocks, every bit zero: its header and its data, one bit
// a block, the last byte padded with one-bits.
Bytes ZeroDcRefinement(int ah, std::size_t blocks)
{
    Bytes scan = {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 0, static_cast<std::uint8_t>(ah << 4 | (ah - 1))};
    scan.resize(scan.size() + blocks / 8, 0);
    if (blocks % 8 != 0)
        scan.push_back(static_cast<std::uint8_t>((1u << (8 - blocks % 8)) - 1));
    return scan;
}

// libjpeg's file made one of every bit: each first scan moved from the 11th bit to the 14th,
// followed by refinements of the 14th to the 12th bit (all empty, as its first scan is).
bool WithEveryBit(const Bytes& jpeg, int side, Bytes& file)
{
    const std::size_t blocks = static_cast<std::size_t>((side + 7) / 8) * static_cast<std::size_t>((side + 7) / 8);
    file.assign(jpeg.begin(), jpeg.begin() + 2);
    Bytes tables;  // the Huffman tables since the last scan
    std::size_t at = 2;
    while (at + 2 <= jpeg.size()) {
        if (jpeg[at] != 0xFF)
            return false;
        const int marker = jpeg[at + 1];
        if (marker == 0xD9) {
            file.insert(file.end(), {0xFF, 0xD9});
            return true;
        }
        if (at + 4 > jpeg.size())
            return false;
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        std::size_t end = at + 2 + length;
        if (marker != 0xDA) {
            file.insert(file.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
            if (marker == 0xC4)
                tables.insert(tables.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            continue;
        }
        if (jpeg[at + 4] != 1 || length != 8)
            return false;
        while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0x00))
            ++end;
        Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
        const bool isDc = scan[7] == 0;
        const bool isFirst = scan[9] >> 4 == 0;
        if (isFirst)
            scan[9] = kTopBit;
        file.insert(file.end(), scan.begin(), scan.end());
        for (int ah = kTopBit; isFirst && ah > kEncoderTopBit; --ah) {
            if (isDc) {
                const Bytes zero = ZeroDcRefinement(ah, blocks);
                file.insert(file.end(), zero.begin(), zero.end());
                continue;
            }
            // An AC refinement of blocks with nothing before codes them as runs of empty
            // blocks, exactly as a first scan of nothing does.
            file.insert(file.end(), tables.begin(), tables.end());
            scan[9] = static_cast<std::uint8_t>(ah << 4 | (ah - 1));
            file.insert(file.end(), scan.begin(), scan.end());
        }
        tables.clear();
        at = end;
    }
    return false;
}

// libjpeg's decoding of the file, strictly, folded into a checksum; false when it failed or warned.
bool DecodeSum(const Bytes& file, int side, std::uint64_t& sum, int& scans)
{
    sum = 0;
    return imaging_test::DecodeRowsByLibjpeg(
        file,
        [&sum, side](int, const std::uint8_t* row, int channels) {
            for (int i = 0; i < channels * side; ++i)
                sum = sum * 1099511628211ull + row[i];
        },
        0, &scans);
}

// What one load told: when each report came and what it said.
struct Reports {
    double startMs = 0;
    std::vector<double> atMs;
    std::vector<int> percents;
    std::atomic<bool> isCancelAsked{false};
    static int Callback(int percent, void* data)
    {
        auto* self = static_cast<Reports*>(data);
        self->atMs.push_back(bench::NowMs());
        self->percents.push_back(percent);
        return self->isCancelAsked.load() ? 0 : 1;
    }
};

int Load(const std::string& path, Reports& reports)
{
    L_SetStatusCallBack(&Reports::Callback, &reports);
    imaging::BitmapHandle bitmap{};
    reports.startMs = bench::NowMs();
    const int result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    L_FreeBitmap(&bitmap);
    L_SetStatusCallBack(nullptr, nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: many_scans_bench <work folder> [side] [runs]\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "\\many_scans.jpg";
    const int side = argc > 2 ? std::atoi(argv[2]) : 8000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const bool hasStrayBytes = argc > 4 && std::string(argv[4]) == "stray";
    Bytes coded, file;
    std::uint64_t codedSum = 0, fileSum = 0;
    int codedScans = 0, fileScans = 0;
    const double makeMs = bench::TimeMs([&] {
        coded = EncodeByLibjpeg(side);
        if (coded.empty() || !WithEveryBit(coded, side, file) || !DecodeSum(coded, side, codedSum, codedScans)
            || !DecodeSum(file, side, fileSum, fileScans))
            file.clear();
    });
    if (file.empty() || codedSum != fileSum) {
        std::printf("the file of every bit could not be made as libjpeg decodes its own\n");
        return 1;
    }
    if (hasStrayBytes)
        file.insert(file.end() - 2, {0x00, 0x5A, 0x13});
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    std::fclose(out);
    std::printf("grey %d x %d, %d scans (libjpeg's own: %d), %zu bytes%s, made and checked in %.0f ms\n\n", side, side,
                fileScans, codedScans, file.size(), hasStrayBytes ? " with 3 stray bytes" : "", makeMs);

    std::printf("%4s %8s %8s %26s %14s\n", "run", "load ms", "reports", "longest without a report", "at percent");
    double loadMs = 0;
    for (int run = 0; run < runs; ++run) {
        Reports reports;
        const int result = Load(path, reports);
        const double endMs = bench::NowMs();
        const bench::Stretch longest = bench::LongestStretch(reports.startMs, reports.atMs, reports.percents, endMs);
        loadMs = endMs - reports.startMs;
        std::printf("%4d %8.0f %8zu %23.0f ms %14d   (code %d)\n", run + 1, loadMs, reports.atMs.size(), longest.ms,
                    longest.afterPercent, result);
    }

    // A cancel asked for at a share of the load's time, as a user's click is: heard at the
    // next report, up to the load's very end.
    std::printf("\n%-24s %12s %16s %8s\n", "cancel asked at", "heard after", "last percent", "code");
    for (const int share : {10, 30, 50, 65, 80, 90, 95, 99}) {
        Reports reports;
        const double askAtMs = loadMs * share / 100;
        double askedMs = 0;
        std::thread asker([&] {
            Sleep(static_cast<DWORD>(askAtMs));
            askedMs = bench::NowMs();
            reports.isCancelAsked.store(true);
        });
        const int result = Load(path, reports);
        const double endMs = bench::NowMs();
        asker.join();
        std::printf("%3d %% of the load (%5.0f ms) %9.0f ms %16d %8d\n", share, askAtMs, endMs - askedMs,
                    reports.percents.empty() ? -1 : reports.percents.back(), result);
    }
    DeleteFileA(path.c_str());
    return 0;
}
