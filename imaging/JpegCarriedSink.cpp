// The carried segments put into libjpeg's output (JpegCarriedSink.h).
#include "imaging/JpegCarriedSink.h"

#include "imaging/JpegMarkers.h"

namespace imaging {
namespace {

// Where the first segment after the start of image that is not an application segment
// begins; 0 while the bytes given end before it.
std::size_t PlaceAfterApplicationSegments(const std::vector<std::uint8_t>& head)
{
    // Starts past the two-byte start-of-image marker; each step of the loop needs a segment's
    // marker and both of its length bytes in hand.
    std::size_t at = 2;
    // Markers 0xE0 to 0xEF are application segments. For FF D8 FF E0 00 10, the length 16 moves
    // `at` from 2 to 2 + 2 + 16 = 20.
    while (at + 4 <= head.size() && head[at] == kJpegMarkerPrefix && (head[at + 1] & 0xF0) == 0xE0)
        at += 2 + (std::size_t{head[at + 2]} << 8 | head[at + 3]);
    return at + 2 <= head.size() ? at : 0;
}

} // namespace

int JpegCarriedSink::WriteCarried()
{
    for (const BitmapMetadata::JpegSegment& segment : m_carried) {
        // The length field counts its own two bytes and is written big-endian: 100 bytes of data
        // give 102, sent as 0x00 0x66.
        const std::size_t length = segment.bytes.size() + 2;
        const std::uint8_t header[] = {kJpegMarkerPrefix, segment.marker, static_cast<std::uint8_t>(length >> 8),
                                       static_cast<std::uint8_t>(length)};
        int result = m_out.Write(header, sizeof header);
        if (result == kSuccess)
            result = m_out.Write(segment.bytes.data(), segment.bytes.size());
        if (result != kSuccess)
            return result;
        // The pace hears each segment once it is written, and a false answer cancels the save.
        if (!m_pace.Passed(length))
            return kErrorCancelled;
    }
    return kSuccess;
}

int JpegCarriedSink::Write(const std::uint8_t* data, std::size_t size)
{
    if (m_isPlaced)
        return m_out.Write(data, size);
    // The bytes are held until the place is found, because libjpeg may give the first segments
    // over several calls.
    m_head.insert(m_head.end(), data, data + size);
    const std::size_t place = PlaceAfterApplicationSegments(m_head);
    if (place == 0)
        return kSuccess;
    // This is set before the writes, so a failed write never sends the held bytes through this
    // path again.
    m_isPlaced = true;
    // The order keeps the file's layout: the bytes up to the place, then the carried segments,
    // then the rest held so far.
    int result = m_out.Write(m_head.data(), place);
    if (result == kSuccess)
        result = WriteCarried();
    if (result == kSuccess)
        result = m_out.Write(m_head.data() + place, m_head.size() - place);
    m_head = {};
    return result;
}

int JpegCarriedSink::Finish()
{
    // This has effect only while the bytes are still held, unplaced.
    if (m_isPlaced || m_head.empty())
        return kSuccess;
    m_isPlaced = true;
    return m_out.Write(m_head.data(), m_head.size());
}

} // namespace imaging
