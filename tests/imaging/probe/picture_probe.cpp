// Loads files in a process of its own, so that a load that ends its process fails the case
// that made it and not the test run. Prints one line a file, in order: L_LoadBitmap's
// result, its load warning, the bitmap's width, height and bits per pixel, and the digest
// of its pixels (PixelDigest.h), the last four 0 when the load failed; then what L_FileInfo
// answered before the load, as a click in the Files list asks it: its result, width, height
// and number of pages. A file without its line is the one whose load ended the process, or
// one after it. With --as-opened, each file is loaded as the program opens it, with its
// information, and the line ends with the transparency that load told of the picture and
// the one L_FileInfo told of the file.
// Usage: picture_probe [--as-opened] <file>...
#include "PixelDigest.h"
#include "imaging/ImagingApi.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

void Load(const char* path, bool isAsOpened)
{
    imaging::FileInfo info{};
    const int infoResult = L_FileInfo(path, &info, 0, nullptr);
    imaging::BitmapHandle bitmap{};
    imaging::FileInfo opened{};
    const int result =
        L_LoadBitmap(path, &bitmap, 0, imaging::kColorOrderBgr, nullptr, isAsOpened ? &opened : nullptr);
    const int warning = L_LoadWarning();
    std::printf("%d %d %d %d %d %" PRIu64 " %d %d %d %d", result, warning, bitmap.width, bitmap.height,
                bitmap.bitsPerPixel, result == imaging::kSuccess ? probe::DigestOfBitmap(bitmap) : 0, infoResult,
                info.width, info.height, info.pageCount);
    if (isAsOpened)
        std::printf(" %d %d", result == imaging::kSuccess ? opened.transparency : -1, info.transparency);
    std::printf("\n");
    std::fflush(stdout);
    L_FreeBitmap(&bitmap);
}

} // namespace

int main(int argc, char** argv)
{
    const bool isAsOpened = argc > 1 && std::strcmp(argv[1], "--as-opened") == 0;
    const int first = isAsOpened ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: picture_probe [--as-opened] <file>...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i)
        Load(argv[i], isAsOpened);
    return 0;
}
