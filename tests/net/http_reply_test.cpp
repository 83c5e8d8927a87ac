// The HTTP client's reply: status, content type and completeness decide the result;
// header lines lose their line ends, body lines keep theirs; GetBody joins the body of
// a good reply only. The reply-field readers are checked on their own as well.
#include "net/HttpReplyFields.h"
#include "net/iHTTPClient.h"

#include "http_test_support.h"
#include "net_test_support.h"
#include "tests/net/servers/http_server_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace net_test;

namespace {

const std::string kStatusOk = "HTTP/1.0 200 OK\r\n";
const std::string kHtml = "Content-Type: text/html\r\n";

} // namespace

// Each case's script is served on /page and fetched once. In the table, 0 goes with a 2xx status
// and an accepted type. 5 goes with a type other than text/html, text/plain or text/xml, or with
// no type. 6 goes with a non-2xx or unreadable status line. 7 goes with a reply cut off before its
// headers or its Content-Length ended.
TEST(HttpReply, ResultFollowsStatusContentTypeAndCompleteness)
{
    // An empty headers list means the header lines go unchecked. An empty body list is checked
    // only when the result is 0 (see the test on body lines below); Body() is checked in every
    // case.
    struct Case {
        const char* why;
        Script reply;
        int result;
        std::vector<std::string> headers;
        std::vector<std::string> body;
    };
    // Silence and a close are told apart. With "a body shorter than its Content-Length" the close
    // leaves the kept line "only this" with result 7. With "a body of exactly its Content-Length"
    // 11 bytes end the body without waiting for the server's 30 s pause.
    const Case kCases[] = {
        {"200 with HTML; body lines keep CR LF, header lines lose theirs",
         {Send(kStatusOk + kHtml + "\r\n<p>one</p>\r\n<p>two</p>\r\n"), Close()},
         0,
         {"HTTP/1.0 200 OK", "Content-Type: text/html"},
         {"<p>one</p>\r\n", "<p>two</p>\r\n"}},
        {"plain text", {Send(kStatusOk + "Content-Type: text/plain\r\n\r\nx\r\n"), Close()}, 0, {}, {"x\r\n"}},
        {"XML", {Send(kStatusOk + "Content-Type: text/xml\r\n\r\n<a/>"), Close()}, 0, {}, {"<a/>"}},
        {"capitals and a charset",
         {Send(kStatusOk + "content-type: TEXT/HTML; charset=utf-8\r\n\r\nx"), Close()},
         0,
         {},
         {"x"}},
        {"no blank after the colon", {Send(kStatusOk + "Content-Type:text/html\r\n\r\nx"), Close()}, 0, {}, {"x"}},
        {"a tab after the colon", {Send(kStatusOk + "Content-Type:\ttext/html\r\n\r\nx"), Close()}, 0, {}, {"x"}},
        {"204 is a success too", {Send("HTTP/1.1 204 No Content\r\n" + kHtml + "\r\n"), Close()}, 0, {}, {}},
        {"an image", {Send(kStatusOk + "Content-Type: image/gif\r\n\r\nGIF89a"), Close()}, 5, {}, {}},
        {"a type that only begins like an accepted one",
         {Send(kStatusOk + "Content-Type: text/htmlx\r\n\r\nx"), Close()},
         5,
         {},
         {}},
        {"no content type", {Send(kStatusOk + "Server: test\r\n\r\nx"), Close()}, 5, {}, {}},
        {"301", {Send("HTTP/1.0 301 Moved\r\nLocation: /x\r\n" + kHtml + "\r\nmoved"), Close()}, 6, {}, {}},
        {"404 with an HTML error page",
         {Send("HTTP/1.0 404 Not Found\r\n" + kHtml + "\r\n<h1>404</h1>"), Close()},
         6,
         {"HTTP/1.0 404 Not Found", "Content-Type: text/html"},
         {}},
        {"500", {Send("HTTP/1.0 500 Internal Server Error\r\n" + kHtml + "\r\nx"), Close()}, 6, {}, {}},
        {"a garbled status line", {Send("HTPT/1.0 200 OK\r\n" + kHtml + "\r\nx"), Close()}, 6, {}, {}},
        {"four status digits", {Send("HTTP/1.0 2000 OK\r\n" + kHtml + "\r\nx"), Close()}, 6, {}, {}},
        {"no status line at all", {Send("\r\n<p>x</p>"), Close()}, 6, {}, {}},
        {"headers cut off by a close", {Send(kStatusOk + kHtml), Close()}, 7, {"HTTP/1.0 200 OK", "Content-Type: text/html"}, {}},
        {"headers cut off by silence", {Send(kStatusOk + kHtml), Pause(30000)}, 7, {}, {}},
        {"nothing at all", {Close()}, 7, {}, {}},
        {"a body shorter than its Content-Length",
         {Send(kStatusOk + kHtml + "Content-Length: 100\r\n\r\nonly this"), Close()},
         7,
         {},
         {"only this"}},
        {"a body cut by silence before its Content-Length",
         {Send(kStatusOk + kHtml + "Content-Length: 100\r\n\r\nonly this"), Pause(30000)},
         7,
         {},
         {}},
        {"a reset in the middle of the body",
         {Send(kStatusOk + kHtml + "Content-Length: 50\r\n\r\npart"), Pause(200), Reset()},
         7,
         {},
         {}},
        {"a body of exactly its Content-Length, the server staying open",
         {Send(kStatusOk + kHtml + "Content-Length: 11\r\n\r\nline one\r\nX"), Pause(30000)},
         0,
         {},
         {"line one\r\n", "X"}},
        {"bytes past the Content-Length are not body",
         {Send(kStatusOk + kHtml + "Content-Length: 5\r\n\r\nabcdeEXTRA"), Close()},
         0,
         {},
         {"abcde"}},
        {"without a Content-Length the close ends the body",
         {Send(kStatusOk + kHtml + "\r\nfirst\r\nlast without line end"), Close()},
         0,
         {},
         {"first\r\n", "last without line end"}},
        {"a header line cut by silence is not taken as a header",
         {Send(kStatusOk + "Content-Type: text/ht"), Pause(5000), Send("ml\r\n\r\nbody"), Close()},
         7,
         {},
         {}},
        {"a Transfer-Encoding of identity is no coding", {Send(kStatusOk + kHtml + "Transfer-Encoding: Identity\r\n\r\nbody"), Close()},
         0,
         {},
         {"body"}},
        {"the same Content-Length twice",
         {Send(kStatusOk + kHtml + "Content-Length: 4\r\nContent-Length: 4\r\n\r\nbodyEXTRA"), Close()},
         0,
         {},
         {"body"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HttpServer server;
        server.Route("/page", c.reply);
        ASSERT_TRUE(server.Start());
        // LineWaitFor gives the 500 ms wait only to a case expecting 7 whose script pauses longer
        // than that. For example, Pause(30000) after the headers gets 500 ms, while the reset
        // case's Pause(200) keeps the patient wait because the reset, not silence, ends it.
        TestHttpClient client(server.Port(), LineWaitFor(c.result, c.reply, 500));
        Stopwatch watch;
        EXPECT_EQ(c.result, client.Get("http://127.0.0.1/page"));
        // Each case ends at once or after a line wait or two; one that waited for the
        // server's pause (30 s) or the fetch's bound (15 s) has hung.
        EXPECT_LT(watch.ElapsedMs(), 7500);
        if (!c.headers.empty()) {
            EXPECT_EQ(c.headers, client.HeaderLines());
        }
        // A failing case may still keep lines: with result 7, "a body shorter than its
        // Content-Length" still has "only this" as a body line.
        if (c.result == 0 || !c.body.empty()) {
            EXPECT_EQ(c.body, client.BodyLines());
        }
        // The expected body is the listed lines joined, e.g. "abcde" for the case with bytes past
        // the Content-Length.
        std::string joined;
        for (const std::string& line : c.body)
            joined += line;
        // Body() must be empty on any nonzero result, even where body lines were kept.
        EXPECT_EQ(c.result == 0 ? joined : std::string(), client.Body());
    }
}

// Result 9 marks framing the client will not trust: chunked coding in any position or case, and a
// Content-Length that is out of range, not a number, empty, a list, or two values that differ. Two
// equal Content-Length lines, by contrast, give 0 in the test above.
TEST(HttpReply, FramingThatLeavesTheBodysEndInDoubtIsAReplyError)
{
    // A header line of exactly the line limit with its CR LF (16383 bytes) still fits.
    const std::string fullLine = "X-Pad: " + std::string(16383 - 9, 'p') + "\r\n";
    // One byte more; the piece past the limit would begin with a header of its own.
    const std::string overlong = "X-Pad: " + std::string(16383 - 7, 'p') + "Content-Type: text/html\r\n";
    struct Case {
        const char* why;
        std::string headers;
        std::string body;
        int result;
    };
    const Case kCases[] = {
        {"a chunked body", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n", 9},
        {"chunked after another coding, in other case", "transfer-encoding: gzip, CHUNKED\r\n", "5\r\nhello\r\n0\r\n\r\n", 9},
        {"a 23-digit Content-Length", "Content-Length: 99999999999999999999999\r\n", "body", 9},
        {"a negative Content-Length", "Content-Length: -5\r\n", "body", 9},
        {"a Content-Length that is no number", "Content-Length: ten\r\n", "body", 9},
        {"an empty Content-Length", "Content-Length:\r\n", "body", 9},
        {"a list of lengths", "Content-Length: 4, 4\r\n", "body", 9},
        {"two different lengths, the shorter first", "Content-Length: 2\r\nContent-Length: 4\r\n", "body", 9},
        {"a header line over the line limit", overlong, "body", 9},
        {"a header line of exactly the line limit", fullLine, "body", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HttpServer server;
        // The case's headers go before kHtml, so a text type is always present and a failure can
        // only come from the framing.
        server.Route("/page", Reply("HTTP/1.0 200 OK", c.headers + kHtml, c.body));
        ASSERT_TRUE(server.Start());
        TestHttpClient client(server.Port());
        EXPECT_EQ(c.result, client.Get("http://127.0.0.1/page"));
        // Only the fitting full line gives 0, and then the whole "body" comes back.
        EXPECT_EQ(c.result == 0 ? c.body : std::string(), client.Body());
    }
}

TEST(HttpReply, LineCutBySilenceEndsThereAndTheRestStartsANewLine)
{
    HttpServer server;
    // The pause ends a line wait and lies a second away from both the end of the first
    // wait and the end of the second, so that a loaded machine cannot move it past either.
    server.Route("/", {Send(kStatusOk + kHtml + "\r\nabc"), Pause(3000), Send("def\r\n"), Close()});
    ASSERT_TRUE(server.Start());
    TestHttpClient client(server.Port(), 2000);
    EXPECT_EQ(0, client.Get("http://127.0.0.1/"));
    // The silence cuts "abc" without a line end, yet the Get still succeeds; the bytes after the
    // pause begin a line of their own.
    EXPECT_EQ((std::vector<std::string>{"abc", "def\r\n"}), client.BodyLines());
}

// GetBody yields the joined body only after a Get that returned 0. Before any Get, and after a
// failed one, the body is empty.
TEST(HttpReply, GetBodyJoinsTheBodyOfASuccessfulGetOnly)
{
    HttpServer server;
    server.Route("/two", TextReply("text/html", "line one\r\nline two\r\n"));
    server.Route("/missing", Reply("HTTP/1.0 404 Not Found", kHtml, "gone\r\n"));
    ASSERT_TRUE(server.Start());
    TestHttpClient client(server.Port());
    EXPECT_EQ("", client.Body()) << "before any Get";
    ASSERT_EQ(0, client.Get("http://127.0.0.1/two"));
    EXPECT_EQ("line one\r\nline two\r\n", client.Body());
    // 6 is the result a 404 gives, as in the first test.
    EXPECT_EQ(6, client.Get("http://127.0.0.1/missing"));
    // The string starts non-empty, so the check shows that GetBody clears it rather than leaving
    // it as it was.
    iString body("left over");
    client.GetBody(body);
    EXPECT_EQ(0, body.GetLength()) << "a failed Get gives no body";
}

// From the table, a readable status line is upper-case "HTTP/", a digit, a dot and a digit, one or
// more blanks, then exactly three digits followed by a blank or the end. A reason phrase is
// optional, as "HTTP/1.0 299" shows.
TEST(HttpReplyFields, ReadStatusCodeAcceptsOnlyAWellFormedStatusLine)
{
    struct Case {
        const char* line;
        bool readable;
        int code;
    };
    const Case kCases[] = {
        {"HTTP/1.0 200 OK", true, 200},      {"HTTP/1.1 404 Not Found", true, 404}, {"HTTP/1.0 299", true, 299},
        {"HTTP/1.0  302 Found", true, 302},  {"HTTP/1.0 20 OK", false, 0},           {"HTTP/1.0 2000", false, 0},
        {"HTTP/1.0 2x0 OK", false, 0},       {"HTTP/ 200 OK", false, 0},             {"http/1.0 200 OK", false, 0},
        {"HTTP/1.0200 OK", false, 0},        {"HTTP/1 200 OK", false, 0},            {"", false, 0},
        {"<html>", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        int code = 0;
        // The code is compared only for readable lines; what an unreadable one leaves in it is not
        // a rule.
        EXPECT_EQ(c.readable, ReadStatusCode(c.line, &code));
        if (c.readable) {
            EXPECT_EQ(c.code, code);
        }
    }
    int code = 0;
    // A null line is unreadable, not a crash.
    EXPECT_FALSE(ReadStatusCode(nullptr, &code));
}

// IsTextContentType matches the name in any case. It skips blanks and tabs after the colon and
// compares the type in any case. The type must end at its own end, at a blank or at ';', so
// "text/htm" and "text/htmlx" fail.
TEST(HttpReplyFields, ContentTypeAndLengthAreReadDefensively)
{
    struct TypeCase {
        const char* line;
        bool accepted;
    };
    const TypeCase kTypes[] = {
        {"Content-Type: text/html", true},        {"Content-Type: text/plain; charset=iso-8859-1", true},
        {"Content-Type:text/xml", true},          {"Content-Type: \t TEXT/Html", true},
        {"Content-Type: text/html ;q=1", true},   {"Content-Type: text/css", false},
        {"Content-Type: text/htm", false},        {"Content-Type: application/xml", false},
        {"Content-Type", false},                  {"", false},
    };
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.accepted, IsTextContentType(c.line));
    }
    struct LengthCase {
        const char* line;
        bool readable;
        unsigned long long length;
    };
    const LengthCase kLengths[] = {
        {"Content-Length: 0", true, 0},          {"Content-Length:12345", true, 12345},
        {"Content-Length: 42  ", true, 42},      {"Content-Length: -1", false, 0},
        {"Content-Length: 12abc", false, 0},     {"Content-Length: ", false, 0},
        {"Content-Length: 99999999999999999999999", false, 0},
    };
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(c.line);
        // 7 is a preset, so a reader that writes nothing still shows up on a readable line.
        // Trailing blanks are allowed; trailing letters, a sign, an empty value and a value past
        // unsigned long long are not.
        unsigned long long length = 7;
        EXPECT_EQ(c.readable, ReadContentLength(c.line, &length));
        if (c.readable) {
            EXPECT_EQ(c.length, length);
        }
    }
    // The name matches in any case but must be followed directly by the colon, so a longer name
    // that begins the same way does not match.
    EXPECT_TRUE(HasHeaderName("content-length: 5", "Content-Length"));
    EXPECT_FALSE(HasHeaderName("Content-Length-X: 5", "Content-Length"));
}
