// libtiff's client calls over a byte vector or a file: reads see the file's bytes (a
// vector's also mapped, so strips are decoded from them without a copy; a file's read
// where libtiff asks); writes go out to a sink as libtiff makes them.
#include "imaging/TiffStream.h"

#include "imaging/CodecReports.h"
#include "imaging/Codecs.h"
#include "imaging/JpegReadCalls.h"
#include "imaging/SinkBuffer.h"
#include "imaging/StatedSpan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace imaging {
namespace {

// No single allocation of libtiff's may pass what one bitmap may hold.
constexpr tmsize_t kMaxSingleAllocation = static_cast<tmsize_t>(kMaxImageBytes);

TiffStream& StreamOf(thandle_t handle) { return *static_cast<TiffStream*>(handle); }

} // namespace

TiffStream::TiffStream(const FileBytes& file) : m_input(&file) { Open("r"); }

TiffStream::TiffStream(HeaderReads& file, std::vector<TiffByteRange> unread)
    : m_reader(&file), m_unread(std::move(unread))
{
    Open("r");
}

TiffStream::TiffStream(SinkBuffer* output, MetadataPace& pace) : m_output(output), m_pace(&pace) { Open("w"); }

TiffStream::~TiffStream()
{
    if (m_tiff != nullptr)
        TIFFClose(m_tiff);
}

void TiffStream::Open(const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        m_hasFailed = m_isOutOfMemory = true;
        return;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, this);
    m_isReadingDirectory = *mode == 'r';
    m_tiff = TIFFClientOpenExt("image", mode, this, Read, Write, Seek, CloseStream, Size, Map, Unmap, options);
    m_isReadingDirectory = false;
    TIFFOpenOptionsFree(options);
    if (m_tiff == nullptr || m_report == kReportRowsLost)
        m_hasFailed = true;
}

bool TiffStream::Close()
{
    if (m_tiff == nullptr)
        return false;
    const bool isFlushed = m_output == nullptr || TIFFFlush(m_tiff) == 1;
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    return isFlushed && !m_hasFailed;
}

void TiffStream::Heard(CodecReport report)
{
    if (report > m_report)
        m_report = report;
    if (report == kReportRowsLost && !m_isReadingDirectory)
        m_hasFailed = true;
}

// libtiff refuses a directory whose rows' own structure (their size, strips or tiles) is
// unreadable; a field it drops with an error while reading one is about metadata (a count of
// 0, a value past those defined, a short ink list), unless the rows need it (CodecReports.h).
// Any other error is about the rows, and fails the file.
int TiffStream::OnError(TIFF*, void* stream, const char* module, const char* format, va_list arguments)
{
    TiffStream& self = *static_cast<TiffStream*>(stream);
    if (!self.m_isReadingDirectory) {
        self.Heard(kReportRowsLost);
        return 1;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    self.Heard(LibtiffWarningReport(module, text));
    return 1;
}

// libtiff's warnings say by their module and words what they are about (CodecReports.h): a
// decoder's, about the picture's data; a directory reader's dropping a field the rows need;
// any other (unknown tags, odd but readable values) costs no pixel. libjpeg's, about a JPEG
// strip or tile (new-style or old-style JPEG, each naming it its own way), are read by
// libjpeg's own table. What libjpeg inside libtiff cannot tell (it hands on only the first
// warning of each strip, never reads past a strip's last row, and decodes an invalid code
// without a word), each new-style strip's stream is decoded for by our own reading before
// libtiff reads it (TiffJpegStrips.h).
int TiffStream::OnWarning(TIFF*, void* stream, const char* module, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    TiffStream& self = *static_cast<TiffStream*>(stream);
    const bool isLibjpeg = module != nullptr && (std::strcmp(module, "JPEGLib") == 0 || std::strcmp(module, "LibJpeg") == 0);
    self.Heard(isLibjpeg ? JpegWarningTextReport(text) : LibtiffWarningReport(module, text));
    return 1;
}

bool TiffStream::ReadNextDirectory()
{
    const CodecReport firstPages = m_report;
    m_report = kReportNothing;
    m_isReadingDirectory = true;
    const bool isRead = TIFFReadDirectory(m_tiff) == 1;
    m_isReadingDirectory = false;
    const bool isWhole = isRead && m_report != kReportRowsLost;
    m_report = firstPages;
    return isWhole;
}

bool TiffStream::ReadLinkedDirectory(int (*read)(TIFF*, toff_t), toff_t at)
{
    const CodecReport pages = m_report;
    m_isReadingDirectory = true;
    const bool isRead = read(m_tiff, at) == 1;
    m_isReadingDirectory = false;
    m_report = pages;
    return isRead;
}

tmsize_t TiffStream::Read(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffStream& stream = StreamOf(handle);
    if (size < 0)
        return -1;
    if (stream.m_reader != nullptr) {
        const std::uint64_t at = stream.m_position;
        const std::uint64_t end = at + static_cast<std::uint64_t>(size);
        // A value's read starts at its start, and a long one goes on where the last read
        // ended: a read elsewhere inside a range (a directory a damaged length spans) is read.
        const auto isValueRead = [&](const TiffByteRange& range) {
            return (at == range.at || at == stream.m_unreadEnd) && at >= range.at && end - range.at <= range.size;
        };
        const bool isUnread = std::any_of(stream.m_unread.begin(), stream.m_unread.end(), isValueRead);
        std::size_t read = 0;
        if (isUnread) {
            // As many as the file would give.
            const std::uint64_t fileBytes = stream.m_reader->Size();
            read = static_cast<std::size_t>(std::min(end, fileBytes) - std::min(at, fileBytes));
            std::memset(buffer, 0, read);
            stream.m_unreadEnd = at + read;
        } else if (!stream.m_reader->ReadAt(at, buffer, static_cast<std::size_t>(size), read)) {
            return -1;
        }
        stream.m_position += read;
        return static_cast<tmsize_t>(read);
    }
    if (stream.m_input == nullptr)
        return -1;
    const std::uint64_t total = stream.m_input->size();
    const std::uint64_t start = std::min(stream.m_position, total);
    const std::uint64_t count = HeldSpanBytes(start, static_cast<std::uint64_t>(size), total);
    std::memcpy(buffer, stream.m_input->data() + start, count);
    stream.m_position = start + count;
    return static_cast<tmsize_t>(count);
}

// libtiff writes its strips at the end of what it has written, but also goes back: to the
// header's word that says where the directory lies, and to room it left for the directory
// before writing the values that follow it. Room passed over is zeros until written.
// Nothing is thrown through libtiff, which is C.
tmsize_t TiffStream::Write(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffStream& stream = StreamOf(handle);
    if (stream.m_output == nullptr || size < 0)
        return -1;
    SinkBuffer& out = *stream.m_output;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    const std::uint64_t end = stream.m_position + static_cast<std::uint64_t>(size);
    if (end > static_cast<std::uint64_t>(kMaxFileBytes))
        return -1;
    while (out.Size() < stream.m_position)
        out.Append(std::uint8_t{0});
    const std::uint64_t over = std::min(end, out.Size()) - stream.m_position;
    if (over > 0)
        out.Rewrite(stream.m_position, bytes, static_cast<std::size_t>(over));
    // libtiff writes a long tag's value (a packet of megabytes) in one call: it goes out a
    // piece at a time at the pace.
    const std::size_t rest = static_cast<std::size_t>(static_cast<std::uint64_t>(size) - over);
    for (std::size_t at = 0; at < rest;) {
        const std::size_t piece = std::min(stream.m_pace != nullptr ? stream.m_pace->Room() : rest, rest - at);
        out.Append(bytes + over + at, piece);
        at += piece;
        if (stream.m_pace != nullptr && !stream.m_pace->Passed(piece))
            return -1;
    }
    if (out.Result() != kSuccess)
        return -1;
    stream.m_position = end;
    return size;
}

toff_t TiffStream::Seek(thandle_t handle, toff_t offset, int whence)
{
    TiffStream& stream = StreamOf(handle);
    const std::uint64_t size = Size(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream.m_position;
    else if (whence == SEEK_END)
        base = size;
    stream.m_position = base + offset;
    return stream.m_position;
}

int TiffStream::CloseStream(thandle_t) { return 0; }

toff_t TiffStream::Size(thandle_t handle)
{
    const TiffStream& stream = StreamOf(handle);
    if (stream.m_reader != nullptr)
        return stream.m_reader->Size();
    return stream.m_input != nullptr ? stream.m_input->size() : stream.m_output->Size();
}

int TiffStream::Map(thandle_t handle, void** base, toff_t* size)
{
    const TiffStream& stream = StreamOf(handle);
    if (stream.m_input == nullptr)
        return 0;
    // libtiff only reads through a mapping opened for reading; the cast satisfies its signature.
    *base = const_cast<std::uint8_t*>(stream.m_input->data());
    *size = stream.m_input->size();
    return 1;
}

void TiffStream::Unmap(thandle_t, void*, toff_t) {}

} // namespace imaging
