// The bounds table's cases and how each is run.
#include "GuardedCases.h"

#include "MethodName.h"

#include "imaging/ResampleRows.h"
#include "imaging/ResampleWeights.h"
#include "imaging/SharpenRows.h"

#include <cstdio>

namespace guarded {
namespace {

using imaging::ResampleMethod;

// Lengths from 1 to a few thousand: every small one, powers of two and their neighbours,
// and rows of about a page or two (1365 x 3 = 4095 bytes, 1366 x 3 = 4098, 2731 x 3 = 8193).
const int kLengths[] = {1,  2,  3,  4,   5,   6,   7,   8,   9,   11,  13,   15,   16,   17,   21,   31,   32,   33, 47,
                        63, 64, 65, 100, 127, 128, 129, 255, 256, 257, 341, 640, 1024, 1365, 1366, 2048, 2731, 4096};

// Factors from 1/8 to 8: every whole one and its inverse, and 67, 150, 250 and 333 %.
struct Factor {
    // A scaled length is the source length times numerator over denominator, rounded by Scaled.
    int numerator;
    int denominator;
};
const Factor kFactors[] = {{1, 8}, {1, 7}, {1, 6}, {1, 5}, {1, 4},     {1, 3}, {1, 2}, {2, 3}, {1, 1}, {3, 2},
                           {2, 1}, {5, 2}, {3, 1}, {333, 100}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};

const ResampleMethod kMethods[] = {ResampleMethod::Nearest, ResampleMethod::Bilinear, ResampleMethod::Bicubic};
// Every case is built once for each placement, End first.
const Placement kPlacements[] = {Placement::End, Placement::Start};

// Whole buffers: every width two rows high, and narrow ones of every height. The rows
// cases above take every loop through every width; these take the loops together, as a
// resize runs them. Targets beyond kMostTargetBytes are left to the row cases.
const int kShortHeight = 2;
const int kNarrowWidths[] = {1, 3, 17};
constexpr std::size_t kMostTargetBytes = 256u << 10;

// Rounds to nearest with halves going up, in long long so the product cannot overflow int, and
// never returns less than 1. For example, 1365 at 2/3 gives (2730 + 1) / 3 = 910, and 1 at 1/8
// gives (1 + 4) / 8 = 0, which is raised to 1.
int Scaled(int length, const Factor& f)
{
    const long long scaled = (static_cast<long long>(length) * f.numerator + f.denominator / 2) / f.denominator;
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

struct Size {
    int width;
    int height;
};

// 37 widths two rows high, then each of the 3 narrow widths at all 37 heights, giving 185 sizes.
std::vector<Size> BufferSizes()
{
    std::vector<Size> sizes;
    for (int width : kLengths)
        sizes.push_back({width, kShortHeight});
    for (int width : kNarrowWidths)
        for (int height : kLengths)
            sizes.push_back({width, height});
    return sizes;
}

// Source samples that are not all alike, so that no path can skip work on them.
void Fill(std::uint8_t* bytes, std::size_t count)
{
    // The i * 37 term changes every byte, and the i >> 7 term keeps the sequence from repeating
    // every 256 bytes: byte i + 256 differs from byte i by 2.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
}

// Converts a count of elements to bytes, so callers pass sample counts.
std::int16_t* TakeInt16(Blocks& blocks, std::size_t elements, Placement placement, const char* name)
{
    return reinterpret_cast<std::int16_t*>(blocks.Take(elements * sizeof(std::int16_t), placement, name));
}

// The intermediates a vertical loop reads, `count` samples a row, one row after another
// in one block: a read past a row's end or before its start reaches the block's ends on
// the last or the first row.
std::vector<const std::int16_t*> IntermediateRows(Blocks& blocks, int rows, int count, Placement placement)
{
    // After the cast the values span -64 to 318, so the vertical loops read negative intermediates
    // as well as positive ones.
    std::int16_t* block = TakeInt16(blocks, std::size_t(rows) * count, placement, "intermediate rows");
    for (std::size_t i = 0; i < std::size_t(rows) * count; ++i)
        block[i] = static_cast<std::int16_t>((i * 41) % 383 - 64);
    std::vector<const std::int16_t*> pointers;
    // Row k begins k * count samples in, so the rows are packed with no gap between them.
    for (int k = 0; k < rows; ++k)
        pointers.push_back(block + std::size_t(k) * count);
    return pointers;
}

void RunRows(const Case& c, imaging::KernelPath path, Blocks& blocks)
{
    // Weights for width to targetWidth. The horizontal pass reads one row of width * channels
    // bytes and writes targetWidth * channels samples into a block with kIntermediateSlack more
    // samples past them.
    const imaging::AxisWeights axis = imaging::ComputeAxisWeights(c.width, c.targetWidth, c.method);
    const imaging::ResampleRowFns fns = imaging::ResampleRowsFor(path);
    const std::size_t rowBytes = std::size_t(c.width) * c.channels;
    std::uint8_t* source = blocks.Take(rowBytes, c.placement, "source row");
    Fill(source, rowBytes);
    const int samples = c.targetWidth * c.channels;
    std::int16_t* intermediate =
        TakeInt16(blocks, std::size_t(samples) + imaging::kIntermediateSlack, c.placement, "intermediate row");
    fns.horizontal(source, rowBytes, axis, c.channels, intermediate);

    // The same axis taken as a column: the first and the last output's window.
    const std::vector<const std::int16_t*> window = IntermediateRows(blocks, axis.taps, samples, c.placement);
    std::uint8_t* out = blocks.Take(std::size_t(samples), c.placement, "target row");
    // Both calls take taps rows from the same window and write the same out row, one with the
    // weights of output 0 and one with those of the last output.
    fns.vertical(window.data(), axis.WeightsOf(0), axis.taps, out, samples);
    fns.vertical(window.data(), axis.WeightsOf(c.targetWidth - 1), axis.taps, out, samples);
    // The pair loop runs only when the path provides one and the axis has exactly kPairTaps taps.
    if (fns.verticalPair == nullptr || axis.taps != imaging::kPairTaps)
        return;
    std::uint8_t* secondOut = blocks.Take(std::size_t(samples), c.placement, "second target row");
    // Shift 0 and shift 1 give windows of kPairTaps and kPairTaps + 1 rows, each in a fresh block,
    // and each call writes both outputs.
    for (int shift = 0; shift <= 1; ++shift) {
        const std::vector<const std::int16_t*> rows =
            IntermediateRows(blocks, imaging::kPairTaps + shift, samples, c.placement);
        fns.verticalPair(rows.data(), axis.WeightsOf(0), axis.WeightsOf(c.targetWidth - 1), shift, out, secondOut,
                         samples);
    }
}

void RunSharpenRow(const Case& c, imaging::KernelPath path, Blocks& blocks)
{
    const std::size_t rowBytes = std::size_t(c.width) * c.channels;
    // The rows above, at and below, placed one after another in one block.
    std::uint8_t* rows = blocks.Take(3 * rowBytes, c.placement, "source rows");
    Fill(rows, 3 * rowBytes);
    std::uint8_t* out = blocks.Take(rowBytes, c.placement, "target row");
    // The column sums take width + 2 samples per channel.
    std::int16_t* scratch = TakeInt16(blocks, std::size_t(c.width + 2) * c.channels, c.placement, "column sums");
    imaging::SharpenRowFor(path)(rows, rows + rowBytes, rows + 2 * rowBytes, out, c.width, c.channels,
                                 imaging::SharpenCoefficient(c.amount), scratch);
}

// The stride is width * channels, so rows are packed and the last row ends where the block ends.
imaging::PixelBuffer Buffer(Blocks& blocks, int width, int height, int channels, Placement placement,
                            const char* name)
{
    const std::size_t bytes = std::size_t(width) * channels * height;
    imaging::PixelBuffer buffer{blocks.Take(bytes, placement, name), width, height, channels,
                                std::ptrdiff_t(width) * channels};
    Fill(buffer.data, bytes);
    return buffer;
}

// A progress callback that always returns true, so no run is cancelled.
const imaging::ProgressFn kGoOn = [](int) { return true; };

} // namespace

std::vector<Case> KernelCases()
{
    std::vector<Case> cases;
    for (Placement placement : kPlacements) {
        // Per placement: 37 lengths times 19 factors times 3 methods times 3 channel counts makes
        // 6327 row cases.
        for (int length : kLengths)
            for (const Factor& factor : kFactors)
                for (ResampleMethod method : kMethods)
                    for (int channels : {1, 3, 4})
                        cases.push_back({CaseKind::Rows, length, 1, Scaled(length, factor), 1, method, channels, 0,
                                         placement});
        for (int length : kLengths)
            for (int channels : {1, 3, 4})
                cases.push_back({CaseKind::SharpenRow, length, 1, length, 1, ResampleMethod::Nearest, channels, 700,
                                 placement});
        for (const Size& size : BufferSizes())
            for (int channels : {1, 3}) {
                for (const Factor& factor : kFactors) {
                    const int width = Scaled(size.width, factor), height = Scaled(size.height, factor);
                    // Width 4096 two rows high at factor 8 gives 32768 × 16 = 524288 bytes even
                    // with one channel, which is over 262144, so it is skipped.
                    if (std::size_t(width) * height * channels > kMostTargetBytes)
                        continue;
                    for (ResampleMethod method : kMethods)
                        cases.push_back(
                            {CaseKind::Resample, size.width, size.height, width, height, method, channels, 0, placement});
                }
                // Sharpen cases keep the size, take both signs of the amount, and have no size
                // limit.
                for (int amount : {700, -700})
                    cases.push_back({CaseKind::Sharpen, size.width, size.height, size.width, size.height,
                                     ResampleMethod::Nearest, channels, amount, placement});
            }
    }
    return cases;
}

std::string Describe(const Case& c)
{
    static const char* const kKinds[] = {"rows", "sharpen row", "resample", "sharpen"};
    // snprintf cuts any longer description to 159 characters plus its terminator.
    char text[160];
    const char* at = c.placement == Placement::End ? "end" : "start";
    switch (c.kind) {
    case CaseKind::Rows:
        std::snprintf(text, sizeof text, "%s %d -> %d %s x%d (%s)", kKinds[int(c.kind)], c.width, c.targetWidth,
                      probe::MethodName(c.method), c.channels, at);
        break;
    case CaseKind::Resample:
        std::snprintf(text, sizeof text, "%s %dx%d -> %dx%d %s x%d (%s)", kKinds[int(c.kind)], c.width, c.height,
                      c.targetWidth, c.targetHeight, probe::MethodName(c.method), c.channels, at);
        break;
    case CaseKind::SharpenRow:
    case CaseKind::Sharpen:
        std::snprintf(text, sizeof text, "%s %dx%d x%d amount %d (%s)", kKinds[int(c.kind)], c.width, c.height,
                      c.channels, c.amount, at);
        break;
    }
    return text;
}

bool RunCase(const Case& c, imaging::KernelPath path, Blocks& blocks)
{
    // The row kinds return nothing, so they count as done.
    bool isDone = true;
    switch (c.kind) {
    case CaseKind::Rows: RunRows(c, path, blocks); break;
    case CaseKind::SharpenRow: RunSharpenRow(c, path, blocks); break;
    case CaseKind::Resample: {
        const imaging::PixelBuffer source = Buffer(blocks, c.width, c.height, c.channels, c.placement, "source");
        const imaging::PixelBuffer target =
            Buffer(blocks, c.targetWidth, c.targetHeight, c.channels, c.placement, "target");
        isDone = imaging::Resample(source, target, c.method, kGoOn, 1);
        break;
    }
    case CaseKind::Sharpen: {
        const imaging::PixelBuffer source = Buffer(blocks, c.width, c.height, c.channels, c.placement, "source");
        const imaging::PixelBuffer target = Buffer(blocks, c.width, c.height, c.channels, c.placement, "target");
        isDone = imaging::Sharpen(source, target, c.amount, kGoOn, 1);
        break;
    }
    }
    // Every block taken for the case is released after the run, so blocks do not build up from
    // case to case.
    blocks.ReleaseAll();
    return isDone;
}

} // namespace guarded
