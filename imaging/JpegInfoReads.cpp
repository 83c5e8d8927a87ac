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

bool IsMarkerWithoutLength(std::uint8_t marker)
{
    return marker == 0x00 || marker == 0x01 || (marker >= kJpegMarkerFirstRestart && marker < kJpegMarkerFirstRestart + 8);
}

bool BytesBeginWith(const FileBytes& bytes, const char* text, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

// What an application segment or comment is to the details, from its first bytes. libjpeg
// itself reads JFIF's density and Adobe's colour transform.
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

// Walks the headers into pieces: bytes libjpeg must see, and the metadata segments whose
// bytes may be wanted. Damage (bytes where a marker belongs) is kept for libjpeg to judge;
// the walk ends after the first scan's header, at the end marker, or where the file ends.
[[nodiscard]] int WalkHeaders(HeaderReads& file, std::vector<Piece>& pieces)
{
    pieces.push_back({Part::kStructure, 0, 0, {kJpegMarkerPrefix, kJpegMarkerStartOfImage}});
    std::uint64_t at = 2;
    FileBytes read;
    const auto readAt = [&](std::uint64_t offset, std::size_t count) {
        read.clear();
        return file.Append(offset, count, read);
    };
    for (;;) {
        FileBytes* structure = &pieces.back().bytes;
        if (pieces.back().part != Part::kStructure) {
            pieces.push_back({Part::kStructure, at, 0, {}});
            structure = &pieces.back().bytes;
        }
        int result = readAt(at, 4);
        if (result != kSuccess || read.empty())
            return result;
        if (read[0] != kJpegMarkerPrefix) {
            structure->push_back(read[0]);
            ++at;
            continue;
        }
        // Fill bytes before the marker byte.
        std::size_t markerAt = 1;
        while (markerAt < read.size() && read[markerAt] == kJpegMarkerPrefix)
            ++markerAt;
        if (markerAt == read.size()) {
            structure->insert(structure->end(), read.begin(), read.end() - 1);
            at += read.size() - 1;
            if (read.size() < 4)
                return kSuccess;
            continue;
        }
        const std::uint8_t marker = read[markerAt];
        const std::uint64_t segmentAt = at + markerAt - 1;
        if (IsMarkerWithoutLength(marker) || marker == kJpegMarkerEndOfImage) {
            structure->insert(structure->end(), read.begin(), read.begin() + static_cast<std::ptrdiff_t>(markerAt + 1));
            at += markerAt + 1;
            if (marker == kJpegMarkerEndOfImage)
                return kSuccess;
            continue;
        }
        result = readAt(segmentAt, 4);
        if (result != kSuccess)
            return result;
        const std::size_t length = read.size() == 4 ? static_cast<std::size_t>(read[2] << 8 | read[3]) : 0;
        const bool mayBeMetadata = (marker >= kMarkerApp0 && marker <= kMarkerApp15) || marker == kJpegMarkerComment;
        if (length >= 2 && mayBeMetadata) {
            read.clear();
            result = marker == kJpegMarkerComment ? kSuccess : readAt(segmentAt + 4, std::min(kKindBytes, length - 2));
            if (result != kSuccess)
                return result;
            const Part part = marker == kJpegMarkerComment ? Part::kUnread : PartOf(marker, read);
            if (part != Part::kStructure) {
                if (part != Part::kUnread)
                    pieces.push_back({part, segmentAt, length + 2, {}});
                at = segmentAt + 2 + length;
                continue;
            }
        }
        // The segment as it is (cut short where its length is damaged or the file ends): libjpeg judges it.
        structure->insert(structure->end(), markerAt - 1, kJpegMarkerPrefix);
        result = file.Append(segmentAt, length >= 2 ? length + 2 : 4, *structure);
        if (result != kSuccess || length < 2 || marker == kJpegMarkerStartOfScan)
            return result;
        at = segmentAt + 2 + length;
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
    const auto firstExif = std::find_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.part == Part::kExif; });
    for (auto later = firstExif == pieces.end() ? firstExif : firstExif + 1; later != pieces.end(); ++later) {
        if (later->part == Part::kExif)
            later->part = Part::kUnread;
    }
    result = ReadPieces(file, pieces, Part::kExif);
    const std::vector<JpegSegmentView> exif = ViewsOf(pieces, Part::kExif);
    if (result == kSuccess && (exif.empty() || ExifOrientation(exif[0].data, exif[0].size) == 0)) {
        result = ReadPieces(file, pieces, Part::kXmp);
        if (result == kSuccess && JpegXmpOrientation(ViewsOf(pieces, Part::kXmp)) == 0)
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
