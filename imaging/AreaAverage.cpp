// The area average behind painting's reductions and L_ReduceBitmap: row by row, each
// source row's part of every target pixel summed in 32 bits (a row holds at most 65535
// pixels of at most 255), the whole area's sum in 64.
#include "imaging/AreaAverage.h"

#include "imaging/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imaging {
namespace {

// Where each target pixel's area begins along one axis, in source pixels, and where the
// last one ends.
std::vector<int> Edges(int first, int sourceCount, int targetCount)
{
    // Each target pixel i covers source positions [at[i], at[i+1]), so targetCount + 1 edges are
    // needed and the last one is first + sourceCount. The product is taken in 64 bits because i *
    // sourceCount can exceed an int. For example, first 0, source 10 and target 3 give edges 0, 3,
    // 6, 10, which are areas 3, 3 and 4 wide.
    std::vector<int> at(static_cast<std::size_t>(targetCount) + 1);
    for (int i = 0; i <= targetCount; ++i)
        at[static_cast<std::size_t>(i)] = first + static_cast<int>(static_cast<std::int64_t>(i) * sourceCount / targetCount);
    return at;
}

// Fixing the channel count at compile time gives the per-channel loops a constant bound.
template <int Channels>
void AddRow(const std::uint8_t* line, const std::vector<int>& columns, int width, std::uint64_t* sums)
{
    for (int x = 0; x < width; ++x) {
        const int left = columns[static_cast<std::size_t>(x)];
        // The width is at least one column, so no area is empty. The count used to divide the sums
        // applies the same rule, so it always matches the pixels that were summed.
        const int right = std::max(columns[static_cast<std::size_t>(x) + 1], left + 1);
        std::uint32_t part[Channels] = {};
        for (const std::uint8_t* p = line + left * Channels; p < line + right * Channels; p += Channels)
            for (int c = 0; c < Channels; ++c)
                part[c] += p[c];
        for (int c = 0; c < Channels; ++c)
            sums[x * Channels + c] += part[c];
    }
}

void AddRow(const std::uint8_t* line, const std::vector<int>& columns, int width, int channels, std::uint64_t* sums)
{
    // Any channel count other than 1 or 3 takes the 4-channel path.
    switch (channels) {
    case 1: AddRow<1>(line, columns, width, sums); break;
    case 3: AddRow<3>(line, columns, width, sums); break;
    default: AddRow<4>(line, columns, width, sums); break;
    }
}

} // namespace

bool AverageDown(const PixelBuffer& source, int left, int top, int partWidth, int partHeight,
                 const PixelBuffer& target)
{
    const int width = target.width;
    const int height = target.height;
    const int channels = source.channels;
    const std::vector<int> columns = Edges(left, partWidth, width);
    const std::vector<int> rows = Edges(top, partHeight, height);
    // The filter accepts every band. Each band writes only its own target rows, so bands share
    // nothing but the read-only source and the edge tables.
    const BandResult result = RunRowBands(
        height, WorkerCount(0, height), [](int) { return true; },
        [&](int, int firstRow, int endRow, BandControl& control) {
            // There is one accumulator per band, reused for each of its target rows.
            std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * channels);
            for (int y = firstRow; y < endRow; ++y) {
                // The sums must be cleared for each target row, or they would carry the row above
                // into it.
                std::fill(sums.begin(), sums.end(), 0);
                const int rowTop = rows[static_cast<std::size_t>(y)];
                const int rowBottom = std::max(rows[static_cast<std::size_t>(y) + 1], rowTop + 1);
                for (int sy = rowTop; sy < rowBottom; ++sy)
                    AddRow(source.data + sy * source.stride, columns, width, channels, sums.data());
                std::uint8_t* out = target.data + y * target.stride;
                for (int x = 0; x < width; ++x) {
                    const int columnLeft = columns[static_cast<std::size_t>(x)];
                    // The count is the area's columns times its rows. Adding count / 2 rounds to
                    // the nearest value. For example, a 3 x 4 area has count 12, and a sum of 1000
                    // gives (1000 + 6) / 12 = 83.
                    const std::uint64_t count =
                        static_cast<std::uint64_t>(std::max(columns[static_cast<std::size_t>(x) + 1], columnLeft + 1) -
                                                   columnLeft) *
                        (rowBottom - rowTop);
                    for (int c = 0; c < channels; ++c)
                        out[x * channels + c] = static_cast<std::uint8_t>(
                            (sums[static_cast<std::size_t>(x) * channels + c] + count / 2) / count);
                }
                // When RowDone answers false, the band stops here and leaves its remaining rows
                // unwritten.
                if (!control.RowDone())
                    return;
            }
        });
    // Any result other than Done means some rows may be unwritten, so false is returned.
    return result == BandResult::Done;
}

} // namespace imaging
