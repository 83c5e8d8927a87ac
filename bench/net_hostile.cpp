// The internet clients against replies that cost more than their bytes say: header lines
// holding a NUL, bodies of millions of short lines, 10,000 header lines, a 1 MB mail greeting
// line, and mail servers that accept and never greet. For each case it prints the result
// code, the bytes of the body taken, the memory the fetch added at its peak, the socket
// calls made and the time, with the clients' default waits. Servers run in this process on
// loopback. Not run by the tests.
// WinSock 2 before windows.h, which the bench timing brings in.
#include <winsock2.h>

#include "bench/bench_timing.h"
#include "net/SocketCalls.h"
#include "net/iHTTPClient.h"
#include "net/iMailClients.h"
#include "tests/net/process_memory_test_support.h"
#include "tests/net/servers/http_server_test_support.h"
#include "tests/net/servers/mail_servers_test_support.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Every socket call the clients make, counted.
std::atomic<long> socketCalls{0};
// The table handed to SetSocketCalls in main: a copy of the real calls with four entries replaced
// by counters, so any call left unreplaced goes straight to the real one and is not counted.
SocketCalls countingCalls;

// Each Counted wrapper adds one and forwards its arguments unchanged, returning the real result.
// The count is per call, not per byte: a recv that returns one byte counts the same as one that
// fills its buffer.
int WSAAPI CountedRecv(SOCKET s, char* buffer, int length, int flags)
{
    ++socketCalls;
    return RealSocketCalls().recv(s, buffer, length, flags);
}

int WSAAPI CountedSend(SOCKET s, const char* data, int length, int flags)
{
    ++socketCalls;
    return RealSocketCalls().send(s, data, length, flags);
}

int WSAAPI CountedSelect(int unused, fd_set* read, fd_set* write, fd_set* except, timeval* timeout)
{
    ++socketCalls;
    return RealSocketCalls().select(unused, read, write, except, timeout);
}

int WSAAPI CountedIoctl(SOCKET s, long command, u_long* argument)
{
    ++socketCalls;
    return RealSocketCalls().ioctl(s, command, argument);
}

// One printed row. bodyBytes stays 0 unless the work sets it, and only HTTP fetches that answered
// 0 do so.
struct Measure {
    int code = -1;
    size_t bodyBytes = 0;
    double addedMb = 0;
    long calls = 0;
    double ms = 0;
};

// The counter is zeroed before each row and read inside the measured work, so a row counts only
// the calls its own fetch made.
Measure Run(const std::function<int(size_t&)>& work)
{
    Measure m;
    socketCalls = 0;
    const size_t grown = net_test::PeakPrivateGrowth([&] {
        const double start = bench::NowMs();
        m.code = work(m.bodyBytes);
        m.ms = bench::NowMs() - start;
        m.calls = socketCalls.load();
    });
    // Bytes to decimal megabytes: 64,000,000 bytes of growth prints as 64.0.
    m.addedMb = grown / 1e6;
    return m;
}

// The "x reply" column is the added MB over the reply's MB, and 0 when replyMb is 0. For example,
// 120 MB added for a 60 MB reply prints 2.00.
void PrintRow(const char* name, double replyMb, const Measure& m)
{
    std::printf("%-52s %5d %12zu %9.1f %9.2f %9ld %10.0f\n", name, m.code, m.bodyBytes, m.addedMb,
                replyMb > 0 ? m.addedMb / replyMb : 0.0, m.calls, m.ms);
}

// A fetch as the program makes one: a fresh client, Get, and GetBody when it answered 0.
Measure Fetch(int port, const std::string& path)
{
    // The client is built and destroyed inside the measured work, so its own allocations count in
    // the peak growth.
    return Run([&](size_t& bodyBytes) {
        iHTTPClient client;
        client.SetPort(port);
        // The URL carries only the loopback host and the path; the port comes from SetPort.
        const int code = client.Get(("http://127.0.0.1" + path).c_str());
        if (code == 0) {
            iString body;
            client.GetBody(body);
            bodyBytes = static_cast<size_t>(body.GetLength());
        }
        return code;
    });
}

} // namespace

int main()
{
    // Starting from a copy of the real table keeps every field that is not replaced working before
    // the table is installed.
    countingCalls = RealSocketCalls();
    countingCalls.recv = CountedRecv;
    countingCalls.send = CountedSend;
    countingCalls.select = CountedSelect;
    countingCalls.ioctl = CountedIoctl;
    SetSocketCalls(&countingCalls);

    using namespace net_test;
    const std::string page = "<html><body>a page of the banner</body></html>";
    // A string of one NUL character. A NUL written inside a string literal would end the string
    // when it is turned into a std::string.
    const std::string nul(1, '\0');
    HttpServer server;
    struct HttpCase {
        const char* name;
        std::string path;
        Script script;
        double replyMb;
    };
    std::string crlf;
    // 30,000,000 pairs of CR LF make 60,000,000 bytes. Reserving first avoids regrowing the string
    // as it fills.
    crlf.reserve(60000000);
    for (int i = 0; i < 30000000; ++i)
        crlf += "\r\n";
    std::string lines;
    // Each line is 78 bytes plus CR LF, 80 in all, so the loop stops at 800,000 lines, exactly
    // 64,000,000 bytes.
    lines.reserve(64000000);
    while (lines.size() < 64000000)
        lines += std::string(78, 'l') + "\r\n";
    std::string manyHeaders = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    for (int i = 0; i < 10000; ++i)
        manyHeaders += "X-Header-" + std::to_string(i) + ": value\r\n";
    const std::string status = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    // In the chunked case, the chunk size 29 is hexadecimal for 41, the length of page.substr(0,
    // 41). replyMb is non-zero only for the two bulk bodies.
    const HttpCase kHttp[] = {
        {"1: Content-Length: 5<NUL>0, a 41-byte page", "/length",
         {Send(status + "Content-Length: 5" + nul + "0\r\n\r\n" + page.substr(0, 41)), Close()}, 0},
        {"1: Transfer-Encoding: identity<NUL>, chunked (1.1)", "/chunked",
         {Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: identity" + nul +
               ", chunked\r\n\r\n29\r\n" + page.substr(0, 41) + "\r\n0\r\n\r\n"),
          Close()},
         0},
        {"1: Content-Encoding: identity<NUL>gzip", "/gzip",
         {Send(status + "Content-Encoding: identity" + nul + "gzip\r\n\r\n" + std::string("\x1F\x8B\x08\x00gzip bytes", 14)),
          Close()},
         0},
        {"1: HTTP/1.0 200<NUL>404 Not Found", "/status",
         {Send("HTTP/1.0 200" + nul + "404 Not Found\r\nContent-Type: text/html\r\n\r\n" + page), Close()}, 0},
        {"1: a NUL in a header name", "/name",
         {Send(status + "X-Na" + nul + "me: v\r\n\r\n" + page), Close()}, 0},
        {"2: 60 MB of bare CR LF", "/crlf", {Send(status + "\r\n" + crlf), Close()}, crlf.size() / 1e6},
        {"2: 64 MB of 80-byte lines", "/lines", {Send(status + "\r\n" + lines), Close()}, lines.size() / 1e6},
        {"4: 10,000 header lines", "/headers", {Send(manyHeaders + "\r\n" + page), Close()}, 0},
    };
    // Every route is registered before Start.
    for (const HttpCase& c : kHttp)
        server.Route(c.path, c.script);
    if (!server.Start()) {
        std::fprintf(stderr, "cannot start the loopback server\n");
        return 1;
    }
    std::printf("%-52s %5s %12s %9s %9s %9s %10s\n", "case", "code", "body bytes", "added MB", "x reply",
                "calls", "ms");
    for (const HttpCase& c : kHttp)
        PrintRow(c.name, c.replyMb, Fetch(server.Port(), c.path));

    {
        Pop3Server greeting("alice", "secret");
        // The greeting is "+OK ", then 1,048,576 g characters, then CR LF, all as one line.
        greeting.SetGreeting("+OK " + std::string(1 << 20, 'g') + "\r\n");
        greeting.Start();
        // The size_t argument is ignored, so the body bytes column prints 0 for mail rows.
        PrintRow("4: POP3, a 1 MB greeting line", 0, Run([&](size_t&) {
                     CPJ_POP3Client client;
                     client.SetPort(greeting.Port());
                     return client.Connect("127.0.0.1", "alice", "secret");
                 }));
    }
    struct MailCase {
        const char* name;
        bool isPop3;
        Script script;
    };
    const MailCase kMail[] = {
        {"5: POP3, accepts and never greets", true, {ReadToClose()}},
        {"5: POP3, a 421 greeting, then a close", true, {Send("421 closing\r\n"), Close()}},
        {"5: SMTP, accepts and never greets", false, {ReadToClose()}},
        {"5: SMTP, a 421 greeting, then a close", false, {Send("421 closing\r\n"), Close()}},
    };
    for (const MailCase& c : kMail) {
        // Each mail case gets its own peer on its own port, stopped before its received data is
        // read.
        ScriptedPeer peer(c.script);
        peer.Start();
        const Measure m = Run([&](size_t&) {
            if (c.isPop3) {
                CPJ_POP3Client client;
                client.SetPort(peer.Port());
                return client.Connect("127.0.0.1", "alice", "secret");
            }
            CPJ_SMTPClient client;
            client.SetPort(peer.Port());
            return client.Connect("127.0.0.1", "client.local");
        });
        peer.Stop();
        // Only the first received entry is shown, and it is empty when the client sent nothing. It
        // is printed up to its first CR.
        const std::string received = peer.Received().empty() ? std::string() : peer.Received()[0];
        PrintRow(c.name, 0, m);
        std::printf("%52s commands sent: %zu bytes \"%s\"\n", "", received.size(),
                    received.substr(0, received.find('\r')).c_str());
    }
    server.Stop();
    // Uninstalled after every server has stopped.
    SetSocketCalls(nullptr);
    return 0;
}
