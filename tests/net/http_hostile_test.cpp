// The HTTP client against broken and hostile servers: every cut of a valid reply,
// a few hundred mutated replies, endless and trickling senders, silent and resetting
// servers, one that never accepts, and the cancel flag in each wait. Every case must
// end with a defined result within its bound, and no socket may be left open.
#include "net/iHTTPClient.h"

#include "framework/event_wait_test_support.h"
#include "http_test_support.h"
#include "net_test_support.h"
#include "tests/net/servers/http_server_test_support.h"
#include "tests/net/servers/silent_resolver_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace net_test;

namespace {

const std::string kHeaders =
    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 24\r\n\r\n";
const std::string kValidReply = kHeaders + "<p>one</p>\r\n<p>two</p>\r\n";

// Shortened bounds, so that the whole run takes seconds: the line wait where it is what
// ends a case (LineWaitFor).
constexpr int kLineWaitMs = 300;
// The test client's bound for a whole fetch is 15 s. A case that ends in far less but took
// longer than half of it has hung until a bound it should not have needed; each case takes
// a tenth of this or less on an idle machine, so no load reaches it.
constexpr long long kHangGuardMs = 7500;

// A reply, sent by a server of its own, and the result the client must give for it.
struct ReplyCase {
    const char* why;
    Script reply;
    int result;
};

// Gets each case's reply: the result, and `body` only where the result is a success (none
// otherwise), without hanging. No socket may be left open.
void ExpectReplies(const std::vector<ReplyCase>& cases, int lineWaitMs, const std::string& body)
{
    SocketCallSpy spy;
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.why);
        HttpServer server;
        server.Route("/", c.reply);
        ASSERT_TRUE(server.Start());
        TestHttpClient client(server.Port(), LineWaitFor(c.result, c.reply, lineWaitMs));
        Stopwatch watch;
        EXPECT_EQ(c.result, client.Get("http://127.0.0.1/"));
        EXPECT_LT(watch.ElapsedMs(), kHangGuardMs);
        EXPECT_EQ(c.result == 0 ? body : std::string(), client.Body());
    }
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

} // namespace

TEST(HttpHostile, EveryCutOfAValidReplyIsIncomplete)
{
    SocketCallSpy spy;
    HttpServer server;
    for (size_t cut = 0; cut <= kValidReply.size(); ++cut)
        server.Route("/cut/" + std::to_string(cut), {Send(kValidReply.substr(0, cut)), Close()});
    ASSERT_TRUE(server.Start());
    for (size_t cut = 0; cut <= kValidReply.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const int expected = cut == kValidReply.size() ? 0 : 7;
        // The close ends each case, not a silence: the patient line wait.
        TestHttpClient client(server.Port());
        Stopwatch watch;
        EXPECT_EQ(expected, client.Get(("http://127.0.0.1/cut/" + std::to_string(cut)).c_str()));
        EXPECT_LT(watch.ElapsedMs(), kHangGuardMs);
    }
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

TEST(HttpHostile, MutatedRepliesEndWithADefinedResult)
{
    std::mt19937 random(424242);
    const char kInserted[] = {'\0', '\r', '\n', '\xFF', ' ', ':'};
    SocketCallSpy spy;
    HttpServer server;
    const int kCases = 300;
    for (int i = 0; i < kCases; ++i) {
        std::string reply = kValidReply;
        int mutations = 1 + static_cast<int>(random() % 3);
        for (int m = 0; m < mutations; ++m) {
            size_t at = random() % reply.size();
            switch (random() % 3) {
            case 0:
                reply[at] = static_cast<char>(reply[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                reply.insert(at, 1, kInserted[random() % sizeof(kInserted)]);
                break;
            default:
                reply.erase(at, 1);
                break;
            }
        }
        // Some replies arrive in two pieces.
        Script script{Send(reply), Close()};
        if (random() % 4 == 0) {
            size_t split = random() % reply.size();
            script = {Send(reply.substr(0, split)), Pause(20), Send(reply.substr(split)), Close()};
        }
        server.Route("/m/" + std::to_string(i), script);
    }
    ASSERT_TRUE(server.Start());
    const std::set<int> kDefined = {0, 5, 6, 7, 9};
    std::map<int, int> seen;
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE("mutated reply " + std::to_string(i));
        // Every reply ends with a close, which ends the fetch before any line wait.
        TestHttpClient client(server.Port(), kPatientLineWaitMs);
        Stopwatch watch;
        int result = client.Get(("http://127.0.0.1/m/" + std::to_string(i)).c_str());
        ++seen[result];
        EXPECT_EQ(1u, kDefined.count(result)) << "result " << result;
        EXPECT_LT(watch.ElapsedMs(), kHangGuardMs);
        if (result == 0) {
            std::string joined;
            for (const std::string& line : client.BodyLines())
                joined += line;
            EXPECT_EQ(joined, client.Body());
        }
    }
    // The mutations reach every check, not only the first.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[6], 0);
    EXPECT_GT(seen[7], 0);
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

// Which bound ended each fetch is asserted by its cause: the result code (8 a size or time
// bound, 7 the line wait, 9 the line limit), the bytes received (the size bound fires just
// past its size; a time bound fires before the size bound could), and the time only where
// the bound under test is a time (a lower bound, which load cannot break). The servers that
// send without end send 64 KB at a time, and a case whose size bound must fire first has a
// line wait far above any pause a loaded machine gives the server.
TEST(HttpHostile, HostileServersAreCutOffAtTheirBound)
{
    const std::string oneMegabyte(1 << 20, 'x');
    std::string manyHeaders = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    for (int i = 0; i < 2000; ++i)
        manyHeaders += "X-Header-" + std::to_string(i) + ": value\r\n";
    std::string padLines;
    while (padLines.size() < 64 * 1024)
        padLines += "X-Pad: " + std::string(1000, 'p') + "\r\n";
    constexpr size_t kDefaultBound = 64u * 1024 * 1024;
    constexpr int kPatientMs = 30000;
    struct Case {
        const char* why;
        Script reply;
        size_t maxReplyBytes; // 0: the default
        int exchangeMs;
        int lineWaitMs;
        int result;
        int minMs;            // the time bound under test, less a margin; 0: none
        size_t minBytes;      // bytes the client must have received (the size bound's)
        size_t maxBytes;      // bytes it may have received at most
    };
    const std::string start = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    Script steady{Send(start + "\r\n")};
    const Step block = Send(std::string(65536, 'z'));
    for (int i = 0; i < 2000; ++i) {
        steady.push_back(block);
        steady.push_back(Pause(20));
    }
    const Case kCases[] = {
        {"a 1 MB header line, then a good end", {Send(start + "X-Long: " + oneMegabyte + "\r\n\r\nbody"), Close()}, 0,
         kPatientMs, kPatientMs, 9, 0, 16383, oneMegabyte.size() + 1024},
        {"2000 header lines", {Send(manyHeaders + "\r\nbody"), Close()}, 0, kPatientMs, kPatientMs, 0, 0,
         manyHeaders.size(), manyHeaders.size() + 6},
        {"header lines without end, over the size bound", {Send(start), SendForever(padLines)}, 1 << 20, kPatientMs,
         kPatientMs, 8, 0, 1 << 20, (1 << 20) + 1},
        {"2000 header lines over a 32 KB size bound", {Send(manyHeaders + "\r\nbody"), Close()}, 32 * 1024,
         kPatientMs, kPatientMs, 8, 0, 32 * 1024, 32 * 1024 + 1},
        {"a body of one 1 MB line", {Send(start + "\r\n" + oneMegabyte), Close()}, 0, kPatientMs, kPatientMs, 0, 0,
         oneMegabyte.size(), oneMegabyte.size() + start.size() + 2},
        {"accepts and never sends", {Pause(kPatientMs)}, 0, kPatientMs, kLineWaitMs, 7, kLineWaitMs - 50, 0, 0},
        // The trickle ends with a close after 4 s: without the time bound the fetch ends
        // then with 7, and the line wait is far above any gap a loaded machine makes.
        {"trickles a byte well inside the line wait", {Send(start), Trickle("X-Slow: " + std::string(8, 'y'), 250), Close()},
         0, 2000, kPatientMs, 8, 1900, start.size(), start.size() + 16},
        {"sends without end, over the size bound", {Send(start + "\r\n"), SendForever(std::string(65536, 'z'))},
         2 << 20, kPatientMs, kPatientMs, 8, 0, 2 << 20, (2 << 20) + 1},
        // 64 KB every 20 ms: without the time bound the default size bound would end it after
        // 20 s, and the bytes tell the two apart.
        {"sends without end, over the time bound", steady, 0, 1000, kPatientMs, 8, 900, 0, kDefaultBound / 2},
        {"a Content-Length past the size bound", {Send(start + "Content-Length: 5000000\r\n\r\nabc"), Pause(3000)},
         1 << 20, kPatientMs, kPatientMs, 8, 0, 0, 1024},
        {"resets in the middle of the headers", {Send(start), Pause(100), Reset()}, 0, kPatientMs, kPatientMs, 7, 0,
         start.size(), start.size()},
    };
    SocketCallSpy spy;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HttpServer server;
        server.Route("/", c.reply);
        ASSERT_TRUE(server.Start());
        TestHttpClient client(server.Port(), c.lineWaitMs);
        if (c.maxReplyBytes)
            client.SetMaxReplyBytes(c.maxReplyBytes);
        client.SetExchangeTimeOut(c.exchangeMs);
        spy.bytesReceived = 0;
        Stopwatch watch;
        EXPECT_EQ(c.result, client.Get("http://127.0.0.1/"));
        const long long tookMs = watch.ElapsedMs();
        EXPECT_GE(tookMs, c.minMs);
        // A bound that did not fire leaves the case to the patient ones (30 s).
        EXPECT_LT(tookMs, kPatientMs / 2);
        EXPECT_GE(spy.bytesReceived.load(), static_cast<long long>(c.minBytes));
        EXPECT_LE(spy.bytesReceived.load(), static_cast<long long>(c.maxBytes));
    }
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

TEST(HttpHostile, LongBodyLinesComeInPiecesThatJoinIntoTheWholeBody)
{
    const std::string oneMegabyte(1 << 20, 'x');
    HttpServer server;
    server.Route("/", {Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + oneMegabyte), Close()});
    ASSERT_TRUE(server.Start());
    TestHttpClient client(server.Port(), kPatientLineWaitMs);
    ASSERT_EQ(0, client.Get("http://127.0.0.1/"));
    std::vector<std::string> lines = client.BodyLines();
    ASSERT_EQ((oneMegabyte.size() + 16382) / 16383, lines.size());
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(16383u, lines[i].size());
    EXPECT_EQ(oneMegabyte, client.Body());
}

// Over real loopback sockets: under Wine 8 a reset reaches the client as an ordinary end
// of the connection (the receive answers 0), unlike the spy's failed receive below.
TEST(HttpHostile, BodyWithoutALengthEndsAtAnOrderlyCloseButNotAtAReset)
{
    const std::string headers = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
    const std::string part = "<html><body>the first half of the page";
    const std::vector<ReplyCase> kCases = {
        {"closed in order after the body", {Send(headers + part), Pause(200), Close()}, 0},
        {"shut down for sending, then closed", {Send(headers + part), HalfClose(), Pause(200), Close()}, 0},
        {"reset (SO_LINGER 0, then closesocket) in the middle of the body", {Send(headers + part), Pause(200), Reset()}, 7},
        {"reset right behind the bytes sent", {Send(headers + part), Reset()}, 7},
    };
    ExpectReplies(kCases, 2000, part);
}

// A body whose end is in doubt, or headers that could be read two ways or name a coding
// this client does not undo: none of them may pass for a whole page.
TEST(HttpHostile, RepliesOfDoubtfulEndOrLooseHeadersAreRefused)
{
    const std::string status = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    const std::string part = "<html><body>the first half of the page";
    const std::string chunked = "5\r\nhello\r\n0\r\n\r\n";
    const std::vector<ReplyCase> kCases = {
        {"half a page, then silence on an open connection", {Send(status + "\r\n" + part), Pause(3000)}, 7},
        {"whole lines, then silence on an open connection", {Send(status + "\r\n<p>one</p>\r\n"), Pause(3000)}, 7},
        {"a blank before the colon hides chunked", {Send(status + "Transfer-Encoding : chunked\r\n\r\n" + chunked), Close()},
         9},
        {"a tab before the colon hides chunked", {Send(status + "Transfer-Encoding\t: chunked\r\n\r\n" + chunked), Close()},
         9},
        {"a blank before the colon of a Content-Length", {Send(status + "Content-Length : 5\r\n\r\nhello"), Close()}, 9},
        {"a folded line that reads as a Content-Length",
         {Send(status + "X-Note: first\r\n Content-Length: 5\r\n\r\nhello, and more"), Close()},
         9},
        {"a line folded with a tab", {Send(status + "X-Note: first\r\n\tsecond\r\n\r\nhello"), Close()}, 9},
        {"a gzip content coding", {Send(status + "Content-Encoding: gzip\r\n\r\n\x1F\x8B\x08"), Close()}, 9},
        {"a content coding in other case among others",
         {Send(status + "content-encoding: identity, GZIP\r\n\r\nhello"), Close()},
         9},
        {"gzip behind an empty list element", {Send(status + "Content-Encoding: ,gzip\r\n\r\nhello"), Close()}, 9},
        {"an identity content coding is none", {Send(status + "Content-Encoding: identity\r\n\r\nhello"), Close()}, 0},
        {"an empty content coding is none", {Send(status + "Content-Encoding:\r\n\r\nhello"), Close()}, 0},
        {"empty list elements beside identity are none",
         {Send(status + "Content-Encoding: , identity ,\r\n\r\nhello"), Close()},
         0},
        {"blanks after the colon only", {Send(status + "Content-Length:   5\r\n\r\nhello"), Close()}, 0},
    };
    ExpectReplies(kCases, kLineWaitMs, "hello");
}

TEST(HttpHostile, ServerThatNeverAcceptsCostsTheConnectBound)
{
    HangingPort hanging;
    if (!hanging.IsHanging())
        GTEST_SKIP() << "this system answered every connect to a full listen queue";
    SocketCallSpy spy;
    TestHttpClient client(hanging.Port(), kLineWaitMs);
    client.SetConnectTimeOut(500);
    Stopwatch watch;
    EXPECT_EQ(1, client.Get("http://127.0.0.1/"));
    EXPECT_GE(watch.ElapsedMs(), 450);
    // Without its bound the connect waits out the system's retries, 20 s and more.
    EXPECT_LT(watch.ElapsedMs(), 5000);
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

// The name's look-up is a wait like any other: a resolver that never answers holds the
// fetch no longer than its bound, and the cancel flag ends it.
TEST(HttpHostile, AResolverThatNeverAnswersHoldsTheFetchNoLongerThanItsBoundOrItsCancel)
{
    SilentResolver resolver;
    {
        SCOPED_TRACE("the fetch's bound");
        TestHttpClient client(80, kLineWaitMs);
        client.SetExchangeTimeOut(500);
        Stopwatch watch;
        EXPECT_EQ(8, client.Get("http://banner.sorvanta.test/"));
        EXPECT_GE(watch.ElapsedMs(), 450);
        // Without the bound the look-up waits for the silent resolver's 30 s.
        EXPECT_LT(watch.ElapsedMs(), 5000);
    }
    {
        SCOPED_TRACE("the cancel flag");
        std::atomic<bool> cancel{false};
        TestHttpClient client(80, kLineWaitMs);
        client.SetConnectTimeOut(10000);
        client.SetCancelFlag(&cancel);
        std::atomic<ULONGLONG> setAt{0};
        bool isLookingUp = false;
        std::thread canceller([&] {
            // Once the look-up is under way: only a hang keeps it from starting.
            isLookingUp = PollUntil([&] { return resolver.LookUpsBegun() == 2; }, test_support::kEventWaitMs);
            setAt = GetTickCount64();
            cancel = true;
        });
        EXPECT_EQ(8, client.Get("http://banner.sorvanta.test/"));
        const ULONGLONG returnedAt = GetTickCount64();
        canceller.join();
        EXPECT_TRUE(isLookingUp) << "the look-up began";
        ASSERT_NE(0u, setAt.load()) << "returned before the flag was set";
        // Counted from the flag: polled every 50 ms, where the look-up would take the connect
        // bound (10 s) without it.
        EXPECT_LT(returnedAt - setAt.load(), 2500u);
    }
    EXPECT_EQ(2, resolver.LookUpsBegun());
}

TEST(HttpHostile, FailedReceiveInTheBodyIsAnIncompleteReply)
{
    const std::string first = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nfirst\r\n";
    HttpServer server;
    server.Route("/", {Send(first), Pause(200), Send("second\r\n"), Close()});
    ASSERT_TRUE(server.Start());
    TestHttpClient client(server.Port());
    SocketCallSpy spy;
    // The receive after the headers and the first line fails, however they were split.
    spy.failRecvAfterBytes = static_cast<long long>(first.size());
    EXPECT_EQ(7, client.Get("http://127.0.0.1/"));
    EXPECT_EQ((std::vector<std::string>{"first\r\n"}), client.BodyLines());
    EXPECT_EQ("", client.Body());
}

TEST(HttpCancel, CancelFlagEndsEveryWaitWithinAboutATenthOfASecond)
{
    HangingPort hanging;
    HttpServer silent;
    silent.Route("/", {Pause(15000)});
    const std::string begun = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nbegun";
    HttpServer silentBody;
    silentBody.Route("/", {Send(begun), Pause(15000)});
    ASSERT_TRUE(silent.Start());
    ASSERT_TRUE(silentBody.Start());
    struct Case {
        const char* why;
        int port;
        // The client is in the wait the case is about (a spy of the case's own socket calls).
        std::function<bool(const SocketCallSpy& spy)> isWaiting;
    };
    std::vector<Case> cases = {
        {"waiting for a header line", silent.Port(),
         [&silent](const SocketCallSpy&) { return !silent.Requests().empty(); }},
        {"waiting for the body", silentBody.Port(),
         [&begun](const SocketCallSpy& spy) { return spy.bytesReceived.load() >= static_cast<long long>(begun.size()); }},
    };
    if (hanging.IsHanging())
        cases.push_back({"waiting for the connect", hanging.Port(), [](const SocketCallSpy& spy) { return spy.opened > 0; }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SocketCallSpy spy;
        std::atomic<bool> cancel{false};
        TestHttpClient client(c.port, 10000);
        client.SetConnectTimeOut(10000);
        client.SetCancelFlag(&cancel);
        std::atomic<ULONGLONG> setAt{0};
        bool isWaiting = false;
        std::thread canceller([&] {
            // Once the client is in the case's wait: only a hang keeps it from getting there.
            isWaiting = PollUntil([&] { return c.isWaiting(spy); }, test_support::kEventWaitMs);
            setAt = GetTickCount64();
            cancel = true;
        });
        int result = client.Get("http://127.0.0.1/");
        ULONGLONG returnedAt = GetTickCount64();
        canceller.join();
        EXPECT_TRUE(isWaiting) << "the client came to the wait";
        EXPECT_EQ(8, result);
        ASSERT_NE(0u, setAt.load()) << "returned before the flag was set";
        // Polled every 50 ms; each wait would last 10 s or more without the flag.
        EXPECT_LT(returnedAt - setAt.load(), 2500u);
    }
}

TEST(HttpCancel, ASetFlagFailsTheFetchAtOnce)
{
    HttpServer server;
    server.Route("/", TextReply("text/html", "x"));
    ASSERT_TRUE(server.Start());
    std::atomic<bool> cancel{true};
    TestHttpClient client(server.Port());
    client.SetCancelFlag(&cancel);
    EXPECT_EQ(8, client.Get("http://127.0.0.1/"));
    cancel = false;
    EXPECT_EQ(0, client.Get("http://127.0.0.1/"));
}

// A status or header line is judged whole, whatever bytes it holds: a control byte cut the
// line short where it was read as a C string, so that framing the client refuses passed
// and a cut or coded page was taken. The table is every control byte that may not stand
// there, in every part of every line of a reply the client would otherwise take.
TEST(HttpHostile, AControlByteAnywhereInTheStatusOrHeaderLinesMakesTheReplyMalformed)
{
    const std::string page = "<html><body>a page of the banner</body></html>";
    const std::vector<std::string> kLines = {"HTTP/1.0 200 OK", "Content-Type: text/html",
                                             "Content-Length: " + std::to_string(page.size()), "X-Note: plain"};
    const std::string kControls[] = {std::string(1, '\0'), "\x01", "\x0B", "\r", "\n", "\x1B", "\x7F"};
    HttpServer server;
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t line = 0; line < kLines.size(); ++line) {
        const std::string& text = kLines[line];
        // At the start, in the name (or version), just before and after the colon (or the
        // first blank), in the value and at the line's end.
        const size_t colon = text.find(line == 0 ? ' ' : ':');
        for (size_t at : {size_t(1), colon / 2, colon, colon + 1, colon + 3, text.size()}) {
            for (const std::string& control : kControls) {
                std::string damaged = text;
                damaged.insert(at, control);
                std::string reply;
                for (size_t i = 0; i < kLines.size(); ++i)
                    reply += (i == line ? damaged : kLines[i]) + "\r\n";
                const std::string path = "/c" + std::to_string(cases.size());
                server.Route(path, {Send(reply + "\r\n" + page), Close()});
                char why[96];
                snprintf(why, sizeof why, "line %zu, byte 0x%02X at %zu", line,
                         static_cast<unsigned char>(control[0]), at);
                cases.emplace_back(path, why);
            }
        }
    }
    ASSERT_TRUE(server.Start());
    SocketCallSpy spy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        TestHttpClient client(server.Port());
        EXPECT_EQ(9, client.Get(("http://127.0.0.1" + c.first).c_str()));
        EXPECT_EQ("", client.Body());
    }
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

// The rows as they were found, each with the result it had before: the page it gave, cut
// or coded, is refused with the reply. A tab stands where a field allows it (a value, the
// reason) and nowhere else.
TEST(HttpHostile, HeaderLinesHoldingANulOrATabAreJudgedAsTheServerSentThem)
{
    const std::string nul(1, '\0');
    const std::string page = "<html><body>a page of the banner</body></html>";
    const std::string status = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    const std::vector<ReplyCase> kCases = {
        {"Content-Length: 5<NUL>0 (was 0 with 5 bytes)",
         {Send(status + "Content-Length: 5" + nul + "0\r\n\r\n" + page.substr(0, 41)), Close()}, 9},
        {"Transfer-Encoding: identity<NUL>, chunked from HTTP/1.1 (was 0 with the chunk sizes)",
         {Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: identity" + nul +
               ", chunked\r\n\r\n2e\r\n" + page + "\r\n0\r\n\r\n"),
          Close()},
         9},
        {"Content-Encoding: identity<NUL>gzip (was 0 with the gzip bytes)",
         {Send(status + "Content-Encoding: identity" + nul + "gzip\r\n\r\n" + std::string("\x1F\x8B\x08\0gz", 6)),
          Close()},
         9},
        {"HTTP/1.0 200<NUL>404 Not Found (was 0)",
         {Send("HTTP/1.0 200" + nul + "404 Not Found\r\nContent-Type: text/html\r\n\r\n" + page), Close()}, 9},
        {"a NUL in a header's name", {Send(status + "Content" + nul + "-Length: 4\r\n\r\n" + page), Close()}, 9},
        {"a tab in a header's value", {Send(status + "X-Note: a\tb\r\n\r\n" + page), Close()}, 0},
        {"a tab in the reason", {Send("HTTP/1.0 200 O\tK\r\nContent-Type: text/html\r\n\r\n" + page), Close()}, 0},
        {"a tab in a header's name", {Send(status + "X-No\tte: a\r\n\r\n" + page), Close()}, 9},
        {"a blank in a header's name, away from its colon",
         {Send(status + "Content-Length X: 4\r\n\r\n" + page), Close()}, 9},
        {"a header line beginning with its colon", {Send(status + ": 4\r\n\r\n" + page), Close()}, 9},
    };
    ExpectReplies(kCases, kLineWaitMs, page);
}

// Every line of a reply used to cost socket calls of its own (a peek and a receive, after a
// wait), so that a reply of many short header lines could not arrive within the fetch's
// bound on a busy machine. Counted, not timed: the calls follow the bytes.
TEST(HttpHostile, HeaderLinesCostSocketCallsByTheirBytesNotByTheirNumber)
{
    std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    for (int i = 0; i < 10000; ++i)
        reply += "X-Header-" + std::to_string(i) + ": value\r\n";
    const std::string page = "<html><body>ten thousand headers</body></html>";
    HttpServer server;
    server.Route("/", {Send(reply + "\r\n" + page), Close()});
    ASSERT_TRUE(server.Start());
    SocketCallSpy spy;
    TestHttpClient client(server.Port());
    ASSERT_EQ(0, client.Get("http://127.0.0.1/"));
    EXPECT_EQ(page, client.Body());
    EXPECT_EQ(10002, client.GetHeaderLineCount());
    EXPECT_STREQ("X-Header-9999: value", client.GetHeaderLine(10001));
    // About 250 KB: a receive for each block that arrived (however the system split it)
    // and the close. One call a line would be over 10,000; two, over 20,000.
    EXPECT_LT(spy.recvCalls.load(), 1000) << "receives for " << reply.size() << " bytes";
}
