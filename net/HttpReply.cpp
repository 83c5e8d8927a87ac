// HTTP client: reading the reply. The reply is received in large blocks into one buffer,
// each block at once when it is there and after a wait only when nothing has come, and its
// lines are found in the buffer: the socket calls follow the bytes, not the lines (each
// socket call is costly, under Wine more than splitting a whole block), and a reply costs
// about its size whatever its lines. Status and header lines are judged whole as they end.
#include "net/HttpClient.h"

#include "net/HttpReplyFields.h"

#include <algorithm>
#include <cstring>

namespace {

// Large blocks: each socket call costs more under Wine than splitting the block does.
constexpr size_t kReplyBlockBytes = 256 * 1024;
// The body moves to a caller's buffer in steps of this size, each given back once copied.
constexpr size_t kMoveStepBytes = 1024 * 1024;
// A status or header line, its CR LF included, fits the line buffer with a NUL.
constexpr size_t kMaxHeaderLineBytes = CPJ_HTTPClient::kLineBufferBytes - 1;

} // namespace

const char* CPJ_HTTPClient::GetHeaderLine(int index)
{
    if (index < 0 || index >= m_headerLines.Count())
        return nullptr;
    const char* data = m_reply.Data();
    const size_t size = m_replySize;
    // Each line kept ends with the NUL its CR became and the LF after it, and holds no LF
    // of its own (a line that did is the last one kept).
    return data + m_headerLines.StartOf(index, [data, size](size_t start) {
               const void* lf = memchr(data + start, '\n', size - start);
               return lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : size;
           });
}

const char* CPJ_HTTPClient::GetContentTypeLine()
{
    for (int i = 0; i < GetHeaderLineCount(); ++i) {
        const char* line = GetHeaderLine(i);
        if (HasHeaderName(line, "Content-Type"))
            return line;
    }
    return "";
}

bool CPJ_HTTPClient::GetBodyLineBytes(int index, const char** bytes, size_t* length)
{
    size_t start = 0;
    if (!m_bodyBytes || !m_bodyLines.Locate(m_bodyBytes, index, &start, length))
        return false;
    *bytes = m_bodyBytes + start;
    return true;
}

const char* CPJ_HTTPClient::GetBodyLine(int index)
{
    const char* bytes = nullptr;
    size_t length = 0;
    if (!GetBodyLineBytes(index, &bytes, &length))
        return nullptr;
    m_lineCopy.assign(bytes, bytes + length);
    m_lineCopy.push_back('\0');
    return m_lineCopy.data();
}

void CPJ_HTTPClient::MoveBodyInto(char* out)
{
    const size_t size = GetBodySize();
    const bool inReply = m_bodyBytes == m_reply.Data() + m_bodyStart;
    for (size_t at = 0; at < size; at += kMoveStepBytes) {
        const size_t step = std::min(kMoveStepBytes, size - at);
        memcpy(out + at, m_bodyBytes + at, step);
        if (inReply)
            m_reply.Discard(m_bodyStart, m_bodyStart + at + step);
    }
    m_bodyBytes = out;
}

int CPJ_HTTPClient::ReadReply(bool testContentType)
{
    // One byte past the bound shows a reply over it. The headers and the body then arrive
    // in blocks: receive first, and wait only when nothing has come.
    if (m_maxReplyBytes == SIZE_MAX || !m_reply.Reserve(m_maxReplyBytes + 1))
        return CloseWith(kOverBound);
    if (SetNonBlocking(1) != 0)
        return CloseWith(kIncomplete);
    const int headers = ReadHeaders();
    if (headers != kOk)
        return CloseWith(headers);
    int status = 0;
    if (!ReadStatusCode(GetHeaderLine(0), &status) || status < 200 || status > 299)
        return CloseWith(kBadStatus);
    if (testContentType && !IsTextContentType(GetContentTypeLine()))
        return CloseWith(kNotText);

    bool hasLength = false;
    unsigned long long contentLength = 0;
    const int framing = ReadFraming(&hasLength, &contentLength);
    if (framing != kOk)
        return CloseWith(framing);
    if (hasLength && contentLength > m_maxReplyBytes - m_bodyStart)
        return CloseWith(kOverBound);
    return CloseWith(ReadBody(hasLength, contentLength));
}

CPJ_HTTPClient::Arrival CPJ_HTTPClient::ReceiveMore(size_t want)
{
    const SocketCalls& calls = ActiveSocketCalls();
    want = std::min({want, kReplyBlockBytes, m_reply.Capacity() - m_replySize});
    for (;;) {
        // Checked before the socket: data that never stops must not outlast the deadline.
        if (IsPastDeadlineOrCancelled())
            return Arrival::Interrupted;
        if (want == 0 || !m_reply.Commit(m_replySize + want))
            return Arrival::OutOfRoom;
        const int got = calls.recv(m_socket, m_reply.Data() + m_replySize, static_cast<int>(want), 0);
        if (got == SOCKET_ERROR && calls.lastError() == WSAEWOULDBLOCK) {
            const WaitResult wait = WaitFor(Readiness::Readable, m_lineWaitMs);
            if (wait == WaitResult::Ready)
                continue;
            if (wait == WaitResult::TimedOut)
                return Arrival::Silent;
            return wait == WaitResult::Interrupted ? Arrival::Interrupted : Arrival::Failed;
        }
        if (got == 0)
            return Arrival::Closed;
        if (got < 0)
            return Arrival::Failed;
        m_replySize += static_cast<size_t>(got);
        return Arrival::Bytes;
    }
}

int CPJ_HTTPClient::ReadHeaders()
{
    char* data = m_reply.Data();
    size_t lineStart = 0;
    size_t scanned = 0;
    for (;;) {
        const Arrival arrival = ReceiveMore(kReplyBlockBytes);
        if (arrival == Arrival::Interrupted || arrival == Arrival::OutOfRoom)
            return kOverBound;
        // Headers cut off by a close, a reset or silence, even in the middle of a line, are
        // not a reply.
        if (arrival != Arrival::Bytes)
            return kIncomplete;
        if (m_replySize > m_maxReplyBytes)
            return kOverBound;
        for (;;) {
            const size_t limit = std::min(m_replySize, lineStart + kMaxHeaderLineBytes);
            const bool afterCR = scanned > lineStart && data[scanned - 1] == '\r';
            const size_t found = scanned < limit ? FindLineEnd(data + scanned, limit - scanned, afterCR) : 0;
            if (found == 0) {
                // A header line is never split: a piece of an overlong line could read as a
                // header of its own ("Content-Type: ..." at the start of the second piece).
                if (limit - lineStart == kMaxHeaderLineBytes)
                    return kBadReply;
                scanned = limit;
                break;
            }
            const size_t lineEnd = scanned + found;
            const size_t length = lineEnd - 2 - lineStart;
            // The empty line ends the headers.
            if (length == 0) {
                m_bodyStart = lineEnd;
                return kOk;
            }
            data[lineEnd - 2] = '\0';
            const bool isStatusLine = m_headerLines.Count() == 0;
            m_headerLines.Ended(lineEnd);
            // Kept when refused, for diagnosis, but read no further.
            if (!IsWellFormedReplyLine(data + lineStart, length, isStatusLine))
                return kBadReply;
            lineStart = lineEnd;
            scanned = lineEnd;
        }
    }
}

// An HTTP/1.0 body runs to the close, or to its Content-Length. A length that cannot be
// read, or two that differ, leave the body's end unknown; a chunked body would pass its
// chunk sizes on as page text, a compressed one its compressed bytes. All of these are
// refused rather than guessed.
int CPJ_HTTPClient::ReadFraming(bool* hasLength, unsigned long long* contentLength)
{
    for (int i = 1; i < GetHeaderLineCount(); ++i) {
        const char* header = GetHeaderLine(i);
        if ((HasHeaderName(header, "Transfer-Encoding") || HasHeaderName(header, "Content-Encoding")) &&
            !IsIdentityEncoding(header))
            return kBadReply;
        if (!HasHeaderName(header, "Content-Length"))
            continue;
        unsigned long long length = 0;
        if (!ReadContentLength(header, &length) || (*hasLength && length != *contentLength))
            return kBadReply;
        *hasLength = true;
        *contentLength = length;
    }
    return kOk;
}

// The body ends when the server closes in order, or with a Content-Length when that many
// bytes have come. Anything else leaves its end in doubt and the reply incomplete: fewer
// bytes than the length, a reset, or a server that stays silent for a line wait with
// nothing of a line pending (a page cut by a stall must not pass for a whole one). The
// lines are those the line receiver would give: a line cut by silence is kept as it
// stands, and what comes after it starts a new line.
int CPJ_HTTPClient::ReadBody(bool hasLength, unsigned long long contentLength)
{
    char* data = m_reply.Data();
    m_bodyBytes = data + m_bodyStart;
    // Bytes that came with the headers past a Content-Length are not the page's.
    if (hasLength && m_replySize - m_bodyStart > contentLength)
        m_replySize = m_bodyStart + static_cast<size_t>(contentLength);
    m_bodyLines.Grow(m_bodyBytes, m_replySize - m_bodyStart);
    int result = kOk;
    for (;;) {
        const unsigned long long received = m_replySize - m_bodyStart;
        if (hasLength && received == contentLength)
            break;
        const size_t want = hasLength ? static_cast<size_t>(std::min<unsigned long long>(contentLength - received,
                                                                                          kReplyBlockBytes))
                                      : kReplyBlockBytes;
        const Arrival arrival = ReceiveMore(want);
        if (arrival == Arrival::Silent && m_bodyLines.BreakHere())
            continue;
        if (arrival == Arrival::Closed) {
            // The end of a body without a length is the server's close; a reset may have
            // cut it anywhere.
            if (hasLength || !PeerClosedInOrder())
                result = kIncomplete;
            break;
        }
        if (arrival != Arrival::Bytes) {
            result = arrival == Arrival::Interrupted || arrival == Arrival::OutOfRoom ? kOverBound : kIncomplete;
            break;
        }
        if (m_replySize > m_maxReplyBytes) {
            result = kOverBound;
            break;
        }
        m_bodyLines.Grow(m_bodyBytes, m_replySize - m_bodyStart);
    }
    m_bodyLines.Finish();
    return result;
}
