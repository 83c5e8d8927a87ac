// The first directory of a TIFF walked for where its values lie (TiffTagBytes.h gives the
// layout of both forms), without reading any value.
#include "imaging/TiffValuesUnread.h"

#include "imaging/ImagingApi.h"

#include <algorithm>
#include <iterator>

namespace imaging {
namespace {

// The fields libtiff and the details read to know the picture's structure; small values all.
constexpr std::uint16_t kStructureTags[] = {
    254, 255, 256, 257, 258, 259, 262, 263, 266, 273, 274, 277, 278, 279, 280, 281, 282, 283, 284,
    290, 291, 292, 293, 296, 297, 301, 317, 318, 319, 320, 321, 322, 323, 324, 325, 330, 332, 334,
    336, 338, 339, 340, 341, 347, 512, 513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532,
    32995, 32996, 32997, 32998,
};

// libtiff reads no more entries than a classic directory can count.
constexpr std::uint64_t kMostEntries = 65535;

std::uint64_t BytesOfType(std::uint16_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                  // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4;  // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;  // RATIONAL, SRATIONAL, DOUBLE, LONG8, SLONG8, IFD8
    default: return 0;
    }
}

class Numbers {
public:
    explicit Numbers(bool isBigEndian) : m_isBigEndian(isBigEndian) {}
    std::uint64_t At(const FileBytes& bytes, std::size_t at, int size) const
    {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t byte = bytes[at + static_cast<std::size_t>(i)];
            value |= m_isBigEndian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        return value;
    }

private:
    bool m_isBigEndian;
};

} // namespace

std::vector<TiffByteRange> TiffValuesUnread(HeaderReads& file)
{
    std::vector<TiffByteRange> unread;
    FileBytes header;
    if (file.Append(0, 16, header) != kSuccess || header.size() < 8)
        return unread;
    const Numbers numbers(header[0] == 'M');
    const bool isBig = numbers.At(header, 2, 2) == 43;
    if (isBig && header.size() < 16)
        return unread;
    const std::uint64_t directoryAt = isBig ? numbers.At(header, 8, 8) : numbers.At(header, 4, 4);
    const int countBytes = isBig ? 8 : 2;
    const std::size_t entryBytes = isBig ? 20 : 12;
    const int valueBytes = isBig ? 8 : 4;
    FileBytes directory;
    if (file.Append(directoryAt, static_cast<std::size_t>(countBytes), directory) != kSuccess
        || directory.size() < static_cast<std::size_t>(countBytes))
        return unread;
    const std::uint64_t entries = std::min(numbers.At(directory, 0, countBytes), kMostEntries);
    directory.clear();
    const std::uint64_t entriesAt = directoryAt + static_cast<std::uint64_t>(countBytes);
    if (file.Append(entriesAt, static_cast<std::size_t>(entries) * entryBytes, directory) != kSuccess)
        return unread;
    for (std::size_t at = 0; at + entryBytes <= directory.size(); at += entryBytes) {
        const auto tag = static_cast<std::uint16_t>(numbers.At(directory, at, 2));
        const std::uint64_t typeBytes = BytesOfType(static_cast<std::uint16_t>(numbers.At(directory, at + 2, 2)));
        const std::uint64_t count = numbers.At(directory, at + 4, valueBytes);
        if (std::find(std::begin(kStructureTags), std::end(kStructureTags), tag) != std::end(kStructureTags)
            || typeBytes == 0 || count > ~std::uint64_t{0} / typeBytes)
            continue;
        const std::uint64_t size = typeBytes * count;
        if (size > static_cast<std::uint64_t>(valueBytes))
            unread.push_back({numbers.At(directory, at + 4 + static_cast<std::size_t>(valueBytes), valueBytes), size});
    }
    return unread;
}

} // namespace imaging
