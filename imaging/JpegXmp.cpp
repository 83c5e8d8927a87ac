// Reading and rewriting a JPEG's XMP segments. As readers do, the extension read is the one
// the last main packet names (xmpNote:HasExtendedXMP), and only when its pieces are a clean
// set: one full length, no offset twice, each piece starting where the one before ended,
// the last ending at the full length. Readers put other sets together each in its own way,
// so such a set is not carried: whatever orientation one of them finds in it would stand.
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

// The extension named `digest`, put together from its pieces; none when they are not a clean set.
std::optional<std::vector<std::uint8_t>> ExtensionNamed(const std::vector<JpegSegmentView>& segments,
                                                        const std::string& digest)
{
    std::map<std::uint32_t, JpegSegmentView> pieces;
    std::optional<std::uint32_t> fullLength;
    for (const JpegSegmentView& segment : segments) {
        if (!IsExtensionPiece(segment) || DigestOf(segment) != digest)
            continue;
        const std::uint32_t length = ExtensionNumberAt(segment.data + kDigestAt + kDigestBytes);
        if ((fullLength && *fullLength != length)
            || !pieces.emplace(ExtensionNumberAt(segment.data + kDigestAt + kDigestBytes + 4), segment).second)
            return std::nullopt;
        fullLength = length;
    }
    if (digest.empty() || pieces.empty())
        return std::nullopt;
    std::vector<std::uint8_t> extension;
    for (const auto& [offset, piece] : pieces) {
        if (offset != extension.size())
            return std::nullopt;
        extension.insert(extension.end(), piece.data + kPieceAt, piece.data + piece.size);
    }
    if (extension.size() != *fullLength)
        return std::nullopt;
    return extension;
}

// The extension's segments: each piece as large as a segment allows.
std::vector<BitmapMetadata::JpegSegment> ExtensionSegments(const std::vector<std::uint8_t>& extension,
                                                           const std::string& digest)
{
    std::vector<BitmapMetadata::JpegSegment> segments;
    constexpr std::size_t kPieceBytes = kJpegMaxSegmentBytes - kPieceAt;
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

enum class ExtensionFate { kKept, kRewritten, kLeftOut };

// What becomes of each extension, by its digest: the one that counts is written anew when
// it gives an orientation; any other is kept only when it is a clean set giving none.
struct ExtensionPlan {
    std::string digest;  // of the one that counts, as the main packet names it
    std::string newDigest;
    std::vector<BitmapMetadata::JpegSegment> segments;
    std::map<std::string, ExtensionFate> fates;

    ExtensionFate FateOf(const JpegSegmentView& piece) const { return fates.at(DigestOf(piece)); }
};

ExtensionFate PlanOtherExtension(const std::vector<JpegSegmentView>& views, const std::string& digest)
{
    const std::optional<std::vector<std::uint8_t>> extension = ExtensionNamed(views, digest);
    if (!extension)
        return ExtensionFate::kLeftOut;
    const XmpPacketReading reading = ReadXmpPacket(extension->data(), extension->size());
    const bool mayGiveOrientation = reading.isWellFormed ? !reading.upright.empty()
                                                         : MayGiveOrientation(extension->data(), extension->size());
    return mayGiveOrientation ? ExtensionFate::kLeftOut : ExtensionFate::kKept;
}

ExtensionFate PlanCountingExtension(const std::vector<JpegSegmentView>& views, ExtensionPlan& plan)
{
    const std::optional<std::vector<std::uint8_t>> extension = ExtensionNamed(views, plan.digest);
    if (!extension)
        return ExtensionFate::kLeftOut;
    const XmpPacketReading reading = ReadXmpPacket(extension->data(), extension->size());
    if (!reading.isWellFormed)
        return MayGiveOrientation(extension->data(), extension->size()) ? ExtensionFate::kLeftOut : ExtensionFate::kKept;
    if (reading.upright.empty())
        return ExtensionFate::kKept;
    const std::vector<std::uint8_t> upright = EditedPacket(extension->data(), extension->size(), reading.upright);
    const std::optional<std::string> digest = Md5Hex(upright.data(), upright.size());
    if (!digest)
        return ExtensionFate::kLeftOut;
    plan.newDigest = *digest;
    plan.segments = ExtensionSegments(upright, *digest);
    return ExtensionFate::kRewritten;
}

ExtensionPlan PlanExtensions(const std::vector<JpegSegmentView>& views)
{
    ExtensionPlan plan;
    plan.digest = ExtensionDigest(views);
    for (const JpegSegmentView& view : views) {
        if (!IsExtensionPiece(view) || plan.fates.count(DigestOf(view)) != 0)
            continue;
        const std::string digest = DigestOf(view);
        plan.fates[digest] = digest == plan.digest ? PlanCountingExtension(views, plan) : PlanOtherExtension(views, digest);
    }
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
    const ExtensionPlan extension = PlanExtensions(views);
    const auto counting = extension.fates.find(extension.digest);
    const bool isRewritten = counting != extension.fates.end() && counting->second == ExtensionFate::kRewritten;
    std::vector<BitmapMetadata::JpegSegment> written;
    bool isExtensionWritten = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const JpegSegmentView& view = views[i];
        if (IsExtensionPiece(view) && extension.FateOf(view) != ExtensionFate::kKept) {
            if (extension.FateOf(view) == ExtensionFate::kRewritten && !isExtensionWritten)
                written.insert(written.end(), extension.segments.begin(), extension.segments.end());
            isExtensionWritten = isExtensionWritten || extension.FateOf(view) == ExtensionFate::kRewritten;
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
        if (isRewritten && reading.extendedGuid == extension.digest) {
            for (XmpEdit place : reading.guidPlaces) {
                place.text = extension.newDigest;
                edits.push_back(place);
            }
        }
        std::vector<std::uint8_t> bytes(view.data, view.data + kXmpHeaderBytes);
        const std::vector<std::uint8_t> upright = EditedPacket(packet, packetBytes, edits);
        bytes.insert(bytes.end(), upright.begin(), upright.end());
        // A packet grown past what a segment holds cannot be written: its orientation goes with it.
        if (bytes.size() <= kJpegMaxSegmentBytes)
            written.push_back({view.marker, std::move(bytes)});
    }
    return written;
}

} // namespace imaging
