// The fields of EXIF a save sets right or drops, directory by directory, one row each; then
// for JPEG the tags its readers require of EXIF (exiftool's -validate names them "required"),
// each right for the coding written.
//   first directory  Orientation 1; ImageWidth, ImageLength, XResolution, YResolution and
//                    ResolutionUnit those written; ImageDescription dropped where it is
//                    another program's record of the old file's layout (ImageJ's stack,
//                    tifffile's shape, OME-XML), which counts pages and sizes no longer
//                    there; the old coding's tags dropped, but for JPEG YCbCrPositioning,
//                    centred as libjpeg samples the chroma
//   EXIF directory   PixelXDimension and PixelYDimension those written; Orientation 1;
//                    SubjectArea and SubjectLocation, pixels of the stored picture, moved
//                    to the saved pixels by the save's account (PictureChange.h), a
//                    subject's circle dropped where the picture is not scaled alike; the
//                    focal plane's resolution, pixels per unit along the picture's sides,
//                    turned and scaled alike; ComponentsConfiguration the coding's for
//                    JPEG, else dropped, as is CompressedBitsPerPixel
//   Interoperability RelatedImageWidth and RelatedImageLength those written
//   thumbnail        kept where it still shows the picture, else made anew
//                    (ExifThumbnail.h)
// JPEG requires XResolution, YResolution, ResolutionUnit and YCbCrPositioning in the first
// directory, and ComponentsConfiguration, PixelXDimension and PixelYDimension in EXIF's
// where there is one.
#include "imaging/ExifSetRight.h"

#include "imaging/ExifStructure.h"
#include "imaging/ExifTags.h"
#include "imaging/ExifThumbnail.h"
#include "imaging/ImagingApi.h"
#include "imaging/JpegMarkers.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace imaging {
namespace {

constexpr std::uint16_t kTagImageWidth = 0x0100, kTagImageLength = 0x0101, kTagImageDescription = 0x010E;
constexpr std::uint16_t kTagChromaPositioning = 0x0213;
constexpr std::uint16_t kTagComponents = 0x9101;
constexpr std::uint16_t kTagPixelXDimension = 0xA002, kTagPixelYDimension = 0xA003;
constexpr std::uint16_t kTagRelatedWidth = 0x1001, kTagRelatedLength = 0x1002;
constexpr std::uint16_t kTagFocalPlaneX = 0xA20E, kTagFocalPlaneY = 0xA20F;
constexpr std::uint32_t kChromaCentred = 1;

enum class Change {
    kUpright,
    kWidth,
    kHeight,
    kXResolution,
    kYResolution,
    kInches,
    kDroppedIfLayoutRecord,
    kOldCoding,              // dropped
    kChromaPositioning,      // JPEG's centred, else dropped
    kComponents,             // JPEG's components, else dropped
    kSubjectArea,            // a point, circle or box of stored pixels, moved
    kSubjectLocation,        // a point of stored pixels, moved
    kFocalPlaneX,            // pixels per unit along the width, turned and scaled
    kFocalPlaneY,
};

struct TagRule {
    ExifDirectoryId directory;
    std::uint16_t tag;
    Change change;
};

constexpr TagRule kTagRules[] = {
    {ExifDirectoryId::kFirst, kExifTagOrientation, Change::kUpright},
    {ExifDirectoryId::kFirst, kTagImageWidth, Change::kWidth},
    {ExifDirectoryId::kFirst, kTagImageLength, Change::kHeight},
    {ExifDirectoryId::kFirst, kExifTagXResolution, Change::kXResolution},
    {ExifDirectoryId::kFirst, kExifTagYResolution, Change::kYResolution},
    {ExifDirectoryId::kFirst, kExifTagResolutionUnit, Change::kInches},
    {ExifDirectoryId::kFirst, kTagImageDescription, Change::kDroppedIfLayoutRecord},
    // BitsPerSample, Compression, PhotometricInterpretation, strips, SamplesPerPixel,
    // PlanarConfiguration, the JPEG stream's offset and length, YCbCr's coefficients and
    // subsampling, ReferenceBlackWhite.
    {ExifDirectoryId::kFirst, 258, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 259, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 262, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 273, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 277, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 278, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 279, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 284, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 513, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 514, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 529, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 530, Change::kOldCoding},
    {ExifDirectoryId::kFirst, 532, Change::kOldCoding},
    {ExifDirectoryId::kFirst, kTagChromaPositioning, Change::kChromaPositioning},
    {ExifDirectoryId::kExif, kTagPixelXDimension, Change::kWidth},
    {ExifDirectoryId::kExif, kTagPixelYDimension, Change::kHeight},
    // Out of place, but readers find it there too.
    {ExifDirectoryId::kExif, kExifTagOrientation, Change::kUpright},
    {ExifDirectoryId::kExif, 0x9214, Change::kSubjectArea},
    {ExifDirectoryId::kExif, 0xA214, Change::kSubjectLocation},
    {ExifDirectoryId::kExif, kTagFocalPlaneX, Change::kFocalPlaneX},
    {ExifDirectoryId::kExif, kTagFocalPlaneY, Change::kFocalPlaneY},
    {ExifDirectoryId::kExif, kTagComponents, Change::kComponents},
    {ExifDirectoryId::kExif, 0x9102, Change::kOldCoding},            // CompressedBitsPerPixel
    {ExifDirectoryId::kInterop, kTagRelatedWidth, Change::kWidth},
    {ExifDirectoryId::kInterop, kTagRelatedLength, Change::kHeight},
};

const TagRule* RuleOf(ExifDirectoryId directory, std::uint16_t tag)
{
    for (const TagRule& rule : kTagRules) {
        if (rule.directory == directory && rule.tag == tag)
            return &rule;
    }
    return nullptr;
}

// Another program's record of the file's layout: ImageJ's description of its stack,
// tifffile's of the array's shape, an OME-XML document of the planes.
bool IsLayoutRecord(const std::string& text)
{
    const auto startsWith = [&](const char* start) { return text.compare(0, std::strlen(start), start) == 0; };
    return startsWith("ImageJ=") || (startsWith("{") && text.find("\"shape\"") != std::string::npos)
           || ((startsWith("<?xml") || startsWith("<OME")) && text.find("openmicroscopy.org/Schemas/OME") != std::string::npos);
}

std::string AsciiOf(const ByteReader& structure, std::size_t entry)
{
    const std::optional<ExifValues> values = ExifValuesOf(structure, entry);
    if (!values || structure.U16(entry + 2) != kExifTypeAscii)
        return {};
    const char* text = reinterpret_cast<const char*>(structure.At(static_cast<std::size_t>(values->at)));
    return std::string(text, std::find(text, text + values->bytes, '\0'));
}

// The components JPEG's coding writes: Y, Cb, Cr; or Y alone.
std::uint32_t ComponentsOf(const WrittenPicture& picture, bool isBigEndian)
{
    const std::uint32_t bytes = picture.isGrey ? 0x01000000 : 0x01020300;  // in the order written
    return isBigEndian ? bytes : (bytes >> 24 | (bytes >> 8 & 0xFF00) | (bytes << 8 & 0xFF0000) | bytes << 24);
}

// Reads and patches the entries of one segment for the picture written.
struct FieldSetter {
    const ByteReader& structure;
    ExifEntryWriter& writer;
    const WrittenPicture& picture;
    // The focal plane's resolution along the stored picture's width and height, each where
    // one RATIONAL gives it: a transposing turn swaps them.
    std::optional<double> focalPlaneX, focalPlaneY;
};

// The one RATIONAL of the entry; none for any other type or count.
std::optional<double> RationalValueOf(const ByteReader& structure, std::size_t entry)
{
    const std::optional<std::size_t> at = ExifRationalAt(structure, entry);
    if (!at || structure.U32(*at + 4) == 0)
        return std::nullopt;
    return static_cast<double>(structure.U32(*at)) / structure.U32(*at + 4);
}

// The SHORTs of a subject's point, circle or box, moved by the account
// (PictureChange::Subject). False where the account cannot carry them, or they are of
// another type or count (SubjectLocation holds a point alone), or grow past a SHORT.
bool IsSubjectMoved(FieldSetter& setter, std::size_t entry, bool isAreaAllowed)
{
    const ByteReader& structure = setter.structure;
    const std::optional<ExifValues> values = ExifValuesOf(structure, entry);
    const std::uint32_t count = structure.U32(entry + 4);
    if (!values || structure.U16(entry + 2) != kExifTypeShort || count > (isAreaAllowed ? 4u : 2u))
        return false;
    const auto at = [&](std::uint32_t i) { return static_cast<std::size_t>(values->at) + 2 * i; };
    std::vector<long long> stored;
    for (std::uint32_t i = 0; i < count; ++i)
        stored.push_back(structure.U16(at(i)));
    const std::optional<std::vector<long long>> moved = setter.picture.change.Subject(stored);
    if (!moved || std::any_of(moved->begin(), moved->end(), [](long long value) { return value > 65535; }))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        setter.writer.Put(at(i), static_cast<std::uint32_t>((*moved)[i]), 2);
    return true;
}

// The focal plane's resolution along the saved picture's width (or height): the stored
// picture's along the side the turn brings there, scaled as that side. False where that one
// is not given.
bool IsFocalPlaneSet(FieldSetter& setter, std::size_t entry, bool isAlongWidth)
{
    const std::optional<double>& alongWidth = setter.focalPlaneX;
    const std::optional<double>& alongHeight = setter.focalPlaneY;
    const PictureChange& change = setter.picture.change;
    const std::optional<double>& source = (isAlongWidth != change.IsTransposing()) ? alongWidth : alongHeight;
    if (!source || !ExifRationalAt(setter.structure, entry))
        return false;
    const PicturePoint density = change.Size(alongWidth.value_or(0), alongHeight.value_or(0));
    setter.writer.PutRational(setter.structure, entry, isAlongWidth ? density.x : density.y);
    return true;
}

// Whether the entry is dropped; else it is patched where its change asks it.
bool IsDroppedAfterPatching(FieldSetter& setter, std::size_t entry, const TagRule& rule)
{
    const ByteReader& structure = setter.structure;
    ExifEntryWriter& writer = setter.writer;
    const WrittenPicture& picture = setter.picture;
    const bool isJpeg = picture.format == kFormatJpeg;
    switch (rule.change) {
    case Change::kUpright: writer.PutSingle(entry, kExifTypeShort, 1); return false;
    case Change::kWidth: writer.PutDimension(structure, entry, picture.Width()); return false;
    case Change::kHeight: writer.PutDimension(structure, entry, picture.Height()); return false;
    case Change::kXResolution: writer.PutRational(structure, entry, picture.xPpi); return false;
    case Change::kYResolution: writer.PutRational(structure, entry, picture.yPpi); return false;
    case Change::kInches:
        if (IsSingleExifValue(structure, entry, kExifTypeShort))
            writer.PutSingle(entry, kExifTypeShort, kExifUnitInch);
        return false;
    case Change::kDroppedIfLayoutRecord: return IsLayoutRecord(AsciiOf(structure, entry));
    case Change::kOldCoding: return true;
    case Change::kChromaPositioning:
        if (!isJpeg || !IsSingleExifValue(structure, entry, kExifTypeShort))
            return true;
        writer.PutSingle(entry, kExifTypeShort, kChromaCentred);
        return false;
    case Change::kComponents:
        if (!isJpeg || structure.U16(entry + 2) != kExifTypeUndefined || structure.U32(entry + 4) != 4)
            return true;
        writer.Put(entry + 8, ComponentsOf(picture, structure.IsBigEndian()), 4);
        return false;
    case Change::kSubjectArea:
    case Change::kSubjectLocation:
        return !picture.change.IsUnchanged() && !IsSubjectMoved(setter, entry, rule.change == Change::kSubjectArea);
    case Change::kFocalPlaneX:
    case Change::kFocalPlaneY:
        return !picture.change.IsUnchanged() && !IsFocalPlaneSet(setter, entry, rule.change == Change::kFocalPlaneX);
    }
    return false;
}

// Drops the entries of the directory at `at` that `isDropped` picks, moving the later
// entries and the link to the next directory down over them: every value stays where it
// lies, so every offset into the structure still holds.
void DropEntries(std::vector<std::uint8_t>& segment, const ByteReader& structure, std::uint64_t at,
                 const std::function<bool(std::size_t entry)>& isDropped)
{
    const std::vector<std::size_t> entries = ExifEntriesOf(structure, at);
    std::vector<std::uint8_t> kept;
    for (const std::size_t entry : entries) {
        if (!isDropped(entry))
            kept.insert(kept.end(), structure.At(entry), structure.At(entry) + kExifEntryBytes);
    }
    const std::size_t dropped = entries.size() - kept.size() / kExifEntryBytes;
    if (dropped == 0)
        return;
    const std::optional<std::size_t> link = ExifNextLinkOf(structure, at);
    const std::size_t end = entries.back() + kExifEntryBytes + (link ? 4 : 0);
    if (link)
        kept.insert(kept.end(), structure.At(*link), structure.At(*link) + 4);
    ExifEntryWriter(segment, structure.IsBigEndian())
        .Put(static_cast<std::size_t>(at), static_cast<std::uint32_t>(entries.size() - dropped), 2);
    std::uint8_t* first = segment.data() + kExifHeaderBytes + entries.front();
    std::copy(kept.begin(), kept.end(), first);
    std::fill(first + kept.size(), segment.data() + kExifHeaderBytes + end, std::uint8_t{0});
}

// An entry a directory must have: its tag, type, count and value bytes in the structure's
// byte order.
struct NewEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint8_t> value;
};

// The directory at `at` as it is written anew at `directoryAt`, after the structure: the
// entries added in tag order among its own as they are (their values stay where they lie),
// the link to the next directory, then the added values too long for their entries.
std::vector<std::uint8_t> DirectoryAnew(const ByteReader& structure, std::uint64_t at, std::size_t directoryAt,
                                        std::vector<NewEntry> added)
{
    const bool isBigEndian = structure.IsBigEndian();
    const std::vector<std::size_t> entries = ExifEntriesOf(structure, at);
    const std::optional<std::size_t> link = ExifNextLinkOf(structure, at);
    const std::size_t count = entries.size() + added.size();
    const std::size_t valuesAt = directoryAt + 2 + kExifEntryBytes * count + 4;
    struct Placed {
        std::uint16_t tag;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Placed> placed;
    std::vector<std::uint8_t> values;
    for (const std::size_t entry : entries)
        placed.push_back({structure.U16(entry), {structure.At(entry), structure.At(entry) + kExifEntryBytes}});
    for (NewEntry& entry : added) {
        std::vector<std::uint8_t> bytes = ExifNumberBytes(entry.tag, 2, isBigEndian);
        for (const std::vector<std::uint8_t>& part : {ExifNumberBytes(entry.type, 2, isBigEndian), ExifNumberBytes(entry.count, 4, isBigEndian)})
            bytes.insert(bytes.end(), part.begin(), part.end());
        if (entry.value.size() <= 4) {
            entry.value.resize(4, 0);
            bytes.insert(bytes.end(), entry.value.begin(), entry.value.end());
        } else {
            const std::vector<std::uint8_t> offset = ExifNumberBytes(valuesAt + values.size(), 4, isBigEndian);
            bytes.insert(bytes.end(), offset.begin(), offset.end());
            values.insert(values.end(), entry.value.begin(), entry.value.end());
            values.resize(values.size() + values.size() % 2);
        }
        placed.push_back({entry.tag, std::move(bytes)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.tag < b.tag; });
    std::vector<std::uint8_t> directory = ExifNumberBytes(count, 2, isBigEndian);
    for (const Placed& entry : placed)
        directory.insert(directory.end(), entry.bytes.begin(), entry.bytes.end());
    if (link)
        directory.insert(directory.end(), structure.At(*link), structure.At(*link) + 4);
    else
        directory.resize(directory.size() + 4, 0);
    directory.insert(directory.end(), values.begin(), values.end());
    return directory;
}

// What a directory lacks of what JPEG's readers require: the entries to add, and where the
// link to it lies (the header's word or a linking entry's value).
struct Addition {
    std::uint64_t at;
    std::size_t linkAt;
    std::vector<NewEntry> entries;
};

// Writes the directory anew after the structure with the entries added, and points its link
// at it. Nothing is written where the segment would outgrow a JPEG segment. The directory is
// made while the segment is as it was: growing it may move its bytes, so no reader over them
// lives on past here.
void AddEntries(std::vector<std::uint8_t>& segment, const Addition& addition)
{
    if (addition.entries.empty())
        return;
    std::size_t directoryAt = segment.size() - kExifHeaderBytes;
    directoryAt += directoryAt % 2;
    std::vector<std::uint8_t> directory;
    bool isBigEndian = false;
    if (const std::optional<ByteReader> structure = OpenExifStructure(segment.data(), segment.size())) {
        isBigEndian = structure->IsBigEndian();
        directory = DirectoryAnew(*structure, addition.at, directoryAt, addition.entries);
    }
    if (directory.empty() || kExifHeaderBytes + directoryAt + directory.size() > kJpegMaxSegmentBytes)
        return;
    segment.resize(kExifHeaderBytes + directoryAt, 0);
    segment.insert(segment.end(), directory.begin(), directory.end());
    ExifEntryWriter(segment, isBigEndian).Put(addition.linkAt, static_cast<std::uint32_t>(directoryAt), 4);
}

bool Has(const ByteReader& structure, std::uint64_t at, std::uint16_t tag)
{
    const std::vector<std::size_t> entries = ExifEntriesOf(structure, at);
    return std::any_of(entries.begin(), entries.end(), [&](std::size_t entry) { return structure.U16(entry) == tag; });
}

std::vector<NewEntry> Lacking(const ByteReader& structure, std::uint64_t at, std::initializer_list<NewEntry> required)
{
    std::vector<NewEntry> lacking;
    for (const NewEntry& entry : required) {
        if (!Has(structure, at, entry.tag))
            lacking.push_back(entry);
    }
    return lacking;
}

std::vector<std::uint8_t> RationalBytes(int value, bool isBigEndian)
{
    std::vector<std::uint8_t> bytes = ExifNumberBytes(static_cast<std::uint32_t>(value), 4, isBigEndian);
    const std::vector<std::uint8_t> one = ExifNumberBytes(1, 4, isBigEndian);
    bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

// A directory is added to only where the first can be read whole: a link that leads nowhere
// is left as it lies.
bool IsFirstReadable(const ByteReader& structure) { return ExifNextLinkOf(structure, structure.U32(4)).has_value(); }

// What EXIF's directory lacks, linked from the first directory's entry.
std::optional<Addition> ExifAddition(const ByteReader& structure, const WrittenPicture& picture)
{
    const std::uint64_t first = structure.U32(4);
    const std::uint64_t exif = ExifLinkedDirectory(structure, first, kExifDirectoryTag);
    if (!IsFirstReadable(structure) || exif == 0 || !ExifNextLinkOf(structure, exif))
        return std::nullopt;
    const bool isBigEndian = structure.IsBigEndian();
    std::optional<std::size_t> linkAt;
    for (const std::size_t entry : ExifEntriesOf(structure, first)) {
        if (structure.U16(entry) == kExifDirectoryTag && IsSingleExifValue(structure, entry, kExifTypeLong))
            linkAt = entry + 8;
    }
    if (!linkAt)
        return std::nullopt;
    return Addition{exif, *linkAt,
                    Lacking(structure, exif,
                            {{kTagComponents, kExifTypeUndefined, 4, ExifNumberBytes(ComponentsOf(picture, isBigEndian), 4, isBigEndian)},
                             {kTagPixelXDimension, kExifTypeLong, 1, ExifNumberBytes(static_cast<std::uint32_t>(picture.Width()), 4, isBigEndian)},
                             {kTagPixelYDimension, kExifTypeLong, 1, ExifNumberBytes(static_cast<std::uint32_t>(picture.Height()), 4, isBigEndian)}})};
}

// What the first directory lacks, linked from the header.
std::optional<Addition> FirstAddition(const ByteReader& structure, const WrittenPicture& picture)
{
    if (!IsFirstReadable(structure))
        return std::nullopt;
    const bool isBigEndian = structure.IsBigEndian();
    return Addition{structure.U32(4), 4,
                    Lacking(structure, structure.U32(4),
                            {{kExifTagXResolution, kExifTypeRational, 1, RationalBytes(picture.xPpi, isBigEndian)},
                             {kExifTagYResolution, kExifTypeRational, 1, RationalBytes(picture.yPpi, isBigEndian)},
                             {kExifTagResolutionUnit, kExifTypeShort, 1, ExifNumberBytes(kExifUnitInch, 2, isBigEndian)},
                             {kTagChromaPositioning, kExifTypeShort, 1, ExifNumberBytes(kChromaCentred, 2, isBigEndian)}})};
}

// What JPEG's readers require of EXIF, where it is missing: EXIF's directory first, since
// the first directory, written anew after it, carries the link to where it now lies. Each
// step reads the segment as the step before left it.
void AddWhatJpegRequires(std::vector<std::uint8_t>& segment, const WrittenPicture& picture)
{
    for (const auto additionOf : {ExifAddition, FirstAddition}) {
        std::optional<Addition> addition;
        if (const std::optional<ByteReader> structure = OpenExifStructure(segment.data(), segment.size()))
            addition = additionOf(*structure, picture);
        if (addition)
            AddEntries(segment, *addition);
    }
}

// The one RATIONAL of the directory's entry with the tag; none where it is not there so.
std::optional<double> RationalOfTag(const ByteReader& structure, std::uint64_t at, std::uint16_t tag)
{
    if (at == 0)
        return std::nullopt;
    for (const std::size_t entry : ExifEntriesOf(structure, at)) {
        if (structure.U16(entry) == tag)
            return RationalValueOf(structure, entry);
    }
    return std::nullopt;
}

// Sets right or drops, where they lie, the fields the table names; the segment keeps its size.
void SetFieldsRight(std::vector<std::uint8_t>& segment, const WrittenPicture& picture)
{
    const std::optional<ByteReader> opened = OpenExifStructure(segment.data(), segment.size());
    if (!opened)
        return;
    const ByteReader& structure = *opened;
    ExifEntryWriter writer(segment, structure.IsBigEndian());
    const std::uint32_t first = structure.U32(4);
    const std::uint64_t exif = ExifLinkedDirectory(structure, first, kExifDirectoryTag);
    const std::uint64_t interop = exif != 0 ? ExifLinkedDirectory(structure, exif, kInteropDirectoryTag) : 0;
    // Both sides' values are read before either is set: a transposing turn swaps them.
    FieldSetter setter{structure, writer, picture, RationalOfTag(structure, exif, kTagFocalPlaneX),
                       RationalOfTag(structure, exif, kTagFocalPlaneY)};
    const std::pair<ExifDirectoryId, std::uint64_t> directories[] = {
        {ExifDirectoryId::kInterop, interop}, {ExifDirectoryId::kExif, exif}, {ExifDirectoryId::kFirst, first}};
    for (const auto& [directory, at] : directories) {
        if (at == 0)
            continue;
        DropEntries(segment, structure, at, [&, directory = directory](std::size_t entry) {
            const TagRule* rule = RuleOf(directory, structure.U16(entry));
            return rule != nullptr && IsDroppedAfterPatching(setter, entry, *rule);
        });
    }
}

} // namespace

void SetExifRight(std::vector<std::uint8_t>& segment, const WrittenPicture& picture)
{
    SetFieldsRight(segment, picture);
    // The old thumbnail's bytes go first, where they may end the segment; the tags JPEG
    // requires come before a new thumbnail, which takes what room is left.
    const bool isThumbnailMade = TakeOutStaleThumbnail(segment, picture);
    if (picture.format == kFormatJpeg)
        AddWhatJpegRequires(segment, picture);
    if (isThumbnailMade && picture.format == kFormatJpeg)
        AddThumbnail(segment, picture);
}

} // namespace imaging
