// EXIF's TIFF structure: a header giving the byte order and the first directory's offset,
// then directories of 12-byte entries (tag, type, count, then the value itself when it
// fits in 4 bytes, else its offset). Offsets count from the header's first byte.
//   header: 0 byte order "II" or "MM" (2), 2 the number 42 (2), 4 first directory (4)
//   directory: entry count (2), entries (12 each), next directory (4, not followed)
#include "imaging/ExifTags.h"

#include "imaging/FileStructure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace imaging {
namespace {

constexpr char kExifHeader[] = "Exif\0";  // with its terminator: "Exif" and two zero bytes
constexpr std::size_t kExifHeaderBytes = sizeof kExifHeader;
constexpr std::size_t kEntryBytes = 12;

constexpr std::uint16_t kTagImageWidth = 0x0100;
constexpr std::uint16_t kTagImageLength = 0x0101;
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTagPixelXDimension = 0xA002;
constexpr std::uint16_t kTagPixelYDimension = 0xA003;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;  // two LONGs kept apart: numerator, denominator
constexpr std::uint16_t kTypeSignedByte = 6, kTypeSignedShort = 8, kTypeSignedLong = 9, kTypeSignedRational = 10;
constexpr std::uint16_t kTypeFloat = 11, kTypeDouble = 12;
// The bytes of one value of each type, BYTE (1) to DOUBLE (12).
constexpr std::uint64_t kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
constexpr int kUnitNone = 1, kUnitInch = 2, kUnitCentimetre = 3;

// The TIFF structure after the EXIF header; none when the segment holds none.
std::optional<ByteReader> OpenStructure(const std::uint8_t* segment, std::size_t size)
{
    if (size < kExifHeaderBytes + 8 || !HasExifHeader(segment, size))
        return std::nullopt;
    const std::uint8_t* tiff = segment + kExifHeaderBytes;
    bool isBigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        isBigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return std::nullopt;
    const ByteReader structure(tiff, size - kExifHeaderBytes, isBigEndian);
    if (structure.U16(2) != 42)
        return std::nullopt;
    return structure;
}

bool IsSingleValue(const ByteReader& structure, std::size_t entry, std::uint16_t type)
{
    return structure.U16(entry + 2) == type && structure.U32(entry + 4) == 1;
}

// Where the entries of the directory at `at` lie. A directory whose entries, as its count
// gives them, run past the segment's end has none: past its true end lie the bytes of the
// structures after it (other directories, values, the thumbnail), which must not be read as
// entries, nor patched. exiftool does not read such a directory either.
std::vector<std::size_t> EntriesOf(const ByteReader& structure, std::uint64_t at)
{
    std::vector<std::size_t> entries;
    if (!structure.Has(at, 2))
        return entries;
    const std::uint64_t count = structure.U16(static_cast<std::size_t>(at));
    if (!structure.Has(at + 2, count * kEntryBytes))
        return entries;
    for (std::uint64_t i = 0; i < count; ++i)
        entries.push_back(static_cast<std::size_t>(at + 2 + i * kEntryBytes));
    return entries;
}

// The Orientation an entry gives, 1 to 8; 0 for a value of another type, count or range.
int OrientationOf(const ByteReader& structure, std::size_t entry)
{
    const int value = IsSingleValue(structure, entry, kTypeShort) ? structure.U16(entry + 8) : 0;
    return value >= 1 && value <= 8 ? value : 0;
}

// Where the next directory's offset lies after the directory at `at`; none when the
// directory cannot be read.
std::optional<std::size_t> NextLinkOf(const ByteReader& structure, std::uint64_t at)
{
    const std::vector<std::size_t> entries = EntriesOf(structure, at);
    const std::uint64_t link = at + 2 + std::uint64_t{kEntryBytes} * entries.size();
    if (!structure.Has(at, 2) || structure.U16(static_cast<std::size_t>(at)) != entries.size() || !structure.Has(link, 4))
        return std::nullopt;
    return static_cast<std::size_t>(link);
}


// Where the one RATIONAL of a resolution entry lies; none when the entry holds another
// type or count, or the value lies outside the structure.
std::optional<std::size_t> RationalAt(const ByteReader& structure, std::size_t entry)
{
    if (!IsSingleValue(structure, entry, kTypeRational))
        return std::nullopt;
    const std::uint32_t at = structure.U32(entry + 8);
    if (!structure.Has(at, 8))
        return std::nullopt;
    return at;
}

// Writes into the segment in the structure's byte order.
class EntryWriter {
public:
    EntryWriter(std::vector<std::uint8_t>& segment, bool isBigEndian) : m_segment(segment), m_isBigEndian(isBigEndian) {}

    void Put(std::size_t at, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (m_isBigEndian ? bytes - 1 - i : i);
            m_segment[kExifHeaderBytes + at + i] = static_cast<std::uint8_t>(value >> shift);
        }
    }
    // One value held in the entry itself: a SHORT fills the first two of its four bytes.
    void PutSingle(std::size_t entry, std::uint16_t type, std::uint32_t value)
    {
        Put(entry + 2, type, 2);
        Put(entry + 4, 1, 4);
        if (type == kTypeShort) {
            Put(entry + 8, value, 2);
            Put(entry + 10, 0, 2);
        } else {
            Put(entry + 8, value, 4);
        }
    }
    // A pixel dimension of one SHORT or LONG keeps its type: the library's sides fit a SHORT.
    void PutDimension(const ByteReader& structure, std::size_t entry, int value)
    {
        if (IsSingleValue(structure, entry, kTypeShort))
            PutSingle(entry, kTypeShort, static_cast<std::uint32_t>(value));
        else if (IsSingleValue(structure, entry, kTypeLong))
            PutSingle(entry, kTypeLong, static_cast<std::uint32_t>(value));
    }
    // A resolution of one RATIONAL becomes the whole number over 1, where it lies.
    void PutRational(const ByteReader& structure, std::size_t entry, int value)
    {
        if (const std::optional<std::size_t> at = RationalAt(structure, entry)) {
            Put(*at, static_cast<std::uint32_t>(value), 4);
            Put(*at + 4, 1, 4);
        }
    }

private:
    std::vector<std::uint8_t>& m_segment;
    bool m_isBigEndian;
};


// One value of a numeric type at `at`, as a number.
double NumberAt(const ByteReader& structure, std::size_t at, std::uint16_t type)
{
    switch (type) {
    case kTypeShort: return structure.U16(at);
    case kTypeSignedShort: return static_cast<std::int16_t>(structure.U16(at));
    case kTypeLong: return structure.U32(at);
    case kTypeSignedLong: return static_cast<std::int32_t>(structure.U32(at));
    case kTypeRational:
    case kTypeSignedRational: {
        const std::uint32_t denominator = structure.U32(at + 4);
        if (denominator == 0)
            return 0;
        return type == kTypeRational ? structure.U32(at) / static_cast<double>(denominator)
                                     : static_cast<std::int32_t>(structure.U32(at)) / static_cast<double>(static_cast<std::int32_t>(denominator));
    }
    case kTypeFloat: {
        const std::uint32_t bits = structure.U32(at);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case kTypeDouble: {
        const std::uint64_t high = structure.U32(structure.IsBigEndian() ? at : at + 4);
        const std::uint64_t bits = high << 32 | structure.U32(structure.IsBigEndian() ? at + 4 : at);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case kTypeSignedByte: return static_cast<std::int8_t>(structure.U8(at));
    default: return structure.U8(at);
    }
}

// The fraction of 32-bit terms nearest a number that is not negative, by its continued
// fraction, stopped once it is as near as a float holds it (libtiff keeps most rationals of
// EXIF as floats): 0.004 is 1/250, 2.8 is 14/5.
std::pair<std::uint32_t, std::uint32_t> RationalOf(double value, double largest)
{
    if (!(value > 0))
        return {0, 1};
    if (value >= largest)
        return {static_cast<std::uint32_t>(largest), 1};
    double rest = value;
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

// A little-endian TIFF structure built directory by directory, each value too long for its
// entry kept apart after the directory on an even offset.
class StructureBuilder {
public:
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    void Put(std::size_t at, std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> 8 * i);
    }

    // Places a directory of the fields in rising tag order, with no next directory, and
    // answers where its entries lie, in the fields' order.
    std::vector<std::size_t> AddDirectory(const std::vector<ExifField>& fields)
    {
        std::vector<std::size_t> order(fields.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return fields[a].tag < fields[b].tag; });
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 2 + kEntryBytes * fields.size() + 4);
        Put(at, fields.size(), 2);
        std::vector<std::size_t> entries(fields.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ExifField& field = fields[order[i]];
            const std::size_t entry = at + 2 + kEntryBytes * i;
            entries[order[i]] = entry;
            const std::vector<std::uint8_t> value = ValueOf(field);
            Put(entry, field.tag, 2);
            Put(entry + 2, field.type, 2);
            Put(entry + 4, value.size() / kTypeBytes[field.type], 4);
            if (value.size() <= 4) {
                std::copy(value.begin(), value.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(entry + 8));
                continue;
            }
            Put(entry + 8, m_bytes.size(), 4);
            m_bytes.insert(m_bytes.end(), value.begin(), value.end());
            m_bytes.resize(m_bytes.size() + m_bytes.size() % 2);
        }
        return entries;
    }

private:
    // The field's values in little-endian bytes: ASCII's text with its terminator.
    static std::vector<std::uint8_t> ValueOf(const ExifField& field)
    {
        std::vector<std::uint8_t> value;
        const auto put = [&value](std::uint64_t number, int bytes) {
            for (int i = 0; i < bytes; ++i)
                value.push_back(static_cast<std::uint8_t>(number >> 8 * i));
        };
        if (field.type == kTypeAscii) {
            value.assign(field.text.begin(), field.text.end());
            value.push_back(0);
            return value;
        }
        for (const double number : field.numbers) {
            switch (field.type) {
            case kTypeRational:
            case kTypeSignedRational: {
                const bool isSigned = field.type == kTypeSignedRational;
                const auto [numerator, denominator] =
                    RationalOf(isSigned ? std::fabs(number) : number, isSigned ? 2147483647.0 : 4294967295.0);
                put(static_cast<std::uint32_t>(number < 0 && isSigned ? -static_cast<std::int64_t>(numerator) : numerator), 4);
                put(denominator, 4);
                break;
            }
            case kTypeFloat: {
                const float single = static_cast<float>(number);
                std::uint32_t bits = 0;
                std::memcpy(&bits, &single, sizeof bits);
                put(bits, 4);
                break;
            }
            case kTypeDouble: {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &number, sizeof bits);
                put(bits, 8);
                break;
            }
            default:
                put(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)), static_cast<int>(kTypeBytes[field.type]));
                break;
            }
        }
        return value;
    }

    std::vector<std::uint8_t> m_bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
};

// Drops the entries of the directory at `at` that say how the old pixels were coded,
// moving the later entries and the link to the next directory down over them: every value
// stays where it lies, so every offset into the structure still holds.
void DropOldCodingEntries(std::vector<std::uint8_t>& segment, const ByteReader& structure, std::uint64_t at)
{
    const std::vector<std::size_t> entries = EntriesOf(structure, at);
    std::vector<std::uint8_t> kept;
    for (const std::size_t entry : entries) {
        if (std::find(std::begin(kOldCodingTags), std::end(kOldCodingTags), structure.U16(entry)) == std::end(kOldCodingTags))
            kept.insert(kept.end(), structure.At(entry), structure.At(entry) + kEntryBytes);
    }
    const std::size_t dropped = entries.size() - kept.size() / kEntryBytes;
    if (dropped == 0)
        return;
    const std::optional<std::size_t> link = NextLinkOf(structure, at);
    const std::size_t end = entries.back() + kEntryBytes + (link ? 4 : 0);
    if (link)
        kept.insert(kept.end(), structure.At(*link), structure.At(*link) + 4);
    EntryWriter(segment, structure.IsBigEndian()).Put(static_cast<std::size_t>(at), static_cast<std::uint32_t>(entries.size() - dropped), 2);
    std::uint8_t* first = segment.data() + kExifHeaderBytes + entries.front();
    std::copy(kept.begin(), kept.end(), first);
    std::fill(first + kept.size(), segment.data() + kExifHeaderBytes + end, std::uint8_t{0});
}

} // namespace

bool HasExifHeader(const std::uint8_t* segment, std::size_t size)
{
    return size >= kExifHeaderBytes && std::memcmp(segment, kExifHeader, kExifHeaderBytes) == 0;
}

int ExifOrientation(const std::uint8_t* segment, std::size_t size)
{
    const std::optional<ByteReader> opened = OpenStructure(segment, size);
    if (!opened)
        return 0;
    const ByteReader& structure = *opened;
    for (const std::size_t entry : EntriesOf(structure, structure.U32(4))) {
        if (structure.U16(entry) == kTagOrientation)
            return OrientationOf(structure, entry);
    }
    return 0;
}

std::optional<ExifResolution> ExifResolutionOf(const std::uint8_t* segment, std::size_t size)
{
    const std::optional<ByteReader> opened = OpenStructure(segment, size);
    if (!opened)
        return std::nullopt;
    const ByteReader& structure = *opened;
    std::optional<double> x, y;
    int unit = kUnitInch;
    for (const std::size_t entry : EntriesOf(structure, structure.U32(4))) {
        const std::uint16_t tag = structure.U16(entry);
        if (tag == kTagResolutionUnit) {
            unit = IsSingleValue(structure, entry, kTypeShort) ? structure.U16(entry + 8) : kUnitNone;
        } else if (tag == kTagXResolution || tag == kTagYResolution) {
            const std::optional<std::size_t> at = RationalAt(structure, entry);
            if (!at || structure.U32(*at + 4) == 0)
                return std::nullopt;
            const double value = static_cast<double>(structure.U32(*at)) / structure.U32(*at + 4);
            (tag == kTagXResolution ? x : y) = value;
        }
    }
    if (!x || !y || (unit != kUnitInch && unit != kUnitCentimetre))
        return std::nullopt;
    const double perInch = unit == kUnitCentimetre ? 2.54 : 1.0;
    return ExifResolution{*x * perInch, *y * perInch};
}

std::vector<ExifText> ExifTextsOf(const std::uint8_t* segment, std::size_t size)
{
    std::vector<ExifText> texts;
    const std::optional<ByteReader> opened = OpenStructure(segment, size);
    if (!opened)
        return texts;
    const ByteReader& structure = *opened;
    for (const std::size_t entry : EntriesOf(structure, structure.U32(4))) {
        const std::uint16_t tag = structure.U16(entry);
        const std::uint32_t count = structure.U32(entry + 4);
        if (structure.U16(entry + 2) != kTypeAscii || count == 0
            || std::find(std::begin(kSharedTextTags), std::end(kSharedTextTags), tag) == std::end(kSharedTextTags))
            continue;
        const std::uint64_t at = count <= 4 ? entry + 8 : structure.U32(entry + 8);
        if (!structure.Has(at, count))
            continue;
        const char* text = reinterpret_cast<const char*>(structure.At(static_cast<std::size_t>(at)));
        texts.push_back({tag, std::string(text, std::find(text, text + count, '\0'))});
    }
    return texts;
}

std::vector<ExifField> ExifSubDirectoryOf(const std::uint8_t* segment, std::size_t size, std::uint16_t linkTag)
{
    std::vector<ExifField> fields;
    const std::optional<ByteReader> opened = OpenStructure(segment, size);
    if (!opened)
        return fields;
    const ByteReader& structure = *opened;
    std::uint64_t directory = 0;
    for (const std::size_t entry : EntriesOf(structure, structure.U32(4))) {
        if (structure.U16(entry) == linkTag && IsSingleValue(structure, entry, kTypeLong))
            directory = structure.U32(entry + 8);
    }
    if (directory == 0)
        return fields;
    for (const std::size_t entry : EntriesOf(structure, directory)) {
        const std::uint16_t type = structure.U16(entry + 2);
        const std::uint64_t count = structure.U32(entry + 4);
        if (type == 0 || type > kTypeDouble || count == 0)
            continue;
        const std::uint64_t bytes = count * kTypeBytes[type];
        const std::uint64_t at = bytes <= 4 ? entry + 8 : structure.U32(entry + 8);
        if (!structure.Has(at, bytes))
            continue;
        ExifField field{structure.U16(entry), type, {}, {}};
        if (type == kTypeAscii) {
            const char* text = reinterpret_cast<const char*>(structure.At(static_cast<std::size_t>(at)));
            field.text.assign(text, std::find(text, text + count, '\0'));
        } else {
            for (std::uint64_t i = 0; i < count; ++i)
                field.numbers.push_back(NumberAt(structure, static_cast<std::size_t>(at + i * kTypeBytes[type]), type));
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<std::uint8_t> ExifOf(const std::vector<ExifText>& texts, const std::vector<ExifField>& exif,
                                 const std::vector<ExifField>& gps)
{
    std::vector<ExifField> first;
    for (const ExifText& text : texts)
        first.push_back({text.tag, kTypeAscii, text.text, {}});
    // Each link is given its directory's offset once that directory is placed.
    if (!exif.empty())
        first.push_back({kExifDirectoryTag, kTypeLong, {}, {0}});
    if (!gps.empty())
        first.push_back({kGpsDirectoryTag, kTypeLong, {}, {0}});
    StructureBuilder builder;
    const std::vector<std::size_t> firstEntries = builder.AddDirectory(first);
    std::size_t link = 0;
    for (const std::vector<ExifField>* linked : {&exif, &gps}) {
        if (linked->empty())
            continue;
        const std::size_t at = builder.Size();
        builder.AddDirectory(*linked);
        builder.Put(firstEntries[texts.size() + link++] + 8, static_cast<std::uint32_t>(at), 4);
    }
    std::vector<std::uint8_t> segment(kExifHeader, kExifHeader + kExifHeaderBytes);
    segment.insert(segment.end(), builder.Bytes().begin(), builder.Bytes().end());
    return segment;
}

void MarkExifUpright(std::vector<std::uint8_t>& segment, int width, int height, int xPpi, int yPpi, bool isTurned)
{
    const std::optional<ByteReader> opened = OpenStructure(segment.data(), segment.size());
    if (!opened)
        return;
    const ByteReader& structure = *opened;
    EntryWriter writer(segment, structure.IsBigEndian());
    // The thumbnail's directory follows the first. A picture turned upright on load keeps a
    // thumbnail that shows it as it was stored, and one whose own orientation turns it shows
    // what the picture no longer says: either way the link to it goes.
    const std::uint32_t firstDirectory = structure.U32(4);
    if (const std::optional<std::size_t> link = NextLinkOf(structure, firstDirectory)) {
        const std::vector<std::size_t> thumbnailEntries = EntriesOf(structure, structure.U32(*link));
        const bool isThumbnailTurned = std::any_of(thumbnailEntries.begin(), thumbnailEntries.end(), [&](std::size_t entry) {
            return structure.U16(entry) == kTagOrientation && OrientationOf(structure, entry) != 1;
        });
        if (isTurned || isThumbnailTurned)
            writer.Put(*link, 0, 4);
    }
    std::uint64_t exifDirectory = 0;
    for (const std::size_t entry : EntriesOf(structure, firstDirectory)) {
        switch (structure.U16(entry)) {
        case kTagOrientation: writer.PutSingle(entry, kTypeShort, 1); break;
        case kTagImageWidth: writer.PutDimension(structure, entry, width); break;
        case kTagImageLength: writer.PutDimension(structure, entry, height); break;
        case kTagXResolution: writer.PutRational(structure, entry, xPpi); break;
        case kTagYResolution: writer.PutRational(structure, entry, yPpi); break;
        case kTagResolutionUnit:
            if (IsSingleValue(structure, entry, kTypeShort))
                writer.PutSingle(entry, kTypeShort, kUnitInch);
            break;
        case kExifDirectoryTag:
            if (IsSingleValue(structure, entry, kTypeLong))
                exifDirectory = structure.U32(entry + 8);
            break;
        default: break;
        }
    }
    // An Orientation in the EXIF directory is out of place, but readers find it there too.
    for (const std::size_t entry : exifDirectory != 0 ? EntriesOf(structure, exifDirectory) : std::vector<std::size_t>{}) {
        if (structure.U16(entry) == kTagPixelXDimension)
            writer.PutDimension(structure, entry, width);
        else if (structure.U16(entry) == kTagPixelYDimension)
            writer.PutDimension(structure, entry, height);
        else if (structure.U16(entry) == kTagOrientation)
            writer.PutSingle(entry, kTypeShort, 1);
    }
    if (exifDirectory != 0)
        DropOldCodingEntries(segment, structure, exifDirectory);
    DropOldCodingEntries(segment, structure, firstDirectory);
}

} // namespace imaging
