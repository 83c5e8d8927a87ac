// Structural check of a BMP file: headers, depth, compression and the room for the
// pixel data. Uncompressed pixel data must hold every row, each padded to 4 bytes. Also
// where the pixel data the file says it holds ends.
#include "imaging/BmpCodec.h"
#include "imaging/FileStructure.h"
#include "imaging/StatedSpan.h"

#include <algorithm>
#include <cstdlib>

namespace imaging {

int ReadBmpHeader(const FileBytes& file, BmpHeader& header)
{
    const ByteReader reader(file);
    if (!reader.Has(0, 18) || reader.U8(0) != 'B' || reader.U8(1) != 'M')
        return kErrorFileFormat;
    header.fileBytes = reader.U32(2);
    header.dataOffset = reader.U32(10);
    header.infoSize = reader.U32(14);
    if (header.infoSize < 12 || !reader.Has(14, header.infoSize))
        return kErrorFileCorrupt;
    if (header.infoSize == 12) {
        header.width = reader.U16(18);
        header.height = reader.U16(20);
        header.planes = reader.U16(22);
        header.bitsPerPixel = reader.U16(24);
        return kSuccess;
    }
    if (header.infoSize < 40 && header.infoSize != 16)
        return kErrorFileCorrupt;
    header.width = static_cast<std::int32_t>(reader.U32(18));
    header.height = static_cast<std::int32_t>(reader.U32(22));
    header.planes = reader.U16(26);
    header.bitsPerPixel = reader.U16(28);
    if (header.infoSize >= 40) {
        header.compression = reader.U32(30);
        header.imageBytes = reader.U32(34);
        header.xPixelsPerMetre = reader.U32(38);
        header.yPixelsPerMetre = reader.U32(42);
        header.coloursUsed = reader.U32(46);
    }
    return kSuccess;
}

std::size_t BmpStatedDataEnd(const FileBytes& file, const BmpHeader& header)
{
    constexpr std::uint32_t kProfileEmbedded = 0x4D424544;  // "MBED"
    const ByteReader reader(file);
    std::uint64_t end = file.size();
    if (header.imageBytes != 0)
        end = std::uint64_t{header.dataOffset} + header.imageBytes;
    else if (header.fileBytes > header.dataOffset)
        end = header.fileBytes;
    // The version 5 header's fields, at their offsets in the file.
    if (header.imageBytes == 0 && header.infoSize >= 124 && reader.U32(70) == kProfileEmbedded) {
        const std::uint64_t profileAt = 14 + std::uint64_t{reader.U32(126)};
        if (profileAt > header.dataOffset)
            end = std::min(end, profileAt);
    }
    return static_cast<std::size_t>(HeldSpanBytes(0, end, file.size()));
}

int CheckBmpStructure(const FileBytes& head, std::uint64_t fileBytes)
{
    BmpHeader header;
    const int result = ReadBmpHeader(head, header);
    if (result != kSuccess)
        return result;
    if (header.width < 1 || header.height == 0 || header.planes != 1)
        return kErrorFileCorrupt;
    // A depth or compression the reader does not decode is a BMP all the same (2 and 64
    // bits, a JPEG or PNG held whole, CMYK, OS/2's Huffman and 24-bit runs): said so,
    // before anything else is weighed.
    switch (header.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return kErrorBmpLayoutNotRead;
    }
    // A picture beyond the limits is too large, whatever its data: said before the data is
    // weighed, at the fewest bytes a pixel its bitmap could take.
    const auto side = [](std::int64_t pixels) { return static_cast<int>(std::min<std::int64_t>(pixels, kMaxSidePx + 1)); };
    if (CheckImageSize(side(header.width), side(std::llabs(header.height)), header.bitsPerPixel > 8 ? 3 : 1)
        == kErrorImageTooLarge)
        return kErrorImageTooLarge;
    // OS/2 headers give compression 3 and 4 other meanings (Huffman, 24-bit runs).
    const bool isOs2 = header.infoSize == 16 || header.infoSize == 64;
    const bool isRle = (header.compression == kBmpRle8 && header.bitsPerPixel == 8)
                       || (header.compression == kBmpRle4 && header.bitsPerPixel == 4);
    const bool isPlain = header.compression == kBmpRgb
                         || (!isOs2 && (header.compression == kBmpBitFields || header.compression == kBmpAlphaBitFields)
                             && (header.bitsPerPixel == 16 || header.bitsPerPixel == 32));
    if (!isRle && !isPlain)
        return kErrorBmpLayoutNotRead;
    // Compressed rows are always bottom-up.
    if (isRle && header.height < 0)
        return kErrorFileCorrupt;
    if (header.dataOffset < 26 || !IsStatedSpanHeld(header.dataOffset, isRle ? 2 : 0, fileBytes))
        return kErrorFileCorrupt;
    if (isPlain) {
        const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(header.width) * header.bitsPerPixel + 31) / 32) * 4;
        if (!IsStatedSpanHeld(header.dataOffset, rowBytes * static_cast<std::uint64_t>(std::llabs(header.height)), fileBytes))
            return kErrorFileCorrupt;
    }
    return kSuccess;
}

} // namespace imaging
