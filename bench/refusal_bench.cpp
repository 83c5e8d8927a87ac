// Times refusing files that claim far more than their data holds (the goal: each refused
// within half a second and 64 MB above what the process held), as a click in the Files list
// reads them: file information, then the load. JPEG files whose arithmetic-coded data ends
// early, a TIFF's JPEG tiles smaller than their tiles, interlaced pictures with data for
// their first pass, PNG chunks claiming a gigabyte. Also what sound files cost beside them:
// flat arithmetic-coded pictures, whose data ends far before their last rows, and an
// interlaced PNG, whose early passes are weighed first, beside the same size plain. Files
// are made here (JPEG streams by libjpeg itself), in the folder given; each row gives the
// median of the runs and the most memory committed above what the process held before the
// row (sampled without pause on another thread).
// Usage: refusal_bench <work folder> [runs]
#include "LibjpegCoding.h"
#include "bench/bench_timing.h"
#include "imaging/ImagingApi.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <array>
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

using imaging_test::CodedJpeg;
using imaging_test::JpegCoding;
using imaging_test::JpegScans;

std::array<int, 3> PhotoLike(int x, int y)
{
    const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    const int noise = static_cast<int>((hash >> 7) % 9) - 4;
    const auto level = [&](int value) { return std::clamp(value + noise, 0, 255); };
    return {level(40 + x / 4), level(200 - y / 5), level((x + y) / 8)};
}

std::array<int, 3> Flat(int, int) { return {100, 110, 120}; }

// The stream with its frame header saying width x height.
Bytes WithFrameSize(Bytes jpeg, std::uint32_t width, std::uint32_t height)
{
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const int marker = jpeg[i + 1];
        if (jpeg[i] == 0xFF && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

// The stream cut in the middle of its longest scan's coded data, an end of image put after
// the cut, as a download cut short and mended by a tool.
Bytes CutInHalf(const Bytes& jpeg)
{
    std::size_t begin = 0, end = 0;
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA)
            continue;
        const std::size_t data = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
        std::size_t next = data;
        while (next + 1 < jpeg.size() && !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
            ++next;
        if (next - data > end - begin) {
            begin = data;
            end = next;
        }
    }
    std::size_t at = begin + (end - begin) / 2;
    if (jpeg[at - 1] == 0xFF)
        --at;
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

void Put16Little(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32Little(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    Put16Little(bytes, at, value & 0xFFFF);
    Put16Little(bytes, at + 2, value >> 16);
}

// A little-endian TIFF of side x side, YCbCr 4:2:0, JPEG-compressed in tiles of tileSide,
// every tile pointing at the one stream given.
Bytes JpegTiledTiff(std::uint32_t side, std::uint32_t tileSide, const Bytes& stream)
{
    struct Entry { std::uint16_t tag, type; std::uint32_t count, value; };
    const std::uint32_t across = (side + tileSide - 1) / tileSide, tiles = across * across;
    const std::uint32_t entryCount = 12, bitsAt = 8 + 2 + 12 * entryCount + 4, offsetsAt = bitsAt + 6,
                        countsAt = offsetsAt + 4 * tiles, streamAt = countsAt + 4 * tiles;
    const Entry entries[entryCount] = {{256, 4, 1, side}, {257, 4, 1, side}, {258, 3, 3, bitsAt}, {259, 3, 1, 7},
                                       {262, 3, 1, 6}, {277, 3, 1, 3}, {284, 3, 1, 1}, {322, 4, 1, tileSide},
                                       {323, 4, 1, tileSide}, {324, 4, tiles, offsetsAt}, {325, 4, tiles, countsAt},
                                       {530, 3, 2, 2 | 2 << 16}};
    Bytes tif(streamAt, 0);
    tif[0] = tif[1] = 'I';
    Put16Little(tif, 2, 42);
    Put32Little(tif, 4, 8);
    Put16Little(tif, 8, entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        const std::size_t at = 10 + 12 * i;
        Put16Little(tif, at, entries[i].tag);
        Put16Little(tif, at + 2, entries[i].type);
        Put32Little(tif, at + 4, entries[i].count);
        Put32Little(tif, at + 8, entries[i].value);
    }
    for (std::uint32_t sample = 0; sample < 3; ++sample)
        Put16Little(tif, bitsAt + 2 * sample, 8);
    for (std::uint32_t i = 0; i < tiles; ++i) {
        Put32Little(tif, offsetsAt + 4 * i, streamAt);
        Put32Little(tif, countsAt + 4 * i, static_cast<std::uint32_t>(stream.size()));
    }
    tif.insert(tif.end(), stream.begin(), stream.end());
    return tif;
}

// A PNG of one grey pixel whose chunk of `type` claims a gigabyte, then four bytes and the
// end chunk: 57 bytes, as libpng's own test files of such claims are.
Bytes PngClaimingAGigabyte(const char* type)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32BigEndian(header, 1);
    Put32BigEndian(header, 1);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    AddChunk(png, "IHDR", header);
    Put32BigEndian(png, 1u << 30);
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), {'a', 'b', 'c', 'd'});
    AddChunk(png, "IEND", {});
    return png;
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
            SwitchToThread();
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
    const JpegCoding colour, arithmetic{false, true}, arithmeticGrey{true, true},
        arithmeticProgressive{false, true, JpegScans::Progressive};
    const Bytes tile = CodedJpeg(256, 256, colour, PhotoLike);
    const Case kCases[] = {
        {"JPEG, Huffman colour, 16 x 16 data claiming 26000 x 26000", WithFrameSize(CodedJpeg(16, 16, colour, PhotoLike), side, side)},
        {"JPEG, arithmetic colour, 16 x 16 data claiming 26000 x 26000",
         WithFrameSize(CodedJpeg(16, 16, arithmetic, PhotoLike), side, side)},
        {"JPEG, arithmetic grey, 16 x 16 data claiming 40000 x 40000",
         WithFrameSize(CodedJpeg(16, 16, arithmeticGrey, PhotoLike), 40000, 40000)},
        {"JPEG, arithmetic progressive, 16 x 16 claiming 20000 x 20000",
         WithFrameSize(CodedJpeg(16, 16, arithmeticProgressive, PhotoLike), 20000, 20000)},
        {"JPEG, arithmetic 1200 x 900 photo cut in half", CutInHalf(CodedJpeg(1200, 900, arithmetic, PhotoLike))},
        {"JPEG, arithmetic grey 1200 x 900 photo cut in half", CutInHalf(CodedJpeg(1200, 900, arithmeticGrey, PhotoLike))},
        {"JPEG, arithmetic progressive 1200 x 900 cut in half",
         CutInHalf(CodedJpeg(1200, 900, arithmeticProgressive, PhotoLike))},
        {"TIFF 2048 x 2048, tiles of 1024 each a 256 x 256 JPEG", JpegTiledTiff(2048, 1024, tile)},
        {"TIFF 26000 x 26000, 676 tiles at one 256 x 256 JPEG", JpegTiledTiff(side, 1024, tile)},
        {"TIFF 26000 x 26000, 676 tiles at one JPEG cut in half",
         JpegTiledTiff(side, 1024, CutInHalf(CodedJpeg(1024, 1024, colour, PhotoLike)))},
        {"PNG, interlaced RGB 26000 x 26000, data for pass 1",
         Png(side, side, 2, true, Deflated(PassBytes(side, side, 3, 0), zero))},
        {"PNG, interlaced grey 26000 x 26000, data for pass 1",
         Png(side, side, 0, true, Deflated(PassBytes(side, side, 1, 0), zero))},
        {"PNG, interlaced RGB 26000 x 26000, data to mid pass 6",
         Png(side, side, 2, true, Deflated(PassBytes(side, side, 3, 4) + PassBytes(side, side, 3, 5) / 4, zero))},
        {"PNG, plain RGB 26000 x 26000, four rows of data", Png(side, side, 2, false, Deflated(4 * (1 + side * 3), zero))},
        {"PNG, 64 x 64 grey, a text chunk claiming 1 GB", Png(64, 64, 0, false, Deflated(64 * 65, zero), textClaim)},
        {"PNG, 1 x 1, a tEXt chunk claiming 1 GB", PngClaimingAGigabyte("tEXt")},
        {"PNG, 1 x 1, a pCAL chunk claiming 1 GB", PngClaimingAGigabyte("pCAL")},
        {"PNG, 1 x 1, a sCAL chunk claiming 1 GB", PngClaimingAGigabyte("sCAL")},
        {"PNG, 1 x 1, a sPLT chunk claiming 1 GB", PngClaimingAGigabyte("sPLT")},
        {"GIF, interlaced 26000 x 26000, data for pass 1",
         InterlacedGif(static_cast<int>(side), std::uint64_t{side / 8} * side, std::size_t{side} * side / 2048)},
    };
    std::printf("%-58s %15s  %3s  %11s  %9s\n", "refused", "file", "code", "median", "committed");
    for (const Case& c : kCases)
        Report(c, folder, runs);

    // What the weighing costs a sound interlaced picture: the same size plain beside it.
    const std::uint32_t width = 4000, height = 3000;
    const Case kSound[] = {
        {"JPEG, arithmetic colour, flat 8000 x 8000", CodedJpeg(8000, 8000, arithmetic, Flat)},
        {"JPEG, arithmetic grey, flat 8000 x 8000", CodedJpeg(8000, 8000, arithmeticGrey, Flat)},
        {"JPEG, arithmetic progressive, flat 8000 x 8000", CodedJpeg(8000, 8000, arithmeticProgressive, Flat)},
        {"PNG, plain RGB 4000 x 3000", Png(width, height, 2, false, Deflated(std::uint64_t{height} * (1 + width * 3), NoiseByte))},
        {"PNG, interlaced RGB 4000 x 3000", Png(width, height, 2, true, Deflated(PassBytes(width, height, 3, 6), NoiseByte))},
    };
    std::printf("\n%-58s %15s  %3s  %11s  %9s\n", "sound", "file", "code", "median", "committed");
    for (const Case& c : kSound)
        Report(c, folder, runs);
    return 0;
}
