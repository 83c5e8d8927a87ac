// The pixels a GIF image's LZW data codes, counted from its codes alone as giflib's decoder
// reads them, without making one: an image whose data ends before it is filled is found
// before a bitmap is made for it, at the cost of its data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace imaging {

class LzwPixelCounter {
public:
    // minCodeSize: the image data's first byte, 0 to 8 (giflib refuses more).
    explicit LzwPixelCounter(int minCodeSize);
    // Counts the codes in one data block. Counting ends at the end code, or at a code giflib
    // cannot decode; the blocks after it add nothing.
    void Feed(const std::uint8_t* data, std::size_t size);
    std::uint64_t Pixels() const { return m_pixels; }

private:
    void Restart();
    void Count(int code);

    int m_minCodeSize;
    int m_clearCode;
    bool m_hasEnded;
    int m_runningCode = 0;  // as giflib keeps it: the next entry plus two
    int m_runningBits = 0;
    int m_lastCode = -1;    // none since the start or the last clear code
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    std::uint64_t m_pixels = 0;
    std::array<std::uint16_t, 4096> m_lengths{};  // pixels each entry stands for; 0 while undefined
};

} // namespace imaging
