// Checks shared by the pixel kernels on the buffers the imaging API hands them.
#pragma once

#include "imaging/PixelKernels.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace imaging {

// The row loops index a row's samples with int: a row of more than INT_MAX samples is refused.
// The stride is negative for a bitmap stored bottom-up, seen top-down.
[[nodiscard]] inline bool IsUsableBuffer(const PixelBuffer& b)
{
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(b.width) * b.channels;
    return b.data != nullptr && b.width >= 1 && b.height >= 1 &&
           (b.channels == 1 || b.channels == 3 || b.channels == 4) &&
           std::int64_t(b.width) * b.channels <= INT_MAX && (b.stride >= rowBytes || b.stride <= -rowBytes);
}

[[nodiscard]] inline bool BuffersOverlap(const PixelBuffer& a, const PixelBuffer& b)
{
    // The lowest address is the first row's, or the last row's when the rows run downwards.
    auto begin = [](const PixelBuffer& p) {
        const std::uint8_t* lowest = p.stride < 0 ? p.data + std::ptrdiff_t(p.height - 1) * p.stride : p.data;
        return reinterpret_cast<std::uintptr_t>(lowest);
    };
    auto end = [&](const PixelBuffer& p) {
        const std::uintptr_t stride = std::uintptr_t(p.stride < 0 ? -p.stride : p.stride);
        return begin(p) + stride * std::uintptr_t(p.height - 1) + std::uintptr_t(p.width) * p.channels;
    };
    return begin(a) < end(b) && begin(b) < end(a);
}

[[nodiscard]] inline const std::uint8_t* RowOf(const PixelBuffer& b, int y)
{
    return b.data + std::ptrdiff_t(y) * b.stride;
}

[[nodiscard]] inline std::uint8_t* MutableRowOf(const PixelBuffer& b, int y)
{
    return b.data + std::ptrdiff_t(y) * b.stride;
}

} // namespace imaging
