// An HTTP client for tests: aimed at a loopback server's port with short bounds, with
// its reply lines as strings (exact bytes) and the fields a test checks made visible.
#pragma once

#include "net/iHTTPClient.h"

#include <cstring>
#include <string>
#include <vector>

namespace net_test {

// A line wait no case reaches: the fetch's own bound (15 s) ends it first.
constexpr int kPatientLineWaitMs = 30000;

// The line wait for a case that must end with `result`: the short one given where the line
// wait is what ends the case (7: the server falls silent on an open connection), so that a
// run takes seconds, and the patient one elsewhere, so that a loaded machine that keeps the
// test's server from sending for a while cannot end the case before its bytes come.
inline int LineWaitFor(int result, int shortMs)
{
    return result == 7 ? shortMs : kPatientLineWaitMs;
}

class TestHttpClient : public iHTTPClient {
public:
    explicit TestHttpClient(int port, int lineWaitMs = 1000)
    {
        SetPort(port);
        SetLineWaitTimeOut(lineWaitMs);
        SetConnectTimeOut(2000);
        SetExchangeTimeOut(15000);
    }

    std::vector<std::string> HeaderLines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < GetHeaderLineCount(); ++i)
            lines.push_back(GetHeaderLine(i));
        return lines;
    }
    std::vector<std::string> BodyLines()
    {
        std::vector<std::string> lines;
        const char* bytes = nullptr;
        size_t length = 0;
        for (int i = 0; GetBodyLineBytes(i, &bytes, &length); ++i)
            lines.emplace_back(bytes, length);
        return lines;
    }
    std::string Body()
    {
        iString body;
        GetBody(body);
        return std::string(static_cast<const char*>(body), static_cast<size_t>(body.GetLength()));
    }
    void UseProxy(const char* address)
    {
        m_isProxy = 1;
        strcpy(m_proxyAddress, address);
    }
    const char* HostName() const { return m_hostName; }
    const char* HostAddress() const { return m_hostAddress; }
    int RequestHeaderCount() const { return m_requestHeaders.GetCount(); }
};

} // namespace net_test
