// A TIFF directory's tag read from the file's bytes, every count and offset checked against
// the file.
#include "imaging/TiffTagBytes.h"

#include "imaging/FileStructure.h"

namespace imaging {
namespace {

// The bytes of one value of each type: BYTE to DOUBLE (1 to 12), IFD (13), then BigTIFF's
// LONG8, SLONG8 and IFD8 (16 to 18).
std::uint64_t TypeBytes(std::uint16_t type)
{
    constexpr std::uint64_t kBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < sizeof kBytes / sizeof kBytes[0] ? kBytes[type] : 0;
}

} // namespace

std::optional<TiffTagValue> TiffTagBytes(const FileBytes& file, std::uint64_t directoryAt, std::uint16_t tag)
{
    // Both leading bytes must match and be 'I' or 'M'. A file shorter than 8 bytes cannot hold
    // even the classic header.
    if (file.size() < 8 || file[0] != file[1] || (file[0] != 'I' && file[0] != 'M'))
        return std::nullopt;
    const ByteReader reader(file, file[0] == 'M');
    const bool isBig = reader.U16(2) == 43;
    const auto offset = [&](std::uint64_t at) {
        // BigTIFF's 8-byte offset is read as two 32-bit halves: the high half comes first in a
        // big-endian file and second in a little-endian one.
        return isBig ? std::uint64_t{reader.U32(static_cast<std::size_t>(reader.IsBigEndian() ? at : at + 4))} << 32
                           | reader.U32(static_cast<std::size_t>(reader.IsBigEndian() ? at + 4 : at))
                     : std::uint64_t{reader.U32(static_cast<std::size_t>(at))};
    };
    const std::uint64_t countBytes = isBig ? 8 : 2, entryBytes = isBig ? 20 : 12, inlineBytes = isBig ? 8 : 4;
    if (!reader.Has(directoryAt, countBytes))
        return std::nullopt;
    const std::uint64_t count = isBig ? offset(directoryAt) : reader.U16(static_cast<std::size_t>(directoryAt));
    // Dividing the file's size bounds count before it is multiplied, so count * entryBytes cannot
    // overflow. For example, a 1200-byte classic file allows at most 100 entries.
    if (count > file.size() / entryBytes || !reader.Has(directoryAt + countBytes, count * entryBytes))
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = directoryAt + countBytes + i * entryBytes;
        if (reader.U16(static_cast<std::size_t>(entry)) != tag)
            continue;
        const std::uint64_t valueCount = offset(entry + 4);
        const std::uint64_t typeBytes = TypeBytes(reader.U16(static_cast<std::size_t>(entry + 2)));
        // An unknown type gives 0 bytes and is refused. The division keeps valueCount * typeBytes
        // within the file's size.
        if (typeBytes == 0 || valueCount > file.size() / typeBytes)
            return std::nullopt;
        const std::uint64_t bytes = valueCount * typeBytes;
        // A value that fits in 4 (classic) or 8 (BigTIFF) bytes sits in the entry's last field; a
        // larger one lies at the offset that field holds. For example, a classic SHORT of count 2
        // is 4 bytes, inline at entry + 8.
        const std::uint64_t at = bytes <= inlineBytes ? entry + 4 + (isBig ? 8 : 4) : offset(entry + 4 + (isBig ? 8 : 4));
        if (!reader.Has(at, bytes))
            return std::nullopt;
        // The value points into file, so it is valid only while file lives unchanged.
        return TiffTagValue{file.data() + at, static_cast<std::size_t>(bytes)};
    }
    // Only the first entry with the tag is returned, so a later duplicate is never seen.
    return std::nullopt;
}

} // namespace imaging
