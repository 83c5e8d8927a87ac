// A JPEG's details read from its headers alone: its marker segments are walked by their
// lengths up to the first scan, and of the metadata segments only those the details are
// drawn from are read. Tables, frame and scan headers and the JFIF and Adobe segments go to
// libjpeg as they are; the first EXIF segment gives the orientation and, where JFIF gives
// none, the resolution; the XMP packets are read only where EXIF gives no orientation, and
// their extension only where the main packets give none either. Comments, ICC profiles,
// Photoshop's resources and the rest are passed over unread, whatever their size.
#include "imaging/JpegCodec.h"

#include "imaging/ExifTags.h"
#include "imaging/HeaderReads.h"
#include "imaging/ImagingApi.h"
#include "imaging/JpegMarkers.h"
#include "imaging/JpegXmp.h"

#include <algorithm>
#include <cstring>

namespace imaging {
namespace {

constexpr std::uint8_t kMarkerApp0 = 0xE0;
constexpr std::uint8_t kMarkerApp14 = 0xEE;
constexpr std::uint8_t kMarkerApp15 = 0xEF;
// Enough of a segment's bytes to tell its kind: the longest header told apart, XMP's extension's.
constexpr std::size_t kKindBytes = 40;

enum class Part { kStructure, kExif, kXmp, kXmpExtension, kUnread };

// A run of the file kept for the details: structure bytes as read, or a metadata segment
// (its marker, length and bytes) read only when chosen.
struct Piece {
    Part part;
    std::uint64_t at;
    std::size_t size;
    FileBytes bytes;
};

// Restart markers and TEM; and 0x00, no marker: 0xFF 0x00 outside a scan is damage, which
// libjpeg passes over.
bool IsMarkerWithoutLength(std::uint8_t marker)
{
    const bool isRestart = marker >= kJpegMarkerFirstRestart && marker < kJpegMarkerFirstRestart + 8;
    return marker == 0x00 || marker == 0x01 || isRestart;
}

bool BytesBeginWith(const FileBytes& bytes, const char* text, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

// What an application segment is to the details, from its first bytes. libjpeg itself reads
// JFIF's density and Adobe's colour transform.
Part PartOf(std::uint8_t marker, const FileBytes& start)
{
    if (marker == kMarkerApp0)
        return BytesBeginWith(start, "JFIF", 5) ? Part::kStructure : Part::kUnread;
    if (marker == kMarkerApp14)
        return BytesBeginWith(start, "Adobe", 5) ? Part::kStructure : Part::kUnread;
    if (marker != kJpegMarkerApp1)
        return Part::kUnread;
    const JpegSegmentView view{marker, start.data(), start.size()};
    if (IsExifSegment(view))
        return Part::kExif;
    if (IsXmpSegment(view))
        return Part::kXmp;
    return IsXmpExtensionSegment(view) ? Part::kXmpExtension : Part::kUnread;
}

// Reads a file forward from where a walk stands: a small window where it steps from segment
// to segment, doubling while it reads on through bytes it keeps (a segment's, or damage), so
// that neither a walk past many segments nor one through megabytes of damage reads much more
// than it keeps or makes a read a byte.
class ForwardReads {
public:
    ForwardReads(HeaderReads& file, std::uint64_t at) : m_file(file), m_at(at) {}

    std::uint64_t At() const { return m_at; }
    // kSuccess, or the read's failure that ended the walk.
    int Result() const { return m_result; }
    // The next byte; false at the file's end or when a read failed.
    [[nodiscard]] bool Next(std::uint8_t& byte)
    {
        if (m_at < m_windowAt || m_at >= m_windowAt + m_window.size()) {
            const bool isOnward = m_at == m_windowAt + m_window.size();
            m_windowBytes = isOnward ? std::min(2 * m_windowBytes, kMostWindowBytes) : kFirstWindowBytes;
            m_window.clear();
            m_windowAt = m_at;
            m_result = m_file.Append(m_at, m_windowBytes, m_window);
            if (m_result != kSuccess || m_window.empty())
                return false;
        }
        byte = m_window[static_cast<std::size_t>(m_at - m_windowAt)];
        ++m_at;
        return true;
    }
    // Appends up to `count` bytes to `bytes`; false where the file ended first or a read failed.
    [[nodiscard]] bool Take(std::size_t count, FileBytes& bytes)
    {
        std::uint8_t byte = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!Next(byte))
                return false;
            bytes.push_back(byte);
        }
        return true;
    }
    void SkipTo(std::uint64_t at) { m_at = at; }

private:
    // Enough for a segment's marker, length and kind.
    static constexpr std::size_t kFirstWindowBytes = 64;
    static constexpr std::size_t kMostWindowBytes = 64u << 10;

    HeaderReads& m_file;
    std::uint64_t m_at;
    FileBytes m_window;
    std::uint64_t m_windowAt = 0;
    std::size_t m_windowBytes = kFirstWindowBytes;
    int m_result = kSuccess;
};

// Walks the headers into pieces: bytes libjpeg must see, and the metadata segments whose
// bytes may be wanted. Damage (bytes where a marker belongs) is kept for libjpeg to judge;
// the walk ends after the first scan's header, at the end marker, or where the file ends.
[[nodiscard]] int WalkHeaders(HeaderReads& file, std::vector<Piece>& pieces)
{
    pieces.push_back({Part::kStructure, 0, 0, {kJpegMarkerPrefix, kJpegMarkerStartOfImage}});
    ForwardReads in(file, 2);
    for (;;) {
        if (pieces.back().part != Part::kStructure)
            pieces.push_back({Part::kStructure, in.At(), 0, {}});
        FileBytes& structure = pieces.back().bytes;
        std::uint8_t marker = 0;
        if (!in.Next(marker))
            return in.Result();
        if (marker != kJpegMarkerPrefix) {
            structure.push_back(marker);
            continue;
        }
        // Fill bytes of 0xFF may stand before the marker; the segment starts at the last.
        std::size_t prefixes = 1;
        bool isRead = false;
        while ((isRead = in.Next(marker)) && marker == kJpegMarkerPrefix)
            ++prefixes;
        if (!isRead) {
            structure.insert(structure.end(), prefixes, kJpegMarkerPrefix);
            return in.Result();
        }
        if (IsMarkerWithoutLength(marker) || marker == kJpegMarkerEndOfImage) {
            structure.insert(structure.end(), prefixes, kJpegMarkerPrefix);
            structure.push_back(marker);
            if (marker == kJpegMarkerEndOfImage)
                return kSuccess;
            continue;
        }
        const std::uint64_t segmentAt = in.At() - 2;
        FileBytes segment = {kJpegMarkerPrefix, marker};
        const bool hasLength = in.Take(2, segment);
        const std::size_t length = hasLength ? static_cast<std::size_t>(segment[2] << 8 | segment[3]) : 0;
        const bool mayBeMetadata = (marker >= kMarkerApp0 && marker <= kMarkerApp15) || marker == kJpegMarkerComment;
        if (hasLength && length < 2 && mayBeMetadata) {
            // libjpeg takes such a segment for an empty one and reads on after its length.
            structure.insert(structure.end(), prefixes - 1, kJpegMarkerPrefix);
            structure.insert(structure.end(), segment.begin(), segment.end());
            continue;
        }
        if (length >= 2 && mayBeMetadata) {
            Part part = Part::kUnread;
            if (marker != kJpegMarkerComment) {
                static_cast<void>(in.Take(std::min(kKindBytes, length - 2), segment));
                if (in.Result() != kSuccess)
                    return in.Result();
                part = PartOf(marker, FileBytes(segment.begin() + 4, segment.end()));
            }
            if (part != Part::kStructure) {
                if (part != Part::kUnread)
                    pieces.push_back({part, segmentAt, length + 2, {}});
                in.SkipTo(segmentAt + 2 + length);
                continue;
            }
        }
        // The segment as it is, cut short where its length is damaged or the file ends:
        // libjpeg judges it.
        const bool isWhole = length >= 2 && in.Take(length + 2 - segment.size(), segment);
        structure.insert(structure.end(), prefixes - 1, kJpegMarkerPrefix);
        structure.insert(structure.end(), segment.begin(), segment.end());
        if (!isWhole || marker == kJpegMarkerStartOfScan)
            return in.Result();
    }
}

[[nodiscard]] int ReadPieces(HeaderReads& file, std::vector<Piece>& pieces, Part part)
{
    for (Piece& piece : pieces) {
        if (piece.part != part)
            continue;
        const int result = file.Append(piece.at, piece.size, piece.bytes);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

std::vector<JpegSegmentView> ViewsOf(const std::vector<Piece>& pieces, Part part)
{
    std::vector<JpegSegmentView> views;
    for (const Piece& piece : pieces) {
        if (piece.part == part && piece.bytes.size() >= 4)
            views.push_back({piece.bytes[1], piece.bytes.data() + 4, piece.bytes.size() - 4});
    }
    return views;
}

} // namespace

int JpegReadInfoFromFile(int format, HeaderReads& file, ImageInfo& info)
{
    std::vector<Piece> pieces;
    int result = WalkHeaders(file, pieces);
    if (result != kSuccess)
        return result;
    // Only the first EXIF segment is read for the details.
    const auto isExif = [](const Piece& piece) { return piece.part == Part::kExif; };
    const auto firstExif = std::find_if(pieces.begin(), pieces.end(), isExif);
    for (auto later = firstExif == pieces.end() ? firstExif : firstExif + 1; later != pieces.end(); ++later) {
        if (later->part == Part::kExif)
            later->part = Part::kUnread;
    }
    result = ReadPieces(file, pieces, Part::kExif);
    const std::vector<JpegSegmentView> exif = ViewsOf(pieces, Part::kExif);
    if (result == kSuccess && (exif.empty() || ExifOrientation(exif[0].data, exif[0].size) == 0)) {
        result = ReadPieces(file, pieces, Part::kXmp);
        MetadataPace unheard;  // a file's details report nothing
        if (result == kSuccess && JpegXmpOrientation(ViewsOf(pieces, Part::kXmp), unheard) == 0)
            result = ReadPieces(file, pieces, Part::kXmpExtension);
    }
    if (result != kSuccess)
        return result;
    FileBytes headers;
    for (const Piece& piece : pieces)
        headers.insert(headers.end(), piece.bytes.begin(), piece.bytes.end());
    return JpegReadInfo(format, headers, info, nullptr);
}

} // namespace imaging
