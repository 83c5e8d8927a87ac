// Reading and patching EXIF's TIFF structure, every offset checked against the segment.
#include "imaging/ExifStructure.h"

#include "imaging/ExifTags.h"

#include <cmath>

namespace imaging {

std::optional<ByteReader> OpenExifStructure(const std::uint8_t* segment, std::size_t size)
{
    // The structure needs at least the 6-byte EXIF header plus TIFF's 8-byte header (byte order,
    // 42, first directory), so anything shorter is no EXIF.
    if (size < kExifHeaderBytes + 8 || !HasExifHeader(segment, size))
        return std::nullopt;
    const std::uint8_t* tiff = segment + kExifHeaderBytes;
    bool isBigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        isBigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return std::nullopt;
    // The reader starts at the byte-order mark, so every offset it takes counts from there, as the
    // structure's own offsets do.
    const ByteReader structure(tiff, size - kExifHeaderBytes, isBigEndian);
    // The 42 is read in the byte order just chosen, which confirms the mark; a wrong order reads
    // 42 as 10752.
    if (structure.U16(2) != 42)
        return std::nullopt;
    return structure;
}

bool IsSingleExifValue(const ByteReader& structure, std::size_t entry, std::uint16_t type)
{
    return structure.U16(entry + 2) == type && structure.U32(entry + 4) == 1;
}

std::vector<std::size_t> ExifEntriesOf(const ByteReader& structure, std::uint64_t at)
{
    std::vector<std::size_t> entries;
    if (!structure.Has(at, 2))
        return entries;
    // The count is widened to 64 bits so count × 12 cannot wrap before the bounds check.
    const std::uint64_t count = structure.U16(static_cast<std::size_t>(at));
    if (!structure.Has(at + 2, count * kExifEntryBytes))
        return entries;
    for (std::uint64_t i = 0; i < count; ++i)
        entries.push_back(static_cast<std::size_t>(at + 2 + i * kExifEntryBytes));
    return entries;
}

std::optional<std::size_t> ExifNextLinkOf(const ByteReader& structure, std::uint64_t at)
{
    const std::vector<std::size_t> entries = ExifEntriesOf(structure, at);
    // A directory that cannot be read yields no entries, so the link would be computed right after
    // its count.
    const std::uint64_t link = at + 2 + std::uint64_t{kExifEntryBytes} * entries.size();
    // Comparing the stored count with the entries found tells an unreadable directory from one
    // that truly holds zero entries; only the latter has a link at at + 2.
    if (!structure.Has(at, 2) || structure.U16(static_cast<std::size_t>(at)) != entries.size() || !structure.Has(link, 4))
        return std::nullopt;
    return static_cast<std::size_t>(link);
}

std::uint64_t ExifLinkedDirectory(const ByteReader& structure, std::uint64_t at, std::uint16_t linkTag)
{
    std::uint64_t linked = 0;
    for (const std::size_t entry : ExifEntriesOf(structure, at)) {
        // The loop does not stop at a match, so when the tag repeats, the last entry holding one
        // LONG gives the offset.
        if (structure.U16(entry) == linkTag && IsSingleExifValue(structure, entry, kExifTypeLong))
            linked = structure.U32(entry + 8);
    }
    return linked;
}

std::optional<std::size_t> ExifRationalAt(const ByteReader& structure, std::size_t entry)
{
    if (!IsSingleExifValue(structure, entry, kExifTypeRational))
        return std::nullopt;
    const std::uint32_t at = structure.U32(entry + 8);
    if (!structure.Has(at, 8))
        return std::nullopt;
    return at;
}

std::optional<ExifValues> ExifValuesOf(const ByteReader& structure, std::size_t entry)
{
    const std::uint16_t type = structure.U16(entry + 2);
    if (type == 0 || type > kExifTypeDouble)
        return std::nullopt;
    // The count (32 bits) times at most 8 bytes cannot overflow 64 bits; e.g. 3 SHORTs take 6
    // bytes.
    const std::uint64_t bytes = structure.U32(entry + 4) * kExifTypeBytes[type];
    // Values of 4 bytes or fewer lie in the entry's last four bytes; 6 bytes of SHORTs lie at the
    // offset stored there.
    const std::uint64_t at = bytes <= 4 ? entry + 8 : structure.U32(entry + 8);
    if (!structure.Has(at, bytes))
        return std::nullopt;
    return ExifValues{at, bytes};
}

std::pair<std::uint32_t, std::uint32_t> ExifRationalOf(double value, double largest)
{
    // Zero, negatives and NaN all fail this test and become 0/1.
    if (!(value > 0))
        return {0, 1};
    // A value too large for the terms is clamped, e.g. 5e9 becomes 4294967295/1.
    if (value >= largest)
        return {static_cast<std::uint32_t>(largest), 1};
    double rest = value;
    // These seed the convergent recurrence: 1/0 and 0/1 stand before the first term.
    std::uint64_t numerator = 1, denominator = 0, previousNumerator = 0, previousDenominator = 1;
    for (int term = 0; term < 64; ++term) {
        const double whole = std::floor(rest);
        const double nextNumerator = whole * numerator + previousNumerator;
        const double nextDenominator = whole * denominator + previousDenominator;
        if (nextNumerator > largest || nextDenominator > largest)
            break;
        previousNumerator = numerator;
        previousDenominator = denominator;
        numerator = static_cast<std::uint64_t>(nextNumerator);
        denominator = static_cast<std::uint64_t>(nextDenominator);
        if (std::fabs(value - static_cast<double>(numerator) / static_cast<double>(denominator)) <= value * 1e-7
            || rest == whole)
            break;
        rest = 1 / (rest - whole);
    }
    if (denominator == 0)
        return {static_cast<std::uint32_t>(largest), 1};
    return {static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(denominator)};
}

std::vector<std::uint8_t> ExifNumberBytes(std::uint64_t value, int bytes, bool isBigEndian)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
    for (int i = 0; i < bytes; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> 8 * (isBigEndian ? bytes - 1 - i : i));
    return out;
}

void ExifEntryWriter::Put(std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (m_isBigEndian ? bytes - 1 - i : i);
        // Offsets count from the TIFF header, so the 6 EXIF header bytes are skipped; no bounds
        // are checked here, so `at` must come from offsets already checked against the structure.
        m_segment[kExifHeaderBytes + at + i] = static_cast<std::uint8_t>(value >> shift);
    }
}

void ExifEntryWriter::PutSingle(std::size_t entry, std::uint16_t type, std::uint32_t value)
{
    Put(entry + 2, type, 2);
    Put(entry + 4, 1, 4);
    if (type == kExifTypeShort) {
        Put(entry + 8, value, 2);
        // The unused half is zeroed so bytes of an earlier LONG do not linger.
        Put(entry + 10, 0, 2);
    } else {
        Put(entry + 8, value, 4);
    }
}

void ExifEntryWriter::PutDimension(const ByteReader& structure, std::size_t entry, int value)
{
    // An entry of any other type or count is left as it is.
    if (IsSingleExifValue(structure, entry, kExifTypeShort))
        PutSingle(entry, kExifTypeShort, static_cast<std::uint32_t>(value));
    else if (IsSingleExifValue(structure, entry, kExifTypeLong))
        PutSingle(entry, kExifTypeLong, static_cast<std::uint32_t>(value));
}

void ExifEntryWriter::PutRational(const ByteReader& structure, std::size_t entry, double value)
{
    if (const std::optional<std::size_t> at = ExifRationalAt(structure, entry)) {
        const auto [numerator, denominator] = ExifRationalOf(value, 4294967295.0);
        Put(*at, numerator, 4);
        Put(*at + 4, denominator, 4);
    }
}

} // namespace imaging
