// Reading and rewriting a JPEG's XMP segments. As readers do, the extension read is the one
// the last main packet names (xmpNote:HasExtendedXMP), and only when its pieces are a clean
// set: one full length, no offset twice, each piece starting where the one before ended,
// the last ending at the full length. Readers put other sets together each in its own way,
// so such a set is not carried: whatever one of them finds in it would stand. A packet is
// read only where its bytes name something a save sets right, or where it must be joined
// or split.
#include "imaging/JpegXmp.h"

#include "imaging/ImagingApi.h"
#include "imaging/Md5Digest.h"
#include "imaging/XmpPacket.h"
#include "imaging/XmpParts.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace imaging {
namespace {

constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kExtensionHeader[] = "http://ns.adobe.com/xmp/extension/";
constexpr std::size_t kXmpHeaderBytes = sizeof kXmpHeader;  // with the terminator
constexpr std::size_t kDigestBytes = 32;
constexpr std::size_t kDigestAt = sizeof kExtensionHeader;
constexpr std::size_t kPieceAt = kDigestAt + kDigestBytes + 8;
// The longest main packet a segment holds.
constexpr std::size_t kMainPacketBytes = kJpegMaxSegmentBytes - kXmpHeaderBytes;

using Segment = BitmapMetadata::JpegSegment;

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

const std::uint8_t* PacketOf(const JpegSegmentView& main) { return main.data + kXmpHeaderBytes; }
std::size_t PacketBytesOf(const JpegSegmentView& main) { return main.size - kXmpHeaderBytes; }

// The extension named `digest`, put together from its pieces; none when they are not a clean set.
std::optional<std::vector<std::uint8_t>> ExtensionNamed(const std::vector<JpegSegmentView>& segments,
                                                        const std::string& digest, MetadataPace& pace)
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
        if (!AppendPaced(extension, piece.data + kPieceAt, piece.size - kPieceAt, pace))
            return std::nullopt;
    }
    if (extension.size() != *fullLength)
        return std::nullopt;
    return extension;
}

// The extension's segments: each piece as large as a segment allows.
std::optional<std::vector<Segment>> ExtensionSegments(const std::vector<std::uint8_t>& extension,
                                                      const std::string& digest, MetadataPace& pace)
{
    std::vector<Segment> segments;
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
        if (!pace.Passed(end - offset))
            return std::nullopt;
    }
    return segments;
}

// A main packet's segment with its header alone, the packet to be appended.
Segment MainHeader() { return {kJpegMarkerApp1, {kXmpHeader, kXmpHeader + kXmpHeaderBytes}}; }

Segment MainSegment(const std::uint8_t* packet, std::size_t size)
{
    Segment segment = MainHeader();
    segment.bytes.insert(segment.bytes.end(), packet, packet + size);
    return segment;
}

// The segment alone, moved: a list made by braces would copy it.
std::vector<Segment> Alone(Segment segment)
{
    std::vector<Segment> alone;
    alone.push_back(std::move(segment));
    return alone;
}

// A packet and what reading it found; unread where its bytes name nothing to read it for.
struct ReadPacket {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    bool mayStatePicture = false;  // its bytes name a field a save sets right
    bool isRead = false;
    XmpPacketReading reading;

    XmpPart Part() const { return {bytes, size, &reading}; }
    // Not well-formed, yet naming something that would be left standing.
    bool IsLeftOut() const { return isRead && !reading.isWellFormed && mayStatePicture; }
    bool IsChanged() const { return isRead && reading.isWellFormed && !reading.edits.empty(); }
};

enum class ExtensionFate { kKept, kRewritten, kLeftOut };

// A save's reading of the XMP segments, in their order.
class XmpSave {
public:
    XmpSave(const std::vector<Segment>& segments, const WrittenPicture& picture, MetadataPace& pace)
        : m_segments(segments), m_picture(picture), m_pace(pace)
    {
        for (const Segment& segment : segments)
            m_views.push_back({segment.marker, segment.bytes.data(), segment.bytes.size()});
    }

    std::optional<std::vector<Segment>> Run()
    {
        if (!ReadMains() || !PlanExtensions())
            return std::nullopt;
        std::map<std::size_t, std::vector<Segment>> mainsWritten;
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            if (!IsXmpSegment(m_views[i]))
                continue;
            std::optional<std::vector<Segment>> written = m_picture.format == kFormatTif ? MainForTiff(i) : MainForJpeg(i);
            if (!written)
                return std::nullopt;
            mainsWritten[i] = std::move(*written);
        }
        std::vector<Segment> written;
        bool isRewrittenPlaced = false;
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            const JpegSegmentView& view = m_views[i];
            if (IsXmpSegment(view)) {
                written.insert(written.end(), std::make_move_iterator(mainsWritten[i].begin()),
                               std::make_move_iterator(mainsWritten[i].end()));
            } else if (!IsExtensionPiece(view)) {
                // Every other block is copied too, at the pace: a TIFF's ICC profile or
                // Photoshop's resources may be as long as a packet.
                written.push_back({m_segments[i].marker, {}});
                written.back().bytes.reserve(view.size);
                if (!AppendPaced(written.back().bytes, view.data, view.size, m_pace))
                    return std::nullopt;
            } else if (m_picture.format == kFormatJpeg) {
                // TIFF holds no extension: the one that counts is joined to its main packet.
                // In a JPEG it goes only beside a main packet that names it.
                const std::string digest = DigestOf(view);
                if (digest == m_digest && !m_isCountingNamed)
                    continue;
                const ExtensionFate fate = m_fates.at(digest);
                if (fate == ExtensionFate::kKept) {
                    written.push_back({m_segments[i].marker, {}});
                    written.back().bytes.reserve(view.size);
                    if (!AppendPaced(written.back().bytes, view.data, view.size, m_pace))
                        return std::nullopt;
                }
                else if (fate == ExtensionFate::kRewritten && !isRewrittenPlaced)
                    written.insert(written.end(), std::make_move_iterator(m_rewritten.begin()),
                                   std::make_move_iterator(m_rewritten.end()));
                isRewrittenPlaced = isRewrittenPlaced || fate == ExtensionFate::kRewritten;
            }
        }
        return written;
    }

private:
    [[nodiscard]] bool Read(ReadPacket& packet)
    {
        packet.reading = ReadXmpPacket(packet.bytes, packet.size, &m_picture, m_pace);
        packet.isRead = true;
        return !packet.reading.isCancelled;
    }

    // Each main packet is read where it may hold a field to set right or name an extension,
    // or is too long for a JPEG segment; the extension that counts is the one the last names.
    [[nodiscard]] bool ReadMains()
    {
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            if (!IsXmpSegment(m_views[i]))
                continue;
            ReadPacket& main = m_mains[i];
            main.bytes = PacketOf(m_views[i]);
            main.size = PacketBytesOf(m_views[i]);
            main.mayStatePicture = MayStatePicture(main.bytes, main.size, m_picture, m_pace);
            if (m_pace.IsCancelled())
                return false;
            if ((main.mayStatePicture || MayNameExtension(main.bytes, main.size, m_pace)
                 || (m_picture.format == kFormatJpeg && main.size > kMainPacketBytes))
                && !Read(main))
                return false;
            if (m_pace.IsCancelled())
                return false;
            if (main.isRead && !main.reading.extendedGuid.empty())
                m_digest = main.reading.extendedGuid;
        }
        return true;
    }

    [[nodiscard]] bool PlanExtensions()
    {
        for (const JpegSegmentView& view : m_views) {
            if (!IsExtensionPiece(view) || m_fates.count(DigestOf(view)) != 0)
                continue;
            const std::string digest = DigestOf(view);
            std::optional<ExtensionFate> fate = digest == m_digest ? PlanCounting() : PlanOther(digest);
            if (!fate)
                return false;
            m_fates[digest] = *fate;
        }
        return true;
    }

    // The extension that counts is read where it names a field to set right, or is to be
    // joined to a TIFF's main packet; a JPEG's main packet that must be split reads it as it
    // joins it (SplitForJpeg).
    std::optional<ExtensionFate> PlanCounting()
    {
        std::optional<std::vector<std::uint8_t>> bytes = ExtensionNamed(m_views, m_digest, m_pace);
        if (m_pace.IsCancelled())
            return std::nullopt;
        if (!bytes)
            return ExtensionFate::kLeftOut;
        m_countingBytes = std::move(*bytes);
        m_counting.bytes = m_countingBytes.data();
        m_counting.size = m_countingBytes.size();
        m_counting.mayStatePicture = MayStatePicture(m_counting.bytes, m_counting.size, m_picture, m_pace);
        const bool isJoined = m_picture.format == kFormatTif;
        if (m_pace.IsCancelled() || ((m_counting.mayStatePicture || isJoined) && !Read(m_counting)))
            return std::nullopt;
        if (m_counting.IsLeftOut())
            return ExtensionFate::kLeftOut;
        if (!m_counting.IsChanged())
            return ExtensionFate::kKept;
        std::vector<std::uint8_t> rewritten;
        rewritten.reserve(EditedPacketBytes(m_counting.size, m_counting.reading.edits));
        if (!AppendEditedPacket(rewritten, m_counting.bytes, m_counting.size, m_counting.reading.edits, m_pace))
            return std::nullopt;
        const std::optional<std::string> digest = Md5Hex(rewritten.data(), rewritten.size(), m_pace);
        if (m_pace.IsCancelled())
            return std::nullopt;
        if (!digest)
            return ExtensionFate::kLeftOut;
        std::optional<std::vector<Segment>> segments = ExtensionSegments(rewritten, *digest, m_pace);
        if (!segments)
            return std::nullopt;
        m_newDigest = *digest;
        m_rewritten = std::move(*segments);
        return ExtensionFate::kRewritten;
    }

    // Any other extension, which no reader reads, is kept only where it is a clean set that
    // holds nothing a save sets right.
    std::optional<ExtensionFate> PlanOther(const std::string& digest)
    {
        const std::optional<std::vector<std::uint8_t>> bytes = ExtensionNamed(m_views, digest, m_pace);
        if (m_pace.IsCancelled())
            return std::nullopt;
        if (!bytes)
            return ExtensionFate::kLeftOut;
        ReadPacket other;
        other.bytes = bytes->data();
        other.size = bytes->size();
        other.mayStatePicture = MayStatePicture(other.bytes, other.size, m_picture, m_pace);
        if (m_pace.IsCancelled())
            return std::nullopt;
        if (!other.mayStatePicture)
            return ExtensionFate::kKept;
        if (!Read(other))
            return std::nullopt;
        return other.reading.isWellFormed && other.reading.edits.empty() ? ExtensionFate::kKept : ExtensionFate::kLeftOut;
    }

    bool IsCountingWritten() const
    {
        const auto fate = m_fates.find(m_digest);
        return fate != m_fates.end() && fate->second != ExtensionFate::kLeftOut;
    }

    bool NamesCounting(const ReadPacket& main) const
    {
        return main.isRead && !m_digest.empty() && main.reading.extendedGuid == m_digest && IsCountingWritten();
    }

    std::optional<std::vector<Segment>> MainForTiff(std::size_t index)
    {
        const ReadPacket& main = m_mains.at(index);
        if (main.IsLeftOut())
            return std::vector<Segment>{};
        if (!main.isRead || !main.reading.isWellFormed) {
            Segment segment = MainHeader();
            if (!AppendPaced(segment.bytes, main.bytes, main.size, m_pace))
                return std::nullopt;
            return Alone(std::move(segment));
        }
        Segment segment = MainHeader();
        const bool isJoined = NamesCounting(main) && m_counting.isRead
                              && AppendJoinedXmp(segment.bytes, main.Part(), m_counting.Part(), m_pace);
        if (m_pace.IsCancelled() || (!isJoined && !AppendXmpWithoutExtension(segment.bytes, main.Part(), m_pace)))
            return std::nullopt;
        return Alone(std::move(segment));
    }

    std::optional<std::vector<Segment>> MainForJpeg(std::size_t index)
    {
        ReadPacket& main = m_mains.at(index);
        if (main.IsLeftOut())
            return std::vector<Segment>{};
        if (!main.isRead || !main.reading.isWellFormed) {
            if (main.size > kMainPacketBytes)
                return std::vector<Segment>{};
            // Written as it is, it names the extension that counts only as that was.
            m_isCountingNamed = m_isCountingNamed || (NamesCounting(main) && m_fates.at(m_digest) == ExtensionFate::kKept);
            return Alone(MainSegment(main.bytes, main.size));
        }
        std::vector<XmpEdit> edits = main.reading.edits;
        const bool isNamingKept = NamesCounting(main);
        const bool isRenamed = isNamingKept && m_fates.at(m_digest) == ExtensionFate::kRewritten;
        for (XmpEdit place : isRenamed ? main.reading.guidPlaces : std::vector<XmpEdit>{}) {
            place.text = m_newDigest;
            edits.push_back(place);
        }
        if (!isNamingKept)
            edits.insert(edits.end(), main.reading.guidProperties.begin(), main.reading.guidProperties.end());
        // Only a packet that fits is made here; a longer one is made once, split.
        if (EditedPacketBytes(main.size, edits) <= kMainPacketBytes) {
            m_isCountingNamed = m_isCountingNamed || isNamingKept;
            Segment segment = MainHeader();
            if (!AppendEditedPacket(segment.bytes, main.bytes, main.size, std::move(edits), m_pace))
                return std::nullopt;
            return Alone(std::move(segment));
        }
        return SplitForJpeg(main, isNamingKept);
    }

    // A main packet too long for a segment, set right, split anew with the extension it
    // names: a packet that grew past its segment as it was set right joins that extension
    // first, whatever it holds, so that the one extension written holds both, and the old
    // one, named no more, is not written. An extension that is not well-formed XML cannot be
    // joined: the main packet is split alone.
    std::optional<std::vector<Segment>> SplitForJpeg(ReadPacket& main, bool isNamingCounting)
    {
        if (isNamingCounting && !m_counting.isRead && !Read(m_counting))
            return std::nullopt;
        std::vector<std::uint8_t> joined;
        std::optional<SplitXmp> split;
        if (isNamingCounting && AppendJoinedXmp(joined, main.Part(), m_counting.Part(), m_pace)) {
            ReadPacket whole;
            whole.bytes = joined.data();
            whole.size = joined.size();
            whole.reading = ReadXmpPacket(whole.bytes, whole.size, nullptr, m_pace);
            if (whole.reading.isCancelled)
                return std::nullopt;
            split = SplitXmpPacket(whole.Part(), kMainPacketBytes, m_pace);
        } else if (!m_pace.IsCancelled()) {
            split = SplitXmpPacket(main.Part(), kMainPacketBytes, m_pace);
        }
        if (m_pace.IsCancelled())
            return std::nullopt;
        if (!split)
            return std::vector<Segment>{};
        std::vector<Segment> segments = Alone(MainSegment(split->main.data(), split->main.size()));
        std::optional<std::vector<Segment>> extension = ExtensionSegments(split->extension, split->digest, m_pace);
        if (!extension)
            return std::nullopt;
        segments.insert(segments.end(), std::make_move_iterator(extension->begin()), std::make_move_iterator(extension->end()));
        return segments;
    }

    const std::vector<Segment>& m_segments;
    const WrittenPicture& m_picture;
    MetadataPace& m_pace;
    std::vector<JpegSegmentView> m_views;
    std::map<std::size_t, ReadPacket> m_mains;  // by the segment's index
    std::string m_digest;  // of the extension that counts, as the last main packet names it
    std::vector<std::uint8_t> m_countingBytes;
    ReadPacket m_counting;
    std::map<std::string, ExtensionFate> m_fates;  // of every extension, by its digest
    std::string m_newDigest;
    std::vector<Segment> m_rewritten;
    bool m_isCountingNamed = false;  // by a main packet written
};

} // namespace

bool IsXmpSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp1 && StartsWithText(segment.data, segment.size, kXmpHeader, kXmpHeaderBytes);
}

bool IsXmpExtensionSegment(const JpegSegmentView& segment)
{
    return segment.marker == kJpegMarkerApp1 && StartsWithText(segment.data, segment.size, kExtensionHeader, sizeof kExtensionHeader);
}

int JpegXmpOrientation(const std::vector<JpegSegmentView>& segments, MetadataPace& pace)
{
    std::string digest;
    for (const JpegSegmentView& segment : segments) {
        if (!IsXmpSegment(segment))
            continue;
        const std::uint8_t* packet = PacketOf(segment);
        const std::size_t size = PacketBytesOf(segment);
        if (!MayGiveOrientation(packet, size, pace) && !MayNameExtension(packet, size, pace))
            continue;
        const XmpPacketReading reading = ReadXmpPacket(packet, size, nullptr, pace);
        if (pace.IsCancelled())
            return 0;
        if (reading.isWellFormed && reading.orientation != 0)
            return reading.orientation;
        if (!reading.extendedGuid.empty())
            digest = reading.extendedGuid;
    }
    const std::optional<std::vector<std::uint8_t>> extension = ExtensionNamed(segments, digest, pace);
    if (!extension || !MayGiveOrientation(extension->data(), extension->size(), pace))
        return 0;
    const XmpPacketReading reading = ReadXmpPacket(extension->data(), extension->size(), nullptr, pace);
    return reading.isWellFormed ? reading.orientation : 0;
}

std::optional<std::vector<Segment>> WithXmpSetRight(const std::vector<Segment>& segments, const WrittenPicture& picture,
                                                    MetadataPace& pace)
{
    return XmpSave(segments, picture, pace).Run();
}

} // namespace imaging
