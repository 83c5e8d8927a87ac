// Reading EXIF's TIFF structure (ExifStructure.h) for what a load and a save need of it,
// and building one from fields: a TIFF's own tags and directories become an EXIF segment.
#include "imaging/ExifTags.h"

#include "imaging/ExifStructure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace imaging {
namespace {

constexpr char kExifHeader[] = "Exif\0";  // with its terminator: "Exif" and two zero bytes

// One value of a numeric type at `at`, as a number.
double NumberAt(const ByteReader& structure, std::size_t at, std::uint16_t type)
{
    // Each case reads one value of its type at `at` through the reader, which applies the
    // structure's byte order; callers step `at` by the type's size between values.
    switch (type) {
    case kExifTypeShort: return structure.U16(at);
    case kExifTypeSignedShort: return static_cast<std::int16_t>(structure.U16(at));
    case kExifTypeLong: return structure.U32(at);
    case kExifTypeSignedLong: return static_cast<std::int32_t>(structure.U32(at));
    case kExifTypeRational:
    case kExifTypeSignedRational: {
        const std::uint32_t denominator = structure.U32(at + 4);
        // A zero denominator yields 0 rather than an infinity or NaN, so a malformed RATIONAL
        // still gives a finite number.
        if (denominator == 0)
            return 0;
        // SRATIONAL takes both terms as signed 32-bit words: numerator 0xFFFFFFFF over 2 reads as
        // -1/2 = -0.5, where RATIONAL reads the same bytes as 4294967295/2.
        return type == kExifTypeRational ? structure.U32(at) / static_cast<double>(denominator)
                                     : static_cast<std::int32_t>(structure.U32(at)) / static_cast<double>(static_cast<std::int32_t>(denominator));
    }
    // FLOAT's four bytes are read as one 32-bit word in the structure's byte order, then their
    // bits are copied into a float.
    case kExifTypeFloat: {
        const std::uint32_t bits = structure.U32(at);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case kExifTypeDouble: {
        // DOUBLE is read as two 32-bit words: a big-endian structure holds the high word first, a
        // little-endian one second; the halves are joined before the bits become a double.
        const std::uint64_t high = structure.U32(structure.IsBigEndian() ? at : at + 4);
        const std::uint64_t bits = high << 32 | structure.U32(structure.IsBigEndian() ? at + 4 : at);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case kExifTypeSignedByte: return static_cast<std::int8_t>(structure.U8(at));
    // Types not named above are read as a single unsigned byte.
    default: return structure.U8(at);
    }
}

// The entry as a field: ASCII as its text, every other type as its numbers; none for a
// type past DOUBLE, or values outside the structure.
std::optional<ExifField> FieldAt(const ByteReader& structure, std::size_t entry)
{
    const std::optional<ExifValues> values = ExifValuesOf(structure, entry);
    const std::uint16_t type = structure.U16(entry + 2);
    // An entry whose values ExifValuesOf cannot place, or whose count is 0, gives no field; the
    // type read above is only used once this check has passed.
    if (!values || structure.U32(entry + 4) == 0)
        return std::nullopt;
    ExifField field{structure.U16(entry), type, {}, {}};
    if (type == kExifTypeAscii) {
        const char* text = reinterpret_cast<const char*>(structure.At(static_cast<std::size_t>(values->at)));
        // The text stops at its first zero byte or at the values' byte count, whichever comes
        // first, so a value without a terminator is still read only within its own bytes.
        field.text.assign(text, std::find(text, text + values->bytes, '\0'));
        return field;
    }
    // Steps through the values by the type's size: three SHORTs span 6 bytes and give three
    // numbers.
    for (std::uint64_t at = values->at; at < values->at + values->bytes; at += kExifTypeBytes[type])
        field.numbers.push_back(NumberAt(structure, static_cast<std::size_t>(at), type));
    return field;
}

// The directory a path of links from the first directory reaches; 0 for none.
std::uint64_t DirectoryAt(const ByteReader& structure, ExifDirectoryId directory)
{
    // The header's word at offset 4 is the first directory's offset; the other directories are
    // reached by following link tags from it.
    const std::uint64_t first = structure.U32(4);
    switch (directory) {
    case ExifDirectoryId::kFirst: return first;
    case ExifDirectoryId::kExif: return ExifLinkedDirectory(structure, first, kExifDirectoryTag);
    case ExifDirectoryId::kGps: return ExifLinkedDirectory(structure, first, kGpsDirectoryTag);
    case ExifDirectoryId::kInterop: {
        const std::uint64_t exif = ExifLinkedDirectory(structure, first, kExifDirectoryTag);
        // Interoperability is linked only from the EXIF directory, so without one there is none to
        // follow.
        return exif != 0 ? ExifLinkedDirectory(structure, exif, kInteropDirectoryTag) : 0;
    }
    }
    return 0;
}

// A little-endian TIFF structure built directory by directory, each value too long for its
// entry kept apart after the directory on an even offset.
class StructureBuilder {
public:
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    // Writes `value` as `bytes` little-endian bytes over bytes already there; the range must lie
    // within the structure, since this never grows it.
    void Put(std::size_t at, std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> 8 * i);
    }

    // Places a directory of the fields in rising tag order, with no next directory, and
    // answers where its entries lie, in the fields' order.
    std::vector<std::size_t> AddDirectory(const std::vector<ExifField>& fields)
    {
        // Indexes into `fields` are sorted instead of the fields, so each entry's place can be
        // answered at its caller's position.
        std::vector<std::size_t> order(fields.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // A stable sort keeps fields that share a tag in the order given.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return fields[a].tag < fields[b].tag; });
        const std::size_t at = m_bytes.size();
        // Room for the count, the entries and the four-byte next link; resize zero-fills, so the
        // link reads 0 and a short value's unused bytes stay 0.
        m_bytes.resize(at + 2 + kExifEntryBytes * fields.size() + 4);
        Put(at, fields.size(), 2);
        std::vector<std::size_t> entries(fields.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ExifField& field = fields[order[i]];
            const std::size_t entry = at + 2 + kExifEntryBytes * i;
            // Recorded at the field's original index: ExifOf finds the link entries it appended by
            // their positions in its own list.
            entries[order[i]] = entry;
            const std::vector<std::uint8_t> value = ValueOf(field);
            Put(entry, field.tag, 2);
            Put(entry + 2, field.type, 2);
            // The count comes from the encoded length: the text "abc" encodes to four bytes with
            // its terminator, a count of 4 for a one-byte type.
            Put(entry + 4, value.size() / kExifTypeBytes[field.type], 4);
            if (value.size() <= 4) {
                std::copy(value.begin(), value.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(entry + 8));
                continue;
            }
            // A longer value is appended at the structure's current end, and the entry holds that
            // offset.
            Put(entry + 8, m_bytes.size(), 4);
            m_bytes.insert(m_bytes.end(), value.begin(), value.end());
            // Pads one zero byte after an odd end: a 5-byte value placed at 40 ends at 45, so the
            // end becomes 46.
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
        if (field.type == kExifTypeAscii) {
            value.assign(field.text.begin(), field.text.end());
            value.push_back(0);
            return value;
        }
        for (const double number : field.numbers) {
            switch (field.type) {
            case kExifTypeRational:
            case kExifTypeSignedRational: {
                const bool isSigned = field.type == kExifTypeSignedRational;
                const auto [numerator, denominator] =
                    ExifRationalOf(isSigned ? std::fabs(number) : number, isSigned ? 2147483647.0 : 4294967295.0);
                // A negative SRATIONAL has its numerator negated in 64 bits and stored as its
                // 32-bit two's complement: -3/2 writes 0xFFFFFFFD over 2.
                put(static_cast<std::uint32_t>(number < 0 && isSigned ? -static_cast<std::int64_t>(numerator) : numerator), 4);
                put(denominator, 4);
                break;
            }
            case kExifTypeFloat: {
                const float single = static_cast<float>(number);
                std::uint32_t bits = 0;
                std::memcpy(&bits, &single, sizeof bits);
                put(bits, 4);
                break;
            }
            case kExifTypeDouble: {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &number, sizeof bits);
                put(bits, 8);
                break;
            }
            default:
                // Integer types truncate toward zero through int64 and keep their low bytes: -3 as
                // SSHORT writes 0xFFFD, 2.7 as SHORT writes 2.
                put(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)), static_cast<int>(kExifTypeBytes[field.type]));
                break;
            }
        }
        return value;
    }

    // The header: "II" for little-endian, 42, then the first directory's offset 8, where the first
    // AddDirectory call places it.
    std::vector<std::uint8_t> m_bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
};

} // namespace

bool HasExifHeader(const std::uint8_t* segment, std::size_t size)
{
    // The length is checked before comparing, so a short segment is rejected without reading past
    // it.
    return size >= kExifHeaderBytes && std::memcmp(segment, kExifHeader, kExifHeaderBytes) == 0;
}

int ExifOrientation(const std::uint8_t* segment, std::size_t size)
{
    const std::optional<ByteReader> opened = OpenExifStructure(segment, size);
    if (!opened)
        return 0;
    const ByteReader& structure = *opened;
    // Only the first directory is searched, and the first Orientation entry decides, even when it
    // is malformed.
    for (const std::size_t entry : ExifEntriesOf(structure, structure.U32(4))) {
        if (structure.U16(entry) != kExifTagOrientation)
            continue;
        const int value = IsSingleExifValue(structure, entry, kExifTypeShort) ? structure.U16(entry + 8) : 0;
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

std::optional<ExifResolution> ExifResolutionOf(const std::uint8_t* segment, std::size_t size)
{
    const std::optional<ByteReader> opened = OpenExifStructure(segment, size);
    if (!opened)
        return std::nullopt;
    const ByteReader& structure = *opened;
    std::optional<double> x, y;
    // Inches unless ResolutionUnit says otherwise, so a missing unit tag leaves the values as
    // pixels per inch.
    int unit = kExifUnitInch;
    for (const std::size_t entry : ExifEntriesOf(structure, structure.U32(4))) {
        const std::uint16_t tag = structure.U16(entry);
        if (tag == kExifTagResolutionUnit) {
            // A malformed unit becomes none, which rejects the whole result below.
            unit = IsSingleExifValue(structure, entry, kExifTypeShort) ? structure.U16(entry + 8) : kExifUnitNone;
        } else if (tag == kExifTagXResolution || tag == kExifTagYResolution) {
            const std::optional<std::size_t> at = ExifRationalAt(structure, entry);
            // A malformed resolution or a zero denominator fails the whole result rather than
            // being skipped; when a tag repeats, the last value read wins.
            if (!at || structure.U32(*at + 4) == 0)
                return std::nullopt;
            const double value = static_cast<double>(structure.U32(*at)) / structure.U32(*at + 4);
            (tag == kExifTagXResolution ? x : y) = value;
        }
    }
    if (!x || !y || (unit != kExifUnitInch && unit != kExifUnitCentimetre))
        return std::nullopt;
    // Pixels per centimetre times 2.54 gives pixels per inch: 118 per centimetre becomes 299.72
    // per inch.
    const double perInch = unit == kExifUnitCentimetre ? 2.54 : 1.0;
    return ExifResolution{*x * perInch, *y * perInch};
}

bool IsCarriedFirstTag(std::uint16_t tag)
{
    const auto isIn = [tag](const auto& tags) { return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags); };
    return isIn(kSharedTextTags) || isIn(kWindowsTags);
}

std::vector<ExifField> ExifFieldsOf(const std::uint8_t* segment, std::size_t size, ExifDirectoryId directory)
{
    std::vector<ExifField> fields;
    const std::optional<ByteReader> opened = OpenExifStructure(segment, size);
    if (!opened)
        return fields;
    const ByteReader& structure = *opened;
    // A directory that is not linked gives offset 0 and an empty result.
    const std::uint64_t at = DirectoryAt(structure, directory);
    if (at == 0)
        return fields;
    for (const std::size_t entry : ExifEntriesOf(structure, at)) {
        const std::uint16_t tag = structure.U16(entry);
        if (directory == ExifDirectoryId::kFirst && !IsCarriedFirstTag(tag))
            continue;
        // Entries FieldAt cannot read are dropped without failing the rest of the directory.
        if (std::optional<ExifField> field = FieldAt(structure, entry))
            fields.push_back(std::move(*field));
    }
    return fields;
}

std::vector<std::uint8_t> ExifOf(const std::vector<ExifField>& first, const std::vector<ExifField>& exif,
                                 const std::vector<ExifField>& gps, const std::vector<ExifField>& interop)
{
    // Each link is given its directory's offset once that directory is placed; Interoperability's
    // is linked from EXIF's directory.
    std::vector<ExifField> firstFields = first;
    std::vector<ExifField> exifFields = exif;
    // The EXIF directory is made when either EXIF or Interoperability fields are given, since the
    // Interoperability link lives in it.
    const bool hasExif = !exif.empty() || !interop.empty();
    if (hasExif)
        firstFields.push_back({kExifDirectoryTag, kExifTypeLong, {}, {0}});
    if (!gps.empty())
        firstFields.push_back({kGpsDirectoryTag, kExifTypeLong, {}, {0}});
    if (!interop.empty())
        exifFields.push_back({kInteropDirectoryTag, kExifTypeLong, {}, {0}});
    StructureBuilder builder;
    const std::vector<std::size_t> firstEntries = builder.AddDirectory(firstFields);
    // Entries are answered in the fields' order, so the links appended after `first` start at
    // index first.size(): EXIF's first when present, then GPS's.
    std::size_t link = first.size();
    std::vector<std::size_t> exifEntries;
    if (hasExif) {
        // The next directory starts at the current end, so that size is the link's value; with one
        // first field and both EXIF and GPS, EXIF's link is index 1 and GPS's 2.
        builder.Put(firstEntries[link++] + 8, static_cast<std::uint32_t>(builder.Size()), 4);
        exifEntries = builder.AddDirectory(exifFields);
    }
    if (!gps.empty()) {
        // Without an EXIF directory `link` was never advanced, so GPS's placeholder sits at index
        // first.size().
        builder.Put(firstEntries[link] + 8, static_cast<std::uint32_t>(builder.Size()), 4);
        builder.AddDirectory(gps);
    }
    if (!interop.empty()) {
        // Interoperability's placeholder was appended last to the EXIF fields, so it is the last
        // entry answered.
        builder.Put(exifEntries.back() + 8, static_cast<std::uint32_t>(builder.Size()), 4);
        builder.AddDirectory(interop);
    }
    std::vector<std::uint8_t> segment = builder.Bytes();
    // The header goes in front only now; every offset written counts from the TIFF header's start,
    // so none needs to move.
    segment.insert(segment.begin(), kExifHeader, kExifHeader + kExifHeaderBytes);
    return segment;
}

} // namespace imaging
