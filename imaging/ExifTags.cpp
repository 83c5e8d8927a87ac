// EXIF's TIFF structure: a header giving the byte order and the first directory's offset,
// then directories of 12-byte entries (tag, type, count, then the value itself when it
// fits in 4 bytes, else its offset). Offsets count from the header's first byte.
//   header: 0 byte order "II" or "MM" (2), 2 the number 42 (2), 4 first directory (4)
//   directory: entry count (2), entries (12 each), next directory (4, not followed)
#include "imaging/ExifTags.h"

#include "imaging/FileStructure.h"

#include <algorithm>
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
constexpr std::uint16_t kTagExifDirectory = 0x8769;
constexpr std::uint16_t kTagPixelXDimension = 0xA002;
constexpr std::uint16_t kTagPixelYDimension = 0xA003;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;  // two LONGs kept apart: numerator, denominator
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

std::vector<std::uint8_t> ExifOfTexts(const std::vector<ExifText>& texts)
{
    std::vector<std::uint8_t> segment(kExifHeader, kExifHeader + kExifHeaderBytes);
    std::vector<std::uint8_t> structure = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put = [&structure](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            structure[at + i] = static_cast<std::uint8_t>(value >> 8 * i);
    };
    const std::size_t directoryBytes = 2 + kEntryBytes * texts.size() + 4;
    structure.resize(8 + directoryBytes);
    put(8, static_cast<std::uint32_t>(texts.size()), 2);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t entry = 8 + 2 + kEntryBytes * i;
        const std::string& text = texts[i].text;
        const std::uint32_t count = static_cast<std::uint32_t>(text.size() + 1);
        put(entry, texts[i].tag, 2);
        put(entry + 2, kTypeAscii, 2);
        put(entry + 4, count, 4);
        if (count <= 4) {
            std::copy(text.begin(), text.end(), structure.begin() + static_cast<std::ptrdiff_t>(entry + 8));
            continue;
        }
        put(entry + 8, static_cast<std::uint32_t>(structure.size()), 4);
        structure.insert(structure.end(), text.begin(), text.end());
        // The terminator, then a pad byte to keep the next value on an even offset.
        structure.resize(structure.size() + (count % 2 != 0 ? 2 : 1));
    }
    segment.insert(segment.end(), structure.begin(), structure.end());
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
        case kTagExifDirectory:
            if (IsSingleValue(structure, entry, kTypeLong))
                exifDirectory = structure.U32(entry + 8);
            break;
        default: break;
        }
    }
    if (exifDirectory == 0)
        return;
    // An Orientation in the EXIF directory is out of place, but readers find it there too.
    for (const std::size_t entry : EntriesOf(structure, exifDirectory)) {
        if (structure.U16(entry) == kTagPixelXDimension)
            writer.PutDimension(structure, entry, width);
        else if (structure.U16(entry) == kTagPixelYDimension)
            writer.PutDimension(structure, entry, height);
        else if (structure.U16(entry) == kTagOrientation)
            writer.PutSingle(entry, kTypeShort, 1);
    }
}

} // namespace imaging
