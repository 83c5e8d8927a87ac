// Opens a picture and saves it over itself as the program's Save does: loaded with the
// Files list's colour order, turned top-down, enlarged by half as a resize does, and saved
// in its own format at the program's quality factor. Prints one line: the load's result,
// the loaded width and height and the corner of the picture whose pixel is reddest, then
// the same of the saved file loaded again. For the metadata a save writes, which outside
// readers (exiftool) then read beside the pixels.
// Usage: resave_probe <file>
#include "imaging/ImagingApi.h"

#include <cstdio>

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: resave_probe <file>\n");
        return 2;
    }
    imaging::FileInfo info{};
    int result = L_FileInfo(argv[1], &info, 0, nullptr);
    imaging::BitmapHandle bitmap{};
    if (result == imaging::kSuccess)
        result = L_LoadBitmap(argv[1], &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
    if (result == imaging::kSuccess && bitmap.viewPerspective == imaging::kViewBottomUp)
        result = L_ChangeBitmapViewPerspective(nullptr, &bitmap, imaging::kViewTopDown);
    std::printf("loaded %d %d x %d red %s", result, bitmap.width, bitmap.height, ReddestCorner(bitmap));
    if (result == imaging::kSuccess)
        result = L_SizeBitmap(&bitmap, bitmap.width * 3 / 2, bitmap.height * 3 / 2, imaging::kSizeBicubic);
    if (result == imaging::kSuccess)
        result = L_SaveBitmap(argv[1], &bitmap, info.format, 0, 2, nullptr);
    L_FreeBitmap(&bitmap);
    imaging::BitmapHandle saved{};
    const int again = result == imaging::kSuccess
                          ? L_LoadBitmap(argv[1], &saved, 0, imaging::kColorOrderBgr, nullptr, nullptr)
                          : result;
    if (again == imaging::kSuccess && saved.viewPerspective == imaging::kViewBottomUp)
        L_ChangeBitmapViewPerspective(nullptr, &saved, imaging::kViewTopDown);
    std::printf(", saved %d, loaded again %d %d x %d red %s\n", result, again, saved.width, saved.height, ReddestCorner(saved));
    L_FreeBitmap(&saved);
    return result == imaging::kSuccess ? 0 : 1;
}
