// A digest of a picture's pixels, red, green and blue in image order (grey as three equal
// samples): the load probe's of what it loaded, the tests' of what libjpeg decodes.
#pragma once

#include <cstdint>
#include <initializer_list>

class PixelDigest {
public:
    void Add(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        for (const std::uint8_t sample : {red, green, blue})
            m_value = (m_value ^ sample) * 0x100000001B3ull;
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;  // FNV-1a
};
