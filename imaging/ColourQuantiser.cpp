// Palettes for the indexed formats: exact colours, greys, or median cut.
#include "imaging/ColourQuantiser.h"

#include <algorithm>
#include <array>
#include <memory>

namespace imaging {
namespace {

// A palette holds at most this many entries, so every index fits in one byte.
constexpr int kMaxColours = 256;
// Bits kept of each channel for the histogram, which gives 2^18 = 262144 bins.
constexpr int kBinBits = 6;
constexpr int kBinCount = 1 << (3 * kBinBits);

// Packs a pixel stored blue, green, red into 0x00RRGGBB, the palette's form. The top byte is
// always zero, so no packed colour can equal the tables' 0xFFFFFFFF empty marker.
std::uint32_t PackColour(const std::uint8_t* bgr) { return std::uint32_t{bgr[2]} << 16 | bgr[1] << 8 | bgr[0]; }

// Builds the bin from the top 6 bits of red, green and blue, with red highest. For blue 255, green
// 128 and red 0 the bin is 0 | 32 << 6 | 63 = 2111.
int BinOf(const std::uint8_t* bgr)
{
    constexpr int shift = 8 - kBinBits;
    return (bgr[2] >> shift) << (2 * kBinBits) | (bgr[1] >> shift) << kBinBits | (bgr[0] >> shift);
}

// The percentage of a pass over the picture once `rows` of its rows are done.
int PercentOfRows(int rows, int height, int from, int to)
{
    // The product is taken in 64 bits so that a tall picture cannot overflow it. Row 50 of 200
    // over 60..99 gives 60 + 50 * 39 / 200 = 69.
    return from + static_cast<int>(static_cast<std::int64_t>(rows) * (to - from) / height);
}

// Room for the next row of indices: the rows are made one at a time, so that none of the
// index image is brought into memory before its row is reached.
std::uint8_t* NextIndexRow(IndexedImage& indexed)
{
    // The returned pointer into the vector is valid only until the next resize, so each caller
    // writes its row before asking for another.
    const std::size_t at = indexed.indices.size();
    indexed.indices.resize(at + static_cast<std::size_t>(indexed.width));
    return indexed.indices.data() + at;
}

// The one-channel bytes are used as indices unchanged, against a palette whose entry n is grey
// level n.
[[nodiscard]] bool MakeGreyIndexed(const PixelBuffer& image, const ProgressFn& progress, IndexedImage& indexed)
{
    indexed.palette.resize(kMaxColours);
    for (std::uint32_t level = 0; level < kMaxColours; ++level)
        indexed.palette[level] = level << 16 | level << 8 | level;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.data + y * image.stride;
        std::copy(row, row + image.width, NextIndexRow(indexed));
        if (progress && !progress(PercentOfRows(y + 1, image.height, 0, 99)))
            return false;
    }
    return true;
}

// A colour histogram bin: how many pixels fell in it and the exact sums of their channels.
struct Bin {
    std::uint32_t count = 0;
    std::uint64_t red = 0, green = 0, blue = 0;
};

// A colour or occupied bin as the median cut sees it: its mean colour and weight.
struct ColourEntry {
    std::array<float, 3> mean;  // red, green, blue
    std::uint32_t count;
    int key;                    // its slot among the exact colours, or its bin
};

struct Box {
    std::size_t begin, end;  // a range of entries
    double error;            // weighted squared distance of the entries from the box's mean
    int axis;                // the channel of largest spread
};

// Each channel's weighted variance is computed as the sum of squares minus the squared sum over
// the weight. The box's error is their total, and its axis is the largest. Entries red 0 and red
// 10, each of count 1, give a red spread of 100 - 100 / 2 = 50.
Box MeasureBox(const std::vector<ColourEntry>& entries, std::size_t begin, std::size_t end)
{
    double weight = 0, sum[3] = {}, squares[3] = {};
    for (std::size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += static_cast<double>(entries[i].mean[c]) * entries[i].count;
            squares[c] += static_cast<double>(entries[i].mean[c]) * entries[i].mean[c] * entries[i].count;
        }
        weight += entries[i].count;
    }
    Box box{begin, end, 0.0, 0};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        const double spread = squares[c] - sum[c] * sum[c] / weight;
        box.error += spread;
        if (spread > widest) {
            widest = spread;
            box.axis = c;
        }
    }
    return box;
}

std::uint32_t MeanColour(const std::vector<ColourEntry>& entries, std::size_t begin, std::size_t end)
{
    double weight = 0, sum[3] = {};
    for (std::size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<double>(entries[i].mean[c]) * entries[i].count;
        weight += entries[i].count;
    }
    std::uint32_t packed = 0;
    for (int c = 0; c < 3; ++c)
        packed = packed << 8 | static_cast<std::uint32_t>(std::clamp(sum[c] / weight + 0.5, 0.0, 255.0));
    return packed;
}

// Computes the squared distance to every palette entry. On a tie the lower index is kept, since
// only a strictly smaller distance replaces the best.
int Nearest(const std::vector<std::uint32_t>& palette, const std::array<float, 3>& colour)
{
    int best = 0;
    float bestDistance = 1e30f;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const float dr = static_cast<float>(palette[i] >> 16 & 0xFF) - colour[0];
        const float dg = static_cast<float>(palette[i] >> 8 & 0xFF) - colour[1];
        const float db = static_cast<float>(palette[i] & 0xFF) - colour[2];
        const float distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Splits the box of largest error at the weighted median of its widest channel until
// the palette is full or no box can be split.
std::vector<std::uint32_t> MedianCut(std::vector<ColourEntry>& entries)
{
    std::vector<Box> boxes{MeasureBox(entries, 0, entries.size())};
    while (boxes.size() < kMaxColours) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.error < b.error; });
        // A split needs at least two entries to divide and some spread to divide along.
        if (widest->end - widest->begin < 2 || widest->error <= 0.0)
            break;
        const Box box = *widest;
        // Only the box's own range is sorted, which keeps every other box's entries contiguous, as
        // their begin and end rely on.
        std::sort(entries.begin() + box.begin, entries.begin() + box.end,
                  [axis = box.axis](const ColourEntry& a, const ColourEntry& b) {
                      return a.mean[axis] < b.mean[axis];
                  });
        double total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += entries[i].count;
        double running = 0;
        std::size_t split = box.begin + 1;
        // The cut falls after the first entry at which the running count reaches half the weight,
        // and never after the last entry, so both halves keep at least one entry. Counts 5, 1, 1,
        // 1 (total 8) cut after the first entry, since 5 >= 4.
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            running += entries[i].count;
            split = i + 1;
            if (running >= total / 2)
                break;
        }
        *widest = MeasureBox(entries, box.begin, split);
        // The first half was written over the split box before this push_back, because push_back
        // may reallocate and invalidate `widest`.
        boxes.push_back(MeasureBox(entries, split, box.end));
    }
    // Each box's colour is the weighted mean of its entries.
    std::vector<std::uint32_t> palette;
    for (const Box& box : boxes)
        palette.push_back(MeanColour(entries, box.begin, box.end));
    return palette;
}

// One k-means pass: every palette colour moves to the mean of the entries nearest to it.
void Refine(const std::vector<ColourEntry>& entries, std::vector<std::uint32_t>& palette)
{
    // For each palette entry this holds the weighted sums of red, green and blue, plus the total
    // weight in slot 3.
    std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
    for (const ColourEntry& entry : entries) {
        auto& sum = sums[Nearest(palette, entry.mean)];
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<double>(entry.mean[c]) * entry.count;
        sum[3] += entry.count;
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // A palette colour that is nearest to no entry keeps its old value rather than divide by
        // zero.
        if (sums[i][3] == 0)
            continue;
        std::uint32_t packed = 0;
        for (int c = 0; c < 3; ++c)
            packed = packed << 8 | static_cast<std::uint32_t>(std::clamp(sums[i][c] / sums[i][3] + 0.5, 0.0, 255.0));
        palette[i] = packed;
    }
}

// Exact colours and their counts, by open addressing; gives up beyond kMaxExactColours.
class ColourCounts {
public:
    // Three parallel tables of 2^19 slots each are allocated at construction; QuantiseMedianCut
    // holds the object through a unique_ptr.
    ColourCounts() : m_keys(kSlots, kEmpty), m_counts(kSlots, 0), m_indices(kSlots, 0) {}

    [[nodiscard]] bool Add(std::uint32_t colour)
    {
        const std::size_t slot = Find(colour);
        // A new colour is refused once 2^18 are stored. The table is therefore never more than
        // half full, and Find's probing always meets either an empty slot or the colour.
        if (m_keys[slot] == kEmpty) {
            if (m_size == kMaxExactColours)
                return false;
            m_keys[slot] = colour;
            ++m_size;
        }
        ++m_counts[slot];
        return true;
    }
    // Entries come in slot order, and each carries its slot as its key, which SetIndex later uses.
    void AppendEntries(std::vector<ColourEntry>& entries) const
    {
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            if (m_keys[slot] != kEmpty)
                entries.push_back({{static_cast<float>(m_keys[slot] >> 16), static_cast<float>(m_keys[slot] >> 8 & 0xFF),
                                    static_cast<float>(m_keys[slot] & 0xFF)},
                                   m_counts[slot], static_cast<int>(slot)});
        }
    }
    void SetIndex(int slot, std::uint8_t index) { m_indices[slot] = index; }
    // Finds the colour's slot by the same probing as Add and returns the palette index that
    // SetIndex stored there.
    std::uint8_t IndexOf(std::uint32_t colour) const { return m_indices[Find(colour)]; }

private:
    static constexpr std::size_t kMaxExactColours = 1 << 18;
    static constexpr std::size_t kSlots = kMaxExactColours * 2;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    std::size_t Find(std::uint32_t colour) const
    {
        // Multiplicative hashing with linear probing; kSlots is a power of two, so masking wraps
        // the index.
        std::size_t slot = (colour * 2654435761u) & (kSlots - 1);
        while (m_keys[slot] != colour && m_keys[slot] != kEmpty)
            slot = (slot + 1) & (kSlots - 1);
        return slot;
    }

    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint32_t> m_counts;
    std::vector<std::uint8_t> m_indices;
    std::size_t m_size = 0;
};

// Occupied bins of the 6-bit histogram; each entry's colour is the exact mean of its pixels.
[[nodiscard]] bool AppendBinEntries(const PixelBuffer& image, const ProgressFn& progress, std::vector<ColourEntry>& entries)
{
    // Channel sums are kept exact in 64 bits, so each entry's mean is the true mean of its pixels,
    // not the centre of its bin.
    std::vector<Bin> bins(kBinCount);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.data + y * image.stride;
        for (int x = 0; x < image.width; ++x) {
            Bin& bin = bins[BinOf(row + 3 * x)];
            ++bin.count;
            bin.blue += row[3 * x];
            bin.green += row[3 * x + 1];
            bin.red += row[3 * x + 2];
        }
        if (progress && !progress(PercentOfRows(y + 1, image.height, 0, 40)))
            return false;
    }
    for (int i = 0; i < kBinCount; ++i) {
        const Bin& bin = bins[i];
        if (bin.count == 0)
            continue;
        const float n = static_cast<float>(bin.count);
        entries.push_back({{static_cast<float>(bin.red) / n, static_cast<float>(bin.green) / n,
                            static_cast<float>(bin.blue) / n},
                           bin.count, i});
    }
    return true;
}

// Works on the exact colours while there are at most 2^18 of them (gradients, drawings),
// else on the 6-bit bins (photographs), whose 4-level granularity noise hides.
[[nodiscard]] bool QuantiseMedianCut(const PixelBuffer& image, const ProgressFn& progress, IndexedImage& indexed)
{
    std::vector<ColourEntry> entries;
    // The object lives on the heap because its three tables take several megabytes.
    auto counts = std::make_unique<ColourCounts>();
    bool isExact = true;
    // The scan stops at the first colour past 2^18, and the rows scanned before it are still
    // reported.
    for (int y = 0; y < image.height && isExact; ++y) {
        const std::uint8_t* row = image.data + y * image.stride;
        for (int x = 0; x < image.width && isExact; ++x)
            isExact = counts->Add(PackColour(row + 3 * x));
        if (progress && !progress(PercentOfRows(y + 1, image.height, 0, 40)))
            return false;
    }
    if (isExact) {
        counts->AppendEntries(entries);
    } else {
        // The exact table is freed before the histogram is built. The histogram pass then walks
        // every row again from the first, reporting 0..40 anew.
        counts.reset();
        if (!AppendBinEntries(image, progress, entries))
            return false;
    }
    // Median cut runs, then one k-means pass; both visit only the entries, not the pixels.
    indexed.palette = MedianCut(entries);
    Refine(entries, indexed.palette);
    if (progress && !progress(60))
        return false;

    // The vector is empty on the exact path, so the 2^18-entry map is made only for the histogram
    // path.
    std::vector<std::uint8_t> binToIndex(isExact ? 0 : kBinCount, 0);
    // Each exact colour or bin is mapped once to its nearest palette colour, so the pixel pass
    // below needs only a lookup.
    for (const ColourEntry& entry : entries) {
        const auto index = static_cast<std::uint8_t>(Nearest(indexed.palette, entry.mean));
        if (isExact)
            counts->SetIndex(entry.key, index);
        else
            binToIndex[entry.key] = index;
    }
    // TryExactPalette may have written rows before it found too many colours, so they are cleared
    // and the rows are written again from the top.
    indexed.indices.clear();
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.data + y * image.stride;
        std::uint8_t* out = NextIndexRow(indexed);
        for (int x = 0; x < image.width; ++x)
            out[x] = isExact ? counts->IndexOf(PackColour(row + 3 * x)) : binToIndex[BinOf(row + 3 * x)];
        if (progress && !progress(PercentOfRows(y + 1, image.height, 60, 99)))
            return false;
    }
    return true;
}

} // namespace

ExactPalette TryExactPalette(const PixelBuffer& image, const ProgressFn& progress, IndexedImage& indexed)
{
    indexed.width = image.width;
    indexed.height = image.height;
    indexed.indices.clear();
    // Reserving the whole index image means NextIndexRow's resizes never reallocate.
    indexed.indices.reserve(static_cast<std::size_t>(image.width) * image.height);
    indexed.palette.clear();
    if (image.channels == 1)
        return MakeGreyIndexed(image, progress, indexed) ? ExactPalette::kFound : ExactPalette::kCancelled;

    // Open addressing over 1024 slots: at most 257 colours are ever stored.
    constexpr std::uint32_t kSlots = 1024, kEmpty = 0xFFFFFFFF;
    std::array<std::uint32_t, kSlots> keys;
    std::array<std::uint8_t, kSlots> values{};
    keys.fill(kEmpty);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.data + y * image.stride;
        std::uint8_t* out = NextIndexRow(indexed);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t colour = PackColour(row + 3 * x);
            // The top 10 bits of the product pick one of the 1024 slots.
            std::uint32_t slot = (colour * 2654435761u) >> 22;
            while (keys[slot] != colour && keys[slot] != kEmpty)
                slot = (slot + 1) & (kSlots - 1);
            if (keys[slot] == kEmpty) {
                // The 257th colour ends the search; the rows indexed so far stay in `indexed` for
                // the caller to discard.
                if (indexed.palette.size() == kMaxColours)
                    return ExactPalette::kTooManyColours;
                keys[slot] = colour;
                // Indices are given in order of first appearance, so the first colour met gets
                // index 0.
                values[slot] = static_cast<std::uint8_t>(indexed.palette.size());
                indexed.palette.push_back(colour);
            }
            out[x] = values[slot];
        }
        if (progress && !progress(PercentOfRows(y + 1, image.height, 0, 99)))
            return ExactPalette::kCancelled;
    }
    return ExactPalette::kFound;
}

bool MakeIndexed(const PixelBuffer& image, const ProgressFn& progress, IndexedImage& indexed)
{
    // Exact colours are tried first, and median cut runs only when more than 256 appear.
    switch (TryExactPalette(image, progress, indexed)) {
    case ExactPalette::kFound: return true;
    case ExactPalette::kCancelled: return false;
    case ExactPalette::kTooManyColours: break;
    }
    return QuantiseMedianCut(image, progress, indexed);
}

} // namespace imaging
