// Reading and rewriting a JPEG's XMP segments. As readers do, the extension read is the one
// the last main packet names (xmpNote:HasExtendedXMP), and only when its pieces are all there.
#include "imaging/JpegXmp.h"

#include "imaging/Md5Digest.h"
#include "imaging/XmpOrientation.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace imaging {
namespace {

constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kExtensionHeader[] = "http://ns.adobe.com/xmp/extension/";
constexpr std::size_t kXmpHeaderBytes = sizeof kXmpHeader;  // with the terminator
constexpr std::size_t kDigestBytes = 32;
constexpr std::size_t kDigestAt = sizeof kExtensionHeader;
constexpr std::size_t kPieceAt = kDigestAt + kDigestBytes + 8;
// A segment's bytes after its length field: the length counts itself and is 16 bits.
constexpr std::size_t kMaxSegmentBytes = 65533;

bool StartsWithText(const std::uint8_t* data, std::size_t size, const char* text, std::size_t length)
{
    return size >= length && std::memcmp(data, text, length) == 0;
}

std::uint32_t ExtensionNumberAt(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

std::string DigestOf(const JpegSegmentView& piece)
{
    return std::string(reinterpret_cast<const char*>(piece.data + kDigestAt), kDigestBytes);
}

// A piece of an extension, its header whole.
bool IsExtensionPiece(const JpegSegmentView& segment)
{
    return segment.size >= kPieceAt && IsXmpExtensionSegment(segment);
}

XmpPacketReading ReadMain(const JpegSegmentView& segment)
{
    return ReadXmpPacket(segment.data + kXmpHeaderBytes, segment.size - kXmpHeaderBytes);
}

bool MayGiveOrientation(const std::uint8_t* data, std::size_t size)
{
    static constexpr char kName[] = "Orientation";
    return std::search(data, data + size, kName, kName + sizeof kName - 1) != data + size;
}

// The digest of the extension that counts: the one the last main packet names.
std::string ExtensionDigest(const std::vector<JpegSegmentView>& segments)
{
    std::string digest;
    for (const JpegSegmentView& segment : segments) {
        if (IsXmpSegment(segment)) {
            const XmpPacketReading reading = ReadMain(segment);
            if (!reading.extendedGuid.empty())
                digest = reading.extendedGuid;
        }
    }
    return digest;
}

// The extension named `digest`, put together from its pieces; none when a piece is missing.
std::optional<std::vector<std::uint8_t>> ExtensionNamed(const std::vector<JpegSegmentView>& segments,
                                                        const std::string& digest)
{
    std::map<std::uint32_t, JpegSegmentView> pieces;
    std::uint32_t fullLength = 0;
    for (const JpegSegmentView& segment : segments) {
        if (IsExtensionPiece(segment) && DigestOf(segment) == digest) {
            fullLength = ExtensionNumberAt(segment.data + kDigestAt + kDigestBytes);
            pieces.emplace(ExtensionNumberAt(segment.data + kDigestAt + kDigestBytes + 4), segment);
        }
    }
    if (digest.empty() || pieces.empty())
        return std::nullopt;
    std::vector<std::uint8_t> extension;
    for (const auto& [offset, piece] : pieces) {
        if (offset != extension.size())
            return std::nullopt;
        extension.insert(extension.end(), piece.data + kPieceAt, piece.data + piece.size);
    }
    if (extension.size() != fullLength)
        return std::nullopt;
    return extension;
}

// The extension's segments: each piece as large as a segment allows.
std::vector<BitmapMetadata::JpegSegment> ExtensionSegments(const std::vector<std::uint8_t>& extension,
                                                           const std::string& digest)
{
    std::vector<BitmapMetadata::JpegSegment> segments;
    constexpr std::size_t kPieceBytes = kMaxSegmentBytes - kPieceAt;
    for (std::size_t offset = 0; offset < extension.size(); offset += kPieceBytes) {
        std::vector<std::uint8_t> bytes(kExtensionHeader, kExtensionHeader + sizeof kExtensionHeader);
        bytes.insert(bytes.end(), digest.begin(), digest.end());
        for (const std::size_t number : {extension.size(), offset}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(number >> shift));
        }
        const std::size_t end = std::min(extension.size(), offset + kPieceBytes);
        bytes.insert(bytes.end(), extension.begin() + static_cast<std::ptrdiff_t>(offset),
                     extension.begin() + static_cast<std::ptrdiff_t>(end));
        segments.push_back({kJpegMarkerApp1, std::move(bytes)});
    }
    return segments;
}

// What becomes of the extension that counts.
struct ExtensionPlan {
    std::string digest;  // the one it was named by
    enum { kKept, kRewritten, kLeftOut } fate = kKept;
    std::string newDigest;
    std::vector<BitmapMetadata::JpegSegment> segments;
};

ExtensionPlan PlanExtension(const std::vector<JpegSegmentView>& views)
{
    ExtensionPlan plan;
    plan.digest = ExtensionDigest(views);
    const std::optional<std::vector<std::uint8_t>> extension = ExtensionNamed(views, plan.digest);
    if (!extension)
        return plan;  // no reader puts an incomplete extension together
    const XmpPacketReading reading = ReadXmpPacket(extension->data(), extension->size());
    if (!reading.isWellFormed) {
        if (MayGiveOrientation(extension->data(), extension->size()))
            plan.fate = ExtensionPlan::kLeftOut;
        return plan;
    }
    if (reading.upright.empty())
        return plan;
    const std::vector<std::uint8_t> upright = EditedPacket(extension->data(), extension->size(), reading.upright);
    const std::optional<std::string> digest = Md5Hex(upright.data(), upright.size());
    if (!digest) {
        plan.fate = ExtensionPlan::kLeftOut;
        return plan;
    }
    plan.fate = ExtensionPlan::kRewritten;
    plan.newDigest = *digest;
    plan.segments = ExtensionSegments(upright, *digest);
    return plan;
}

} // namespace

bool IsXmpSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp1 && StartsWithText(segment.data, segment.size, kXmpHeader, kXmpHeaderBytes);
}

bool IsXmpExtensionSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp1 && StartsWithText(segment.data, segment.size, kExtensionHeader, sizeof kExtensionHeader);
}

int JpegXmpOrientation(const std::vector<JpegSegmentView>& segments)
{
    for (const JpegSegmentView& segment : segments) {
        if (IsXmpSegment(segment)) {
            const XmpPacketReading reading = ReadMain(segment);
            if (reading.isWellFormed && reading.orientation != 0)
                return reading.orientation;
        }
    }
    const std::optional<std::vector<std::uint8_t>> extension = ExtensionNamed(segments, ExtensionDigest(segments));
    if (!extension)
        return 0;
    const XmpPacketReading reading = ReadXmpPacket(extension->data(), extension->size());
    return reading.isWellFormed ? reading.orientation : 0;
}

std::vector<BitmapMetadata::JpegSegment> WithXmpUpright(const std::vector<BitmapMetadata::JpegSegment>& segments)
{
    std::vector<JpegSegmentView> views;
    for (const BitmapMetadata::JpegSegment& segment : segments)
        views.push_back({segment.marker, segment.bytes.data(), segment.bytes.size()});
    ExtensionPlan extension = PlanExtension(views);
    std::vector<BitmapMetadata::JpegSegment> written;
    bool isExtensionWritten = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const JpegSegmentView& view = views[i];
        if (IsExtensionPiece(view) && DigestOf(view) == extension.digest && extension.fate != ExtensionPlan::kKept) {
            if (extension.fate == ExtensionPlan::kRewritten && !isExtensionWritten)
                written.insert(written.end(), extension.segments.begin(), extension.segments.end());
            isExtensionWritten = true;
            continue;
        }
        if (!IsXmpSegment(view)) {
            written.push_back(segments[i]);
            continue;
        }
        const std::uint8_t* packet = view.data + kXmpHeaderBytes;
        const std::size_t packetBytes = view.size - kXmpHeaderBytes;
        const XmpPacketReading reading = ReadXmpPacket(packet, packetBytes);
        if (!reading.isWellFormed) {
            if (!MayGiveOrientation(packet, packetBytes))
                written.push_back(segments[i]);
            continue;
        }
        std::vector<XmpEdit> edits = reading.upright;
        if (extension.fate == ExtensionPlan::kRewritten && reading.extendedGuid == extension.digest) {
            for (XmpEdit place : reading.guidPlaces) {
                place.text = extension.newDigest;
                edits.push_back(place);
            }
        }
        std::vector<std::uint8_t> bytes(view.data, view.data + kXmpHeaderBytes);
        const std::vector<std::uint8_t> upright = EditedPacket(packet, packetBytes, edits);
        bytes.insert(bytes.end(), upright.begin(), upright.end());
        // A packet grown past what a segment holds cannot be written: its orientation goes with it.
        if (bytes.size() <= kMaxSegmentBytes)
            written.push_back({view.marker, std::move(bytes)});
    }
    return written;
}

} // namespace imaging
