// Opens a picture and saves it as the program's Save does: loaded with the Files list's
// colour order, turned top-down, resized and saved at the program's quality factor. By
// default it is enlarged by half and saved over itself in its own format; given a format, a
// path and the new size in percent across and down, it is saved there as that format (Save
// As, a change of proportions when the two differ). Prints one line: the load's result, the
// loaded width and height and the corner of the picture whose pixel is reddest, then the
// same of the saved file loaded again. For the metadata a save writes, which outside
// readers (exiftool) then read beside the pixels.
// Usage: resave_probe <file> [<format code> <saved file> <width %> <height %>]
#include "imaging/ImagingApi.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The corner whose pixel has the most red over blue, of a top-down bitmap of 24 bits.
const char* ReddestCorner(const imaging::BitmapHandle& bitmap)
{
    static const char* const kNames[] = {"top-left", "top-right", "bottom-left", "bottom-right"};
    if (bitmap.pixels == nullptr || bitmap.bitsPerPixel != 24)
        return "-";
    int best = 0, most = -256;
    for (int corner = 0; corner < 4; ++corner) {
        const int x = corner % 2 == 0 ? 0 : bitmap.width - 1, y = corner < 2 ? 0 : bitmap.height - 1;
        const std::uint8_t* pixel = bitmap.pixels + static_cast<std::ptrdiff_t>(y) * bitmap.bytesPerLine + 3 * x;
        if (pixel[2] - pixel[0] > most) {
            most = pixel[2] - pixel[0];
            best = corner;
        }
    }
    return kNames[best];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: resave_probe <file> [<format code> <saved file> <width %%> <height %%>]\n");
        return 2;
    }
    const bool isSaveAs = argc == 6;
    const char* savedPath = isSaveAs ? argv[3] : argv[1];
    const int widthPercent = isSaveAs ? std::atoi(argv[4]) : 150;
    const int heightPercent = isSaveAs ? std::atoi(argv[5]) : 150;
    imaging::FileInfo info{};
    int result = L_FileInfo(argv[1], &info, 0, nullptr);
    const int format = isSaveAs ? std::atoi(argv[2]) : info.format;
    imaging::BitmapHandle bitmap{};
    if (result == imaging::kSuccess)
        result = L_LoadBitmap(argv[1], &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    if (result == imaging::kSuccess && bitmap.viewPerspective == imaging::kViewBottomUp)
        result = L_ChangeBitmapViewPerspective(nullptr, &bitmap, imaging::kViewTopDown);
    std::printf("loaded %d %d x %d red %s", result, bitmap.width, bitmap.height, ReddestCorner(bitmap));
    if (result == imaging::kSuccess)
        result = L_SizeBitmap(&bitmap, bitmap.width * widthPercent / 100, bitmap.height * heightPercent / 100,
                              imaging::kSizeBicubic);
    if (result == imaging::kSuccess)
        result = L_SaveBitmap(savedPath, &bitmap, format, 0, 2, nullptr);
    L_FreeBitmap(&bitmap);
    imaging::BitmapHandle saved{};
    const int again = result == imaging::kSuccess
                          ? L_LoadBitmap(savedPath, &saved, 0, imaging::kColorOrderBgr, nullptr, nullptr)
                          : result;
    if (again == imaging::kSuccess && saved.viewPerspective == imaging::kViewBottomUp)
        L_ChangeBitmapViewPerspective(nullptr, &saved, imaging::kViewTopDown);
    std::printf(", saved %d, loaded again %d %d x %d red %s\n", result, again, saved.width, saved.height, ReddestCorner(saved));
    L_FreeBitmap(&saved);
    return result == imaging::kSuccess ? 0 : 1;
}
