// The socket client: its text helpers, address look-up, connecting (twice, refused,
// too long an address, a peer that never answers), the stored time-outs, whole sends,
// the connection test and WinSock start-up counting.
#include "net/SocketClient.h"

#include "net_test_support.h"
#include "framework/event_wait_test_support.h"
#include "tests/net/servers/loopback_listener_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace net_test;

namespace {

// Shows the fields a test checks.
class InspectableClient : public CPJ_WSClient {
public:
    // Exposes the stored address and port so the tests can check that refused calls leave them as
    // they were.
    const char* StoredAddress() const { return m_serverAddress; }
    int StoredPort() const { return m_port; }
};

DWORD SocketTimeOut(SOCKET s, int name)
{
    DWORD value = 0;
    int length = sizeof(value);
    // The time-out option holds milliseconds in a DWORD. A failed read is recorded and the test
    // goes on with 0.
    EXPECT_EQ(0, getsockopt(s, SOL_SOCKET, name, reinterpret_cast<char*>(&value), &length));
    return value;
}

// Whether something (bytes or the peer's end) is there to read within the wait; asked of the
// socket itself, so that the client's own waits are not what the test relies on.
bool IsReadableWithin(SOCKET s, DWORD waitMs)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    // Splits milliseconds into seconds and microseconds: 1500 gives {1, 500000}.
    timeval timeout = {static_cast<long>(waitMs / 1000), static_cast<long>(waitMs % 1000) * 1000};
    // Only one socket is in the set, so a result of 1 means that socket is readable.
    return select(0, &readable, nullptr, nullptr, &timeout) == 1;
}

// A loopback port on which nothing listens any more.
int ClosedPort()
{
    // An empty script serves nothing. After Stop nothing listens on the port, so a connect there
    // is refused.
    ScriptedPeer peer(Script{});
    EXPECT_TRUE(peer.Start());
    int port = peer.Port();
    peer.Stop();
    return port;
}

} // namespace

TEST(SocketClientText, StripCRLFLooksAtTheLastTwoCharactersOnly)
{
    struct Case {
        const char* why;
        const char* text;
        const char* expected;
    };
    // The cases show that only the last two characters are examined: in "ab\rc" the CR at position
    // 2 cuts the text there.
    const Case kCases[] = {
        {"CR LF", "abc\r\n", "abc"},
        {"LF alone", "abc\n", "abc"},
        {"CR alone", "abc\r", "abc"},
        {"one letter and LF LF", "a\n\n", "a"},
        {"no line end", "abc", "abc"},
        {"a lone CR", "\r", ""},
        {"a lone LF", "\n", ""},
        {"a lone letter", "x", "x"},
        {"empty", "", ""},
        {"a line end before the last character cuts it there", "ab\rc", "ab"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char text[32];
        // Every case text fits the 32-byte buffer with its NUL.
        strcpy(text, c.text);
        CPJ_WSClient::StripCRLF(text);
        EXPECT_STREQ(c.expected, text);
    }
    // A null text is expected to be ignored without a crash.
    CPJ_WSClient::StripCRLF(nullptr);
}

TEST(SocketClientText, ParseStringFindsFieldsBetweenRunsOfSeparators)
{
    struct Case {
        const char* why;
        const char* text;
        const char* separators;
        int index;
        int outSize;
        int result;
        const char* out;
    };
    const Case kCases[] = {
        {"empty fields do not count", "a,,b", ",", 1, 8, 0, "b"},
        {"no room for the field and its NUL", "a,,b", ",", 1, 1, 1, ""},
        {"a field that just fits", "abc", ",", 0, 4, 0, "abc"},
        {"a field one byte too long", "abc", ",", 0, 3, 1, ""},
        {"a URL: scheme with its colon", "http://host/p1/p2?q=1", "/?", 0, 32, 0, "http:"},
        {"a URL: host", "http://host/p1/p2?q=1", "/?", 1, 32, 0, "host"},
        {"a URL: query", "http://host/p1/p2?q=1", "/?", 4, 32, 0, "q=1"},
        {"a header name", "Content-Type: text/html", ": ", 0, 64, 0, "Content-Type"},
        {"leading separators are skipped", ",,x", ",", 0, 8, 0, "x"},
        {"past the last field", "a,b", ",", 2, 8, 1, ""},
        {"no separators: no fields", "abc", "", 0, 8, 1, ""},
        {"a negative index", "abc", ",", -1, 8, 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char out[64];
        // Presetting "old" shows that `out` is overwritten even when the call fails.
        strcpy(out, "old");
        EXPECT_EQ(c.result, CPJ_WSClient::ParseString(c.text, c.separators, c.index, out, c.outSize));
        EXPECT_STREQ(c.out, out);
    }
    char out[8] = "old";
    EXPECT_EQ(1, CPJ_WSClient::ParseString(nullptr, ",", 0, out, sizeof(out)));
    EXPECT_STREQ("", out);
}

TEST(SocketClientAddress, GetAddressFromNameLooksUpHostsAndMailDomains)
{
    struct Case {
        const char* why;
        const char* name;
        int outSize;
        int result;
        const char* out;
    };
    const Case kCases[] = {
        {"a 16-byte answer fits 16 bytes", "127.100.100.100", 16, 0, "127.100.100.100"},
        {"a 16-byte answer does not fit 15", "127.100.100.100", 15, 1, "unchanged"},
        {"localhost", "localhost", 16, 0, "127.0.0.1"},
        {"a mail address looks up its domain", "user@localhost", 16, 0, "127.0.0.1"},
        {"the last at sign counts", "a@b@localhost", 16, 0, "127.0.0.1"},
        {"a leading at sign: the whole name is looked up", "@localhost", 16, 2, "unchanged"},
        {"a name under the reserved .invalid domain", "nowhere.invalid", 16, 2, "unchanged"},
        {"a host with a port is no host name", "localhost:80", 16, 2, "unchanged"},
    };
    CPJ_WSClient client;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char out[32] = "unchanged";
        EXPECT_EQ(c.result, client.GetAddressFromName(c.name, out, c.outSize));
        EXPECT_STREQ(c.out, out);
    }
    char out[16] = "unchanged";
    EXPECT_EQ(2, client.GetAddressFromName(nullptr, out, sizeof(out)));
}

TEST(SocketClientAddress, NamesThatCannotBeHostsAreNeverSentToTheResolver)
{
    // The spy counts resolver calls, so 0 at the end shows these names were turned away before any
    // look-up.
    SocketCallSpy spy;
    CPJ_WSClient client;
    char out[16];
    for (const char* name : {"@localhost", "localhost:8080", "two words", "", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(2, client.GetAddressFromName(name, out, sizeof(out)));
    }
    EXPECT_EQ(0, spy.lookUps.load());
}

TEST(SocketClientAddress, IsIPAddressAcceptsDottedAddressesButNotBroadcast)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case kCases[] = {
        {"127.0.0.1", 1}, {"10.1.2.3", 1}, {"255.255.255.255", 0}, {"localhost", 0}, {"256.1.1.1", 0}, {nullptr, 0},
    };
    CPJ_WSClient client;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(c.expected, client.IsIPAddress(c.text));
    }
}

TEST(SocketClientConnect, ConnectsOnceAndRefusesASecondConnection)
{
    // The 2 s pause keeps the peer's end open while the test runs; Stop in the destructor ends the
    // pause sooner.
    ScriptedPeer peer({Pause(2000)});
    ASSERT_TRUE(peer.Start());
    InspectableClient client;
    EXPECT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    SOCKET first = client.GetSocket();
    EXPECT_NE(INVALID_SOCKET, first);
    // A second Connect returns 1 and keeps the first socket, address and port.
    EXPECT_EQ(1, client.Connect(peer.Port() + 1, "127.0.0.2", AF_INET, SOCK_STREAM));
    EXPECT_EQ(first, client.GetSocket());
    EXPECT_STREQ("127.0.0.1", client.StoredAddress());
    EXPECT_EQ(peer.Port(), client.StoredPort());
    EXPECT_EQ(0, client.CloseConnection());
    EXPECT_EQ(INVALID_SOCKET, client.GetSocket());
    // Closing twice is expected to return 0 both times.
    EXPECT_EQ(0, client.CloseConnection()) << "closing a closed client";
}

TEST(SocketClientConnect, RefusesAnAddressTooLongForItsFieldBeforeMakingASocket)
{
    SocketCallSpy spy;
    InspectableClient client;
    // 9 characters plus 23 spaces make 32. This is expected to return 2, the same as a null
    // address, without opening any socket.
    std::string tooLong = "127.0.0.1" + std::string(23, ' ');
    ASSERT_EQ(32u, tooLong.size());
    EXPECT_EQ(2, client.Connect(80, tooLong.c_str(), AF_INET, SOCK_STREAM));
    EXPECT_EQ(2, client.Connect(80, nullptr, AF_INET, SOCK_STREAM));
    EXPECT_EQ(0, spy.opened.load());
    EXPECT_STREQ("", client.StoredAddress());
    EXPECT_EQ(0, client.StoredPort());
}

TEST(SocketClientConnect, RefusedConnectClosesItsSocket)
{
    // The closed port is taken before the spy exists, so the spy counts only the client's sockets.
    int port = ClosedPort();
    SocketCallSpy spy;
    CPJ_WSClient client;
    client.SetConnectTimeOut(30000);
    Stopwatch watch;
    EXPECT_EQ(3, client.Connect(port, "127.0.0.1", AF_INET, SOCK_STREAM));
    // Refused at once, not waited out: the connect bound is 30 s.
    EXPECT_LT(watch.ElapsedMs(), 10000);
    EXPECT_EQ(INVALID_SOCKET, client.GetSocket());
    // One socket is opened and one is closed: a refused connect leaves nothing open.
    EXPECT_EQ(1, spy.opened.load());
    EXPECT_EQ(1, spy.closed.load());
}

TEST(SocketClientConnect, UnansweredConnectEndsAtTheConnectTimeOut)
{
    HangingPort hanging;
    if (!hanging.IsHanging())
        GTEST_SKIP() << "this system answered every connect to a full listen queue";
    SocketCallSpy spy;
    CPJ_WSClient client;
    client.SetConnectTimeOut(400);
    Stopwatch watch;
    EXPECT_EQ(3, client.Connect(hanging.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    // The lower bound of 350 ms leaves a margin under the 400 ms time-out.
    EXPECT_GE(watch.ElapsedMs(), 350);
    // Without its bound the connect waits out the system's retries, 20 s and more.
    EXPECT_LT(watch.ElapsedMs(), 5000);
    EXPECT_EQ(spy.opened.load(), spy.closed.load());
}

TEST(SocketClientConnect, AppliesTheStoredTimeOutsToTheNewSocket)
{
    ScriptedPeer peer({Pause(2000)});
    ASSERT_TRUE(peer.Start());
    CPJ_WSClient client;
    ASSERT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    // Both directions default to 30000 ms before any setter is called.
    EXPECT_EQ(30000u, SocketTimeOut(client.GetSocket(), SO_RCVTIMEO));
    EXPECT_EQ(30000u, SocketTimeOut(client.GetSocket(), SO_SNDTIMEO));
    // Setters called on a connected client take effect on its live socket at once.
    client.SetReceiveTimeOut(1234);
    client.SetSendTimeOut(4321);
    EXPECT_EQ(1234u, SocketTimeOut(client.GetSocket(), SO_RCVTIMEO));
    EXPECT_EQ(4321u, SocketTimeOut(client.GetSocket(), SO_SNDTIMEO));

    CPJ_WSClient second;
    // A value set before Connect is applied to the socket that Connect makes.
    second.SetReceiveTimeOut(700);
    ASSERT_EQ(0, second.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    EXPECT_EQ(700u, SocketTimeOut(second.GetSocket(), SO_RCVTIMEO));
}

TEST(SocketClientSend, SendsEveryByteThroughPartialSends)
{
    ScriptedPeer peer({ReadToClose()});
    ASSERT_TRUE(peer.Start());
    std::string text;
    // Builds at least 100000 bytes of numbered lines, so any lost or reordered piece shows in the
    // comparison.
    for (int i = 0; text.size() < 100000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    {
        CPJ_WSClient client;
        ASSERT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
        SocketCallSpy spy;
        // Capping each send at 1000 bytes forces at least 100000 / 1000 = 100 send calls.
        spy.maxSendBytes = 1000;
        EXPECT_EQ(static_cast<int>(text.size()), client.Send(text.c_str(), static_cast<int>(text.size())));
        EXPECT_GE(spy.sendCalls.load(), 100);
        EXPECT_EQ(5, client.Send("hello", 0)) << "length 0 sends the text's length";
        EXPECT_EQ(0, client.Send("", 0)) << "an empty text sends nothing";
        client.CloseConnection();
    }
    // The peer reads until the client closes, so what it received is complete only once the
    // connection has been served.
    ASSERT_TRUE(peer.WaitUntilServed(1, 30000));
    ASSERT_EQ(1u, peer.Received().size());
    EXPECT_EQ(text + "hello", peer.Received()[0]);
}

TEST(SocketClientSend, FailsOnAClosedClientOrAResetPeer)
{
    CPJ_WSClient closed;
    // A client with no socket is expected to return SOCKET_ERROR.
    EXPECT_EQ(SOCKET_ERROR, closed.Send("text", 0));

    ScriptedPeer peer({Reset()});
    ASSERT_TRUE(peer.Start());
    CPJ_WSClient client;
    ASSERT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    ASSERT_TRUE(peer.WaitUntilServed(1, test_support::kEventWaitMs)) << "the peer has reset";
    std::string block(65536, 'x');
    int result = 0;
    // The first send after a reset may still succeed, so up to 50 blocks of 64 KiB (about 3.2 MB)
    // are sent until one fails.
    for (int i = 0; i < 50 && result != SOCKET_ERROR; ++i)
        result = client.Send(block.c_str(), static_cast<int>(block.size()));
    EXPECT_EQ(SOCKET_ERROR, result);
}

TEST(SocketClientWait, WaitForReceiveReportsDataOrTheTimeOut)
{
    // The byte comes only when the client asks for it, so that the first wait has nothing to
    // see however long the machine keeps the client from waiting.
    ScriptedPeer peer({ReadUntil("go"), Send("x"), ReadToClose()});
    ASSERT_TRUE(peer.Start());
    CPJ_WSClient client;
    ASSERT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    Stopwatch watch;
    // The arguments are seconds and microseconds: 0 s and 100000 µs make a 100 ms wait that ends
    // with 1, a time-out.
    EXPECT_EQ(1, client.WaitForReceive(0, 100000));
    EXPECT_GE(watch.ElapsedMs(), 90);
    ASSERT_EQ(2, client.Send("go", 0));
    // The wait ends with the byte, not after its 30 s.
    Stopwatch second;
    // A result of 0 means data arrived.
    EXPECT_EQ(0, client.WaitForReceive(30, 0));
    EXPECT_LT(second.ElapsedMs(), 10000);
    EXPECT_EQ(1, CPJ_WSClient().WaitForReceive(0, 0)) << "no socket";
}

TEST(SocketClientState, IsConnectedTellsALivePeerFromOneThatClosedOrReset)
{
    struct Case {
        const char* why;
        Script script;
        bool arrives;  // the peer's byte or end reaches the client
        int expected;
    };
    // A live peer stays until the client has gone.
    const Case kCases[] = {
        {"a live, silent peer", {ReadToClose()}, false, 1},
        {"a live peer with data waiting", {Send("x"), ReadToClose()}, true, 1},
        {"a peer that closed in order", {Close()}, true, 0},
        {"a peer that reset", {Reset()}, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ScriptedPeer peer(c.script);
        ASSERT_TRUE(peer.Start());
        CPJ_WSClient client;
        ASSERT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
        if (c.arrives) {
            // The test waits on the raw socket until the peer's byte or end has arrived, so
            // IsConnected sees it. The silent case has nothing to wait for.
            ASSERT_TRUE(IsReadableWithin(client.GetSocket(), test_support::kEventWaitMs));
        }
        // A live peer with unread data still counts as connected, so a readable socket alone must
        // not mean the peer closed.
        EXPECT_EQ(c.expected, client.IsConnected());
    }
    EXPECT_EQ(0, CPJ_WSClient().IsConnected()) << "no socket";
}

TEST(SocketClientStartUp, CleansUpOnlyAfterASuccessfulStartUp)
{
    // The client built while startup is made to fail must not clean up, so exactly one startup and
    // one cleanup are expected.
    SocketCallSpy spy;
    {
        CPJ_WSClient started;
        spy.failStartup = true;
        CPJ_WSClient failed;
        spy.failStartup = false;
    }
    EXPECT_EQ(1, spy.startups.load());
    EXPECT_EQ(1, spy.cleanups.load());
}

namespace {

int PlainStatus(int value)
{
    // Each hook adds a different amount, so the result shows which callback ran.
    return value + 100;
}

int StatusWithData(int value, UINT_PTR userData)
{
    return value + static_cast<int>(userData);
}

} // namespace

TEST(SocketClientHooks, StatusHooksPreferThePlainCallbackThenTheOneWithData)
{
    CPJ_WSClient client;
    // With no callback set, both hooks return 1.
    EXPECT_EQ(1, client.OnReceiveStatus(5));
    EXPECT_EQ(1, client.OnSendStatus(5));
    client.m_receiveStatusCallbackWithData = StatusWithData;
    client.m_receiveStatusUserData = 1000;
    client.m_sendStatusCallbackWithData = StatusWithData;
    client.m_sendStatusUserData = 2000;
    EXPECT_EQ(1005, client.OnReceiveStatus(5));
    EXPECT_EQ(2005, client.OnSendStatus(5));
    // With both kinds set, the plain callback wins: 5 + 100 = 105, not 5 + 1000 or 5 + 2000.
    client.m_receiveStatusCallback = PlainStatus;
    client.m_sendStatusCallback = PlainStatus;
    EXPECT_EQ(105, client.OnReceiveStatus(5));
    EXPECT_EQ(105, client.OnSendStatus(5));
}
