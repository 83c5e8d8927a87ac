// The benches' camera-like picture: diagonal gradients per channel plus +-24 levels of
// noise from a fixed seed, as the imaging bench makes it, written in any format.
#pragma once

#include "imaging/BitmapStorage.h"
#include "imaging/ImagingApi.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bench {

inline int SaveDetailedImage(const std::string& path, int width, int height, int format)
{
    imaging::OwnedBitmap image;
    if (const int allocated = image.Allocate(width, height, 24, imaging::kViewTopDown); allocated != imaging::kSuccess)
        return allocated;
    const imaging::PixelBuffer rows = imaging::TopDownView(image.get());
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.data + y * rows.stride;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const int base = c == 0 ? x * 255 / width : c == 1 ? y * 255 / height : (x + y) * 255 / (width + height);
                *p++ = static_cast<std::uint8_t>(std::clamp(base + static_cast<int>(state % 49) - 24, 0, 255));
            }
    }
    image.get().xResolution = image.get().yResolution = 72;
    return L_SaveBitmap(path.c_str(), &image.get(), format, 0, 0, nullptr);
}

} // namespace bench
