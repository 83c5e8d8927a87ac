// What a reply costs in memory: its bytes, about once, whatever its lines. Every body line
// used to be a node of its own, so that 60 MB of bare CR LF (30 million lines) grew the
// process by over 500 MB. Measured, not timed: the memory the process holds at the peak of
// a fetch and its GetBody, against the reply's size.
#include "net/iHTTPClient.h"

#include "http_test_support.h"
#include "process_memory_test_support.h"
#include "tests/net/servers/http_server_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace net_test;

TEST(HttpReplyCost, AReplyOfMillionsOfShortLinesCostsAboutItsSize)
{
    struct Case {
        const char* why;
        std::string line;
        size_t bytes;
    };
    const Case kCases[] = {
        {"60 MB of bare CR LF", "\r\n", 60000000},
        {"64 MB of 80-byte lines", std::string(78, 'l') + "\r\n", 64000000},
    };
    const std::string headers = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string body;
        body.reserve(c.bytes);
        while (body.size() < c.bytes)
            body += c.line;
        const size_t lines = body.size() / c.line.size();
        const std::string last = body.substr(body.size() - c.line.size());
        HttpServer server;
        server.Route("/", {Send(headers + body), Close()});
        body.clear();
        body.shrink_to_fit();
        ASSERT_TRUE(server.Start());
        size_t taken = 0;
        const size_t grown = PeakPrivateGrowth([&] {
            TestHttpClient client(server.Port());
            ASSERT_EQ(0, client.Get("http://127.0.0.1/"));
            ASSERT_EQ(static_cast<int>(lines), client.GetBodyLineCount());
            EXPECT_EQ(last, client.GetBodyLine(client.GetBodyLineCount() - 1));
            EXPECT_EQ(c.line, client.GetBodyLine(0));
            iString text;
            client.GetBody(text);
            taken = static_cast<size_t>(text.GetLength());
            // The lines are read from the body's new place.
            EXPECT_EQ(last, client.GetBodyLine(client.GetBodyLineCount() - 1));
        });
        EXPECT_EQ(c.bytes, taken);
        const size_t reply = headers.size() + c.bytes;
        EXPECT_LE(grown, 2 * reply) << "grew by " << grown / 1000000 << " MB for a reply of " << reply / 1000000
                                    << " MB";
        std::printf("    %s: the fetch and its GetBody grew the process by %.1f MB (%.2f times the reply)\n", c.why,
                    grown / 1e6, static_cast<double>(grown) / static_cast<double>(reply));
    }
}
