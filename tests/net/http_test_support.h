// An HTTP client for tests: aimed at a loopback server's port with short bounds, with
// its reply lines as strings (exact bytes) and the fields a test checks made visible.
#pragma once

#include "net/iHTTPClient.h"

#include "tests/net/net_test_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace net_test {

// The line wait for a case whose server plays `reply` and that must end with `result`: the
// short one where the line wait is what ends the case (7, the server silent on an open
// connection: a pause in its script that outlasts the short wait), so that a run takes
// seconds, and the patient one elsewhere. A 7 that the server's close or reset gives, the
// bytes before it received, is no silence.
inline int LineWaitFor(int result, const Script& reply, int shortMs)
{
    for (const Step& step : reply) {
        if (result == 7 && step.kind == Step::Kind::Pause && step.ms > shortMs)
            return shortMs;
    }
    return kPatientLineWaitMs;
}

class TestHttpClient : public iHTTPClient {
public:
    explicit TestHttpClient(int port, int lineWaitMs = kPatientLineWaitMs)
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
