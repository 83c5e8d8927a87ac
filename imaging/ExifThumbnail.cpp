// Taking out EXIF's stale thumbnail and linking one made anew.
#include "imaging/ExifThumbnail.h"

#include "imaging/ExifStructure.h"
#include "imaging/ExifTags.h"
#include "imaging/JpegMarkers.h"
#include "imaging/SavedThumbnail.h"

#include <algorithm>
#include <optional>

namespace imaging {
namespace {

// TIFF's StripOffsets and StripByteCounts, JPEGInterchangeFormat and its length, and Compression,
// whose value 6 means JPEG.
constexpr std::uint16_t kTagStripOffsets = 273, kTagStripByteCounts = 279;
constexpr std::uint16_t kTagJpegOffset = 513, kTagJpegLength = 514;
constexpr std::uint16_t kTagCompression = 259;
constexpr std::uint32_t kCompressionJpeg = 6;

// A half-open range [at, end) of offsets counted from the TIFF header's start.
struct ByteRange {
    std::uint64_t at;
    std::uint64_t end;
};

// The numbers (SHORTs or LONGs) an entry holds; none of another type.
std::vector<std::uint64_t> NumbersOf(const ByteReader& structure, std::size_t entry)
{
    std::vector<std::uint64_t> numbers;
    const std::uint16_t type = structure.U16(entry + 2);
    const std::optional<ExifValues> values = ExifValuesOf(structure, entry);
    // Only SHORT and LONG are read; any other type, or values ExifValuesOf cannot place, gives an
    // empty list.
    if (!values || (type != kExifTypeShort && type != kExifTypeLong))
        return numbers;
    const std::uint64_t size = kExifTypeBytes[type];
    for (std::uint64_t at = values->at; at < values->at + values->bytes; at += size)
        numbers.push_back(type == kExifTypeShort ? structure.U16(static_cast<std::size_t>(at))
                                                 : structure.U32(static_cast<std::size_t>(at)));
    return numbers;
}

std::optional<std::uint64_t> NumberOfTag(const ByteReader& structure, const std::vector<std::size_t>& entries,
                                         std::uint16_t tag)
{
    for (const std::size_t entry : entries) {
        const std::vector<std::uint64_t> numbers = NumbersOf(structure, entry);
        // The first entry of the tag holding exactly one number wins; one holding several is
        // passed over.
        if (structure.U16(entry) == tag && numbers.size() == 1)
            return numbers.front();
    }
    return std::nullopt;
}

// Where the thumbnail's picture lies: its JPEG stream, or its strips; each range within the
// structure.
std::vector<ByteRange> ThumbnailBytes(const ByteReader& structure, const std::vector<std::size_t>& entries)
{
    std::vector<ByteRange> ranges;
    const auto add = [&](std::uint64_t at, std::uint64_t length) {
        // Ranges outside the structure or of length 0 are dropped, so the zeroing that uses them
        // stays within the segment.
        if (structure.Has(at, length) && length != 0)
            ranges.push_back({at, at + length});
    };
    const std::optional<std::uint64_t> jpegAt = NumberOfTag(structure, entries, kTagJpegOffset);
    const std::optional<std::uint64_t> jpegLength = NumberOfTag(structure, entries, kTagJpegLength);
    // The JPEG stream counts only when both its offset and its length are given.
    if (jpegAt && jpegLength)
        add(*jpegAt, *jpegLength);
    std::vector<std::uint64_t> strips, counts;
    for (const std::size_t entry : entries) {
        if (structure.U16(entry) == kTagStripOffsets)
            strips = NumbersOf(structure, entry);
        else if (structure.U16(entry) == kTagStripByteCounts)
            counts = NumbersOf(structure, entry);
    }
    // Offsets and counts are paired by index, up to the shorter list.
    for (std::size_t i = 0; i < std::min(strips.size(), counts.size()); ++i)
        add(strips[i], counts[i]);
    return ranges;
}

// The bytes every other directory the save reads takes, and every value apart of theirs.
std::vector<ByteRange> OtherFieldBytes(const ByteReader& structure)
{
    std::vector<ByteRange> ranges;
    const std::uint64_t first = structure.U32(4);
    const std::uint64_t exif = ExifLinkedDirectory(structure, first, kExifDirectoryTag);
    // Zero stands for a directory that is not linked; Interoperability is looked up only through
    // an EXIF directory.
    const std::uint64_t directories[] = {first, exif, ExifLinkedDirectory(structure, first, kGpsDirectoryTag),
                                         exif != 0 ? ExifLinkedDirectory(structure, exif, kInteropDirectoryTag) : 0};
    for (const std::uint64_t at : directories) {
        const std::vector<std::size_t> entries = ExifEntriesOf(structure, at);
        if (at == 0 || entries.empty())
            continue;
        // A directory's bytes run from its count through its last entry and the four-byte next
        // link after it.
        ranges.push_back({at, entries.back() + kExifEntryBytes + 4});
        for (const std::size_t entry : entries) {
            const std::optional<ExifValues> values = ExifValuesOf(structure, entry);
            // Values held inside their entry already lie in the directory's range; only values
            // stored apart add a range.
            if (values && values->at != entry + 8)
                ranges.push_back({values->at, values->at + values->bytes});
        }
    }
    return ranges;
}

// The parts of the range no other field's bytes lie in.
std::vector<ByteRange> PartsApart(const ByteRange& range, std::vector<ByteRange> others)
{
    // Sorted by start so one pass can walk the range from left to right.
    std::sort(others.begin(), others.end(), [](const ByteRange& a, const ByteRange& b) { return a.at < b.at; });
    std::vector<ByteRange> parts;
    std::uint64_t at = range.at;
    for (const ByteRange& other : others) {
        if (other.end <= at || other.at >= range.end)
            continue;
        if (other.at > at)
            parts.push_back({at, other.at});
        // Taking the larger end handles overlapping others: for [100,200) with others [120,130)
        // and [125,150), the parts are [100,120) and [150,200).
        at = std::max(at, other.end);
    }
    if (at < range.end)
        parts.push_back({at, range.end});
    return parts;
}

// The thumbnail's own orientation, where it gives one other than as stored: a thumbnail
// shown turned does not show an upright picture as it stands.
bool IsTurnedOfItsOwn(const ByteReader& structure, const std::vector<std::size_t>& entries)
{
    // Any Orientation entry other than a single SHORT of 1 counts, malformed ones included.
    return std::any_of(entries.begin(), entries.end(), [&](std::size_t entry) {
        return structure.U16(entry) == kExifTagOrientation
               && !(IsSingleExifValue(structure, entry, kExifTypeShort) && structure.U16(entry + 8) == 1);
    });
}

std::vector<std::uint8_t> Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t value, bool isBigEndian)
{
    std::vector<std::uint8_t> entry = ExifNumberBytes(tag, 2, isBigEndian);
    for (const std::vector<std::uint8_t>& part : {ExifNumberBytes(type, 2, isBigEndian), ExifNumberBytes(1, 4, isBigEndian),
                                                  ExifNumberBytes(value, type == kExifTypeShort ? 2 : 4, isBigEndian)})
        entry.insert(entry.end(), part.begin(), part.end());
    // Tag, type, a count of 1 and the value, zero-padded to an entry's size; a SHORT value takes
    // the first two of the four value bytes.
    entry.resize(kExifEntryBytes, 0);
    return entry;
}

} // namespace

bool TakeOutStaleThumbnail(std::vector<std::uint8_t>& segment, const WrittenPicture& picture)
{
    const std::optional<ByteReader> opened = OpenExifStructure(segment.data(), segment.size());
    if (!opened)
        return false;
    const ByteReader& structure = *opened;
    // The first directory's next link leads to the thumbnail's directory; no link, or a link of 0,
    // leaves nothing to take out.
    const std::optional<std::size_t> link = ExifNextLinkOf(structure, structure.U32(4));
    if (!link || structure.U32(*link) == 0)
        return false;
    const std::vector<std::size_t> entries = ExifEntriesOf(structure, structure.U32(*link));
    // A uniform scale leaves the old thumbnail showing the same picture, unless it gives an
    // orientation of its own.
    if (picture.change.IsUniformScale() && !IsTurnedOfItsOwn(structure, entries))
        return false;
    const std::vector<ByteRange> others = OtherFieldBytes(structure);
    const std::vector<ByteRange> thumbnail = ThumbnailBytes(structure, entries);
    std::optional<std::uint64_t> cutAt;
    for (const ByteRange& range : thumbnail) {
        for (const ByteRange& part : PartsApart(range, others)) {
            // Structure offsets count from after the header, hence the shift into the segment;
            // only parts outside every other directory and value are zeroed.
            std::fill(segment.begin() + static_cast<std::ptrdiff_t>(kExifHeaderBytes + part.at),
                      segment.begin() + static_cast<std::ptrdiff_t>(kExifHeaderBytes + part.end), std::uint8_t{0});
            // A zeroed part reaching the segment's end is cut off below rather than left as zeros.
            if (kExifHeaderBytes + part.end == segment.size())
                cutAt = part.at;
        }
    }
    // The link is cleared even when no bytes were found, so the old thumbnail directory is no
    // longer reached.
    ExifEntryWriter(segment, structure.IsBigEndian()).Put(*link, 0, 4);
    if (cutAt)
        segment.resize(static_cast<std::size_t>(kExifHeaderBytes + *cutAt));
    // A link to a directory that gives no thumbnail's bytes (a loop back to the first, say)
    // had none to make anew.
    return !thumbnail.empty();
}

void AddThumbnail(std::vector<std::uint8_t>& segment, const WrittenPicture& picture)
{
    // No thumbnail is made when the picture has no maker or its maker gives none.
    const ThumbnailJpeg* thumbnail = picture.thumbnail != nullptr ? picture.thumbnail->Get() : nullptr;
    std::optional<std::size_t> link;
    bool isBigEndian = false;
    if (const std::optional<ByteReader> structure = OpenExifStructure(segment.data(), segment.size())) {
        link = ExifNextLinkOf(*structure, structure->U32(4));
        isBigEndian = structure->IsBigEndian();
    }
    if (thumbnail == nullptr || !link)
        return;
    // The new directory goes after the structure's present end, rounded up to even: a structure of
    // 995 bytes puts it at 996.
    std::size_t directoryAt = segment.size() - kExifHeaderBytes;
    directoryAt += directoryAt % 2;
    constexpr std::size_t kEntries = 6;
    // The six entries and the zero next link come first, then the two RATIONALs of 8 bytes each,
    // then the JPEG at jpegAt.
    const std::size_t rationalsAt = directoryAt + 2 + kExifEntryBytes * kEntries + 4;
    const std::size_t jpegAt = rationalsAt + 16;
    // Nothing is linked when the segment with the thumbnail would exceed what a JPEG segment can
    // hold.
    if (kExifHeaderBytes + jpegAt + thumbnail->bytes.size() > kJpegMaxSegmentBytes)
        return;
    std::vector<std::uint8_t> directory = ExifNumberBytes(kEntries, 2, isBigEndian);
    for (const std::vector<std::uint8_t>& entry :
         {Entry(kTagCompression, kExifTypeShort, kCompressionJpeg, isBigEndian),
          Entry(kExifTagXResolution, kExifTypeRational, static_cast<std::uint32_t>(rationalsAt), isBigEndian),
          Entry(kExifTagYResolution, kExifTypeRational, static_cast<std::uint32_t>(rationalsAt + 8), isBigEndian),
          Entry(kExifTagResolutionUnit, kExifTypeShort, kExifUnitInch, isBigEndian),
          Entry(kTagJpegOffset, kExifTypeLong, static_cast<std::uint32_t>(jpegAt), isBigEndian),
          Entry(kTagJpegLength, kExifTypeLong, static_cast<std::uint32_t>(thumbnail->bytes.size()), isBigEndian)})
        directory.insert(directory.end(), entry.begin(), entry.end());
    directory.resize(directory.size() + 4, 0);
    // XResolution's RATIONAL, then YResolution's, each kThumbnailPpi over 1, at the offsets their
    // entries give.
    for (int i = 0; i < 2; ++i) {
        for (const std::uint32_t term : {static_cast<std::uint32_t>(kThumbnailPpi), 1u}) {
            const std::vector<std::uint8_t> bytes = ExifNumberBytes(term, 4, isBigEndian);
            directory.insert(directory.end(), bytes.begin(), bytes.end());
        }
    }
    // Grows the segment by the padding byte, if any, so the directory lands exactly at
    // directoryAt.
    segment.resize(kExifHeaderBytes + directoryAt, 0);
    segment.insert(segment.end(), directory.begin(), directory.end());
    segment.insert(segment.end(), thumbnail->bytes.begin(), thumbnail->bytes.end());
    // The link is set last, once the directory and JPEG it leads to are in place.
    ExifEntryWriter(segment, isBigEndian).Put(*link, static_cast<std::uint32_t>(directoryAt), 4);
}

} // namespace imaging
