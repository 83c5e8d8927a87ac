// Loads files in a process of its own, so that a load that ends its process fails the case
// that made it and not the test run. Prints one line a file, in order: L_LoadBitmap's
// result, its load warning, the bitmap's width, height and bits per pixel, and the digest
// of its pixels (PixelDigest.h), the last four 0 when the load failed; then what L_FileInfo
// answered before the load, as a click in the Files list asks it: its result, width, height
// and number of pages. A file without its line is the one whose load ended the process, or
// one after it.
// Usage: picture_probe <file>...
#include "PixelDigest.h"
#include "imaging/ImagingApi.h"

#include <cinttypes>
#include <cstdio>

namespace {

void Load(const char* path)
{
    imaging::FileInfo info{};
    const int infoResult = L_FileInfo(path, &info, 0, nullptr);
    imaging::BitmapHandle bitmap{};
    const int result = L_LoadBitmap(path, &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    const int warning = L_LoadWarning();
    std::printf("%d %d %d %d %d %" PRIu64 " %d %d %d %d\n", result, warning, bitmap.width, bitmap.height,
                bitmap.bitsPerPixel, result == imaging::kSuccess ? probe::DigestOfBitmap(bitmap) : 0, infoResult,
                info.width, info.height, info.pageCount);
    std::fflush(stdout);
    L_FreeBitmap(&bitmap);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_probe <file>...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        Load(argv[i]);
    return 0;
}
