// Our own BMP reader. The structural check has already vouched that uncompressed pixel
// data holds every row; run-length data is read with every byte checked against the end
// of the file, and every pixel written is clipped to the image.
#include "imaging/BmpCodec.h"

#include "imaging/FileStructure.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace imaging {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
// Pixels a run-length stream leaves out are background. A stream that could not code
// more than a sliver of a large image is therefore refused as too large instead of
// filling a bitmap of this size or more with background.
constexpr std::uint64_t kMaxBackgroundBytes = 256u << 20;
// One two-byte run codes at most 255 pixels.
constexpr std::uint64_t kMaxRunPixels = 255;

using Colour = std::array<std::uint8_t, 3>;  // blue, green, red

struct BmpLayout {
    BmpHeader header;
    int width = 0;
    int height = 0;
    bool isBottomUp = true;
    bool isRle = false;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
    std::uint32_t alphaMask = 0;           // where its bitfields give one
    std::array<Colour, 256> palette{};
    int paletteSize = 0;
    bool isGrey = false;
};

// One masked channel: its shift and the largest value, scaled to 0..255.
struct Channel {
    int shift = 0;
    std::uint32_t mask = 0;
    std::uint64_t maxValue = 0;
    std::uint8_t Of(std::uint32_t pixel) const
    {
        if (maxValue == 0)
            return 0;
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((value * 255 + maxValue / 2) / maxValue);
    }
};

[[nodiscard]] bool MakeChannel(std::uint32_t mask, Channel& channel)
{
    channel = Channel{};
    if (mask == 0)
        return true;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const std::uint64_t bits = mask >> shift;
    // A mask is one run of set bits.
    if ((bits & (bits + 1)) != 0)
        return false;
    channel.shift = shift;
    channel.mask = mask;
    channel.maxValue = bits;
    return true;
}

bool IsGreyPalette(const std::array<Colour, 256>& palette, int size)
{
    return std::all_of(palette.begin(), palette.begin() + size,
                       [](const Colour& c) { return c[0] == c[1] && c[1] == c[2]; });
}

// Masks, palette and orientation, after the structural check.
[[nodiscard]] int ReadLayout(const FileBytes& file, BmpLayout& layout)
{
    BmpHeader& header = layout.header;
    int result = ReadBmpHeader(file, header);
    if (result != kSuccess)
        return result;
    const ByteReader reader(file);
    layout.width = static_cast<int>(std::min<std::int64_t>(header.width, kMaxSidePx + 1));
    layout.height = static_cast<int>(std::min<std::int64_t>(std::llabs(header.height), kMaxSidePx + 1));
    layout.isBottomUp = header.height > 0;
    layout.isRle = header.compression == kBmpRle8 || header.compression == kBmpRle4;

    std::size_t paletteAt = kFileHeaderBytes + header.infoSize;
    const bool hasBitFields = header.compression == kBmpBitFields || header.compression == kBmpAlphaBitFields;
    if (header.bitsPerPixel == 16)
        layout.masks = {0x7C00, 0x03E0, 0x001F};
    else if (header.bitsPerPixel == 32)
        layout.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    if (hasBitFields) {
        // From 52 bytes on the header holds the masks; a 40-byte header is followed by them.
        // A 16-bit file without them gets the 5-6-5 layout that bitfields most often carry.
        const std::size_t masksAt = kFileHeaderBytes + 40;
        const std::size_t maskBytes = header.compression == kBmpAlphaBitFields ? 16 : 12;
        if (header.infoSize >= 52 || header.dataOffset >= masksAt + maskBytes) {
            layout.masks = {reader.U32(masksAt), reader.U32(masksAt + 4), reader.U32(masksAt + 8)};
            // The alpha mask follows them: in the header from 56 bytes on, after a 40-byte
            // one for alpha bitfields. Without bitfields no mask is in force, so a 32-bit
            // file's fourth byte is unused, as the format has it.
            if (header.infoSize >= 56 || maskBytes == 16)
                layout.alphaMask = reader.U32(masksAt + 12);
            if (header.infoSize == 40)
                paletteAt += maskBytes;
        } else if (header.bitsPerPixel == 16) {
            layout.masks = {0xF800, 0x07E0, 0x001F};
        }
    }

    if (header.bitsPerPixel <= 8) {
        const std::size_t entryBytes = header.infoSize == 12 ? 3 : 4;
        const std::uint32_t fullSize = 1u << header.bitsPerPixel;
        std::uint32_t size = (header.coloursUsed != 0 && header.coloursUsed < fullSize) ? header.coloursUsed : fullSize;
        // Entries that would overlap the pixel data are not there.
        if (header.dataOffset > paletteAt)
            size = static_cast<std::uint32_t>(std::min<std::size_t>(size, (header.dataOffset - paletteAt) / entryBytes));
        else
            size = 0;
        if (size == 0 || !reader.Has(paletteAt, size * entryBytes))
            return kErrorFileCorrupt;
        for (std::uint32_t i = 0; i < size; ++i) {
            const std::size_t at = paletteAt + i * entryBytes;
            layout.palette[i] = {reader.U8(at), reader.U8(at + 1), reader.U8(at + 2)};
        }
        layout.paletteSize = static_cast<int>(size);
        layout.isGrey = IsGreyPalette(layout.palette, layout.paletteSize);
    }
    return kSuccess;
}

// Whole pixels per inch from pixels per metre; kDefaultResolution for none or an absurd one.
int ResolutionFromPixelsPerMetre(std::uint32_t pixelsPerMetre)
{
    const double dpi = pixelsPerMetre * 0.0254;
    if (!(dpi >= 1.0 && dpi <= 1000000.0))
        return kDefaultResolution;
    return static_cast<int>(dpi + 0.5);
}

// Writes palette colours into the stored rows of the bitmap, clipped to the image.
class IndexedWriter {
public:
    IndexedWriter(const BmpLayout& layout, BitmapHandle& target)
        : m_layout(layout), m_target(target), m_channels(ChannelsOf(target))
    {
    }
    void Put(int x, int y, int index) const
    {
        if (x >= m_target.width || y >= m_target.height)
            return;
        const Colour& colour = m_layout.palette[index < m_layout.paletteSize ? index : 0];
        std::uint8_t* out = m_target.pixels + static_cast<std::ptrdiff_t>(y) * m_target.bytesPerLine + x * m_channels;
        if (m_channels == 1) {
            out[0] = colour[0];
        } else {
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
        }
    }
    // Row y, all of it the background (palette entry 0): the row is written, then copied.
    void FillBackground(int y, std::vector<std::uint8_t>& background) const
    {
        std::uint8_t* row = m_target.pixels + static_cast<std::ptrdiff_t>(y) * m_target.bytesPerLine;
        if (background.empty()) {
            for (int x = 0; x < m_target.width; ++x)
                Put(x, y, 0);
            background.assign(row, row + static_cast<std::ptrdiff_t>(m_target.width) * m_channels);
            return;
        }
        std::memcpy(row, background.data(), background.size());
    }

private:
    const BmpLayout& m_layout;
    BitmapHandle& m_target;
    int m_channels;
};

// The bits of a pixel its alpha mask puts in force: a mask of bits the pixel does not
// have masks nothing.
std::uint32_t AlphaMaskInForce(const BmpLayout& layout)
{
    const std::uint32_t pixelBits = layout.header.bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    return layout.alphaMask & pixelBits;
}

// Where a masked pixel keeps its alpha: the bits of its alpha mask, or, in a 32-bit file
// without one, the byte its colour masks leave free, the highest where more are (the fourth
// byte of a file without bitfields, which Pillow's RGBA fills, and browsers and ImageMagick
// read so).
std::uint32_t AlphaBits(const BmpLayout& layout)
{
    const std::uint32_t declared = AlphaMaskInForce(layout);
    if (declared != 0 || layout.header.bitsPerPixel != 32)
        return declared;
    const std::uint32_t colourBits = layout.masks[0] | layout.masks[1] | layout.masks[2];
    for (int shift = 24; shift >= 0; shift -= 8) {
        if ((colourBits & 0xFFu << shift) == 0)
            return 0xFFu << shift;
    }
    return 0;
}

// What the pixels decoded so far hold of their alpha. One rule, whatever the header declares:
// the alpha counts only where some pixel's is not 0, since writers that leave it unused leave
// it 0, with or without an alpha mask declared (browsers show such files opaque); then a pixel
// is transparent where its alpha is below the mask's maximum.
class AlphaTally {
public:
    explicit AlphaTally(const BmpLayout& layout) : m_mask(AlphaBits(layout)), m_allBits(m_mask) {}
    void Add(std::uint32_t pixel)
    {
        m_allBits &= pixel;
        m_anyBits |= pixel;
    }
    int Transparency() const
    {
        const bool isUsed = (m_anyBits & m_mask) != 0;
        return isUsed && (m_allBits & m_mask) != m_mask ? kTransparencyAlpha : kTransparencyNone;
    }

private:
    std::uint32_t m_mask = 0;
    std::uint32_t m_allBits = 0;  // the bits set in every pixel so far, within the mask
    std::uint32_t m_anyBits = 0;  // the bits set in any pixel so far
};

// The structural check has vouched that the file holds every row.
[[nodiscard]] int DecodeUncompressed(const FileBytes& file, const BmpLayout& layout, ProgressReporter& progress,
                                     OwnedBitmap& bitmap, LoadAccount& account)
{
    account.Shows(layout.height);
    BitmapHandle& target = bitmap.get();
    const int bits = static_cast<int>(layout.header.bitsPerPixel);
    const std::size_t rowBytes = ((static_cast<std::size_t>(layout.width) * bits + 31) / 32) * 4;
    const IndexedWriter indexed(layout, target);
    std::array<Channel, 3> channels;
    for (int c = 0; c < 3; ++c) {
        if (!MakeChannel(layout.masks[c], channels[c]))
            return kErrorFileCorrupt;
    }
    AlphaTally alpha(layout);
    for (int y = 0; y < layout.height; ++y) {
        const int result = bitmap.PrepareRows(y + 1);
        if (result != kSuccess)
            return result;
        const std::uint8_t* in = file.data() + layout.header.dataOffset + y * rowBytes;
        std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine;
        if (bits == 24)
            std::memcpy(out, in, static_cast<std::size_t>(layout.width) * 3);
        for (int x = 0; bits != 24 && x < layout.width; ++x) {
            switch (bits) {
            case 1: indexed.Put(x, y, (in[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: indexed.Put(x, y, (in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
            case 8: indexed.Put(x, y, in[x]); break;
            default: {
                const std::uint32_t pixel = bits == 16 ? static_cast<std::uint32_t>(in[2 * x] | in[2 * x + 1] << 8)
                                                       : static_cast<std::uint32_t>(in[4 * x] | in[4 * x + 1] << 8
                                                                                     | in[4 * x + 2] << 16
                                                                                     | static_cast<std::uint32_t>(in[4 * x + 3]) << 24);
                out[3 * x] = channels[2].Of(pixel);
                out[3 * x + 1] = channels[1].Of(pixel);
                out[3 * x + 2] = channels[0].Of(pixel);
                alpha.Add(pixel);
                break;
            }
            }
        }
        if (!progress.Report(static_cast<int>(static_cast<std::int64_t>(y + 1) * 100 / layout.height)))
            return kErrorCancelled;
    }
    account.AllRowsRead();
    account.transparency = alpha.Transparency();
    return kSuccess;
}

// Stream bytes read between reports within a row: a row may be coded in any number of runs.
constexpr std::size_t kRunLengthReportBytes = 64u << 10;

// RLE8 and RLE4: a count above 0 repeats the next byte's pixel (RLE4: its two nibbles
// in turn); a count of 0 is an escape: 0 end of line, 1 end of bitmap, 2 a move right
// and up by the next two bytes, 3 and more that many literal pixels, padded to 2 bytes.
// Rows run bottom-up and only ever up; what the stream moves past, and every row after its
// end-of-bitmap code, is background, as the format says. A stream that ends without that
// code tells the account where its rows stopped: short of the last row, they are missing.
// The stream ends where the format says only where it keeps within each stored row and its
// end-of-bitmap code is the last of the data the file says it holds, zeros that pad it
// aside: a run, literal or move past its stored row, an end code before data (a run's count
// turned to 0 by one flipped bit) or after the data's stated end is damage.
// Each row is made ready and given the background when the stream first reaches it, so the
// bitmap is filled in step with the progress (filled whole first, a 6000 x 4000 file went
// 0.27 s without a report on a core).
[[nodiscard]] int DecodeRunLength(const FileBytes& file, const BmpLayout& layout, ProgressReporter& progress,
                                  OwnedBitmap& bitmap, LoadAccount& account)
{
    const IndexedWriter writer(layout, bitmap.get());
    const bool isRle4 = layout.header.compression == kBmpRle4;
    std::size_t pos = layout.header.dataOffset;
    const std::size_t end = file.size();
    std::int64_t x = 0, y = 0;
    int readyRows = 0;
    std::vector<std::uint8_t> background;
    const auto report = [&] { return progress.Report(static_cast<int>(static_cast<std::int64_t>(readyRows) * 100 / layout.height)); };
    // Rows up to `row` (or the last) ready and holding the background, a report after each.
    const auto reachRow = [&](std::int64_t row) {
        const int last = static_cast<int>(std::min<std::int64_t>(row, layout.height - 1));
        while (readyRows <= last) {
            const int result = bitmap.PrepareRows(readyRows + 1);
            if (result != kSuccess)
                return result;
            writer.FillBackground(readyRows++, background);
            if (!report())
                return kErrorCancelled;
        }
        return kSuccess;
    };
    auto put = [&](int index) {
        if (x < layout.width && y < layout.height)
            writer.Put(static_cast<int>(x), static_cast<int>(y), index);
        ++x;
    };
    const auto isEndOfBitmapAt = [&](std::size_t at) { return at + 2 <= end && file[at] == 0 && file[at + 1] == 1; };
    // Whether the stream has gone past a stored row, looked at as each row ends (x only
    // grows within a row): writers code a row's padding to 4 bytes too (ImageMagick's runs
    // reach into it), never more.
    const std::int64_t storedRowPixels = (static_cast<std::int64_t>(layout.width) * layout.header.bitsPerPixel + 31) / 32 * 32
                                         / layout.header.bitsPerPixel;
    bool isPastStoredRow = false;
    account.Shows(layout.height);
    int result = reachRow(0);
    std::size_t reportedAt = pos;
    bool hasEndCode = false;
    while (result == kSuccess && pos + 2 <= end && y < layout.height) {
        const int count = file[pos], value = file[pos + 1];
        pos += 2;
        if (count > 0) {
            const std::int64_t runEnd = x + count;
            for (int i = 0; i < count && x < layout.width; ++i)
                put(isRle4 ? (i % 2 ? value & 0x0F : value >> 4) : value);
            x = runEnd;
        } else if (value == 0) {
            isPastStoredRow = isPastStoredRow || x > storedRowPixels;
            x = 0;
            result = reachRow(++y);
        } else if (value == 1) {
            hasEndCode = true;
            break;
        } else if (value == 2) {
            if (pos + 2 > end)
                break;
            x += file[pos];
            y += file[pos + 1];
            pos += 2;
            result = reachRow(y);
        } else {
            const std::size_t dataBytes = isRle4 ? (static_cast<std::size_t>(value) + 1) / 2 : value;
            if (pos + dataBytes > end)
                break;
            for (int i = 0; i < value; ++i)
                put(isRle4 ? (i % 2 ? file[pos + i / 2] & 0x0F : file[pos + i / 2] >> 4) : file[pos + i]);
            pos += (dataBytes + 1) & ~std::size_t{1};
        }
        if (result == kSuccess && pos - reportedAt >= kRunLengthReportBytes) {
            reportedAt = pos;
            if (!report())
                return kErrorCancelled;
        }
    }
    if (result != kSuccess)
        return result;
    // A stream that reached its last row ends with the end-of-bitmap code, after an end of
    // line or without one.
    if (!hasEndCode && y >= layout.height && isEndOfBitmapAt(pos)) {
        hasEndCode = true;
        pos += 2;
    }
    const bool isLastRowWhole = y >= layout.height || (y == layout.height - 1 && x >= layout.width);
    if (!hasEndCode && !isLastRowWhole)
        return account.RowsEndAt(y);
    // What the file says it holds after the end code is zeros, walked a piece at a time.
    const std::size_t statedEnd = BmpStatedDataEnd(file, layout.header);
    bool isLastOfData = hasEndCode && pos <= statedEnd;
    for (std::size_t at = pos; isLastOfData && at < statedEnd; at += kRunLengthReportBytes) {
        const auto from = file.begin() + static_cast<std::ptrdiff_t>(at);
        isLastOfData = std::all_of(from, from + static_cast<std::ptrdiff_t>(std::min(kRunLengthReportBytes, statedEnd - at)),
                                   [](std::uint8_t byte) { return byte == 0; });
        if (!report())
            return kErrorCancelled;
    }
    account.endsWhereFormatSays = isLastOfData && !isPastStoredRow && x <= storedRowPixels;
    account.AllRowsRead();
    return reachRow(layout.height - 1);
}

} // namespace

int BmpReadInfo(int, const FileBytes& file, ImageInfo& info, const ProgressFn&)
{
    BmpLayout layout;
    const int result = ReadLayout(file, layout);
    if (result != kSuccess)
        return result;
    if (layout.width > kMaxSidePx || layout.height > kMaxSidePx)
        return kErrorImageTooLarge;
    info.width = layout.width;
    info.height = layout.height;
    info.bitsPerPixel = static_cast<int>(layout.header.bitsPerPixel);
    info.xResolution = ResolutionFromPixelsPerMetre(layout.header.xPixelsPerMetre);
    info.yResolution = ResolutionFromPixelsPerMetre(layout.header.yPixelsPerMetre);
    info.transparency = AlphaMaskInForce(layout) != 0 ? kTransparencyAlpha : kTransparencyNone;
    return kSuccess;
}

int BmpDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap,
              LoadAccount& account)
{
    BmpLayout layout;
    int result = ReadLayout(file, layout);
    if (result != kSuccess)
        return result;
    const int channels = (layout.isGrey && bitsPerPixel != 24) ? 1 : 3;
    result = CheckImageSize(layout.width, layout.height, channels);
    if (result != kSuccess)
        return result;
    if (layout.isRle) {
        const std::uint64_t bitmapBytes = static_cast<std::uint64_t>(StrideFor(layout.width, channels)) * layout.height;
        const std::uint64_t codablePixels = (file.size() - layout.header.dataOffset) / 2 * kMaxRunPixels;
        const std::uint64_t pixels = static_cast<std::uint64_t>(layout.width) * layout.height;
        if (bitmapBytes > kMaxBackgroundBytes && codablePixels < pixels)
            return kErrorImageTooLarge;
    }
    result = bitmap.AllocateForDecoding(layout.width, layout.height, channels * 8, layout.isBottomUp ? kViewBottomUp : kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    target.xResolution = ResolutionFromPixelsPerMetre(layout.header.xPixelsPerMetre);
    target.yResolution = ResolutionFromPixelsPerMetre(layout.header.yPixelsPerMetre);
    if (!layout.isRle)
        return DecodeUncompressed(file, layout, progress, bitmap, account);
    return DecodeRunLength(file, layout, progress, bitmap, account);
}

} // namespace imaging
