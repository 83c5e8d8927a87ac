// A PNG's metadata chunks made into the blocks a save carries: each block as JPEG's
// segments hold it, as a TIFF's tags are made into them (TiffMetadata.h).
#include "imaging/PngMetadata.h"

#include "imaging/ExifStructure.h"
#include "imaging/ExifTags.h"
#include "imaging/JpegMarkers.h"
#include "imaging/JpegMetadata.h"
#include "imaging/StatedSpan.h"

#include <cstring>

namespace imaging {
namespace {

using Segment = BitmapMetadata::JpegSegment;

constexpr std::uint8_t kExifHeader[kExifHeaderBytes] = {'E', 'x', 'i', 'f', 0, 0};

// A TIFF structure's first bytes, in either byte order.
bool IsTiffStructure(const std::uint8_t* data, std::size_t size)
{
    return size >= 8 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0);
}

// EXIF's TIFF structure as JPEG's APP1 segment holds it; none when it is not one.
std::optional<Segment> ExifBlock(const std::uint8_t* structure, std::size_t size, MetadataPace& pace)
{
    if (!IsTiffStructure(structure, size))
        return std::nullopt;
    Segment segment{kJpegMarkerApp1, std::vector<std::uint8_t>(kExifHeader, kExifHeader + kExifHeaderBytes)};
    if (!AppendPaced(segment.bytes, structure, size, pace))
        return std::nullopt;
    return segment;
}

// A raw profile's EXIF: ImageMagick writes it as JPEG's segment holds it, with EXIF's header,
// and other writers without.
std::optional<Segment> RawExifBlock(const char* text, std::size_t size, MetadataPace& pace)
{
    const std::optional<std::vector<std::uint8_t>> bytes = RawProfileBytes(text, size, pace);
    if (!bytes)
        return std::nullopt;
    const std::size_t skipped = HasExifHeader(bytes->data(), bytes->size()) ? kExifHeaderBytes : 0;
    return ExifBlock(bytes->data() + skipped, bytes->size() - skipped, pace);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

} // namespace

std::optional<std::vector<std::uint8_t>> RawProfileBytes(const char* text, std::size_t size, MetadataPace& pace)
{
    const char* at = text;
    const char* const end = text + size;
    // The name's line, between two line feeds.
    if (at == end || *at++ != '\n')
        return std::nullopt;
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (at == nullptr)
        return std::nullopt;
    while (at != end && IsSpace(*at))
        ++at;
    // Checked, not trusted: no more bytes than the text could give, two hex digits each.
    std::size_t length = 0;
    const char* const digitsAt = at;
    for (; at != end && *at >= '0' && *at <= '9'; ++at) {
        length = length * 10 + static_cast<std::size_t>(*at - '0');
        if (!IsStatedSpanHeld(0, 2 * std::uint64_t{length}, size))
            return std::nullopt;
    }
    if (at == digitsAt)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(length);
    int high = -1;
    const char* paused = at;
    for (std::size_t room = pace.Room(); at != end; ++at) {
        if (static_cast<std::size_t>(at - paused) == room) {
            if (!pace.Passed(room))
                return std::nullopt;
            paused = at;
            room = pace.Room();
        }
        if (IsSpace(*at))
            continue;
        const int digit = HexDigit(*at);
        if (digit < 0 || bytes.size() == length)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (!pace.Passed(static_cast<std::size_t>(at - paused)) || bytes.size() != length || high >= 0)
        return std::nullopt;
    return bytes;
}

std::vector<Segment> PngMetadataBlocks(const PngMetadataChunks& chunks, MetadataPace& pace)
{
    std::vector<Segment> blocks;
    std::optional<Segment> exif = chunks.exif != nullptr ? ExifBlock(chunks.exif, chunks.exifBytes, pace) : std::nullopt;
    if (!exif && chunks.rawExif != nullptr)
        exif = RawExifBlock(chunks.rawExif, chunks.rawExifBytes, pace);
    if (exif)
        blocks.push_back(std::move(*exif));
    for (Segment& piece : IccProfilePieces(chunks.profile, chunks.profileBytes, pace))
        blocks.push_back(std::move(piece));
    const auto* xmp = reinterpret_cast<const std::uint8_t*>(chunks.xmp);
    if (xmp != nullptr && chunks.xmpBytes > 0) {
        blocks.push_back(XmpSegment(xmp, chunks.xmpBytes, pace));
    } else if (chunks.rawXmp != nullptr) {
        const std::optional<std::vector<std::uint8_t>> packet = RawProfileBytes(chunks.rawXmp, chunks.rawXmpBytes, pace);
        if (packet && !packet->empty())
            blocks.push_back(XmpSegment(packet->data(), packet->size(), pace));
    }
    return blocks;
}

} // namespace imaging
