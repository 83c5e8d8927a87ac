// Runs the kernels' bounds table, or the public calls over a table of their own, in a
// process of its own: a case whose kernel touches memory outside its rows ends the process
// with a line naming it (GuardedPages.h), and the test starts the probe again after it.
// Prints "refused <case> <description>" for a kernel that refused its buffers, and
// "done <cases>" at the end.
// Usage: guard_probe kernels <portable|sse2|ssse3|avx2> <first case>
//        guard_probe <size|sharpen|copy|paint|reduce> <first case>   the public call, best path
//        guard_probe touch <end|start>    reads one byte beside a block: the guard's own check
//        guard_probe one <width> <height> <bits> <percent> <nearest|bilinear|bicubic>
//                                         one L_SizeBitmap, printing its result
#include "GuardedCases.h"
#include "GuardedPages.h"
#include "imaging/BitmapStorage.h"
#include "imaging/ImagingApi.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using guarded::Case;

constexpr std::size_t kPageBytes = 4096;

bool PathNamed(const char* name, imaging::KernelPath& path)
{
    for (imaging::KernelPath candidate : {imaging::KernelPath::Portable, imaging::KernelPath::Sse2,
                                          imaging::KernelPath::Ssse3, imaging::KernelPath::Avx2})
        if (std::strcmp(name, imaging::KernelPathName(candidate)) == 0) {
            path = candidate;
            return true;
        }
    return false;
}

// Runs cases [first, count) of a table, one after another.
int RunTable(int first, int count, const std::function<std::string(int)>& describe,
             const std::function<bool(int)>& run)
{
    guarded::ReportFaultsAsCase();
    for (int i = first; i < count; ++i) {
        const std::string description = describe(i);
        guarded::SetCurrentCase(i, description);
        if (!run(i))
            std::printf("refused %d %s\n", i, description.c_str());
    }
    std::printf("done %d\n", count);
    return 0;
}

int RunKernels(const char* pathName, int first)
{
    imaging::KernelPath path;
    if (!PathNamed(pathName, path) || !imaging::ForceKernelPath(path)) {
        std::printf("error path %s cannot run here\n", pathName);
        return 2;
    }
    const std::vector<Case> cases = guarded::KernelCases();
    guarded::GuardedPages blocks;
    return RunTable(
        first, int(cases.size()), [&](int i) { return guarded::Describe(cases[std::size_t(i)]); },
        [&](int i) { return guarded::RunCase(cases[std::size_t(i)], path, blocks); });
}

// The public calls' cases: bitmaps as storage makes them, whose pixels fill whole pages so
// that the last row ends where the committed memory does.
struct ApiCase {
    int width;
    int height;
    int bitsPerPixel;
    int targetWidth;
    int targetHeight;
    int method;  // kSize...
    int viewPerspective = imaging::kViewTopDown;  // a bottom-up bitmap's kernels see its rows upwards in memory
};

constexpr std::size_t kMostSourceBytes = 4u << 20;
constexpr std::size_t kMostTargetBytes = 4u << 20;
constexpr std::size_t kMostPhotoTargetBytes = 96u << 20;

std::size_t StoredBytes(int width, int height, int bitsPerPixel)
{
    return std::size_t(imaging::StrideFor(width, bitsPerPixel / 8)) * height;
}

const int kPhotos[][2] = {{640, 480}, {1024, 768}, {1280, 720}, {1280, 960}, {2048, 1536}};

// Sizes whose stored rows fill whole pages: each width with the fewest rows that do, and
// the everyday photographs.
std::vector<ApiCase> ApiSizes(bool withPhotos)
{
    static const int kWidths[] = {1, 2, 3, 5, 7, 16, 17, 33, 64, 65, 127, 255, 341, 640, 1024, 1365, 1366, 2731, 4096};
    std::vector<ApiCase> sizes;
    for (int bits : {24, 8}) {
        for (int width : kWidths) {
            const std::size_t stride = std::size_t(imaging::StrideFor(width, bits / 8));
            const int height = int(kPageBytes / std::gcd(stride, kPageBytes));
            if (stride * height <= kMostSourceBytes)
                sizes.push_back({width, height, bits, width, height, imaging::kSizeBicubic});
        }
        for (const auto& photo : kPhotos)
            if (withPhotos)
                sizes.push_back({photo[0], photo[1], bits, photo[0], photo[1], imaging::kSizeBicubic});
    }
    return sizes;
}

ApiCase Resized(const ApiCase& size, int percent, int method)
{
    ApiCase c = size;
    c.targetWidth = std::max(1, (size.width * percent + 50) / 100);
    c.targetHeight = std::max(1, (size.height * percent + 50) / 100);
    c.method = method;
    return c;
}

// Every factor and method on the small sizes; the photographs at the everyday
// enlargements with the default method, as a user makes them.
std::vector<ApiCase> ApiResizes()
{
    static const int kPercents[] = {13, 14, 17, 20, 25, 33, 50, 67, 100, 150, 200, 250, 300, 333, 400, 500, 600, 700, 800};
    std::vector<ApiCase> cases;
    for (const ApiCase& size : ApiSizes(false))
        for (int percent : kPercents)
            for (int method : {imaging::kSizeNearest, imaging::kSizeBilinear, imaging::kSizeBicubic}) {
                const ApiCase c = Resized(size, percent, method);
                if (StoredBytes(c.targetWidth, c.targetHeight, c.bitsPerPixel) <= kMostTargetBytes)
                    cases.push_back(c);
            }
    // Stored bottom-up, as a BMP loads: reductions with ties and enlargements.
    for (const ApiCase& size : ApiSizes(false))
        for (int percent : {13, 50, 150, 333})
            for (int method : {imaging::kSizeNearest, imaging::kSizeBilinear, imaging::kSizeBicubic}) {
                ApiCase c = Resized(size, percent, method);
                c.viewPerspective = imaging::kViewBottomUp;
                if (StoredBytes(c.targetWidth, c.targetHeight, c.bitsPerPixel) <= kMostTargetBytes)
                    cases.push_back(c);
            }
    for (int bits : {24, 8})
        for (const auto& photo : kPhotos)
            for (int percent : {150, 300, 500}) {
                const ApiCase c = Resized({photo[0], photo[1], bits, 0, 0, 0}, percent, imaging::kSizeBicubic);
                if (StoredBytes(c.targetWidth, c.targetHeight, c.bitsPerPixel) <= kMostPhotoTargetBytes)
                    cases.push_back(c);
            }
    return cases;
}

// Painting's reductions (averaged here) and enlargements (stretched by GDI) of every size.
std::vector<ApiCase> ApiPaints()
{
    std::vector<ApiCase> cases;
    for (const ApiCase& size : ApiSizes(true))
        for (int percent : {13, 50, 67, 100, 150, 300, 800})
            cases.push_back(Resized(size, percent, imaging::kSizeBicubic));
    return cases;
}

const char* ApiMethodName(int method)
{
    return method == imaging::kSizeNearest ? "nearest" : method == imaging::kSizeBilinear ? "bilinear" : "bicubic";
}

std::string DescribeApi(const char* call, const ApiCase& c)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %dx%d %d-bit%s -> %dx%d %s", call, c.width, c.height, c.bitsPerPixel,
                  c.viewPerspective == imaging::kViewBottomUp ? " bottom-up" : "", c.targetWidth, c.targetHeight,
                  ApiMethodName(c.method));
    return text;
}

// A bitmap as storage allocates it, its rows filled.
bool MakeBitmap(const ApiCase& c, imaging::BitmapHandle& bitmap)
{
    imaging::OwnedBitmap owned;
    if (owned.Allocate(c.width, c.height, c.bitsPerPixel, c.viewPerspective) != imaging::kSuccess)
        return false;
    bitmap = owned.Release();
    for (std::size_t i = 0; i < bitmap.pixelBytes; ++i)
        bitmap.pixels[i] = std::uint8_t(i * 37 + (i >> 7));
    guarded::WatchBlock(bitmap.pixels, bitmap.pixelBytes, "source pixels");
    return true;
}

bool SizeOnce(const ApiCase& c)
{
    imaging::BitmapHandle bitmap{};
    if (!MakeBitmap(c, bitmap))
        return false;
    const int result = L_SizeBitmap(&bitmap, c.targetWidth, c.targetHeight, c.method);
    L_FreeBitmap(&bitmap);
    return result == imaging::kSuccess;
}

bool SharpenOnce(const ApiCase& c)
{
    bool isDone = true;
    for (int amount : {700, -700}) {
        imaging::BitmapHandle bitmap{};
        if (!MakeBitmap(c, bitmap))
            return false;
        isDone = L_SharpenBitmap(&bitmap, amount) == imaging::kSuccess && isDone;
        L_FreeBitmap(&bitmap);
    }
    return isDone;
}

bool CopyOnce(const ApiCase& c)
{
    imaging::BitmapHandle bitmap{}, copy{};
    if (!MakeBitmap(c, bitmap))
        return false;
    const int result = L_CopyBitmap(&copy, &bitmap);
    L_FreeBitmap(&copy);
    L_FreeBitmap(&bitmap);
    return result == imaging::kSuccess;
}

// A reduced copy at the target's size where the target is no larger.
bool ReduceOnce(const ApiCase& c)
{
    imaging::BitmapHandle bitmap{}, reduced{};
    if (!MakeBitmap(c, bitmap))
        return false;
    const int result = L_ReduceBitmap(&reduced, &bitmap, std::min(c.targetWidth, c.width), std::min(c.targetHeight, c.height));
    L_FreeBitmap(&reduced);
    L_FreeBitmap(&bitmap);
    return result == imaging::kSuccess;
}

// Paints the whole bitmap at the target's size into a memory context whose surface holds
// at most 256 x 256 of it.
bool PaintOnce(const ApiCase& c)
{
    imaging::BitmapHandle bitmap{};
    if (!MakeBitmap(c, bitmap))
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = std::min(c.targetWidth, 256);
    info.bmiHeader.biHeight = -std::min(c.targetHeight, 256);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, surface);
    const RECT destination{0, 0, c.targetWidth, c.targetHeight};
    const int result = L_PaintDC(dc, &bitmap, nullptr, nullptr, &destination, nullptr, SRCCOPY);
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
    L_FreeBitmap(&bitmap);
    return result == imaging::kSuccess;
}

// Every size as storage makes it top-down, and again bottom-up.
std::vector<ApiCase> ApiSharpens()
{
    std::vector<ApiCase> cases = ApiSizes(true);
    for (ApiCase c : ApiSizes(false)) {
        c.viewPerspective = imaging::kViewBottomUp;
        cases.push_back(c);
    }
    return cases;
}

std::vector<ApiCase> ApiSizesWithPhotos() { return ApiSizes(true); }

struct ApiCall {
    const char* name;
    bool (*run)(const ApiCase&);
    std::vector<ApiCase> (*cases)();
};

const ApiCall kCalls[] = {
    {"size", SizeOnce, ApiResizes},
    {"sharpen", SharpenOnce, ApiSharpens},
    {"copy", CopyOnce, ApiSizesWithPhotos},
    {"paint", PaintOnce, ApiPaints},
    {"reduce", ReduceOnce, ApiPaints},
};

int RunApi(const ApiCall& call, int first)
{
    const std::vector<ApiCase> cases = call.cases();
    return RunTable(
        first, int(cases.size()), [&](int i) { return DescribeApi(call.name, cases[std::size_t(i)]); },
        [&](int i) { return call.run(cases[std::size_t(i)]); });
}

int RunOne(char** argv)
{
    int method = imaging::kSizeBicubic;
    for (int candidate : {imaging::kSizeNearest, imaging::kSizeBilinear, imaging::kSizeBicubic})
        if (std::strcmp(argv[6], ApiMethodName(candidate)) == 0)
            method = candidate;
    const ApiCase c =
        Resized({std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), 0, 0, 0}, std::atoi(argv[5]), method);
    guarded::ReportFaultsAsCase();
    guarded::SetCurrentCase(0, DescribeApi("size", c));
    imaging::BitmapHandle bitmap{};
    if (!MakeBitmap(c, bitmap)) {
        std::printf("error could not allocate\n");
        return 2;
    }
    const int result = L_SizeBitmap(&bitmap, c.targetWidth, c.targetHeight, c.method);
    std::printf("%s: result %d\n", DescribeApi("size", c).c_str(), result);
    L_FreeBitmap(&bitmap);
    return result == imaging::kSuccess ? 0 : 1;
}

int Touch(const char* side)
{
    const bool isEnd = std::strcmp(side, "end") == 0;
    guarded::ReportFaultsAsCase();
    guarded::SetCurrentCase(0, std::string("touch ") + side);
    guarded::GuardedPages blocks;
    const volatile std::uint8_t* block =
        blocks.Take(16, isEnd ? guarded::Placement::End : guarded::Placement::Start, "block");
    std::printf("read %d\n", isEnd ? block[16] : block[-1]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // No buffering: the fault report and the lines before it go out in order.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 4 && std::strcmp(argv[1], "kernels") == 0)
        return RunKernels(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "touch") == 0)
        return Touch(argv[2]);
    if (argc == 7 && std::strcmp(argv[1], "one") == 0)
        return RunOne(argv);
    if (argc == 3)
        for (const ApiCall& call : kCalls)
            if (std::strcmp(argv[1], call.name) == 0)
                return RunApi(call, std::atoi(argv[2]));
    std::fprintf(stderr, "usage: guard_probe kernels <path> <first> | <size|sharpen|copy|paint> <first> |"
                         " touch <end|start> | one <width> <height> <bits> <percent> <method>\n");
    return 2;
}
