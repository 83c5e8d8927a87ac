// Times what a load tells while it takes in a progressive JPEG of many scans: the longest
// stretch without a progress report, and how long a cancel asked for at a few moments takes
// to be heard. The file is made here: a grey picture with each of its 64 coefficients in a
// scan of its own at each of 14 bits, 896 scans, the most the point transforms of 8-bit
// samples allow. libjpeg's encoder goes to 11 bits; the three top ones are zero in every
// block of a picture brighter than mid-grey coded at quality 85 (no quantised coefficient
// reaches 1024), so they are put in by hand, copies of libjpeg's all-empty scan at the 11th
// bit, and libjpeg's decoding of the file is checked against its decoding of its own.
// Usage: many_scans_bench <work folder> [side] [runs]
#include "bench/bench_timing.h"
#include "imaging/ImagingApi.h"

#include <windows.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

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

struct CoderFailure {
    jpeg_error_mgr manager;
    std::jmp_buf returnPoint;
};

void FailCoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<CoderFailure*>(info->err)->returnPoint, 1);
}

// Warnings fail a decoding, as djpeg -strict has it.
void FailOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        FailCoding(info);
}

// Each coefficient alone at every bit libjpeg's encoder takes: the first scan at its 11th
// bit, then one refinement a bit; the DC first, as the standard asks.
std::vector<jpeg_scan_info> EveryBitOfEveryCoefficient()
{
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < DCTSIZE2; ++k)
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, kEncoderTopBit});
    for (int bit = kEncoderTopBit; bit > 0; --bit) {
        for (int k = 0; k < DCTSIZE2; ++k)
            scans.push_back({1, {0, 0, 0, 0}, k, k, bit, bit - 1});
    }
    return scans;
}

bool EncodeByLibjpeg(int side, Bytes& file)
{
    jpeg_compress_struct info{};
    CoderFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = FailCoding;
    unsigned char* coded = nullptr;
    unsigned long codedBytes = 0;
    const std::vector<jpeg_scan_info> scans = EveryBitOfEveryCoefficient();
    std::vector<JSAMPLE> row(static_cast<std::size_t>(side));
    jpeg_create_compress(&info);
    if (setjmp(failure.returnPoint)) {
        jpeg_destroy_compress(&info);
        std::free(coded);
        return false;
    }
    jpeg_mem_dest(&info, &coded, &codedBytes);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            row[static_cast<std::size_t>(x)] = LevelAt(x, y);
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    file.assign(coded, coded + codedBytes);
    jpeg_destroy_compress(&info);
    std::free(coded);
    return true;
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
bool DecodeSum(const Bytes& file, std::uint64_t& sum, int& scans)
{
    jpeg_decompress_struct info{};
    CoderFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = FailCoding;
    failure.manager.emit_message = FailOnWarning;
    jpeg_create_decompress(&info);
    std::vector<JSAMPLE> row;
    if (setjmp(failure.returnPoint)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row.resize(static_cast<std::size_t>(info.output_width));
    JSAMPROW rows[1] = {row.data()};
    sum = 0;
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, rows, 1);
        for (const JSAMPLE sample : row)
            sum = sum * 1099511628211ull + sample;
    }
    scans = info.input_scan_number;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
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
    Bytes coded, file;
    std::uint64_t codedSum = 0, fileSum = 0;
    int codedScans = 0, fileScans = 0;
    const double makeMs = bench::TimeMs([&] {
        if (!EncodeByLibjpeg(side, coded) || !WithEveryBit(coded, side, file) || !DecodeSum(coded, codedSum, codedScans)
            || !DecodeSum(file, fileSum, fileScans))
            file.clear();
    });
    if (file.empty() || codedSum != fileSum) {
        std::printf("the file of every bit could not be made as libjpeg decodes its own\n");
        return 1;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    std::fclose(out);
    std::printf("grey %d x %d, %d scans (libjpeg's own: %d), %zu bytes, made and checked in %.0f ms\n\n", side, side,
                fileScans, codedScans, file.size(), makeMs);

    std::printf("%4s %8s %8s %26s %14s\n", "run", "load ms", "reports", "longest without a report", "at percent");
    double loadMs = 0;
    for (int run = 0; run < runs; ++run) {
        Reports reports;
        const int result = Load(path, reports);
        const double endMs = bench::NowMs();
        double longest = 0, previous = reports.startMs;
        int from = -1;
        for (std::size_t i = 0; i <= reports.atMs.size(); ++i) {
            const double at = i < reports.atMs.size() ? reports.atMs[i] : endMs;
            if (at - previous > longest) {
                longest = at - previous;
                from = i == 0 ? -1 : reports.percents[i - 1];
            }
            previous = at;
        }
        loadMs = endMs - reports.startMs;
        std::printf("%4d %8.0f %8zu %23.0f ms %14d   (code %d)\n", run + 1, loadMs, reports.atMs.size(), longest, from, result);
    }

    // A cancel asked for at a share of the load's time, as a user's click is: heard at the
    // next report.
    std::printf("\n%-24s %12s %16s %8s\n", "cancel asked at", "heard after", "last percent", "code");
    for (const int share : {10, 30, 50, 65}) {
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
