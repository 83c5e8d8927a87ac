// A strip or tile's decoded size against what its stored bytes can become: the offsets and
// byte counts are the file's own, the decoded sizes libtiff's.
#include "imaging/TiffDataBound.h"

#include "imaging/JpegMarkers.h"
#include "imaging/StatedSpan.h"

#include <algorithm>
#include <vector>

namespace imaging {
namespace {

// Units smaller than this cost little even when their data is missing.
constexpr std::uint64_t kCheckedUnitBytes = 1u << 20;

// The head of a JPEG stream that holds its frame header.
constexpr std::size_t kJpegHeadBytes = 64u << 10;

// Whether the JPEG stream of the first strip or tile codes its blocks arithmetically, which
// can take less than a bit a block.
bool IsArithmeticJpeg(TIFF* tiff)
{
    std::vector<std::uint8_t> head(kJpegHeadBytes);
    const tmsize_t read = TIFFIsTiled(tiff) ? TIFFReadRawTile(tiff, 0, head.data(), static_cast<tmsize_t>(head.size()))
                                            : TIFFReadRawStrip(tiff, 0, head.data(), static_cast<tmsize_t>(head.size()));
    if (read <= 0)
        return false;
    for (const JpegSegmentView& segment : JpegSegmentsBeforeScan(head.data(), static_cast<std::size_t>(read))) {
        // Frames 0xC9 to 0xCF are arithmetic; 0xCC is not a frame but the coder's conditioning.
        if (segment.marker >= 0xC9 && segment.marker <= 0xCF && segment.marker != 0xCC)
            return true;
    }
    return false;
}

// The most bytes one stored byte can decode to; 0 where no bound is known.
std::uint64_t MostDecodedPerStoredByte(TIFF* tiff, std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;         // 128 copies of a byte for two
    // A code of n bits (9 to 12) gives fewer than 2^n bytes, save that libtiff's table runs
    // 1024 codes past 4096 at 12 bits: at most 5120 * 8 / 12 a stored byte, under this.
    case COMPRESSION_LZW: return 4096 * 8 / 9;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;        // Deflate's own limit
    // Huffman coding takes a bit at least for each 8 x 8 block of each component: a byte
    // stands for 512 luma samples at most, each given as at most four bytes.
    case COMPRESSION_JPEG: return IsArithmeticJpeg(tiff) ? 0 : 8 * 64 * 4;
    default: return 0;
    }
}

} // namespace

bool CanTiffDataFillItsUnits(TIFF* tiff, std::uint64_t fileBytes)
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    std::uint32_t height = 0, rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, std::max<std::uint32_t>(height, 1));
    const bool isTiled = TIFFIsTiled(tiff) != 0;
    const std::uint64_t wholeUnitBytes = isTiled ? TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, rowsPerStrip);
    if (wholeUnitBytes < kCheckedUnitBytes)
        return true;
    // Only now: a JPEG's bound reads the head of its first strip or tile.
    const std::uint64_t expansion = MostDecodedPerStoredByte(tiff, compression);
    if (expansion == 0)
        return true;
    const std::uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
    const std::uint32_t units = isTiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (std::uint32_t unit = 0; unit < units; ++unit) {
        std::uint64_t decodedBytes = wholeUnitBytes;
        if (!isTiled) {
            const std::uint32_t firstRow = unit % stripsPerPlane * rowsPerStrip;
            decodedBytes = TIFFVStripSize64(tiff, std::min(rowsPerStrip, height - firstRow));
        }
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, unit);
        const std::uint64_t storedBytes = HeldSpanBytes(offset, TIFFGetStrileByteCount(tiff, unit), fileBytes);
        if (decodedBytes >= kCheckedUnitBytes && storedBytes * expansion < decodedBytes)
            return false;
    }
    return true;
}

bool AreTiffUnitsWithin(TIFF* tiff, std::uint64_t endBytes)
{
    const std::uint64_t headerBytes = TIFFIsBigTIFF(tiff) ? 16 : 8;
    const std::uint32_t units = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (std::uint32_t unit = 0; unit < units; ++unit) {
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, unit), bytes = TIFFGetStrileByteCount(tiff, unit);
        if (bytes > 0 && (offset < headerBytes || !IsStatedSpanHeld(offset, bytes, endBytes)))
            return false;
    }
    return true;
}

bool IsTiffDirectoryWhole(TIFF* tiff, const std::uint8_t* file, std::uint64_t size)
{
    // Classic: a count of 2 bytes, entries of 12, a link of 4; BigTIFF: 8, 20 and 8.
    const bool isBig = TIFFIsBigTIFF(tiff) != 0;
    const std::uint64_t at = TIFFCurrentDirOffset(tiff);
    const std::uint64_t countBytes = isBig ? 8 : 2;
    if (!IsStatedSpanHeld(at, countBytes, size))
        return false;
    std::uint64_t entries = 0;
    for (std::uint64_t i = 0; i < countBytes; ++i) {
        const std::uint64_t byte = file[at + (TIFFIsBigEndian(tiff) ? i : countBytes - 1 - i)];
        entries = entries << 8 | byte;
    }
    const std::uint64_t directoryBytes = countBytes + entries * (isBig ? 20 : 12) + (isBig ? 8 : 4);
    return entries < size && IsStatedSpanHeld(at, directoryBytes, size);
}

} // namespace imaging
