// iHTTPClient: GET into the line lists, then the body as one string.
#include "net/iHTTPClient.h"

#include <cstring>
#include <vector>

namespace {

// No Get has been made yet.
constexpr int kNoResult = -1;

} // namespace

iHTTPClient::iHTTPClient() : m_lastResult(kNoResult), m_isBodyMoved(false)
{
}

iHTTPClient::~iHTTPClient() = default;

int iHTTPClient::Get(const char* url)
{
    // The earlier body goes with the earlier reply, which no longer reads its lines from it.
    ClearReceivedData();
    m_body.Empty();
    m_isBodyMoved = false;
    // The copy must hold the URL and its NUL: a longer URL is refused, never cut.
    if (!url || strnlen(url, kLineBufferBytes) >= static_cast<size_t>(kLineBufferBytes)) {
        m_lastResult = kBadUrl;
        return m_lastResult;
    }
    std::vector<char> copy(url, url + strlen(url) + 1);
    m_lastResult = GetUrl(copy.data());
    return m_lastResult;
}

void iHTTPClient::GetBody(iString& body)
{
    body.Empty();
    const size_t length = GetBodySize();
    if (m_lastResult != kOk || length == 0)
        return;
    if (!m_isBodyMoved) {
        // One buffer of the final size, filled as the reply gives its memory back.
        char* out = m_body.GetBuffer(static_cast<int>(length));
        if (!out)
            return;
        MoveBodyInto(out);
        m_body.ReleaseBuffer(static_cast<int>(length));
        m_isBodyMoved = true;
    }
    body = m_body;
}
