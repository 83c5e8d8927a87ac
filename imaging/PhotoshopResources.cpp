// Which of Photoshop's image resources a save keeps. Only those known to describe the
// picture are: the others belong to the pixels or coding of the file they came from (its
// thumbnails, its JPEG quality, slices, guides, paths and layer state in its pixels),
// repeat a block that a save sets right on its own (EXIF, XMP), or are Photoshop's own
// working state, which no other program keeps right.
#include "imaging/PhotoshopResources.h"

#include "imaging/StatedSpan.h"

#include <algorithm>
#include <cstring>

namespace imaging {
namespace {

constexpr char kSignature[] = "8BIM";
constexpr std::size_t kSignatureBytes = 4;
constexpr std::uint16_t kResolutionResource = 0x03ED;

constexpr std::uint16_t kKeptResources[] = {
    kResolutionResource,     // the resolution, given the one written
    0x03F0,                  // a caption
    kPhotoshopIptcResource,  // the IPTC record
    0x040A,                  // the copyright flag
    0x040B,                  // a URL
    0x0425,                  // the IPTC record's digest, right while the record is kept byte for byte
};

std::uint32_t BigEndianAt(const std::uint8_t* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | at[i];
    return value;
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        at[i] = static_cast<std::uint8_t>(value);
}

bool IsKept(std::uint16_t id)
{
    return std::find(std::begin(kKeptResources), std::end(kKeptResources), id) != std::end(kKeptResources);
}

// The resolution resource's data: across and down in pixels per inch as 16.16 fixed point
// (at 0 and 8), each followed by the units Photoshop shows them in, which stay.
void SetResolution(std::uint8_t* data, std::size_t size, int xPpi, int yPpi)
{
    if (size < 12)
        return;
    PutBigEndian(data, static_cast<std::uint32_t>(xPpi) << 16, 4);
    PutBigEndian(data + 8, static_cast<std::uint32_t>(yPpi) << 16, 4);
}

} // namespace

std::vector<PhotoshopResourceView> PhotoshopResourcesOf(const std::uint8_t* data, std::size_t size)
{
    std::vector<PhotoshopResourceView> resources;
    std::size_t at = 0;
    while (size - at >= kSignatureBytes + 2 + 2 + 4) {
        const std::uint8_t* start = data + at;
        const std::size_t nameBytes = (std::size_t{start[6]} + 2) & ~std::size_t{1};
        if (!IsStatedSpanHeld(at, 6 + nameBytes + 4, size))
            break;
        const std::size_t dataSize = BigEndianAt(start + 6 + nameBytes, 4);
        const std::size_t dataAt = 6 + nameBytes + 4;
        if (!IsStatedSpanHeld(at + dataAt, dataSize, size))
            break;
        const std::size_t wholeSize = std::min(size - at, dataAt + ((dataSize + 1) & ~std::size_t{1}));
        if (std::memcmp(start, kSignature, kSignatureBytes) == 0)
            resources.push_back({static_cast<std::uint16_t>(BigEndianAt(start + 4, 2)), start, wholeSize,
                                 start + dataAt, dataSize});
        at += wholeSize;
    }
    return resources;
}

std::vector<std::uint8_t> PhotoshopResourcesToWrite(const std::uint8_t* data, std::size_t size, int xPpi, int yPpi,
                                                    MetadataPace& pace)
{
    std::vector<std::uint8_t> kept;
    for (const PhotoshopResourceView& resource : PhotoshopResourcesOf(data, size)) {
        if (!IsKept(resource.id))
            continue;
        const std::size_t dataAt = kept.size() + static_cast<std::size_t>(resource.data - resource.whole);
        if (!AppendPaced(kept, resource.whole, resource.wholeSize, pace))
            return {};
        if (resource.id == kResolutionResource)
            SetResolution(kept.data() + dataAt, resource.size, xPpi, yPpi);
    }
    return kept;
}

bool AppendPhotoshopResource(std::vector<std::uint8_t>& out, std::uint16_t id, const std::uint8_t* data,
                             std::size_t size, MetadataPace& pace)
{
    const std::size_t at = out.size();
    out.insert(out.end(), kSignature, kSignature + kSignatureBytes);
    out.resize(at + kSignatureBytes + 2 + 2 + 4);
    PutBigEndian(out.data() + at + 4, id, 2);
    // The empty name: its length byte and a pad byte.
    PutBigEndian(out.data() + at + 8, static_cast<std::uint32_t>(size), 4);
    if (!AppendPaced(out, data, size, pace))
        return false;
    if (size % 2 != 0)
        out.push_back(0);
    return true;
}

} // namespace imaging
