// The POP3 and SMTP clients and their wrappers against loopback mail servers: log-on
// results, replies late, in pieces or over several lines, silence, and log-off.
#include "net/iMailClients.h"

#include "net_test_support.h"
#include "framework/event_wait_test_support.h"
#include "tests/net/servers/mail_servers_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace net_test;

namespace {

// The wait of a case that a silence must end while a reply must come before it (the greeting,
// whose wait is the same): seconds longer than a loaded machine keeps a test's server from
// sending (300 ms seen at a load average of 50), so that the reply cannot miss it.
constexpr int kSilenceWaitMs = 2000;
// Five times that: a case that took longer waited for something its wait should have cut
// short, the server's 30 s.
constexpr long long kWaitedTooLongMs = 5 * kSilenceWaitMs;
// The wait of a case that the wait ends whatever came before it.
constexpr int kShortWaitMs = 500;

// A closed loopback port.
int ClosedMailPort()
{
    SmtpServer server;
    EXPECT_TRUE(server.Start());
    int port = server.Port();
    server.Stop();
    return port;
}

} // namespace

TEST(Pop3Client, LogOnResults)
{
    struct Case {
        const char* why;
        const char* server; // null: the loopback server's address
        const char* user;
        const char* password;
        int result;
        std::vector<std::string> commands;
    };
    const Case kCases[] = {
        {"logged on", nullptr, "alice", "secret", 0, {"USER alice", "PASS secret"}},
        {"logged on through a name look-up", "localhost", "alice", "secret", 0, {"USER alice", "PASS secret"}},
        {"user rejected", nullptr, "mallory", "secret", 3, {"USER mallory"}},
        {"password rejected", nullptr, "alice", "guess", 4, {"USER alice", "PASS guess"}},
        {"server name not found", "mail.nowhere.invalid", "alice", "secret", 1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Pop3Server server("alice", "secret");
        ASSERT_TRUE(server.Start());
        CPJ_POP3Client client;
        client.SetPort(server.Port());
        EXPECT_EQ(c.result, client.Connect(c.server ? c.server : "127.0.0.1", c.user, c.password));
        // A rejected log-on leaves the connection open.
        EXPECT_EQ(c.result == 0 || c.result >= 3, client.GetSocket() != INVALID_SOCKET);
        client.CloseConnection();
        server.Stop();
        EXPECT_EQ(c.commands, server.Commands());
    }
}

TEST(Pop3Client, DottedServerIsConnectedWithoutALookUp)
{
    Pop3Server server("alice", "secret");
    ASSERT_TRUE(server.Start());
    SocketCallSpy spy;
    CPJ_POP3Client client;
    client.SetPort(server.Port());
    EXPECT_EQ(0, client.Connect("127.0.0.1", "alice", "secret"));
    EXPECT_EQ(0, spy.lookUps.load());
    // A second log-on ends the first connection with Quit, then logs on afresh.
    EXPECT_EQ(0, client.Connect("127.0.0.1", "alice", "secret"));
    ASSERT_TRUE(server.WaitUntilServed(1, 30000));
    EXPECT_EQ(2, server.AcceptedCount());
    EXPECT_EQ((std::vector<std::string>{"USER alice", "PASS secret", "Quit", "USER alice", "PASS secret"}),
              server.Commands());
}

TEST(Pop3Client, RefusedConnectionGivesTwo)
{
    CPJ_POP3Client client;
    client.SetPort(ClosedMailPort());
    EXPECT_EQ(2, client.Connect("127.0.0.1", "alice", "secret"));
    EXPECT_EQ(INVALID_SOCKET, client.GetSocket());
}

TEST(Pop3Client, RepliesLateInPiecesOrOverLongStayInStep)
{
    struct Case {
        const char* why;
        std::string greeting;
        ReplyShape shape;
        int replyWaitMs;
        int result;
    };
    // Only the last case ends in its wait, its replies due seconds after it.
    const Case kCases[] = {
        {"replies in three pieces", "+OK ready\r\n", {0, 3, 60}, kPatientLineWaitMs, 0},
        {"replies late but within the wait", "+OK ready\r\n", {300, 1, 0}, kPatientLineWaitMs, 0},
        {"an -ERR greeting is not examined", "-ERR busy, but try\r\n", {}, kPatientLineWaitMs, 0},
        {"a greeting longer than the reply buffer", "+OK " + std::string(700, 'g') + "\r\n", {}, kPatientLineWaitMs,
         0},
        {"every reply later than the wait: no greeting came, the connection failed", "+OK ready\r\n",
         {5000, 1, 0}, 300, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Pop3Server server("alice", "secret");
        server.SetGreeting(c.greeting);
        server.SetShape(c.shape);
        ASSERT_TRUE(server.Start());
        CPJ_POP3Client client;
        client.SetPort(server.Port());
        client.SetLineWaitTimeOut(c.replyWaitMs);
        EXPECT_EQ(c.result, client.Connect("127.0.0.1", "alice", "secret"));
    }
}

// A reply line that its wait cuts off must end the log-on: what is left of it would be
// read as the answer to the next command.
TEST(Pop3Client, ReplyLineCutByItsWaitEndsTheLogOn)
{
    struct Case {
        const char* why;
        Script server;
        int waitMs;
        int result;
        const char* neverSent;
    };
    const Case kCases[] = {
        {"a greeting of \"+\" without end", {Send("+OK "), SendForever(std::string(4096, '+'))}, kShortWaitMs, 2,
         "USER"},
        {"a greeting whose end comes after the wait",
         {Send("+OK POP3 server "), Pause(3000), Send("+OK and the rest\r\n"), ReadToClose()},
         kShortWaitMs,
         2,
         "USER"},
        {"an answer to USER without end",
         {Send("+OK ready\r\n"), ReadUntil("\r\n"), Send("+OK "), SendForever(std::string(4096, '+'))},
         kSilenceWaitMs,
         3,
         "PASS"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ScriptedPeer server(c.server);
        ASSERT_TRUE(server.Start());
        CPJ_POP3Client client;
        client.SetPort(server.Port());
        client.SetLineWaitTimeOut(c.waitMs);
        Stopwatch watch;
        EXPECT_EQ(c.result, client.Connect("127.0.0.1", "alice", "secret"));
        // A reply without end would hold a client without the bound until the server's 30 s.
        EXPECT_LT(watch.ElapsedMs(), kWaitedTooLongMs);
        EXPECT_EQ(INVALID_SOCKET, client.GetSocket());
        ASSERT_TRUE(server.WaitUntilServed(1, 30000));
        EXPECT_EQ(std::string::npos, server.Received()[0].find(c.neverSent)) << server.Received()[0];
    }
}

// A positive reply is "+OK" alone or followed by a blank; anything else that begins
// with "+" is not one.
TEST(Pop3Client, OnlyPlusOkIsAPositiveReply)
{
    struct Case {
        const char* why;
        const char* passReply;
        int result;
    };
    const Case kCases[] = {
        {"+OK and a text", "+OK mailbox ready\r\n", 0},
        {"+OK alone", "+OK\r\n", 0},
        {"a bare plus", "+\r\n", 4},
        {"a plus and a text", "+ welcome\r\n", 4},
        {"+OK run into a word", "+OKAY\r\n", 4},
        {"+ok in lower case", "+ok\r\n", 4},
        {"-ERR", "-ERR wrong password\r\n", 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Pop3Server server("alice", "secret");
        server.SetReply("PASS", c.passReply);
        ASSERT_TRUE(server.Start());
        CPJ_POP3Client client;
        client.SetPort(server.Port());
        client.SetLineWaitTimeOut(kPatientLineWaitMs);
        EXPECT_EQ(c.result, client.Connect("127.0.0.1", "alice", "secret"));
    }
}

TEST(Pop3Client, SilentUserOrPasswordReplyIsRejectionAfterTheWait)
{
    struct Case {
        const char* verb;
        int result;
    };
    const Case kCases[] = {{"USER", 3}, {"PASS", 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.verb);
        Pop3Server server("alice", "secret");
        server.SetReply(c.verb, "");
        ASSERT_TRUE(server.Start());
        CPJ_POP3Client client;
        client.SetPort(server.Port());
        client.SetLineWaitTimeOut(kSilenceWaitMs);
        Stopwatch watch;
        EXPECT_EQ(c.result, client.Connect("127.0.0.1", "alice", "secret"));
        EXPECT_GE(watch.ElapsedMs(), kSilenceWaitMs - 50);
        // Without the wait the client would wait for the server, which drops it after 30 s.
        EXPECT_LT(watch.ElapsedMs(), kWaitedTooLongMs);
    }
}

TEST(Pop3Client, WrapperSendsQuitWhenDestroyed)
{
    Pop3Server server("alice", "secret");
    ASSERT_TRUE(server.Start());
    {
        iPOP3Client client;
        client.SetPort(server.Port());
        EXPECT_EQ(0, client.Connect("127.0.0.1", "alice", "secret"));
        EXPECT_STREQ("+OK logged on\r\n", client.GetLastResponse());
    }
    ASSERT_TRUE(server.WaitUntilServed(1, 30000));
    EXPECT_EQ((std::vector<std::string>{"USER alice", "PASS secret", "Quit"}), server.Commands());
}

TEST(SmtpClient, GreetingAndHeloResultsReadEveryLineOfAReply)
{
    const ReplyShape kTogether;
    const ReplyShape kLinesApart{0, 1, 150, true};
    struct Case {
        const char* why;
        std::string greeting;
        std::string heloReply; // empty: the server's own
        ReplyShape shape;
        int result;
    };
    const Case kCases[] = {
        {"250 to HELO", "220 ready\r\n", "", kTogether, 0},
        {"a multi-line 250 sent together", "220 ready\r\n", "250-first\r\n250-second\r\n250 last\r\n", kTogether, 0},
        {"a multi-line 250, its lines sent apart", "220 ready\r\n", "250-first\r\n250-second\r\n250 last\r\n",
         kLinesApart, 0},
        {"a multi-line reply ending in a refusal, its lines sent apart", "220 ready\r\n", "250-first\r\n550 no\r\n",
         kLinesApart, 3},
        {"a two-line greeting, its lines sent apart", "220-welcome\r\n220 ready\r\n", "", kLinesApart, 0},
        {"a two-line greeting sent apart, then a refusal", "220-welcome\r\n220 ready\r\n", "554 no\r\n",
         kLinesApart, 3},
        {"continuation lines of the older form", "220 ready\r\n", "250- first\r\n250 last\r\n", kTogether, 0},
        {"HELO refused", "220 ready\r\n", "550 go away\r\n", kTogether, 3},
        {"a 3xx to HELO is no success", "220 ready\r\n", "354 go on\r\n", kTogether, 3},
        {"lines of different codes, a 2xx last, sent together", "220 ready\r\n", "550-no\r\n250 yes\r\n",
         kTogether, 3},
        {"lines of different 2xx codes, sent apart", "220 ready\r\n", "220-first\r\n250 last\r\n", kLinesApart, 3},
        {"a reply line longer than the line buffer", "220 ready\r\n", "250 " + std::string(600, 'l') + "\r\n",
         kTogether, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SmtpServer server;
        server.SetGreeting(c.greeting);
        if (!c.heloReply.empty())
            server.SetReply("HELO", c.heloReply);
        server.SetShape(c.shape);
        ASSERT_TRUE(server.Start());
        CPJ_SMTPClient client;
        client.SetPort(server.Port());
        client.SetLineWaitTimeOut(kPatientLineWaitMs);
        EXPECT_EQ(c.result, client.Connect("127.0.0.1", "client.local"));
        // In step: once the server has sent the whole reply, no part of it is left to be
        // taken for the next one.
        ASSERT_TRUE(server.WaitUntilAnswered(1, test_support::kEventWaitMs));
        EXPECT_EQ(0, client.IsDataWaiting());
        client.Close();
        ASSERT_TRUE(server.WaitUntilServed(1, 30000));
        EXPECT_EQ((std::vector<std::string>{"HELO client.local", "Quit"}), server.Commands());
    }
}

TEST(SmtpClient, NoAnswerWithinTheWaitGivesThree)
{
    SmtpServer server;
    server.SetReply("HELO", "");
    ASSERT_TRUE(server.Start());
    CPJ_SMTPClient client;
    client.SetPort(server.Port());
    client.SetLineWaitTimeOut(kSilenceWaitMs);
    Stopwatch watch;
    EXPECT_EQ(3, client.Connect("127.0.0.1", "client.local"));
    EXPECT_GE(watch.ElapsedMs(), kSilenceWaitMs - 50);
    // Without the wait the client would wait for the server, which drops it after 30 s.
    EXPECT_LT(watch.ElapsedMs(), kWaitedTooLongMs);
    EXPECT_EQ(1, client.GetResponseCode(1)) << "still nothing to read";
}

TEST(SmtpClient, EndlessContinuationLinesAreCutOffByTheWait)
{
    SmtpServer server;
    std::string endless;
    for (int i = 0; i < 2000; ++i)
        endless += "250-line " + std::to_string(i) + "\r\n";
    server.SetReply("HELO", endless);
    // One line a piece: the greeting comes whole, the continuation lines trickle in.
    server.SetShape({0, 1, 5, true});
    ASSERT_TRUE(server.Start());
    SocketCallSpy spy;
    CPJ_SMTPClient client;
    client.SetPort(server.Port());
    client.SetLineWaitTimeOut(kSilenceWaitMs);
    EXPECT_EQ(3, client.Connect("127.0.0.1", "client.local"));
    // The lines trickle for 10 s or more, the slower the busier the machine: a wait for each
    // line, not for the whole reply, would read them all.
    EXPECT_LT(spy.bytesReceived.load(), static_cast<long long>(endless.size()));
}

TEST(SmtpClient, ReplyCutByItsWaitEndsTheConversation)
{
    struct Case {
        const char* why;
        Script server;
        int waitMs;
        int result;
    };
    const Case kCases[] = {
        {"a greeting of digits without end", {Send("220 "), SendForever(std::string(4096, '2'))}, kShortWaitMs, 2},
        {"a greeting whose end comes after the wait, looking like a 250",
         {Send("220 welcome, this greeting goes on "), Pause(3000), Send("250 and on\r\n"), ReadUntil("\r\n"),
          Send("554 go away\r\n"), ReadToClose()},
         kShortWaitMs,
         2},
        {"an answer to HELO whose end comes after the wait",
         {Send("220 ready\r\n"), ReadUntil("\r\n"), Send("250 fine so f"), Pause(kSilenceWaitMs + 3000),
          Send("ar\r\n"), ReadToClose()},
         kSilenceWaitMs,
         3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ScriptedPeer server(c.server);
        ASSERT_TRUE(server.Start());
        CPJ_SMTPClient client;
        client.SetPort(server.Port());
        client.SetLineWaitTimeOut(c.waitMs);
        Stopwatch watch;
        EXPECT_EQ(c.result, client.Connect("127.0.0.1", "client.local"));
        // A reply without end would hold a client without the bound until the server's 30 s.
        EXPECT_LT(watch.ElapsedMs(), kWaitedTooLongMs);
        EXPECT_EQ(INVALID_SOCKET, client.GetSocket());
    }
}

TEST(SmtpClient, ResultsWithoutAServer)
{
    CPJ_SMTPClient client;
    EXPECT_EQ(1, client.Connect("smtp.nowhere.invalid", "client.local"));
    client.SetPort(ClosedMailPort());
    EXPECT_EQ(2, client.Connect("127.0.0.1", "client.local"));
}

// The spy counts the clients' sends, also those a closed socket would refuse, which the
// server could not see.
TEST(SmtpClient, CloseSendsQuitOnlyOnAnOpenConnection)
{
    SmtpServer server;
    ASSERT_TRUE(server.Start());
    SocketCallSpy spy;
    {
        iSMTPClient client;
        client.SetPort(server.Port());
        ASSERT_EQ(0, client.Connect("127.0.0.1", "client.local"));
        const int beforeClose = spy.sendCalls.load();
        client.Close();
        const int afterClose = spy.sendCalls.load();
        EXPECT_GT(afterClose, beforeClose) << "Quit";
        client.Close();
        EXPECT_EQ(0, client.ClearList());
        EXPECT_EQ(afterClose, spy.sendCalls.load()) << "a second Close sends nothing";
    }
    const int afterDestruction = spy.sendCalls.load();
    {
        iSMTPClient neverConnected;
        neverConnected.Close();
    }
    EXPECT_EQ(afterDestruction, spy.sendCalls.load()) << "nothing from a client never connected";
    ASSERT_TRUE(server.WaitUntilServed(1, 30000));
    EXPECT_EQ((std::vector<std::string>{"HELO client.local", "Quit"}), server.Commands());
    EXPECT_EQ(1, server.AcceptedCount());
}

TEST(SmtpClient, WrapperSendsQuitWhenDestroyed)
{
    SmtpServer server;
    ASSERT_TRUE(server.Start());
    {
        iSMTPClient client;
        client.SetPort(server.Port());
        EXPECT_EQ(0, client.Connect("127.0.0.1", "client.local"));
    }
    ASSERT_TRUE(server.WaitUntilServed(1, 30000));
    EXPECT_EQ((std::vector<std::string>{"HELO client.local", "Quit"}), server.Commands());
}

// A server that accepts and says nothing, or says it will not serve, is a connection that
// failed, told apart from a server that refuses the user or the greeting's answer: the
// client gives up at the greeting wait (one wait, not one for each command), closes the
// connection and sends no command.
TEST(MailClients, ASilentOrClosingServerIsAFailedConnectionAtTheGreetingWait)
{
    constexpr int kWaitMs = 600;
    struct Case {
        const char* why;
        bool isPop3;
        Script server;
        int result;
        bool waitsForTheGreeting;
    };
    const Case kCases[] = {
        {"POP3: accepts and never greets", true, {ReadToClose()}, 2, true},
        {"POP3: greets with 421 and closes", true, {Send("421 closing\r\n"), Close()}, 2, false},
        {"POP3: accepts and closes", true, {Close()}, 2, false},
        {"POP3: greets, then closes without answering USER", true,
         {Send("+OK ready\r\n"), ReadUntil("\r\n"), Close()}, 2, false},
        {"SMTP: accepts and never greets", false, {ReadToClose()}, 2, true},
        {"SMTP: greets with 421 and closes", false, {Send("421 closing\r\n"), Close()}, 2, false},
        {"SMTP: greets with 421 and stays", false, {Send("421 closing\r\n"), ReadToClose()}, 2, false},
        {"SMTP: greets with 554 (will not serve)", false, {Send("554 no service\r\n"), ReadToClose()}, 2, false},
        {"SMTP: accepts and closes", false, {Close()}, 2, false},
        {"SMTP: greets, then closes without answering HELO", false,
         {Send("220 ready\r\n"), ReadUntil("\r\n"), Close()}, 2, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ScriptedPeer server(c.server);
        ASSERT_TRUE(server.Start());
        std::unique_ptr<CPJ_WSClient> owner;
        int result = -1;
        Stopwatch watch;
        if (c.isPop3) {
            auto client = std::make_unique<CPJ_POP3Client>();
            client->SetPort(server.Port());
            client->SetLineWaitTimeOut(kWaitMs);
            result = client->Connect("127.0.0.1", "alice", "secret");
            owner = std::move(client);
        } else {
            auto client = std::make_unique<CPJ_SMTPClient>();
            client->SetPort(server.Port());
            client->SetLineWaitTimeOut(kWaitMs);
            result = client->Connect("127.0.0.1", "client.local");
            owner = std::move(client);
        }
        const long long tookMs = watch.ElapsedMs();
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(INVALID_SOCKET, owner->GetSocket()) << "the connection is closed";
        if (c.waitsForTheGreeting) {
            // One wait: a second (for the answer to a command) would need a command sent.
            EXPECT_GE(tookMs, kWaitMs - 50);
        }
        owner.reset();
        ASSERT_TRUE(server.WaitUntilServed(1, 35000));
        const std::string received = server.Received()[0];
        const std::string why = c.why;
        if (c.waitsForTheGreeting || why.find("421") != std::string::npos || why.find("554") != std::string::npos) {
            EXPECT_EQ("", received) << "no command after a greeting that did not come or refused";
        }
    }
}

// The rest of an overlong reply line is dropped in large pieces: a 1 MB greeting used to
// cost three socket calls for every 511 bytes of it, over 6,000, and its answer depended on
// how loaded the machine was. Counted, not timed.
TEST(Pop3Client, AOneMegabyteGreetingLineCostsSocketCallsByItsBytes)
{
    Pop3Server server("alice", "secret");
    server.SetGreeting("+OK " + std::string(1 << 20, 'g') + "\r\n");
    ASSERT_TRUE(server.Start());
    SocketCallSpy spy;
    CPJ_POP3Client client;
    client.SetPort(server.Port());
    EXPECT_EQ(0, client.Connect("127.0.0.1", "alice", "secret"));
    EXPECT_STREQ("+OK logged on\r\n", client.GetLastResponse());
    // A peek and a receive for each piece that arrived (however the system split the
    // megabyte), and two for each of the answers to USER and PASS.
    EXPECT_LT(spy.recvCalls.load(), 600);
}
