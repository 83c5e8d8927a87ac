// How long a cancel may wait in a load or a save: the longest stretch without a progress
// report, with every report reaching the callback (a quiet limit of 0), and the most bytes
// read from the file between two reports; and the ordinary load's time as the program makes
// it (its status callback installed, the quiet limit as shipped), for a ratio beside another
// build of this bench in one run. "make" writes camera-size and large pictures of detail
// (gradients and fixed-seed noise, as the application bench's) in each format the library
// saves, and interlaced PNG through libpng; "load" times one file ("open" with its
// information filled by the same load, as the program's Open asks), "save" one format at a
// size, "time" the ordinary load. "makexmp" writes TIFFs of a picture carrying XMP packets of
// the megabytes given, as Photoshop leaves a document whose ancestors grew (its fields of the
// picture's size and orientation among them); "resave" loads a file and saves it in a format
// (the metadata it carries made ready for the save before the first row), and "timesave"
// times that ordinary save, printed as "time" prints a load.
// Usage: quiet_stretch_bench <folder> make
//        quiet_stretch_bench <folder> load | open <file name> [runs]
//        quiet_stretch_bench <folder> save <format code> <width> <height> [runs]
//        quiet_stretch_bench <folder> time <file name> [runs]
//        quiet_stretch_bench <folder> makexmp <megabytes>...
//        quiet_stretch_bench <folder> resave | timesave <file name> <format code> [runs]
#include "bench/bench_timing.h"
#include "bench/progress_stretch.h"
#include "imaging/BitmapStorage.h"
#include "imaging/FileIo.h"
#include "imaging/ImagingApi.h"
#include "imaging/StatusProgress.h"

#include <png.h>
#include <tiffio.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gradients per channel plus +-24 levels of noise; `levels` below 256 posterises it (an
// image of few colours).
void Fill(imaging::BitmapHandle& bitmap, int levels)
{
    const imaging::PixelBuffer rows = imaging::TopDownView(bitmap);
    std::uint32_t state = 12345;
    const int step = 256 / levels;
    for (int y = 0; y < rows.height; ++y) {
        std::uint8_t* p = rows.data + y * rows.stride;
        for (int x = 0; x < rows.width; ++x)
            for (int c = 0; c < rows.channels; ++c) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const int base = c == 0 ? x * 255 / rows.width : c == 1 ? y * 255 / rows.height
                                                                        : (x + y) * 255 / (rows.width + rows.height);
                const int value = std::clamp(base + static_cast<int>(state % 49) - 24, 0, 255);
                *p++ = static_cast<std::uint8_t>(value / step * step);
            }
    }
}

[[nodiscard]] bool MakeDetailed(int width, int height, int bitsPerPixel, int levels, imaging::OwnedBitmap& image)
{
    if (image.Allocate(width, height, bitsPerPixel, imaging::kViewTopDown) != imaging::kSuccess)
        return false;
    Fill(image.get(), levels);
    image.get().xResolution = image.get().yResolution = 72;
    return true;
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

long long BytesOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool Saved(const std::string& path, const imaging::OwnedBitmap& image, int format)
{
    const int result = L_SaveBitmap(path.c_str(), &image.get(), format, 0, 0, nullptr);
    std::printf("%-24s %12lld bytes%s\n", NameOf(path).c_str(), BytesOf(path), result == imaging::kSuccess ? "" : "  NOT WRITTEN");
    return result == imaging::kSuccess;
}

// An Adam7-interlaced RGB PNG of the picture, through libpng.
bool SavedInterlacedPng(const std::string& path, const imaging::OwnedBitmap& image)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool isWritten = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        const imaging::PixelBuffer rows = imaging::TopDownView(image.get());
        png_init_io(png, out);
        png_set_IHDR(png, info, rows.width, rows.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_bgr(png);
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < rows.height; ++y)
                png_write_row(png, rows.data + y * rows.stride);
        png_write_end(png, info);
        isWritten = true;
    }
    png_destroy_write_struct(&png, &info);
    isWritten = std::fclose(out) == 0 && isWritten;
    std::printf("%-24s %12lld bytes%s\n", NameOf(path).c_str(), BytesOf(path), isWritten ? "" : "  NOT WRITTEN");
    return isWritten;
}

int Make(const std::string& folder)
{
    struct Size {
        const char* name;
        int width, height;
    };
    // A camera's picture, and one past a gigabyte of bitmap after a 2x enlargement's source.
    const Size sizes[] = {{"camera", 6000, 4000}, {"large", 16000, 12000}};
    bool isMade = true;
    for (const Size& size : sizes) {
        imaging::OwnedBitmap image;
        if (!MakeDetailed(size.width, size.height, 24, 256, image))
            return 1;
        const std::string stem = folder + "\\" + size.name;
        isMade = Saved(stem + ".jpg", image, imaging::kFormatJpeg) && isMade;
        isMade = Saved(stem + ".tif", image, imaging::kFormatTif) && isMade;
        isMade = Saved(stem + ".bmp", image, imaging::kFormatBmp) && isMade;
        isMade = Saved(stem + ".pcx", image, imaging::kFormatPcx) && isMade;
        isMade = Saved(stem + ".gif", image, imaging::kFormatGif) && isMade;
        isMade = SavedInterlacedPng(stem + "_interlaced.png", image) && isMade;
        imaging::OwnedBitmap few;
        if (!MakeDetailed(size.width, size.height, 24, 6, few))
            return 1;
        isMade = Saved(stem + "_few_colours.pcx", few, imaging::kFormatPcx) && isMade;
    }
    return isMade ? 0 : 1;
}

// An XMP packet of at least `bytes` as Photoshop writes one: the picture's title, orientation,
// size and resolution, then the ancestors of the document, one identifier each.
std::string PhotoshopLikePacket(std::size_t bytes, int width, int height)
{
    std::string packet =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
        " xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/'"
        " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour at dawn</rdf:li></rdf:Alt></dc:title>\n"
        "<tiff:Orientation>1</tiff:Orientation>\n<tiff:ImageWidth>" + std::to_string(width) + "</tiff:ImageWidth>\n"
        "<tiff:ImageLength>" + std::to_string(height) + "</tiff:ImageLength>\n<tiff:XResolution>72/1</tiff:XResolution>\n"
        "<exif:PixelXDimension>" + std::to_string(width) + "</exif:PixelXDimension>\n"
        "<exif:PixelYDimension>" + std::to_string(height) + "</exif:PixelYDimension>\n"
        "<photoshop:DocumentAncestors>\n<rdf:Bag>\n";
    const std::string tail = "</rdf:Bag>\n</photoshop:DocumentAncestors>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n"
                             "<?xpacket end='w'?>";
    std::uint32_t state = 2463534242u;
    char identifier[80];
    while (packet.size() + tail.size() < bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::snprintf(identifier, sizeof identifier, "<rdf:li>xmp.did:%08x-%04x-4a1b-9c2d-%012x</rdf:li>\n", state,
                      state >> 16, state * 2654435761u);
        packet += identifier;
    }
    return packet + tail;
}

// An 8-bit RGB TIFF of the picture in strips through libtiff, with the XMP packet.
bool SavedTiffWithXmp(const std::string& path, const imaging::OwnedBitmap& image, const std::string& packet)
{
    const imaging::PixelBuffer rows = imaging::TopDownView(image.get());
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rows.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(packet.size()), packet.data());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width) * 3);
    bool isWritten = true;
    for (int y = 0; y < rows.height && isWritten; ++y) {
        const std::uint8_t* in = rows.data + y * rows.stride;
        for (int x = 0; x < rows.width; ++x) {
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
        isWritten = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    std::printf("%-24s %12lld bytes%s\n", NameOf(path).c_str(), BytesOf(path), isWritten ? "" : "  NOT WRITTEN");
    return isWritten;
}

int MakeXmp(const std::string& folder, const std::vector<int>& megabytes)
{
    constexpr int kWidth = 2000, kHeight = 1500;
    imaging::OwnedBitmap image;
    if (!MakeDetailed(kWidth, kHeight, 24, 256, image))
        return 1;
    bool isMade = true;
    for (const int size : megabytes) {
        const std::string packet = PhotoshopLikePacket(static_cast<std::size_t>(size) << 20, kWidth, kHeight);
        isMade = SavedTiffWithXmp(folder + "\\xmp_" + std::to_string(size) + "mb.tif", image, packet) && isMade;
    }
    return isMade ? 0 : 1;
}

// Every report of one operation, when it came, and the file's bytes read before it.
class Reports {
public:
    Reports() : m_previousLimit(imaging::SetQuietLimitMs(0))
    {
        s_current = this;
        m_previousRead = imaging::SetFileReadCall(CountedRead);
        L_SetStatusCallBack(Heard, this);
        startMs = bench::NowMs();
    }
    ~Reports()
    {
        L_SetStatusCallBack(nullptr, nullptr);
        imaging::SetFileReadCall(m_previousRead);
        imaging::SetQuietLimitMs(m_previousLimit);
        s_current = nullptr;
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    double startMs = 0;
    std::vector<double> atMs;
    std::vector<int> percents;
    unsigned long long mostReadBetween = 0;

    // Closes the count at the operation's end.
    void End()
    {
        endMs = bench::NowMs();
        mostReadBetween = std::max(mostReadBetween, m_readSince);
    }
    double endMs = 0;

private:
    static int Heard(int percent, void* data)
    {
        auto& self = *static_cast<Reports*>(data);
        self.atMs.push_back(bench::NowMs());
        self.percents.push_back(percent);
        self.mostReadBetween = std::max(self.mostReadBetween, self.m_readSince);
        self.m_readSince = 0;
        return 1;
    }
    static BOOL WINAPI CountedRead(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
    {
        const BOOL isRead = ReadFile(file, buffer, count, read, overlapped);
        if (isRead && s_current != nullptr)
            s_current->m_readSince += *read;
        return isRead;
    }

    static Reports* s_current;
    unsigned long long m_previousLimit;
    imaging::FileReadCall m_previousRead;
    unsigned long long m_readSince = 0;
};

Reports* Reports::s_current = nullptr;

void PrintStretches(const std::string& what, const std::vector<double>& totals, const std::vector<double>& longest,
                    int afterPercent, std::size_t reports, unsigned long long mostRead, int result)
{
    std::printf("%-34s code %3d, %8.0f ms, longest without a report %7.1f ms (median; the last run's after %d %%), "
                "%zu reports, most read between two %llu bytes\n",
                what.c_str(), result, bench::Median(totals), bench::Median(longest), afterPercent, reports, mostRead);
}

// withInfo: the file's information filled by the same load, as the program's Open asks.
int Load(const std::string& path, int runs, bool withInfo)
{
    std::vector<double> totals, longest;
    int result = 0, afterPercent = -1;
    std::size_t reports = 0;
    unsigned long long mostRead = 0;
    for (int run = 0; run < runs; ++run) {
        imaging::BitmapHandle bitmap{};
        Reports heard;
        imaging::FileInfo info{};
        result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, withInfo ? &info : nullptr);
        heard.End();
        L_FreeBitmap(&bitmap);
        const bench::Stretch stretch = bench::LongestStretch(heard.startMs, heard.atMs, heard.percents, heard.endMs);
        totals.push_back(heard.endMs - heard.startMs);
        longest.push_back(stretch.ms);
        afterPercent = stretch.afterPercent;
        reports = heard.atMs.size();
        mostRead = std::max(mostRead, heard.mostReadBetween);
    }
    PrintStretches((withInfo ? "open " : "load ") + NameOf(path), totals, longest, afterPercent, reports, mostRead, result);
    return 0;
}

// The saves' whole times and longest stretches without a report, every report heard.
struct SaveStretches {
    std::vector<double> totals;
    std::vector<double> longest;
    int afterPercent = -1;
    std::size_t reports = 0;
    int result = 0;
};

SaveStretches TimedSaves(int runs, const std::function<int()>& save)
{
    SaveStretches saves;
    for (int run = 0; run < runs; ++run) {
        Reports heard;
        saves.result = save();
        heard.End();
        const bench::Stretch stretch = bench::LongestStretch(heard.startMs, heard.atMs, heard.percents, heard.endMs);
        saves.totals.push_back(heard.endMs - heard.startMs);
        saves.longest.push_back(stretch.ms);
        saves.afterPercent = stretch.afterPercent;
        saves.reports = heard.atMs.size();
        if (saves.result != imaging::kSuccess)
            break;
    }
    return saves;
}

int Save(const std::string& folder, int format, int width, int height, int runs)
{
    imaging::OwnedBitmap image;
    if (!MakeDetailed(width, height, 24, 256, image))
        return 1;
    const std::string path = folder + "\\saved." + std::to_string(format);
    const SaveStretches saves =
        TimedSaves(runs, [&] { return L_SaveBitmap(path.c_str(), &image.get(), format, 0, 0, nullptr); });
    DeleteFileA(path.c_str());
    PrintStretches("save " + std::to_string(format) + " " + std::to_string(width) + " x " + std::to_string(height),
                   saves.totals, saves.longest, saves.afterPercent, saves.reports, 0, saves.result);
    return 0;
}

// Saves the loaded file in the format, every report heard.
int Resave(const std::string& folder, const std::string& path, int format, int runs)
{
    imaging::BitmapHandle bitmap{};
    const int loaded = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    const std::string saved = folder + "\\resaved." + std::to_string(format);
    SaveStretches saves;
    saves.result = loaded;
    if (loaded == imaging::kSuccess)
        saves = TimedSaves(runs, [&] { return L_SaveBitmap(saved.c_str(), &bitmap, format, 0, 2, nullptr); });
    L_FreeBitmap(&bitmap);
    const long long savedBytes = BytesOf(saved);
    DeleteFileA(saved.c_str());
    PrintStretches("resave " + NameOf(path) + " as " + std::to_string(format), saves.totals, saves.longest,
                   saves.afterPercent, saves.reports, 0, saves.result);
    std::printf("%-34s %lld bytes saved\n", "", savedBytes);
    return 0;
}

// The processor time this thread has spent, in milliseconds.
double ThreadCpuMs()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return static_cast<double>(static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

// The program's status bar answers every report; this is the cheapest such callback.
int GoOn(int, void*) { return 1; }

int Time(const std::string& path, int runs)
{
    L_SetStatusCallBack(GoOn, nullptr);
    std::vector<double> wall, cpu;
    int result = 0;
    for (int run = 0; run < runs; ++run) {
        imaging::BitmapHandle bitmap{};
        const double startCpu = ThreadCpuMs();
        const double startMs = bench::NowMs();
        result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        wall.push_back(bench::NowMs() - startMs);
        cpu.push_back(ThreadCpuMs() - startCpu);
        L_FreeBitmap(&bitmap);
    }
    L_SetStatusCallBack(nullptr, nullptr);
    std::printf("time %-29s code %3d, median %8.1f ms, min %8.1f ms, thread processor median %8.1f ms (%d runs)\n",
                NameOf(path).c_str(), result, bench::Median(wall), *std::min_element(wall.begin(), wall.end()),
                bench::Median(cpu), runs);
    return 0;
}

// The ordinary save of the loaded file as the program makes it, printed as Time prints a load.
int TimeSave(const std::string& folder, const std::string& path, int format, int runs)
{
    imaging::BitmapHandle bitmap{};
    int result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    const std::string saved = folder + "\\timed." + std::to_string(format);
    L_SetStatusCallBack(GoOn, nullptr);
    std::vector<double> wall, cpu;
    for (int run = 0; run < runs && result == imaging::kSuccess; ++run) {
        const double startCpu = ThreadCpuMs();
        const double startMs = bench::NowMs();
        result = L_SaveBitmap(saved.c_str(), &bitmap, format, 0, 2, nullptr);
        wall.push_back(bench::NowMs() - startMs);
        cpu.push_back(ThreadCpuMs() - startCpu);
    }
    L_SetStatusCallBack(nullptr, nullptr);
    L_FreeBitmap(&bitmap);
    DeleteFileA(saved.c_str());
    if (wall.empty())
        wall.push_back(0);
    std::printf("time %-29s code %3d, median %8.1f ms, min %8.1f ms, thread processor median %8.1f ms (%d runs)\n",
                (NameOf(path) + ">" + std::to_string(format)).c_str(), result, bench::Median(wall),
                *std::min_element(wall.begin(), wall.end()), bench::Median(cpu), runs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quiet_stretch_bench <folder> make | load | open <file> [runs] | save <format> <width> "
                             "<height> [runs] | time <file> [runs] | makexmp <megabytes>... | resave | timesave "
                             "<file> <format> [runs]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string verb = argv[2];
    if (verb == "make")
        return Make(folder);
    if ((verb == "load" || verb == "open") && argc >= 4)
        return Load(folder + "\\" + argv[3], argc > 4 ? std::atoi(argv[4]) : 3, verb == "open");
    if (verb == "time" && argc >= 4)
        return Time(folder + "\\" + argv[3], argc > 4 ? std::atoi(argv[4]) : 9);
    if (verb == "makexmp") {
        std::vector<int> megabytes;
        for (int i = 3; i < argc; ++i)
            megabytes.push_back(std::atoi(argv[i]));
        return MakeXmp(folder, megabytes);
    }
    if ((verb == "resave" || verb == "timesave") && argc >= 5) {
        const int runs = argc > 5 ? std::atoi(argv[5]) : verb == "resave" ? 3 : 9;
        return verb == "resave" ? Resave(folder, folder + "\\" + argv[3], std::atoi(argv[4]), runs)
                                : TimeSave(folder, folder + "\\" + argv[3], std::atoi(argv[4]), runs);
    }
    if (verb == "save" && argc >= 6)
        return Save(folder, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argc > 6 ? std::atoi(argv[6]) : 3);
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
