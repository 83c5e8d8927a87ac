// TIFF's tags for the blocks a save carries: the blocks a tag holds whole as the file's bytes
// (TiffTagBytes.h) when read and through TIFFSetField when written; the first directory's
// carried fields and EXIF's own, Interoperability and GPS directories field by field, each
// in the form libtiff's table of the field gives (its type, count and how it is passed).
#include "imaging/TiffMetadata.h"

#include "imaging/JpegMetadata.h"
#include "imaging/PhotoshopResources.h"
#include "imaging/TiffTagBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace imaging {
namespace {

using Segment = BitmapMetadata::JpegSegment;

// The fields libtiff's tables do not have that TIFF carries: Windows' in the first directory,
// the Interoperability directory's and EXIF's link to it. Each is passed with its count.
char kRating[] = "Rating", kRatingPercent[] = "RatingPercent", kTitle[] = "XPTitle", kComment[] = "XPComment",
     kAuthor[] = "XPAuthor", kKeywords[] = "XPKeywords", kSubject[] = "XPSubject";
const TIFFFieldInfo kWindowsFields[] = {
    {0x4746, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_SHORT, FIELD_CUSTOM, 1, 1, kRating},
    {0x4749, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_SHORT, FIELD_CUSTOM, 1, 1, kRatingPercent},
    {0x9C9B, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, kTitle},
    {0x9C9C, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, kComment},
    {0x9C9D, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, kAuthor},
    {0x9C9E, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, kKeywords},
    {0x9C9F, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, kSubject},
};
char kIndex[] = "InteroperabilityIndex", kVersion[] = "InteroperabilityVersion",
     kRelatedFormat[] = "RelatedImageFileFormat", kRelatedWidth[] = "RelatedImageWidth",
     kRelatedLength[] = "RelatedImageLength", kInteropLink[] = "InteroperabilityIFDOffset";
const TIFFFieldInfo kInteropFields[] = {
    {0x0001, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0, kIndex},
    {0x0002, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_UNDEFINED, FIELD_CUSTOM, 1, 1, kVersion},
    {0x1000, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0, kRelatedFormat},
    {0x1001, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_LONG, FIELD_CUSTOM, 1, 1, kRelatedWidth},
    {0x1002, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_LONG, FIELD_CUSTOM, 1, 1, kRelatedLength},
};
const TIFFFieldInfo kInteropLinkField[] = {
    {kInteropDirectoryTag, 1, 1, TIFF_IFD8, FIELD_CUSTOM, 1, 0, kInteropLink},
};

// Fields given to libtiff for the directory it is making.
struct FieldInfos {
    const TIFFFieldInfo* fields;
    std::uint32_t count;
};
template <std::uint32_t count>
constexpr FieldInfos InfosOf(const TIFFFieldInfo (&fields)[count])
{
    return {fields, count};
}

[[nodiscard]] bool Given(TIFF* tiff, FieldInfos infos)
{
    return infos.count == 0 || TIFFMergeFieldInfo(tiff, infos.fields, infos.count) == 0;
}

// A field libtiff knows whose value means the same wherever it lies: not the maker's note,
// whose offsets mostly count from where it lay in its old file, nor a link to a further
// directory. A field no table names (libtiff reads it as it finds it) is carried only where
// `isUnknownCarried`.
bool IsCarried(const TIFFField* field, bool isUnknownCarried)
{
    if (field == nullptr || (TIFFFieldIsAnonymous(field) && !isUnknownCarried) || TIFFFieldTag(field) == EXIFTAG_MAKERNOTE)
        return false;
    const TIFFDataType type = TIFFFieldDataType(field);
    return type >= TIFF_BYTE && type <= TIFF_DOUBLE && type != TIFF_IFD;
}

// One value as libtiff stores the field's values: `size` bytes of the field's type, a
// RATIONAL or FLOAT as a float or a double by its size.
double StoredValue(const std::uint8_t* at, TIFFDataType type, int size)
{
    const auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return static_cast<double>(value);
    };
    switch (type) {
    case TIFF_SBYTE: return load(std::int8_t{});
    case TIFF_SHORT: return load(std::uint16_t{});
    case TIFF_SSHORT: return load(std::int16_t{});
    case TIFF_LONG: return load(std::uint32_t{});
    case TIFF_SLONG: return load(std::int32_t{});
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
    case TIFF_FLOAT:
    case TIFF_DOUBLE: return size == 8 ? load(double{}) : load(float{});
    default: return load(std::uint8_t{});
    }
}

void PutStoredValue(std::uint8_t* at, double number, TIFFDataType type, int size)
{
    const auto store = [at](auto value) { std::memcpy(at, &value, sizeof value); };
    // A value of another type than libtiff's for the field is held to what its type holds.
    const auto whole = [number](double low, double high) {
        return static_cast<std::int64_t>(std::isfinite(number) ? std::clamp(std::round(number), low, high) : 0);
    };
    switch (type) {
    case TIFF_SBYTE: store(static_cast<std::int8_t>(whole(-128, 127))); break;
    case TIFF_SHORT: store(static_cast<std::uint16_t>(whole(0, 65535))); break;
    case TIFF_SSHORT: store(static_cast<std::int16_t>(whole(-32768, 32767))); break;
    case TIFF_LONG: store(static_cast<std::uint32_t>(whole(0, 4294967295.0))); break;
    case TIFF_SLONG: store(static_cast<std::int32_t>(whole(-2147483648.0, 2147483647))); break;
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
    case TIFF_FLOAT:
    case TIFF_DOUBLE: {
        // libtiff writes a RATIONAL below 0 as 0/0, no number at all, and says so on its
        // process-wide error handler, past this file's.
        const double low = type == TIFF_RATIONAL ? 0 : -std::numeric_limits<float>::max();
        const double real = std::isfinite(number) ? std::clamp(number, low, double{std::numeric_limits<float>::max()}) : 0;
        if (size == 8)
            store(real);
        else
            store(static_cast<float>(real));
        break;
    }
    default: store(static_cast<std::uint8_t>(whole(0, 255))); break;
    }
}

// The field of the directory libtiff has read, as EXIF's entry holds it.
std::optional<ExifField> FieldOf(TIFF* tiff, std::uint32_t tag, bool isUnknownCarried)
{
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (!IsCarried(field, isUnknownCarried))
        return std::nullopt;
    const TIFFDataType type = TIFFFieldDataType(field);
    const int size = TIFFFieldSetGetSize(field);
    ExifField read{static_cast<std::uint16_t>(tag), static_cast<std::uint16_t>(type), {}, {}};
    const void* data = nullptr;
    std::uint32_t count = 0;
    // A single value is handed back in its storage; this holds the largest.
    double single = 0;
    int isGot = 0;
    if (TIFFFieldPassCount(field)) {
        std::uint16_t shortCount = 0;
        isGot = TIFFFieldReadCount(field) == TIFF_VARIABLE2 ? TIFFGetField(tiff, tag, &count, &data)
                                                            : TIFFGetField(tiff, tag, &shortCount, &data);
        count = std::max<std::uint32_t>(count, shortCount);
    } else if (type == TIFF_ASCII) {
        const char* text = nullptr;
        isGot = TIFFGetField(tiff, tag, &text);
        data = text;
        count = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
    } else if (TIFFFieldReadCount(field) > 1) {
        isGot = TIFFGetField(tiff, tag, &data);
        count = static_cast<std::uint32_t>(TIFFFieldReadCount(field));
    } else if (TIFFFieldReadCount(field) == 1) {
        isGot = TIFFGetField(tiff, tag, &single);
        data = &single;
        count = 1;
    }
    if (isGot != 1 || data == nullptr || count == 0)
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (type == TIFF_ASCII) {
        read.text.assign(bytes, std::find(bytes, bytes + count, std::uint8_t{0}));
        return read;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        read.numbers.push_back(StoredValue(bytes + static_cast<std::size_t>(i) * size, type, size));
    return read;
}

// The fields of a directory libtiff has read: all are its custom values.
std::vector<ExifField> FieldsOfDirectory(TIFF* tiff, bool isUnknownCarried)
{
    std::vector<ExifField> fields;
    const int count = TIFFGetTagListCount(tiff);
    for (int i = 0; i < count; ++i) {
        if (std::optional<ExifField> field = FieldOf(tiff, TIFFGetTagListEntry(tiff, i), isUnknownCarried))
            fields.push_back(std::move(*field));
    }
    return fields;
}

// Where the directory the current one links by `tag` lies, whatever the link's type; 0 for none.
toff_t LinkOf(TIFF* tiff, ttag_t tag)
{
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (field == nullptr)
        return 0;
    std::uint32_t count = 0;
    void* data = nullptr;
    if (!TIFFFieldPassCount(field) || TIFFGetField(tiff, tag, &count, &data) != 1 || data == nullptr || count == 0)
        return 0;
    const int size = TIFFFieldSetGetSize(field);
    if (size == 8) {
        std::uint64_t at = 0;
        std::memcpy(&at, data, sizeof at);
        return at;
    }
    std::uint32_t at = 0;
    if (size == 4)
        std::memcpy(&at, data, sizeof at);
    return at;
}

// Sets a field of EXIF's entry in the directory being made, in the form libtiff's table
// gives for it; an entry libtiff does not know or whose type or count the table does not
// take is left out. False when libtiff refuses the value.
[[nodiscard]] bool SetField(TIFF* tiff, const ExifField& entry, int& setCount)
{
    const TIFFField* field = TIFFFindField(tiff, entry.tag, TIFF_ANY);
    if (!IsCarried(field, false) || (entry.type == TIFF_ASCII) != (TIFFFieldDataType(field) == TIFF_ASCII))
        return true;
    const TIFFDataType type = TIFFFieldDataType(field);
    const int writeCount = TIFFFieldWriteCount(field);
    const bool isPassCount = TIFFFieldPassCount(field) != 0;
    int isSet = -1;
    if (type == TIFF_ASCII) {
        const auto count = static_cast<std::uint32_t>(entry.text.size() + 1);
        isSet = isPassCount ? TIFFSetField(tiff, entry.tag, count, entry.text.c_str())
                            : TIFFSetField(tiff, entry.tag, entry.text.c_str());
    } else {
        const int size = TIFFFieldSetGetSize(field);
        const std::size_t count = entry.numbers.size();
        std::vector<std::uint8_t> stored(count * static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < count; ++i)
            PutStoredValue(stored.data() + i * static_cast<std::size_t>(size), entry.numbers[i], type, size);
        if (isPassCount && writeCount == TIFF_VARIABLE2)
            isSet = TIFFSetField(tiff, entry.tag, static_cast<std::uint32_t>(count), stored.data());
        else if (isPassCount && count <= 0xFFFF)
            isSet = TIFFSetField(tiff, entry.tag, static_cast<int>(count), stored.data());
        else if (!isPassCount && writeCount > 1 && count == static_cast<std::size_t>(writeCount))
            isSet = TIFFSetField(tiff, entry.tag, stored.data());
        else if (!isPassCount && writeCount == 1 && count == 1) {
            const double value = StoredValue(stored.data(), type, size);
            if (type == TIFF_LONG)
                isSet = TIFFSetField(tiff, entry.tag, static_cast<std::uint32_t>(value));
            else if (type == TIFF_SLONG)
                isSet = TIFFSetField(tiff, entry.tag, static_cast<std::int32_t>(value));
            else if (type == TIFF_RATIONAL || type == TIFF_SRATIONAL || type == TIFF_FLOAT || type == TIFF_DOUBLE)
                isSet = TIFFSetField(tiff, entry.tag, value);
            else
                isSet = TIFFSetField(tiff, entry.tag, static_cast<int>(value));
        }
    }
    if (isSet == 1)
        ++setCount;
    return isSet != 0;
}

// Writes a directory of the fields made by `create` (TIFFCreateEXIFDirectory or
// TIFFCreateGPSDirectory), given the fields libtiff's table lacks, where the file ends, and
// answers where (0: none written, as nothing of it was set). `link`, when given, is set too.
[[nodiscard]] bool WriteLinkedDirectory(TIFF* tiff, int (*create)(TIFF*), FieldInfos more,
                                        const std::vector<ExifField>& fields, std::pair<ttag_t, toff_t> link, toff_t& at)
{
    at = 0;
    if (fields.empty() && link.second == 0)
        return true;
    if (create(tiff) != 0 || !Given(tiff, more))
        return false;
    int setCount = 0;
    for (const ExifField& field : fields) {
        if (!SetField(tiff, field, setCount))
            return false;
    }
    if (link.second != 0) {
        if (TIFFSetField(tiff, link.first, std::uint64_t{link.second}) != 1)
            return false;
        ++setCount;
    }
    std::uint64_t offset = 0;
    const bool isWritten = setCount == 0 || TIFFWriteCustomDirectory(tiff, &offset) == 1;
    TIFFFreeDirectory(tiff);
    at = offset;
    return isWritten;
}

// Photoshop's resources with their IPTC record given by `iptc`: the record replaced where
// it stands, or added; or left out when `iptc` is empty, TIFF holding it in a tag of its own.
// Made at the pace; empty when it says no.
std::vector<std::uint8_t> WithIptc(const std::uint8_t* resources, std::size_t size, const std::uint8_t* iptc,
                                   std::size_t iptcBytes, MetadataPace& pace)
{
    std::vector<std::uint8_t> made;
    bool isGiven = iptcBytes == 0;
    for (const PhotoshopResourceView& resource : PhotoshopResourcesOf(resources, size)) {
        if (resource.id != kPhotoshopIptcResource) {
            if (!AppendPaced(made, resource.whole, resource.wholeSize, pace))
                return {};
        } else if (!isGiven) {
            if (!AppendPhotoshopResource(made, kPhotoshopIptcResource, iptc, iptcBytes, pace))
                return {};
            isGiven = true;
        }
    }
    if (!isGiven && !AppendPhotoshopResource(made, kPhotoshopIptcResource, iptc, iptcBytes, pace))
        return {};
    return made;
}

[[nodiscard]] bool SetTagBytes(TIFF* tiff, ttag_t tag, const std::uint8_t* bytes, std::size_t size)
{
    return size == 0 || TIFFSetField(tiff, tag, static_cast<std::uint32_t>(size), bytes) == 1;
}

[[nodiscard]] bool SetTagBytes(TIFF* tiff, ttag_t tag, const std::vector<std::uint8_t>& bytes)
{
    return SetTagBytes(tiff, tag, bytes.data(), bytes.size());
}

} // namespace

TiffMetadataTags ReadTiffMetadata(TIFF* tiff, const FileBytes& file, MetadataPace& pace)
{
    TiffMetadataTags tags;
    for (const std::uint16_t tag : kSharedTextTags) {
        if (std::optional<ExifField> text = FieldOf(tiff, tag, false))
            tags.first.push_back(std::move(*text));
    }
    for (const std::uint16_t tag : kWindowsTags) {
        if (std::optional<ExifField> field = FieldOf(tiff, tag, true))
            tags.first.push_back(std::move(*field));
    }
    std::uint64_t exifAt = 0, gpsAt = 0;
    if (TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifAt) == 1)
        tags.exifAt = exifAt;
    if (TIFFGetField(tiff, TIFFTAG_GPSIFD, &gpsAt) == 1)
        tags.gpsAt = gpsAt;
    // The blocks are made from the file's bytes where they lie, each copied once.
    const toff_t directoryAt = TIFFCurrentDirOffset(tiff);
    const auto valueOf = [&](std::uint16_t tag) {
        return TiffTagBytes(file, directoryAt, tag).value_or(TiffTagValue{nullptr, 0});
    };
    std::vector<Segment>& blocks = tags.blocks;
    const TiffTagValue icc = valueOf(TIFFTAG_ICCPROFILE);
    for (Segment& piece : IccProfilePieces(icc.data, icc.size, pace))
        blocks.push_back(std::move(piece));
    const TiffTagValue xmp = valueOf(TIFFTAG_XMLPACKET);
    if (xmp.size != 0)
        blocks.push_back(XmpSegment(xmp.data, xmp.size, pace));
    const TiffTagValue resources = valueOf(TIFFTAG_PHOTOSHOP);
    const TiffTagValue iptc = valueOf(TIFFTAG_RICHTIFFIPTC);
    if (iptc.size != 0) {
        const std::vector<std::uint8_t> joined =
            WithIptc(resources.data, resources.size, iptc.data, iptc.size, pace);
        blocks.push_back(PhotoshopSegment(joined.data(), joined.size(), pace));
    } else if (resources.size != 0) {
        blocks.push_back(PhotoshopSegment(resources.data, resources.size, pace));
    }
    return tags;
}

std::vector<Segment> TiffMetadataBlocks(TiffStream& stream, TiffMetadataTags tags)
{
    std::vector<ExifField> exif, gps, interop;
    toff_t interopAt = 0;
    if (tags.exifAt != 0 && stream.ReadLinkedDirectory(TIFFReadEXIFDirectory, tags.exifAt)) {
        exif = FieldsOfDirectory(stream.Get(), false);
        interopAt = LinkOf(stream.Get(), kInteropDirectoryTag);
    }
    // libtiff's tables have none of its fields: every one it reads is carried.
    if (interopAt != 0 && stream.ReadLinkedDirectory(TIFFReadEXIFDirectory, interopAt))
        interop = FieldsOfDirectory(stream.Get(), true);
    if (tags.gpsAt != 0 && stream.ReadLinkedDirectory(TIFFReadGPSDirectory, tags.gpsAt))
        gps = FieldsOfDirectory(stream.Get(), false);
    std::vector<Segment> blocks;
    if (!tags.first.empty() || !exif.empty() || !gps.empty() || !interop.empty())
        blocks.push_back({kJpegMarkerApp1, ExifOf(tags.first, exif, gps, interop)});
    blocks.insert(blocks.end(), std::make_move_iterator(tags.blocks.begin()), std::make_move_iterator(tags.blocks.end()));
    return blocks;
}

bool WriteTiffMetadata(TIFF* tiff, const std::vector<Segment>& blocks, MetadataPace& pace)
{
    // The packet is handed to libtiff from its block: a long one is not copied on the way.
    const std::uint8_t* xmp = nullptr;
    std::size_t xmpBytes = 0;
    std::vector<std::uint8_t> resources, iptc;
    std::vector<ExifField> first, exif, gps, interop;
    bool hasExif = false;
    for (const Segment& block : blocks) {
        const std::optional<CarriedBlock> kind = CarriedBlockOf({block.marker, block.bytes.data(), block.bytes.size()});
        const std::size_t headerBytes = kind ? BlockHeaderBytes(*kind) : 0;
        if (kind == CarriedBlock::kExif && !hasExif) {
            hasExif = true;
            first = ExifFieldsOf(block.bytes.data(), block.bytes.size(), ExifDirectoryId::kFirst);
            exif = ExifFieldsOf(block.bytes.data(), block.bytes.size(), ExifDirectoryId::kExif);
            gps = ExifFieldsOf(block.bytes.data(), block.bytes.size(), ExifDirectoryId::kGps);
            interop = ExifFieldsOf(block.bytes.data(), block.bytes.size(), ExifDirectoryId::kInterop);
        } else if (kind == CarriedBlock::kXmp && xmpBytes == 0) {
            xmp = block.bytes.data() + BlockHeaderBytes(*kind);
            xmpBytes = block.bytes.size() - BlockHeaderBytes(*kind);
        } else if (kind == CarriedBlock::kPhotoshop && !AppendPaced(resources, block.bytes.data() + headerBytes, block.bytes.size() - headerBytes, pace)) {
            return false;
        }
    }
    // Links are EXIF's own business: the directories are linked anew.
    const auto isLink = [](const ExifField& field) {
        return field.tag == kExifDirectoryTag || field.tag == kGpsDirectoryTag || field.tag == kInteropDirectoryTag;
    };
    exif.erase(std::remove_if(exif.begin(), exif.end(), isLink), exif.end());
    for (const PhotoshopResourceView& resource : PhotoshopResourcesOf(resources.data(), resources.size())) {
        if (resource.id == kPhotoshopIptcResource && iptc.empty() && !AppendPaced(iptc, resource.data, resource.size, pace))
            return false;
    }
    resources = WithIptc(resources.data(), resources.size(), nullptr, 0, pace);
    toff_t interopAt = 0, exifAt = 0, gpsAt = 0;
    if (!WriteLinkedDirectory(tiff, TIFFCreateEXIFDirectory, InfosOf(kInteropFields), interop, {0, 0}, interopAt)
        || !WriteLinkedDirectory(tiff, TIFFCreateEXIFDirectory, InfosOf(kInteropLinkField), exif,
                                 {kInteropDirectoryTag, interopAt}, exifAt)
        || !WriteLinkedDirectory(tiff, TIFFCreateGPSDirectory, {nullptr, 0}, gps, {0, 0}, gpsAt))
        return false;
    // The picture's own directory, with libtiff's table of its tags again.
    if (interopAt != 0 || exifAt != 0 || gpsAt != 0)
        TIFFCreateDirectory(tiff);
    const bool hasWindowsTags = std::any_of(first.begin(), first.end(), [](const ExifField& field) {
        return std::any_of(std::begin(kWindowsTags), std::end(kWindowsTags), [&](std::uint16_t tag) { return tag == field.tag; });
    });
    if ((hasWindowsTags && !Given(tiff, InfosOf(kWindowsFields))) || (exifAt != 0 && TIFFSetField(tiff, TIFFTAG_EXIFIFD, std::uint64_t{exifAt}) != 1)
        || (gpsAt != 0 && TIFFSetField(tiff, TIFFTAG_GPSIFD, std::uint64_t{gpsAt}) != 1))
        return false;
    int setCount = 0;
    for (const ExifField& field : first) {
        if (!SetField(tiff, field, setCount))
            return false;
    }
    return !pace.IsCancelled() && SetTagBytes(tiff, TIFFTAG_ICCPROFILE, IccProfileOf(blocks, pace)) && !pace.IsCancelled()
           && SetTagBytes(tiff, TIFFTAG_XMLPACKET, xmp, xmpBytes)
           && SetTagBytes(tiff, TIFFTAG_PHOTOSHOP, resources) && SetTagBytes(tiff, TIFFTAG_RICHTIFFIPTC, iptc);
}

} // namespace imaging
