// The blocks a save carries, one row each: how its segment is known and how a save sets it
// right for the pixels it writes.
//   APP1 "Exif\0\0": EXIF, its fields set right for the picture written (ExifSetRight.h)
//   APP1 "http://ns.adobe.com/xap/1.0/\0": XMP, its fields set right (JpegXmp.h)
//   APP1 ".../xmp/extension/\0": XMP's extension, set right under a new digest where it changes
//   APP2 "ICC_PROFILE\0", piece number, piece count: the ICC profile, where it fits the samples
//   APP13 "Photoshop 3.0\0": Photoshop's resources that describe the picture (IPTC among
//                     them), read over all the segments they fill
//   COM: comments
// No other segment is carried: JFIF's and Adobe's belong to the coding and the writer makes
// its own; MPF's index points at images after this one in the old file; others are unknown.
#include "imaging/JpegMetadata.h"

#include "imaging/ExifSetRight.h"
#include "imaging/ExifTags.h"
#include "imaging/JpegXmp.h"
#include "imaging/PhotoshopResources.h"
#include "imaging/SavedThumbnail.h"
#include "imaging/WrittenPicture.h"

#include <algorithm>
#include <cstring>

namespace imaging {
namespace {

constexpr char kIccHeader[] = "ICC_PROFILE";
constexpr char kXmpMainHeader[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kPhotoshopHeader[] = "Photoshop 3.0";
// The piece's own header: the name and its terminator, then the piece number and count.
constexpr std::size_t kIccPieceHeaderBytes = sizeof kIccHeader + 2;
// Where the profile's header names the colour space of the samples it describes.
constexpr std::size_t kIccColourSpaceAt = 16;
constexpr std::size_t kMaxIccPieces = 255;

// Whether the segment's bytes begin with the text and its terminator.
bool StartsWith(const std::uint8_t* data, std::size_t size, const char* text)
{
    const std::size_t length = std::strlen(text) + 1;
    return size >= length && std::memcmp(data, text, length) == 0;
}

bool IsIccPiece(std::uint8_t marker, const std::uint8_t* data, std::size_t size)
{
    return marker == kJpegMarkerApp2 && size >= kIccPieceHeaderBytes && StartsWith(data, size, kIccHeader);
}

bool IsIccSegment(const JpegSegmentView& segment) { return IsIccPiece(segment.marker, segment.data, segment.size); }

bool IsPhotoshopSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp13 && StartsWith(segment.data, segment.size, kPhotoshopHeader);
}

bool IsComment(const JpegSegmentView& segment) { return segment.marker == kJpegMarkerComment; }

using Segment = BitmapMetadata::JpegSegment;

bool AsItIs(std::vector<std::uint8_t>&, const WrittenPicture&, MetadataPace&) { return true; }

bool SetRight(std::vector<std::uint8_t>& bytes, const WrittenPicture& picture, MetadataPace&)
{
    SetExifRight(bytes, picture);
    return true;
}

bool IfForSamples(std::vector<std::uint8_t>&, const WrittenPicture& picture, MetadataPace&) { return picture.isIccForSamples; }

bool KeepDescriptiveResources(std::vector<std::uint8_t>& bytes, const WrittenPicture& picture, MetadataPace& pace)
{
    const std::size_t headerBytes = sizeof kPhotoshopHeader;
    std::vector<std::uint8_t> kept = PhotoshopResourcesToWrite(bytes.data() + headerBytes, bytes.size() - headerBytes,
                                                               picture.xPpi, picture.yPpi, pace);
    bytes.resize(headerBytes);
    bytes.insert(bytes.end(), kept.begin(), kept.end());
    return !kept.empty();
}

struct BlockRow {
    CarriedBlock block;
    bool (*is)(const JpegSegmentView& segment);
    // Sets the block right for the picture written, at the pace; false leaves it out.
    bool (*setRight)(std::vector<std::uint8_t>& bytes, const WrittenPicture& picture, MetadataPace& pace);
};

// XMP is set right over all its segments together (WithXmpSetRight), since the main packet
// names its extension by the extension's digest.
constexpr BlockRow kCarriedBlocks[] = {
    {CarriedBlock::kExif, IsExifSegment, SetRight},
    {CarriedBlock::kXmp, IsXmpSegment, AsItIs},
    {CarriedBlock::kXmpExtension, IsXmpExtensionSegment, AsItIs},
    {CarriedBlock::kIcc, IsIccSegment, IfForSamples},
    {CarriedBlock::kPhotoshop, IsPhotoshopSegment, KeepDescriptiveResources},
    {CarriedBlock::kComment, IsComment, AsItIs},
};

const BlockRow* RowOf(const JpegSegmentView& segment)
{
    for (const BlockRow& row : kCarriedBlocks) {
        if (row.is(segment))
            return &row;
    }
    return nullptr;
}

JpegSegmentView ViewOf(const BitmapMetadata::JpegSegment& segment)
{
    return {segment.marker, segment.bytes.data(), segment.bytes.size()};
}

// Whether the ICC profile describes the samples the save writes: a profile for CMYK (a
// CMYK file is loaded as colour) or for colour on grey samples would make every viewer
// show the picture in wrong colours, so it is left out. Its first piece holds the header.
bool IsIccForSamples(const std::vector<BitmapMetadata::JpegSegment>& segments, int bitsPerPixel)
{
    const char* wanted = bitsPerPixel == 8 ? "GRAY" : "RGB ";
    for (const BitmapMetadata::JpegSegment& segment : segments) {
        const std::vector<std::uint8_t>& bytes = segment.bytes;
        if (!IsIccPiece(segment.marker, bytes.data(), bytes.size()) || bytes[sizeof kIccHeader] != 1)
            continue;
        const std::size_t at = kIccPieceHeaderBytes + kIccColourSpaceAt;
        return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, wanted, 4) == 0;
    }
    return false;
}

BitmapMetadata::JpegSegment WithHeader(std::uint8_t marker, const char* header, const std::uint8_t* data,
                                       std::size_t size, MetadataPace& pace)
{
    BitmapMetadata::JpegSegment segment{marker, std::vector<std::uint8_t>(header, header + std::strlen(header) + 1)};
    segment.bytes.reserve(segment.bytes.size() + size);
    static_cast<void>(AppendPaced(segment.bytes, data, size, pace));
    return segment;
}

// What the save writes against what the blocks describe: the account of its change from
// the stored picture. EXIF and Photoshop say what the JFIF segment says, which holds 1 to
// 65535 per inch.
WrittenPicture PictureWritten(const BitmapHandle& bitmap, int format, SavedThumbnail& thumbnail)
{
    const BitmapMetadata& kept = *bitmap.metadata;
    const auto jfifDensity = [](int ppi) { return std::clamp(ppi, 1, 65535); };
    return {format,
            jfifDensity(bitmap.xResolution),
            jfifDensity(bitmap.yResolution),
            bitmap.bitsPerPixel == 8,
            IsIccForSamples(kept.jpegSegments, bitmap.bitsPerPixel),
            PictureChange(kept.orientation, kept.storedWidth, kept.storedHeight, bitmap.width, bitmap.height),
            &thumbnail};
}

// The segments with Photoshop's resources joined into one at the first's place: a resource
// may run on from one segment into the next.
std::vector<Segment> WithPhotoshopJoined(std::vector<Segment> segments, MetadataPace& pace)
{
    std::vector<Segment> joined;
    std::optional<std::size_t> photoshop;
    for (Segment& segment : segments) {
        if (!IsPhotoshopSegment(ViewOf(segment))) {
            joined.push_back(std::move(segment));
        } else if (!photoshop) {
            photoshop = joined.size();
            joined.push_back(std::move(segment));
        } else {
            std::vector<std::uint8_t>& bytes = joined[*photoshop].bytes;
            if (!AppendPaced(bytes, segment.bytes.data() + sizeof kPhotoshopHeader,
                             segment.bytes.size() - sizeof kPhotoshopHeader, pace))
                break;
        }
    }
    return joined;
}

// The block in as many segments as it fills, each beginning with its header.
void AppendPieces(const Segment& block, std::size_t headerBytes, std::vector<Segment>& written, MetadataPace& pace)
{
    const std::size_t pieceBytes = kJpegMaxSegmentBytes - headerBytes;
    for (std::size_t at = headerBytes; at < block.bytes.size(); at += pieceBytes) {
        Segment piece{block.marker, {block.bytes.begin(), block.bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes)}};
        piece.bytes.insert(piece.bytes.end(), block.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           block.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(block.bytes.size(), at + pieceBytes)));
        written.push_back(std::move(piece));
        if (!pace.Passed(pieceBytes))
            return;
    }
}

} // namespace

std::optional<CarriedBlock> CarriedBlockOf(const JpegSegmentView& segment)
{
    const BlockRow* row = RowOf(segment);
    return row != nullptr ? std::optional<CarriedBlock>(row->block) : std::nullopt;
}

void KeepJpegMetadata(const FileBytes& file, BitmapHandle& bitmap, int orientation, MetadataPace& pace)
{
    std::vector<Segment> blocks;
    for (const JpegSegmentView& segment : JpegSegmentsBeforeScan(file.data(), file.size())) {
        if (RowOf(segment) == nullptr)
            continue;
        blocks.push_back({segment.marker, {segment.data, segment.data + segment.size}});
        if (!pace.Passed(segment.size))
            return;
    }
    KeepMetadata(std::move(blocks), bitmap, orientation);
}

int OrientationOfSegments(const std::vector<JpegSegmentView>& segments, MetadataPace& pace)
{
    const auto exif = std::find_if(segments.begin(), segments.end(), IsExifSegment);
    const int exifOrientation = exif != segments.end() ? ExifOrientation(exif->data, exif->size) : 0;
    if (exifOrientation != 0)
        return exifOrientation;
    const int xmpOrientation = JpegXmpOrientation(segments, pace);
    return xmpOrientation != 0 ? xmpOrientation : 1;
}

int MetadataToWrite(const BitmapHandle& bitmap, int format, MetadataPace& pace, std::vector<Segment>& written)
{
    written.clear();
    if (bitmap.metadata == nullptr)
        return kSuccess;
    SavedThumbnail thumbnail(bitmap);
    const WrittenPicture picture = PictureWritten(bitmap, format, thumbnail);
    // The bitmap's blocks are copied once, as XMP is set right: a long packet is not copied
    // before it is read.
    std::optional<std::vector<Segment>> xmpSetRight = WithXmpSetRight(bitmap.metadata->jpegSegments, picture, pace);
    if (!xmpSetRight)
        return kErrorCancelled;
    for (Segment& segment : WithPhotoshopJoined(std::move(*xmpSetRight), pace)) {
        const BlockRow* row = RowOf(ViewOf(segment));
        if (row == nullptr || !row->setRight(segment.bytes, picture, pace))
            continue;
        if (format != kFormatJpeg)
            written.push_back(std::move(segment));
        else if (row->block == CarriedBlock::kPhotoshop)
            AppendPieces(segment, sizeof kPhotoshopHeader, written, pace);
        // A JPEG holds a block no longer than a segment; one longer came from another format.
        else if (segment.bytes.size() <= kJpegMaxSegmentBytes)
            written.push_back(std::move(segment));
    }
    return pace.IsCancelled() ? kErrorCancelled : kSuccess;
}

std::vector<BitmapMetadata::JpegSegment> IccProfilePieces(const std::uint8_t* profile, std::size_t size,
                                                          MetadataPace& pace)
{
    std::vector<BitmapMetadata::JpegSegment> pieces;
    const std::size_t pieceBytes = kJpegMaxSegmentBytes - kIccPieceHeaderBytes;
    const std::size_t count = (size + pieceBytes - 1) / pieceBytes;
    if (count > kMaxIccPieces)
        return pieces;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * pieceBytes;
        BitmapMetadata::JpegSegment piece = WithHeader(kJpegMarkerApp2, kIccHeader, nullptr, 0, pace);
        piece.bytes.push_back(static_cast<std::uint8_t>(i + 1));
        piece.bytes.push_back(static_cast<std::uint8_t>(count));
        piece.bytes.insert(piece.bytes.end(), profile + at, profile + std::min(size, at + pieceBytes));
        pieces.push_back(std::move(piece));
        if (!pace.Passed(pieceBytes))
            break;
    }
    return pieces;
}

std::vector<std::uint8_t> IccProfileOf(const std::vector<BitmapMetadata::JpegSegment>& segments, MetadataPace& pace)
{
    std::vector<const BitmapMetadata::JpegSegment*> pieces;
    for (const BitmapMetadata::JpegSegment& segment : segments) {
        if (IsIccSegment(ViewOf(segment)))
            pieces.push_back(&segment);
    }
    const auto numberOf = [](const BitmapMetadata::JpegSegment* piece) { return piece->bytes[sizeof kIccHeader]; };
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const auto* a, const auto* b) { return numberOf(a) < numberOf(b); });
    std::vector<std::uint8_t> profile;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<std::uint8_t>& bytes = pieces[i]->bytes;
        if (bytes[sizeof kIccHeader] != i + 1 || bytes[sizeof kIccHeader + 1] != pieces.size())
            return {};
        if (!AppendPaced(profile, bytes.data() + kIccPieceHeaderBytes, bytes.size() - kIccPieceHeaderBytes, pace))
            return {};
    }
    return profile;
}

BitmapMetadata::JpegSegment XmpSegment(const std::uint8_t* packet, std::size_t size, MetadataPace& pace)
{
    return WithHeader(kJpegMarkerApp1, kXmpMainHeader, packet, size, pace);
}

BitmapMetadata::JpegSegment XmpSegment(const std::uint8_t* packet, std::size_t size)
{
    MetadataPace unheard;
    return XmpSegment(packet, size, unheard);
}

BitmapMetadata::JpegSegment PhotoshopSegment(const std::uint8_t* resources, std::size_t size, MetadataPace& pace)
{
    return WithHeader(kJpegMarkerApp13, kPhotoshopHeader, resources, size, pace);
}

std::size_t BlockHeaderBytes(CarriedBlock block)
{
    switch (block) {
    case CarriedBlock::kXmp: return sizeof kXmpMainHeader;
    case CarriedBlock::kPhotoshop: return sizeof kPhotoshopHeader;
    default: return 0;
    }
}

} // namespace imaging
