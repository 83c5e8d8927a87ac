// GIF's LZW codes, least significant bit first, start one bit wider than the minimum code
// size and widen as the table fills, up to 12 bits. Code 2^minCodeSize clears the table and
// the one after it ends the data; below them a code is one pixel. Each further code read
// defines the next entry: the previous code's string and one pixel more. giflib decodes a
// code not yet defined as that next entry, so it counts the same.
#include "imaging/LzwPixelCount.h"

#include <algorithm>

namespace imaging {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

} // namespace

LzwPixelCounter::LzwPixelCounter(int minCodeSize)
    : m_minCodeSize(minCodeSize), m_clearCode(1 << std::clamp(minCodeSize, 0, 8)), m_hasEnded(minCodeSize < 0 || minCodeSize > 8)
{
    Restart();
}

void LzwPixelCounter::Restart()
{
    m_runningCode = m_clearCode + 2;
    m_runningBits = m_minCodeSize + 1;
    m_lastCode = -1;
    m_lengths.fill(0);
}

void LzwPixelCounter::Feed(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size && !m_hasEnded; ++i) {
        m_bits |= static_cast<std::uint32_t>(data[i]) << m_bitCount;
        m_bitCount += 8;
        while (m_bitCount >= m_runningBits && !m_hasEnded) {
            const int code = static_cast<int>(m_bits & ((1u << m_runningBits) - 1));
            m_bits >>= m_runningBits;
            m_bitCount -= m_runningBits;
            // giflib widens the codes as it reads one, whatever the code is.
            if (m_runningCode < kTableSize + 1 && ++m_runningCode > (1 << m_runningBits) && m_runningBits < kMaxCodeBits)
                ++m_runningBits;
            Count(code);
        }
    }
}

void LzwPixelCounter::Count(int code)
{
    if (code == m_clearCode + 1) {
        m_hasEnded = true;
        return;
    }
    if (code == m_clearCode) {
        Restart();
        return;
    }
    const int lastLength = m_lastCode < 0 ? 0 : m_lastCode < m_clearCode ? 1 : m_lengths[m_lastCode];
    int length = 1;
    if (code > m_clearCode) {
        length = m_lengths[code] != 0 ? m_lengths[code] : lastLength + 1;
        // Right after a clear, only the table's single pixels are defined.
        if (m_lengths[code] == 0 && m_lastCode < 0) {
            m_hasEnded = true;
            return;
        }
    }
    m_pixels += static_cast<std::uint64_t>(length);
    const int entry = m_runningCode - 2;
    if (m_lastCode >= 0 && entry < kTableSize && m_lengths[entry] == 0)
        m_lengths[entry] = static_cast<std::uint16_t>(lastLength + 1);
    m_lastCode = code;
}

} // namespace imaging
