// CPJ_HTTPClient: fetches one URL with an HTTP/1.0 GET and gives the reply as lines, the
// status and header lines (without line ends) and the body lines (with them). Only
// textual replies (HTML, plain text, XML) with a 2xx status are taken. A fetch is bounded
// in time and size and can be cancelled; see the result codes. The reply is kept as it
// came, in one buffer, and its lines are found in it: a reply costs about its own size in
// memory whatever its lines, and its socket calls follow its bytes, not its lines.
#pragma once

#include "net/LineMarks.h"
#include "net/LineRule.h"
#include "net/ReplyBuffer.h"
#include "net/SocketClient.h"
#include "net/StringList.h"

#include <cstddef>
#include <vector>

class CPJ_HTTPClient : public CPJ_WSClient {
public:
    // Results of GetUrl.
    enum {
        kOk = 0,
        kConnectFailed = 1,   // refused, timed out, no socket, or a connection already open
        kBadUrl = 3,          // no host, host not found, too long, control characters or blanks
        kSendFailed = 4,      // the request could not be sent
        kNotText = 5,         // no content type, or one other than text/html, text/plain, text/xml
        kBadStatus = 6,       // a status outside 200 to 299, or a status line that cannot be read
        kIncomplete = 7,      // the headers did not end, a header line was cut, the body is shorter than its
                              // Content-Length, the connection was reset before the body's end, or the
                              // server fell silent before it
        kOverBound = 8,       // over the time or size bound, or cancelled
        kBadReply = 9,        // a header line over the line limit, folded, with a blank in its name or a
                              // control byte (a NUL, a lone CR or LF) anywhere in it or the status line,
                              // a malformed or conflicting Content-Length, or a Transfer-Encoding (chunked) or
                              // Content-Encoding (gzip) that this HTTP/1.0 client does not decode
    };
    // The request line and every reply line are built and read in buffers of this size.
    static constexpr int kLineBufferBytes = 16384;

    CPJ_HTTPClient();
    ~CPJ_HTTPClient() override;

    // Fetches the URL (backslashes in it become slashes, in place). Afterwards the lines
    // of the reply are read through the accessors below; after a failure they hold what
    // arrived, for diagnosis.
    int GetUrl(char* url);
    // Splits the URL into host (stored through SetHost) and path: 0, or bit 1 no host
    // field, bit 2 SetHost failed, bit 4 the path does not fit `pathSize`.
    int SplitUrl(char* url, char* path, int pathSize);
    // Stores the host name and its dotted address: 0, 1 name too long, 2 look-up failed.
    int SetHost(const char* name);
    // Appends a request header, adding CR LF when it has no line end. Returns 1.
    int AddRequestHeader(const char* text);
    // Empties the body lines and the reply headers. Returns 0.
    int ClearReceivedData();
    int GetBodyLineCount() const { return m_bodyLines.Count(); }
    // A copy of the body line with a NUL after it, kept by the client until the next call;
    // null out of range. A line may hold NUL bytes of its own (GetBodyLineBytes).
    const char* GetBodyLine(int index);
    int GetHeaderLineCount() const { return m_headerLines.Count(); }
    // Line 0 is the status line. The text stays the client's until the next fetch.
    const char* GetHeaderLine(int index);
    // The Content-Type header line, or an empty text.
    const char* GetContentTypeLine();
    // GetUrl through the proxy (switched on by the proxy flag).
    int GetUrlThroughProxy(const char* url);

    // The port for the host and the proxy alike (80 at construction).
    void SetPort(int port) { m_serverPort = port; }
    // Bounds of one fetch: from the connect to the last byte (kDefaultExchangeMs at
    // construction), and the bytes of the reply, headers included (64 MB).
    static constexpr int kDefaultExchangeMs = 30000;
    void SetExchangeTimeOut(int ms) { m_exchangeTimeOutMs = ms; }
    void SetMaxReplyBytes(size_t bytes) { m_maxReplyBytes = bytes; }

protected:
    // Whether the URL fits the line buffer and holds no control character, DEL or blank.
    static bool IsSendableUrl(const char* url);
    // Where body line `index` lies, NUL bytes and line end included: false out of range.
    bool GetBodyLineBytes(int index, const char** bytes, size_t* length);
    // The body's bytes, back to back: its lines joined as they were received.
    size_t GetBodySize() const { return m_bodyLines.Size(); }
    const char* GetBodyBytes() const { return m_bodyBytes; }
    // Copies the body into `out` (GetBodySize() bytes), giving back the reply's memory as it
    // goes, and reads the body lines from `out` from then on: the caller keeps `out` as it
    // is until the next fetch or the client's end. The body is held about once meanwhile.
    void MoveBodyInto(char* out);

    int m_isProxy;
    char m_proxyAddress[256];
    char m_hostAddress[32];
    char m_hostName[256];
    int m_serverPort;
    CPJStringList m_requestHeaders;
    CPJTagList m_tags;
    // The reply as it came: the status and header lines, each with its CR made a NUL, then
    // the body from m_bodyStart on.
    ReplyBuffer m_reply;
    size_t m_replySize;
    size_t m_bodyStart;
    LineMarks m_headerLines;
    BodyLines m_bodyLines;
    // Where the body's bytes are: in the reply, or where MoveBodyInto put them.
    const char* m_bodyBytes;
    std::vector<char> m_lineCopy;

    int m_exchangeTimeOutMs;
    size_t m_maxReplyBytes;

private:
    // The exchange's deadline, from now; cleared by the caller when the fetch ends.
    void StartExchangeBound();
    // Connects, sends the request and reads the reply, within the deadline set.
    int Exchange(const char* address, const char* requestLine, const char* hostHeader, bool testContentType);
    int SendRequest(const char* requestLine, const char* hostHeader);
    int ReadReply(bool testContentType);
    // Why a receive at the reply's end stopped.
    enum class Arrival { Bytes, Silent, Closed, Failed, Interrupted, OutOfRoom };
    // Receives up to `want` bytes at the reply's end, at once when they are there, else
    // after a wait of at most the line wait.
    Arrival ReceiveMore(size_t want);
    // Reads until the empty line that ends the headers, judging each line as it comes.
    int ReadHeaders();
    // The body's framing from the reply headers: kOk with the Content-Length when there
    // is one, or kBadReply.
    int ReadFraming(bool* hasLength, unsigned long long* contentLength);
    int ReadBody(bool hasLength, unsigned long long contentLength);
    int CloseWith(int result);
};
