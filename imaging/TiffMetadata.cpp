// TIFF's tags for the blocks a save carries: each a count and its bytes, through libtiff's
// TIFFGetField and TIFFSetField.
#include "imaging/TiffMetadata.h"

#include "imaging/ExifTags.h"
#include "imaging/JpegMetadata.h"
#include "imaging/PhotoshopResources.h"

#include <algorithm>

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

} // namespace

std::vector<BitmapMetadata::JpegSegment> ReadTiffMetadata(TIFF* tiff)
{
    std::vector<BitmapMetadata::JpegSegment> blocks;
    std::vector<ExifText> texts;
    for (const std::uint16_t tag : kSharedTextTags) {
        const char* text = nullptr;
        if (TIFFGetField(tiff, tag, &text) == 1 && text != nullptr && *text != '\0')
            texts.push_back({tag, text});
    }
    if (!texts.empty())
        blocks.push_back({kJpegMarkerApp1, ExifOfTexts(texts)});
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
    return blocks;
}

bool WriteTiffMetadata(TIFF* tiff, const BitmapHandle& bitmap)
{
    const std::vector<BitmapMetadata::JpegSegment> blocks = MetadataToWrite(bitmap);
    std::vector<std::uint8_t> xmp, resources, iptc;
    std::vector<ExifText> texts;
    for (const BitmapMetadata::JpegSegment& block : blocks) {
        const std::optional<CarriedBlock> kind = CarriedBlockOf({block.marker, block.bytes.data(), block.bytes.size()});
        const auto body = block.bytes.begin() + static_cast<std::ptrdiff_t>(kind ? BlockHeaderBytes(*kind) : 0);
        if (kind == CarriedBlock::kExif && texts.empty())
            texts = ExifTextsOf(block.bytes.data(), block.bytes.size());
        else if (kind == CarriedBlock::kXmp && xmp.empty())
            xmp.assign(body, block.bytes.end());
        else if (kind == CarriedBlock::kPhotoshop)
            resources.insert(resources.end(), body, block.bytes.end());
    }
    for (const PhotoshopResourceView& resource : PhotoshopResourcesOf(resources.data(), resources.size())) {
        if (resource.id == kPhotoshopIptcResource && iptc.empty())
            iptc.assign(resource.data, resource.data + resource.size);
    }
    for (const ExifText& text : texts) {
        if (TIFFSetField(tiff, text.tag, text.text.c_str()) != 1)
            return false;
    }
    return SetTagBytes(tiff, TIFFTAG_ICCPROFILE, IccProfileOf(blocks)) && SetTagBytes(tiff, TIFFTAG_XMLPACKET, xmp)
           && SetTagBytes(tiff, TIFFTAG_PHOTOSHOP, resources) && SetTagBytes(tiff, TIFFTAG_RICHTIFFIPTC, iptc);
}

} // namespace imaging
