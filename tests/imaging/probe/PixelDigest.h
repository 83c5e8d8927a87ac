// The digest the load and picture probes print of a loaded bitmap and the tests make of the pixels
// they expect: FNV-1a over each pixel's red, green and blue, rows from the top, so that
// grey and colour bitmaps of the same picture digest alike.
#pragma once

#include "imaging/BitmapStorage.h"

#include <cstdint>
#include <initializer_list>

namespace probe {

class PixelDigest {
public:
    void Add(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        for (const std::uint8_t value : {red, green, blue})
            m_value = (m_value ^ value) * 0x100000001B3ull;
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

// The digest of a loaded bitmap's pixels, kept in blue, green, red order or grey.
inline std::uint64_t DigestOfBitmap(const imaging::BitmapHandle& bitmap)
{
    const imaging::PixelBuffer rows = imaging::TopDownView(bitmap);
    PixelDigest digest;
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* p = rows.data + y * rows.stride;
        for (int x = 0; x < rows.width; ++x, p += rows.channels) {
            if (rows.channels == 1)
                digest.Add(p[0], p[0], p[0]);
            else
                digest.Add(p[2], p[1], p[0]);
        }
    }
    return digest.Value();
}

} // namespace probe
