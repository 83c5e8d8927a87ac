// L_PaintDC and L_CreatePaintPalette: the stored rows are handed to GDI as a
// device-independent bitmap as they are, bottom-up or top-down, without a copy. A
// reduction in both directions is averaged here first, on all cores, and handed over at
// its size: GDI's own halftoning of a large image is slow (0.6 s for 8000 x 6000 into a
// 213 x 167 preview under Wine, measured with the application bench) and, under Wine,
// picks pixels instead of averaging them.
#include "imaging/ApiEdge.h"
#include "imaging/AreaAverage.h"
#include "imaging/BitmapStorage.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace imaging {
namespace {

struct PaintInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

void DescribeBitmap(const BitmapHandle& bitmap, PaintInfo& info)
{
    info = PaintInfo{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = bitmap.width;
    // A negative height tells GDI the first row is the top one.
    info.header.biHeight = bitmap.viewPerspective == kViewBottomUp ? bitmap.height : -bitmap.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitmap.bitsPerPixel);
    info.header.biCompression = BI_RGB;
    if (bitmap.bitsPerPixel == 8) {
        info.header.biClrUsed = 256;
        for (int level = 0; level < 256; ++level) {
            const BYTE grey = static_cast<BYTE>(level);
            info.colours[level] = RGBQUAD{grey, grey, grey, 0};
        }
    }
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The source rectangle averaged down to width x height, top-down rows (AreaAverage.h).
struct Reduced {
    std::vector<std::uint8_t> pixels;
    std::ptrdiff_t stride = 0;
};

bool ReduceByAveraging(const BitmapHandle& bitmap, const RECT& from, int width, int height, Reduced& out)
{
    const PixelBuffer source = TopDownView(bitmap);
    out.stride = (static_cast<std::ptrdiff_t>(width) * source.channels + 3) & ~std::ptrdiff_t(3);
    out.pixels.assign(static_cast<std::size_t>(out.stride) * height, 0);
    const PixelBuffer target{out.pixels.data(), width, height, source.channels, out.stride};
    return AverageDown(source, from.left, from.top, Width(from), Height(from), target);
}

// A source clip in image pixels, carried onto the destination as a clip of the context.
void ClipToSourceRect(HDC dc, const RECT& source, const RECT& destination, const RECT& sourceClip)
{
    auto mapX = [&](LONG x) { return destination.left + MulDiv(x - source.left, Width(destination), Width(source)); };
    auto mapY = [&](LONG y) { return destination.top + MulDiv(y - source.top, Height(destination), Height(source)); };
    IntersectClipRect(dc, mapX(sourceClip.left), mapY(sourceClip.top), mapX(sourceClip.right), mapY(sourceClip.bottom));
}

} // namespace
} // namespace imaging

int L_PaintDC(HDC dc, const imaging::BitmapHandle* bitmap, const RECT* source, const RECT* sourceClip,
              const RECT* destination, const RECT* destinationClip, DWORD rasterOperation)
{
    return imaging::AtTheEdge([&] {
        using namespace imaging;
        if (dc == nullptr)
            return kErrorInvalidParameter;
        const int result = CheckBitmap(bitmap);
        if (result != kSuccess)
            return result;
        const RECT whole{0, 0, bitmap->width, bitmap->height};
        const RECT from = source != nullptr ? *source : whole;
        const RECT to = destination != nullptr ? *destination : from;
        if (Width(from) <= 0 || Height(from) <= 0 || Width(to) == 0 || Height(to) == 0)
            return kSuccess;

        PaintInfo info;
        DescribeBitmap(*bitmap, info);
        const int saved = SaveDC(dc);
        if (destinationClip != nullptr)
            IntersectClipRect(dc, destinationClip->left, destinationClip->top, destinationClip->right,
                              destinationClip->bottom);
        if (sourceClip != nullptr)
            ClipToSourceRect(dc, from, to, *sourceClip);
        // Halftoning averages the pixels that a reduction drops; an enlargement keeps them sharp.
        const bool isReducing = std::abs(Width(to)) < Width(from) || std::abs(Height(to)) < Height(from);
        SetStretchBltMode(dc, isReducing ? HALFTONE : COLORONCOLOR);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        // The part of the source inside the bitmap (a fitted view reaches past the image on
        // one side) and where it lands.
        RECT inner{std::max<LONG>(from.left, 0), std::max<LONG>(from.top, 0), std::min<LONG>(from.right, bitmap->width),
                   std::min<LONG>(from.bottom, bitmap->height)};
        auto mapX = [&](LONG x) {
            return to.left + static_cast<LONG>(static_cast<std::int64_t>(x - from.left) * Width(to) / Width(from));
        };
        auto mapY = [&](LONG y) {
            return to.top + static_cast<LONG>(static_cast<std::int64_t>(y - from.top) * Height(to) / Height(from));
        };
        const RECT innerTo{mapX(inner.left), mapY(inner.top), mapX(inner.right), mapY(inner.bottom)};
        Reduced reduced;
        int lines = 0;
        if (Width(to) > 0 && Height(to) > 0 && Width(to) < Width(from) && Height(to) < Height(from) &&
            Width(inner) > 0 && Height(inner) > 0 && Width(innerTo) > 0 && Height(innerTo) > 0 &&
            ReduceByAveraging(*bitmap, inner, Width(innerTo), Height(innerTo), reduced)) {
            info.header.biWidth = Width(innerTo);
            info.header.biHeight = -Height(innerTo);
            lines = StretchDIBits(dc, innerTo.left, innerTo.top, Width(innerTo), Height(innerTo), 0, 0, Width(innerTo),
                                  Height(innerTo), reduced.pixels.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                                  DIB_RGB_COLORS, rasterOperation);
        } else {
            // GDI counts source rows from the bottom line, for top-down bitmaps as well.
            const int sourceY = bitmap->height - from.bottom;
            lines = StretchDIBits(dc, to.left, to.top, Width(to), Height(to), from.left, sourceY, Width(from),
                                  Height(from), bitmap->pixels, reinterpret_cast<const BITMAPINFO*>(&info),
                                  DIB_RGB_COLORS, rasterOperation);
        }
        RestoreDC(dc, saved);
        return lines == static_cast<int>(GDI_ERROR) || lines == 0 ? kErrorPaint : kSuccess;
    });
}

HPALETTE L_CreatePaintPalette(HDC dc, const imaging::BitmapHandle*)
{
    return imaging::AtTheEdge([&]() -> HPALETTE {
        if (dc == nullptr || (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) == 0)
            return nullptr;
        return CreateHalftonePalette(dc);
    });
}
