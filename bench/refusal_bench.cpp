// Times refusing files that claim far more than their data holds (the goal: each refused
// within half a second and 64 MB above what the process held), as a click in the Files list
// reads them: file information, then the load. Also what weighing a sound interlaced PNG's
// early passes first adds to its load, beside the same size plain. Files are made here, in
// the folder given; each row gives the median of the runs and the most memory committed
// above what the process held before the row (sampled every millisecond on another thread).
// Usage: refusal_bench <work folder> [runs]
#include "bench/bench_timing.h"
#include "imaging/ImagingApi.h"

#include <windows.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32BigEndian(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AddChunk(Bytes& png, const char* type, const Bytes& data)
{
    Put32BigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32BigEndian(png, static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(4 + data.size()))));
}

// A zlib stream of `count` bytes, each from `byteAt` (a filtered row's filter byte included).
template <typename ByteAt>
Bytes Deflated(std::uint64_t count, ByteAt byteAt)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    Bytes packed, in(1 << 16), out(1 << 16);
    for (std::uint64_t done = 0;;) {
        const std::size_t fed = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), count - done));
        for (std::size_t i = 0; i < fed; ++i)
            in[i] = byteAt(done + i);
        done += fed;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(fed);
        int status = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, done == count ? Z_FINISH : Z_NO_FLUSH);
            packed.insert(packed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (status == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    return packed;
}

Bytes Png(std::uint32_t width, std::uint32_t height, int colourType, bool isInterlaced, const Bytes& imageData,
          const Bytes& before = {})
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32BigEndian(header, width);
    Put32BigEndian(header, height);
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, static_cast<std::uint8_t>(isInterlaced)});
    AddChunk(png, "IHDR", header);
    png.insert(png.end(), before.begin(), before.end());
    AddChunk(png, "IDAT", imageData);
    AddChunk(png, "IEND", {});
    return png;
}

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

// LZW codes (minimum size 8) of `pixels` pixels of index 0, then the end code, cut into
// blocks after a GIF's header, screen, two-colour table and interlaced image descriptor;
// `padding` bytes after the end code make the data weigh enough for its size.
Bytes InterlacedGif(int side, std::uint64_t pixels, std::size_t padding)
{
    Bytes lzw;
    std::uint32_t bits = 0;
    int bitCount = 0, width = 9, next = 258;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8)
            lzw.push_back(static_cast<std::uint8_t>(bits));
    };
    put(256);
    for (std::uint64_t longest = 1; pixels > 0;) {
        const std::uint64_t run = std::min(longest, pixels);
        put(run == 1 ? 0 : static_cast<int>(256 + run));
        pixels -= run;
        if (next >= 1 << width && width < 12)
            ++width;
        if (next < 4096) {
            ++next;
            ++longest;
        }
    }
    put(257);
    if (bitCount > 0)
        lzw.push_back(static_cast<std::uint8_t>(bits));
    lzw.resize(lzw.size() + padding, 0);
    const auto side16 = [side](Bytes& b) { b.insert(b.end(), {static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side >> 8)}); };
    Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    side16(gif);
    side16(gif);
    gif.insert(gif.end(), {0x80, 0, 0, 200, 0, 0, 0, 0, 200, 0x2C, 0, 0, 0, 0});
    side16(gif);
    side16(gif);
    gif.insert(gif.end(), {0x40, 8});
    for (std::size_t at = 0; at < lzw.size(); at += 255) {
        const std::size_t block = std::min<std::size_t>(255, lzw.size() - at);
        gif.push_back(static_cast<std::uint8_t>(block));
        gif.insert(gif.end(), lzw.begin() + static_cast<std::ptrdiff_t>(at), lzw.begin() + static_cast<std::ptrdiff_t>(at + block));
    }
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

std::size_t CommittedPrivateBytes()
{
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* at = reinterpret_cast<const char*>(0x10000);
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return total;
}

struct Case {
    const char* name;
    Bytes file;
};

void Report(const Case& c, const std::string& folder, int runs)
{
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
    const std::size_t before = CommittedPrivateBytes();
    std::atomic<std::size_t> peak{before};
    std::atomic<bool> isDone{false};
    std::thread sampler([&] {
        while (!isDone.load()) {
            peak.store(std::max(peak.load(), CommittedPrivateBytes()));
            Sleep(1);
        }
    });
    const double ms = bench::MedianMs(runs, bench::FirstRun::LeftOut, [&] {
        imaging::FileInfo info{};
        result = L_FileInfo(path.c_str(), &info, 0, nullptr);
        if (result != imaging::kSuccess)
            return;
        imaging::BitmapHandle bitmap{};
        result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        L_FreeBitmap(&bitmap);
    });
    isDone.store(true);
    sampler.join();
    std::printf("%-58s %9zu bytes  %3d  %8.1f ms  %6zu MB\n", c.name, c.file.size(), result, ms,
                (peak.load() - before) >> 20);
    DeleteFileA(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: refusal_bench <work folder> [runs]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::uint32_t side = 26000;
    const auto zero = [](std::uint64_t) { return std::uint8_t{0}; };
    Bytes textClaim;
    Put32BigEndian(textClaim, 1u << 30);
    textClaim.insert(textClaim.end(), {'t', 'E', 'X', 't', 'a', 'b', 'c', 'd'});
    const Case kCases[] = {
        {"PNG, interlaced RGB 26000 x 26000, data for pass 1",
         Png(side, side, 2, true, Deflated(PassBytes(side, side, 3, 0), zero))},
        {"PNG, interlaced grey 26000 x 26000, data for pass 1",
         Png(side, side, 0, true, Deflated(PassBytes(side, side, 1, 0), zero))},
        {"PNG, interlaced RGB 26000 x 26000, data to mid pass 6",
         Png(side, side, 2, true, Deflated(PassBytes(side, side, 3, 4) + PassBytes(side, side, 3, 5) / 4, zero))},
        {"PNG, plain RGB 26000 x 26000, four rows of data", Png(side, side, 2, false, Deflated(4 * (1 + side * 3), zero))},
        {"PNG, 64 x 64 grey, a text chunk claiming 1 GB", Png(64, 64, 0, false, Deflated(64 * 65, zero), textClaim)},
        {"GIF, interlaced 26000 x 26000, data for pass 1",
         InterlacedGif(static_cast<int>(side), std::uint64_t{side / 8} * side, std::size_t{side} * side / 2048)},
    };
    std::printf("%-58s %15s  %3s  %11s  %9s\n", "refused", "file", "code", "median", "committed");
    for (const Case& c : kCases)
        Report(c, folder, runs);

    // What the weighing costs a sound interlaced picture: the same size plain beside it.
    const std::uint32_t width = 4000, height = 3000;
    const Case kSound[] = {
        {"PNG, plain RGB 4000 x 3000", Png(width, height, 2, false, Deflated(std::uint64_t{height} * (1 + width * 3), NoiseByte))},
        {"PNG, interlaced RGB 4000 x 3000", Png(width, height, 2, true, Deflated(PassBytes(width, height, 3, 6), NoiseByte))},
    };
    std::printf("\n%-58s %15s  %3s  %11s  %9s\n", "sound", "file", "code", "median", "committed");
    for (const Case& c : kSound)
        Report(c, folder, runs);
    return 0;
}
