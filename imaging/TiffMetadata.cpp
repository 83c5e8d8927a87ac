// TIFF's tags for the blocks a save carries: each a count and its bytes, through libtiff's
// TIFFGetField and TIFFSetField; EXIF's own and GPS's directories field by field, each in
// the form libtiff's table of the field gives (its type, count and how it is passed).
#include "imaging/TiffMetadata.h"

#include "imaging/ExifTags.h"
#include "imaging/JpegMetadata.h"
#include "imaging/PhotoshopResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace imaging {
namespace {

struct TagBytes {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

TagBytes TagBytesOf(TIFF* tiff, ttag_t tag)
{
    TagBytes bytes;
    void* data = nullptr;
    if (TIFFGetField(tiff, tag, &bytes.size, &data) != 1 || data == nullptr)
        return {};
    bytes.data = static_cast<const std::uint8_t*>(data);
    return bytes;
}

bool HasIptc(const std::uint8_t* resources, std::size_t size)
{
    const std::vector<PhotoshopResourceView> all = PhotoshopResourcesOf(resources, size);
    return std::any_of(all.begin(), all.end(),
                       [](const PhotoshopResourceView& resource) { return resource.id == kPhotoshopIptcResource; });
}

[[nodiscard]] bool SetTagBytes(TIFF* tiff, ttag_t tag, const std::vector<std::uint8_t>& bytes)
{
    return bytes.empty() || TIFFSetField(tiff, tag, static_cast<std::uint32_t>(bytes.size()), bytes.data()) == 1;
}


// A field libtiff knows whose value means the same wherever it lies: not the maker's note,
// whose offsets mostly count from where it lay in its old file, nor a link to a further
// directory.
bool IsCarried(const TIFFField* field)
{
    if (field == nullptr || TIFFFieldIsAnonymous(field) || TIFFFieldTag(field) == EXIFTAG_MAKERNOTE)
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
std::optional<ExifField> FieldOf(TIFF* tiff, std::uint32_t tag)
{
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (!IsCarried(field))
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
std::vector<ExifField> FieldsOfDirectory(TIFF* tiff)
{
    std::vector<ExifField> fields;
    const int count = TIFFGetTagListCount(tiff);
    for (int i = 0; i < count; ++i) {
        if (std::optional<ExifField> field = FieldOf(tiff, TIFFGetTagListEntry(tiff, i)))
            fields.push_back(std::move(*field));
    }
    return fields;
}

// Sets a field of EXIF's entry in the directory being made, in the form libtiff's table
// gives for it; an entry libtiff does not know or whose type or count the table does not
// take is left out. False when libtiff refuses the value.
[[nodiscard]] bool SetField(TIFF* tiff, const ExifField& entry, int& setCount)
{
    const TIFFField* field = TIFFFindField(tiff, entry.tag, TIFF_ANY);
    if (!IsCarried(field) || (entry.type == TIFF_ASCII) != (TIFFFieldDataType(field) == TIFF_ASCII))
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
// TIFFCreateGPSDirectory) where the file ends, and answers where (0: none written, as
// nothing of it was set).
[[nodiscard]] bool WriteLinkedDirectory(TIFF* tiff, int (*create)(TIFF*), const std::vector<ExifField>& fields,
                                        toff_t& at)
{
    at = 0;
    if (fields.empty())
        return true;
    if (create(tiff) != 0)
        return false;
    int setCount = 0;
    for (const ExifField& field : fields) {
        if (!SetField(tiff, field, setCount))
            return false;
    }
    std::uint64_t offset = 0;
    const bool isWritten = setCount == 0 || TIFFWriteCustomDirectory(tiff, &offset) == 1;
    TIFFFreeDirectory(tiff);
    at = offset;
    return isWritten;
}

} // namespace

TiffMetadataTags ReadTiffMetadata(TIFF* tiff)
{
    TiffMetadataTags tags;
    for (const std::uint16_t tag : kSharedTextTags) {
        const char* text = nullptr;
        if (TIFFGetField(tiff, tag, &text) == 1 && text != nullptr && *text != '\0')
            tags.texts.push_back({tag, text});
    }
    std::uint64_t exifAt = 0, gpsAt = 0;
    if (TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifAt) == 1)
        tags.exifAt = exifAt;
    if (TIFFGetField(tiff, TIFFTAG_GPSIFD, &gpsAt) == 1)
        tags.gpsAt = gpsAt;
    std::vector<BitmapMetadata::JpegSegment>& blocks = tags.blocks;
    const TagBytes icc = TagBytesOf(tiff, TIFFTAG_ICCPROFILE);
    for (BitmapMetadata::JpegSegment& piece : IccProfilePieces(icc.data, icc.size))
        blocks.push_back(std::move(piece));
    const TagBytes xmp = TagBytesOf(tiff, TIFFTAG_XMLPACKET);
    if (xmp.size != 0)
        blocks.push_back(XmpSegment(xmp.data, xmp.size));
    const TagBytes photoshop = TagBytesOf(tiff, TIFFTAG_PHOTOSHOP);
    std::vector<std::uint8_t> resources(photoshop.data, photoshop.data + photoshop.size);
    const TagBytes iptc = TagBytesOf(tiff, TIFFTAG_RICHTIFFIPTC);
    if (iptc.size != 0 && !HasIptc(resources.data(), resources.size())) {
        const std::vector<std::uint8_t> resource = PhotoshopResource(kPhotoshopIptcResource, iptc.data, iptc.size);
        resources.insert(resources.end(), resource.begin(), resource.end());
    }
    if (!resources.empty())
        blocks.push_back(PhotoshopSegment(resources.data(), resources.size()));
    return tags;
}

std::vector<BitmapMetadata::JpegSegment> TiffMetadataBlocks(TiffStream& stream, TiffMetadataTags tags)
{
    std::vector<ExifField> exif, gps;
    if (tags.exifAt != 0 && stream.ReadLinkedDirectory(TIFFReadEXIFDirectory, tags.exifAt))
        exif = FieldsOfDirectory(stream.Get());
    if (tags.gpsAt != 0 && stream.ReadLinkedDirectory(TIFFReadGPSDirectory, tags.gpsAt))
        gps = FieldsOfDirectory(stream.Get());
    std::vector<BitmapMetadata::JpegSegment> blocks;
    if (!tags.texts.empty() || !exif.empty() || !gps.empty())
        blocks.push_back({kJpegMarkerApp1, ExifOf(tags.texts, exif, gps)});
    blocks.insert(blocks.end(), std::make_move_iterator(tags.blocks.begin()), std::make_move_iterator(tags.blocks.end()));
    return blocks;
}

bool WriteTiffMetadata(TIFF* tiff, const BitmapHandle& bitmap)
{
    const std::vector<BitmapMetadata::JpegSegment> blocks = MetadataToWrite(bitmap);
    std::vector<std::uint8_t> xmp, resources, iptc;
    std::vector<ExifText> texts;
    std::vector<ExifField> exif, gps;
    bool hasExif = false;
    for (const BitmapMetadata::JpegSegment& block : blocks) {
        const std::optional<CarriedBlock> kind = CarriedBlockOf({block.marker, block.bytes.data(), block.bytes.size()});
        const auto body = block.bytes.begin() + static_cast<std::ptrdiff_t>(kind ? BlockHeaderBytes(*kind) : 0);
        if (kind == CarriedBlock::kExif && !hasExif) {
            hasExif = true;
            texts = ExifTextsOf(block.bytes.data(), block.bytes.size());
            exif = ExifSubDirectoryOf(block.bytes.data(), block.bytes.size(), kExifDirectoryTag);
            gps = ExifSubDirectoryOf(block.bytes.data(), block.bytes.size(), kGpsDirectoryTag);
        }
        else if (kind == CarriedBlock::kXmp && xmp.empty())
            xmp.assign(body, block.bytes.end());
        else if (kind == CarriedBlock::kPhotoshop)
            resources.insert(resources.end(), body, block.bytes.end());
    }
    for (const PhotoshopResourceView& resource : PhotoshopResourcesOf(resources.data(), resources.size())) {
        if (resource.id == kPhotoshopIptcResource && iptc.empty())
            iptc.assign(resource.data, resource.data + resource.size);
    }
    toff_t exifAt = 0, gpsAt = 0;
    if (!WriteLinkedDirectory(tiff, TIFFCreateEXIFDirectory, exif, exifAt)
        || !WriteLinkedDirectory(tiff, TIFFCreateGPSDirectory, gps, gpsAt))
        return false;
    // The picture's own directory, with libtiff's table of its tags again.
    if (!exif.empty() || !gps.empty())
        TIFFCreateDirectory(tiff);
    if ((exifAt != 0 && TIFFSetField(tiff, TIFFTAG_EXIFIFD, std::uint64_t{exifAt}) != 1)
        || (gpsAt != 0 && TIFFSetField(tiff, TIFFTAG_GPSIFD, std::uint64_t{gpsAt}) != 1))
        return false;
    for (const ExifText& text : texts) {
        if (TIFFSetField(tiff, text.tag, text.text.c_str()) != 1)
            return false;
    }
    return SetTagBytes(tiff, TIFFTAG_ICCPROFILE, IccProfileOf(blocks)) && SetTagBytes(tiff, TIFFTAG_XMLPACKET, xmp)
           && SetTagBytes(tiff, TIFFTAG_PHOTOSHOP, resources) && SetTagBytes(tiff, TIFFTAG_RICHTIFFIPTC, iptc);
}

} // namespace imaging
