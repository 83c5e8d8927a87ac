// The HTTP body is read in blocks and split in memory; the lines must be exactly those
// the socket line receiver gives for the same bytes arriving the same way.
#include "net/SocketClient.h"

#include "http_test_support.h"
#include "net_test_support.h"
#include "tests/net/servers/http_server_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace net_test;

namespace {

// The body as arrivals: pieces sent apart.
Script Arrivals(const std::vector<std::string>& pieces)
{
    Script script;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A pause comes before every piece but the first. The closing step gives the receiver its
        // end of data, which ends both readers' loops.
        if (i > 0)
            script.push_back(Pause(15));
        script.push_back(Send(pieces[i]));
    }
    script.push_back(Close());
    return script;
}

std::vector<std::string> ThroughLineReceiver(const std::vector<std::string>& pieces)
{
    ScriptedPeer peer(Arrivals(pieces));
    EXPECT_TRUE(peer.Start());
    CPJ_WSClient client;
    // Connects over IPv4 TCP to the scripted peer on the loopback address; 0 is the success result
    // the EXPECT requires.
    EXPECT_EQ(0, client.Connect(peer.Port(), "127.0.0.1", AF_INET, SOCK_STREAM));
    // The buffer size and the limit passed below are both 16384, the edge the corpus's 16382-byte
    // lines probe.
    std::vector<char> buffer(16384);
    std::vector<std::string> lines;
    // The wait is kPatientLineWaitMs divided down to whole seconds. The loop stops when
    // ReceiveLine returns zero or less, after the peer closes.
    for (int got; (got = client.ReceiveLine(buffer.data(), 16384, kPatientLineWaitMs / 1000)) > 0;)
        lines.emplace_back(buffer.data(), static_cast<size_t>(got));
    return lines;
}

std::vector<std::string> ThroughHttpBody(const std::vector<std::string>& pieces)
{
    std::vector<std::string> withHeaders = pieces;
    // The headers go in as the first piece, so the body pieces after them arrive with the same
    // pauses as in ThroughLineReceiver. HTTP/1.0 without a Content-Length leaves the close to end
    // the body.
    withHeaders.insert(withHeaders.begin(), "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n");
    HttpServer server;
    server.Route("/", Arrivals(withHeaders));
    EXPECT_TRUE(server.Start());
    TestHttpClient client(server.Port());
    EXPECT_EQ(0, client.Get("http://127.0.0.1/"));
    return client.BodyLines();
}

} // namespace

TEST(BodyPaths, BlockReaderGivesTheLineReceiversLines)
{
    // 16382 bytes plus \r\n is 16384, exactly the line receiver's buffer. The "q" case is one byte
    // more, and the 40000-byte line is far longer.
    const std::string piece(16382, 'p');
    std::vector<std::vector<std::string>> corpus = {
        {"one\r\ntwo\r\n", "three\r\n"},
        {"abc\r", "\nxyz\r\n"},
        {"abc\r", "Xyz\r\n", "bare\nLF\r\n"},
        {std::string("nul\0inside\r\n", 12), "\xFF\xFE\r\n"},
        {piece + "\r\nafter\r\n"},
        {piece, "\r", "\nafter\r\n"},
        {piece + "q\r\n"},
        {std::string(40000, 'w') + "\r\nend"},
        {"no line end at all"},
        {"\r\n\r\n", "\r", "\r", "\n"},
    };
    // Random bodies over a small alphabet, split at random points.
    std::mt19937 random(31337);
    // \r and \n each appear twice, so each is drawn with odds of 2 in 6, making line ends, lone \r
    // and lone \n common.
    const char kAlphabet[] = {'a', '\r', '\n', '\0', '\r', '\n'};
    // Twelve bodies of 1 to 6000 bytes are cut into pieces of 1 to 3000. The fixed seed makes
    // every run draw the same corpus.
    for (int i = 0; i < 12; ++i) {
        std::string bytes(static_cast<size_t>(1 + random() % 6000), 'a');
        for (char& c : bytes)
            c = kAlphabet[random() % sizeof(kAlphabet)];
        std::vector<std::string> pieces;
        for (size_t at = 0; at < bytes.size();) {
            size_t length = 1 + random() % 3000;
            // substr clips at the end of the body, so the last piece may be shorter than length.
            pieces.push_back(bytes.substr(at, length));
            at += length;
        }
        corpus.push_back(pieces);
    }
    for (size_t i = 0; i < corpus.size(); ++i) {
        SCOPED_TRACE("body " + std::to_string(i));
        std::vector<std::string> expected = ThroughLineReceiver(corpus[i]);
        // A nonempty expectation keeps the comparison from passing when both paths give nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, ThroughHttpBody(corpus[i]));
    }
}
