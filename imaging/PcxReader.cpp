// Our own PCX reader. Invariant: every byte is read only after its offset has been
// checked against the end of the file, and every line is written within its row.
#include "imaging/PcxCodec.h"

#include "imaging/FileStructure.h"

#include <algorithm>
#include <array>

namespace imaging {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteBytes = 768;
constexpr std::uint8_t kPaletteMarker = 0x0C;
// One RLE pair of 2 bytes gives at most 63 bytes.
constexpr std::uint64_t kMaxRunBytes = 63;

struct PcxHeader {
    bool isRunLength = true;  // else each line's bytes are stored as they are
    int bitsPerPlane = 0;
    int planes = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int xResolution = 0;
    int yResolution = 0;
};

bool IsSupportedLayout(const PcxHeader& header)
{
    return (header.bitsPerPlane == 8 && (header.planes == 1 || header.planes == 3 || header.planes == 4))
           || (header.bitsPerPlane == 1 && (header.planes == 1 || header.planes == 4));
}

bool HasAlphaPlane(const PcxHeader& header) { return header.bitsPerPlane == 8 && header.planes == 4; }

[[nodiscard]] int ReadPcxHeader(const FileBytes& file, PcxHeader& header)
{
    const ByteReader reader(file);
    if (!IsPcxFile(file))
        return kErrorFileFormat;
    if (!reader.Has(0, kHeaderBytes))
        return kErrorFileCorrupt;
    header.isRunLength = reader.U8(2) == 1;
    header.bitsPerPlane = reader.U8(3);
    header.planes = reader.U8(65);
    header.bytesPerLine = reader.U16(66);
    const int xMin = reader.U16(4), yMin = reader.U16(6), xMax = reader.U16(8), yMax = reader.U16(10);
    if (xMax < xMin || yMax < yMin)
        return kErrorFileCorrupt;
    header.width = xMax - xMin + 1;
    header.height = yMax - yMin + 1;
    header.xResolution = reader.U16(12) != 0 ? reader.U16(12) : kDefaultResolution;
    header.yResolution = reader.U16(14) != 0 ? reader.U16(14) : kDefaultResolution;
    if (!IsSupportedLayout(header))
        return kErrorPcxLayoutNotRead;
    // A picture beyond the limits is too large, whatever its runs: said before they are weighed.
    if (CheckImageSize(header.width, header.height, header.planes >= 3 ? 3 : 1) == kErrorImageTooLarge)
        return kErrorImageTooLarge;
    if (static_cast<std::int64_t>(header.bytesPerLine) * 8 < static_cast<std::int64_t>(header.width) * header.bitsPerPlane)
        return kErrorFileCorrupt;
    return kSuccess;
}

// Decodes the RLE stream line by line; runs may continue over a line end. Lines stored as
// they are (ImageMagick's without compression) are copied.
class RleStream {
public:
    RleStream(const FileBytes& file, const PcxHeader& header)
        : m_file(file), m_pos(kHeaderBytes), m_isRunLength(header.isRunLength)
    {
    }

    [[nodiscard]] bool ReadLine(std::uint8_t* line, std::size_t count)
    {
        if (!m_isRunLength) {
            // The stream's position never passes the file's end, so one comparison holds a
            // stored line to the file. Through IsStatedSpanHeld (StatedSpan.h), with its second,
            // a 6000 x 4000 PCX loaded 3 to 6 % slower, the run loop beside this laid out
            // otherwise (quiet_stretch_bench's "time" of its 8-bit and 24-bit PCX).
            if (m_file.size() - m_pos < count)
                return false;
            std::copy_n(m_file.begin() + static_cast<std::ptrdiff_t>(m_pos), count, line);
            m_pos += count;
            return true;
        }
        std::size_t done = 0;
        while (done < count) {
            // A byte below 0xC0 is a pixel's byte of its own, as most of a photograph's are:
            // stored as it comes rather than filled as a run of one.
            if (m_runLeft == 0 && m_pos < m_file.size() && (m_file[m_pos] & 0xC0) != 0xC0) {
                line[done++] = m_file[m_pos++];
                continue;
            }
            if (m_runLeft == 0 && !NextRun())
                return false;
            const std::size_t take = std::min<std::size_t>(m_runLeft, count - done);
            std::fill(line + done, line + done + take, m_value);
            done += take;
            m_runLeft -= static_cast<int>(take);
        }
        return true;
    }
    // A run still going after the last line ran past the image.
    bool EndsCleanly() const { return m_runLeft == 0; }
    std::size_t Position() const { return m_pos; }

private:
    [[nodiscard]] bool NextRun()
    {
        if (m_pos >= m_file.size())
            return false;
        const std::uint8_t code = m_file[m_pos++];
        if ((code & 0xC0) != 0xC0) {
            m_value = code;
            m_runLeft = 1;
            return true;
        }
        if (m_pos >= m_file.size())
            return false;
        m_value = m_file[m_pos++];
        m_runLeft = code & 0x3F;
        return true;
    }

    const FileBytes& m_file;
    std::size_t m_pos;
    bool m_isRunLength;
    int m_runLeft = 0;
    std::uint8_t m_value = 0;
};

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;  // red, green, blue

// The 256-colour palette follows the image data: its marker right after the data, or 769
// bytes before the file's end where the data ended elsewhere (damaged, or followed by bytes
// of other writers). Answers the marker's place, or 0 when the file has no palette.
[[nodiscard]] std::size_t FindPalette(const FileBytes& file, std::size_t dataEnd, Palette& palette)
{
    std::size_t marker = 0;
    if (dataEnd + 1 + kPaletteBytes <= file.size() && file[dataEnd] == kPaletteMarker)
        marker = dataEnd;
    else if (file.size() >= kHeaderBytes + 1 + kPaletteBytes && file[file.size() - kPaletteBytes - 1] == kPaletteMarker)
        marker = file.size() - kPaletteBytes - 1;
    else
        return 0;
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = {file[marker + 1 + 3 * i], file[marker + 2 + 3 * i], file[marker + 3 + 3 * i]};
    return marker;
}

bool IsGreyPalette(const Palette& palette)
{
    return std::all_of(palette.begin(), palette.end(),
                       [](const std::array<std::uint8_t, 3>& c) { return c[0] == c[1] && c[1] == c[2]; });
}

void StoreIndexedRow(const std::uint8_t* indices, const Palette& palette, int width, int channels, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        const auto& colour = palette[indices[x]];
        if (channels == 1) {
            out[x] = colour[0];
        } else {
            out[3 * x] = colour[2];
            out[3 * x + 1] = colour[1];
            out[3 * x + 2] = colour[0];
        }
    }
}

// A line of 8-bit planes (red, green, blue and an alpha that is not stored) or of 1-bit
// planes, turned into a stored row.
void StorePlanarRow(const PcxHeader& header, const std::uint8_t* line, const Palette& egaPalette, int channels,
                    std::uint8_t* out)
{
    const int bytes = header.bytesPerLine;
    for (int x = 0; x < header.width; ++x) {
        if (header.bitsPerPlane == 8) {
            out[3 * x] = line[2 * bytes + x];
            out[3 * x + 1] = line[bytes + x];
            out[3 * x + 2] = line[x];
            continue;
        }
        const int bit = 7 - (x & 7);
        int index = 0;
        for (int plane = 0; plane < header.planes; ++plane)
            index |= ((line[plane * bytes + x / 8] >> bit) & 1) << plane;
        if (header.planes == 1) {
            const std::uint8_t level = index ? 255 : 0;
            if (channels == 1)
                out[x] = level;
            else
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level;
        } else if (channels == 1) {
            out[x] = egaPalette[index][0];
        } else {
            out[3 * x] = egaPalette[index][2];
            out[3 * x + 1] = egaPalette[index][1];
            out[3 * x + 2] = egaPalette[index][0];
        }
    }
}

// The palette follows the data, so the indices are read whole first; then each row is made
// ready and coloured in step with the progress (all rows at once, a 6000 x 4000 file went
// 0.3 s without a report on a core).
// The data ends where the palette begins: data that runs into it, or leaves bytes unread
// before it, is damaged, each row whole; without the palette no row has its colours.
[[nodiscard]] int DecodePaletted(const FileBytes& file, const PcxHeader& header, int bitsPerPixel,
                                 ProgressReporter& progress, OwnedBitmap& bitmap, LoadAccount& account)
{
    account.Shows(header.height);
    // Reserved, not filled: each line's indices are the first write of their pages.
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(header.width) * header.height);
    std::vector<std::uint8_t> line(header.bytesPerLine);
    RleStream stream(file, header);
    for (int y = 0; y < header.height; ++y) {
        if (!stream.ReadLine(line.data(), line.size()))
            return account.RowsEndAt(y);
        indices.insert(indices.end(), line.begin(), line.begin() + header.width);
        if (!progress.Report(static_cast<int>(static_cast<std::int64_t>(y + 1) * 50 / header.height)))
            return kErrorCancelled;
    }
    Palette palette;
    const std::size_t paletteMarker = FindPalette(file, stream.Position(), palette);
    if (paletteMarker == 0)
        return account.RowsEndAt(0);
    account.endsWhereFormatSays = stream.EndsCleanly() && stream.Position() == paletteMarker;

    const int channels = (IsGreyPalette(palette) && bitsPerPixel != 24) ? 1 : 3;
    const int result = bitmap.AllocateForDecoding(header.width, header.height, channels * 8, kViewTopDown);
    if (result != kSuccess)
        return result;
    BitmapHandle& target = bitmap.get();
    for (int y = 0; y < header.height; ++y) {
        const int prepared = bitmap.PrepareRows(y + 1);
        if (prepared != kSuccess)
            return prepared;
        StoreIndexedRow(indices.data() + static_cast<std::ptrdiff_t>(y) * header.width, palette, header.width, channels,
                        target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine);
        if (!progress.Report(50 + static_cast<int>(static_cast<std::int64_t>(y + 1) * 49 / header.height)))
            return kErrorCancelled;
    }
    account.AllRowsRead();
    return kSuccess;
}

// The data ends at the file's end, or where a palette some writers add to every file begins.
// A fourth plane of 8 bits is alpha (ImageMagick's for a picture with transparency): a pixel
// keeps the colour stored with it, and the load tells where one's alpha is below 255.
[[nodiscard]] int DecodePlanar(const FileBytes& file, const PcxHeader& header, int bitsPerPixel,
                               ProgressReporter& progress, OwnedBitmap& bitmap, LoadAccount& account)
{
    account.Shows(header.height);
    Palette egaPalette{};
    for (std::size_t i = 0; i < 16; ++i)
        egaPalette[i] = {file[16 + 3 * i], file[17 + 3 * i], file[18 + 3 * i]};
    // Black and white, or 16 colours that are all grey, load as grey like every grey image.
    const bool isGrey = header.bitsPerPlane == 1 && (header.planes == 1 || IsGreyPalette(egaPalette));
    const int channels = (isGrey && bitsPerPixel != 24) ? 1 : 3;
    int result = bitmap.AllocateForDecoding(header.width, header.height, channels * 8, kViewTopDown);
    if (result != kSuccess)
        return result;

    std::vector<std::uint8_t> line(static_cast<std::size_t>(header.bytesPerLine) * header.planes);
    RleStream stream(file, header);
    BitmapHandle& target = bitmap.get();
    bool isTransparentSeen = false;
    for (int y = 0; y < header.height; ++y) {
        if (!stream.ReadLine(line.data(), line.size()))
            return account.RowsEndAt(y);
        if (HasAlphaPlane(header) && !isTransparentSeen) {
            const std::uint8_t* alpha = line.data() + 3 * header.bytesPerLine;
            isTransparentSeen = std::any_of(alpha, alpha + header.width, [](std::uint8_t a) { return a != 255; });
        }
        result = bitmap.PrepareRows(y + 1);
        if (result != kSuccess)
            return result;
        StorePlanarRow(header, line.data(), egaPalette, channels,
                       target.pixels + static_cast<std::ptrdiff_t>(y) * target.bytesPerLine);
        if (!progress.Report(static_cast<int>(static_cast<std::int64_t>(y + 1) * 99 / header.height)))
            return kErrorCancelled;
    }
    const std::size_t end = stream.Position(), unread = file.size() - end;
    account.endsWhereFormatSays =
        stream.EndsCleanly() && (unread == 0 || (unread == 1 + kPaletteBytes && file[end] == kPaletteMarker));
    account.AllRowsRead();
    account.transparency = isTransparentSeen ? kTransparencyAlpha : kTransparencyNone;
    return kSuccess;
}

} // namespace

int CheckPcxStructure(const FileBytes& head, std::uint64_t fileBytes)
{
    PcxHeader header;
    const int result = ReadPcxHeader(head, header);
    if (result != kSuccess)
        return result;
    // A file cannot expand to more bytes than its runs can produce, nor lines stored as they
    // are to more than the file holds.
    const std::uint64_t decodedBytes = static_cast<std::uint64_t>(header.bytesPerLine) * header.planes * header.height;
    const std::uint64_t dataBytes = fileBytes - kHeaderBytes;
    const std::uint64_t mostBytes = header.isRunLength ? dataBytes * kMaxRunBytes / 2 + kMaxRunBytes : dataBytes;
    return decodedBytes > mostBytes ? kErrorFileCorrupt : kSuccess;
}

bool IsPcxFile(const FileBytes& file)
{
    // Encoding 1 is run-length; ImageMagick writes 0 for lines stored as they are.
    if (file.size() < 4 || file[0] != 0x0A || file[2] > 1)
        return false;
    const std::uint8_t version = file[1];
    const std::uint8_t bits = file[3];
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5)
           && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

int PcxReadInfo(int, const FileBytes& file, ImageInfo& info, const ProgressFn&)
{
    PcxHeader header;
    const int result = ReadPcxHeader(file, header);
    if (result != kSuccess)
        return result;
    info.width = header.width;
    info.height = header.height;
    info.bitsPerPixel = header.bitsPerPlane * header.planes;
    info.xResolution = header.xResolution;
    info.yResolution = header.yResolution;
    info.transparency = HasAlphaPlane(header) ? kTransparencyAlpha : kTransparencyNone;
    return kSuccess;
}

int PcxDecode(int, const FileBytes& file, int bitsPerPixel, ProgressReporter& progress, OwnedBitmap& bitmap,
              LoadAccount& account)
{
    PcxHeader header;
    int result = ReadPcxHeader(file, header);
    if (result != kSuccess)
        return result;
    result = CheckImageSize(header.width, header.height, 3);
    if (result != kSuccess)
        return result;
    result = (header.bitsPerPlane == 8 && header.planes == 1)
                 ? DecodePaletted(file, header, bitsPerPixel, progress, bitmap, account)
                 : DecodePlanar(file, header, bitsPerPixel, progress, bitmap, account);
    if (result != kSuccess)
        return result;
    bitmap.get().xResolution = header.xResolution;
    bitmap.get().yResolution = header.yResolution;
    return kSuccess;
}

} // namespace imaging
