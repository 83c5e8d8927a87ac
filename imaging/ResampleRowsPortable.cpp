// The portable row loops of resampling, and the choice of row loops for a path.
#include "imaging/ResampleRows.h"

#include <algorithm>

namespace imaging {

// Each output x combines `taps` consecutive source pixels starting at first[x], one channel at a
// time, since the samples are interleaved with a stride of `channels`. The weights' invariant
// first[x] + taps <= source length keeps every read inside the row. `out` is indexed by x itself,
// not by x - firstOutput, so callers pass the whole row's buffer even for a sub-range.
void HorizontalPixelsPortable(const std::uint8_t* source, const AxisWeights& weights, int channels,
                              int firstOutput, int endOutput, std::int16_t* out)
{
    const int taps = weights.taps;
    for (int x = firstOutput; x < endOutput; ++x) {
        const std::uint8_t* pixel = source + std::size_t(weights.first[std::size_t(x)]) * channels;
        const std::int16_t* w = weights.WeightsOf(x);
        for (int c = 0; c < channels; ++c) {
            int sum = 0;
            for (int k = 0; k < taps; ++k)
                sum += int(pixel[k * channels + c]) * w[k];
            // Adding half a step before the shift rounds to nearest. The clamp keeps the result
            // within int16.
            int value = (sum + (1 << (kHorizontalShift - 1))) >> kHorizontalShift;
            out[x * channels + c] = std::int16_t(std::clamp(value, -32768, 32767));
        }
    }
}

// The unnamed size argument is not used. Every output of the axis is produced, their count being
// first.size().
void HorizontalRowPortable(const std::uint8_t* source, std::size_t, const AxisWeights& weights, int channels,
                           std::int16_t* out)
{
    HorizontalPixelsPortable(source, weights, channels, 0, int(weights.first.size()), out);
}

void VerticalSamplesPortable(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                             std::uint8_t* out, int firstSample, int endSample)
{
    // rows holds `taps` row pointers, and sample i sums column i across them. Bicubic weights can
    // be negative, so the sum can fall below 0 or exceed 255 and is clamped.
    for (int i = firstSample; i < endSample; ++i) {
        int sum = 0;
        for (int k = 0; k < taps; ++k)
            sum += int(rows[k][i]) * weights[k];
        int value = (sum + (1 << (kVerticalShift - 1))) >> kVerticalShift;
        out[i] = std::uint8_t(std::clamp(value, 0, 255));
    }
}

void VerticalRowPortable(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* out,
                         int count)
{
    VerticalSamplesPortable(rows, weights, taps, out, 0, count);
}

// furthestFirst never decreases, so trimming from the end leaves the longest prefix whose reads
// stay in the row. For example, with channels 3, rowBytes 300 and reachBytes 16, outputs are kept
// while furthestFirst <= 94. The answer is 0 if even output 0 reaches too far.
int OutputsWithinReach(const AxisWeights& weights, int channels, std::size_t rowBytes, std::size_t reachBytes)
{
    int count = int(weights.first.size());
    while (count > 0 && std::size_t(weights.furthestFirst[std::size_t(count - 1)]) * channels + reachBytes > rowBytes)
        --count;
    return count;
}

// Only the Avx2 path has a pair function, and Ssse3 reuses the Sse2 vertical loop. Any value not
// listed falls through to the portable loops.
ResampleRowFns ResampleRowsFor(KernelPath path)
{
    switch (path) {
    case KernelPath::Avx2: return {HorizontalRowAvx2, VerticalRowAvx2, VerticalPairAvx2};
    case KernelPath::Ssse3: return {HorizontalRowSsse3, VerticalRowSse2, nullptr};
    case KernelPath::Sse2: return {HorizontalRowSse2, VerticalRowSse2, nullptr};
    case KernelPath::Portable: break;
    }
    return {HorizontalRowPortable, VerticalRowPortable, nullptr};
}

} // namespace imaging
