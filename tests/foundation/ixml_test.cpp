// XML reader: element events in document order with their attributes and depth,
// documents fed whole or in pieces, and documents that are not well-formed
// (malformed, cut short at any byte, empty) answered with an error, never a crash.
#include "lib/src/iXML.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes each event as one line: "<name a=v ...> depth" or "</name> depth", the
// depth being the one seen after the base operation ran.
class Recorder : public iXML {
public:
    // Calls the base first, so m_depth already counts the element being opened: the root's start
    // is recorded with depth 1. Attributes are read as name and value pairs until a null name, and
    // a null list gives just "<name>".
    void StartElement(const char* name, const char** attributes) override
    {
        iXML::StartElement(name, attributes);
        std::string line = std::string("<") + name;
        for (const char** a = attributes; a && *a; a += 2)
            line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line + "> " + std::to_string(m_depth));
    }
    // The base runs first here too, so the recorded depth is the one after closing: the root's end
    // is written as "</root> 0".
    void EndElement(const char* name) override
    {
        iXML::EndElement(name);
        events.push_back(std::string("</") + name + "> " + std::to_string(m_depth));
    }
    int Depth() const { return m_depth; }
    // Feeds the whole text as one piece, with the last argument 1 marking it as the document's
    // final piece. Tests that feed pieces pass 0 for every piece but the last.
    int ParseAll(const std::string& text) { return Parse(text.data(), static_cast<int>(text.size()), 1); }

    // One line per callback in arrival order, compared whole against the expected lists.
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Has a declaration, three levels of nesting, and empty elements with one and with two attributes.
// The newline after "</Banner>" is the white space the cut test relies on.
const char kBanner[] =
    "<?xml version=\"1.0\"?>\n"
    "<Banner>\n"
    "  <Page value=\"12\"/>\n"
    "  <Timing><Duration value=\"5000\" unit=\"ms\"/></Timing>\n"
    "</Banner>\n";

// Each empty element still gives a start and an end. Depth traced: Banner 1, Page 2 and back to 1,
// Timing 2, Duration 3, back to 2, then 1, and 0 at the root's end.
const Events kBannerEvents = {
    "<Banner> 1", "<Page value=12> 2", "</Page> 1", "<Timing> 2", "<Duration value=5000 unit=ms> 3",
    "</Duration> 2", "</Timing> 1", "</Banner> 0",
};

} // namespace

TEST(XmlReader, RootWithTwoEmptyChildrenGivesThreeStartsAndThreeEnds)
{
    Recorder reader;
    // A non-zero return means the document was accepted. The empty-element form <a/> and the
    // explicit <b></b> give the same pair of events.
    EXPECT_NE(0, reader.ParseAll("<root><a/><b></b></root>"));
    EXPECT_EQ((Events{"<root> 1", "<a> 2", "</a> 1", "<b> 2", "</b> 1", "</root> 0"}), reader.events);
    EXPECT_EQ(0, reader.Depth());
}

TEST(XmlReader, NestedElementsWithAttributesArriveInDocumentOrder)
{
    Recorder reader;
    EXPECT_NE(0, reader.ParseAll(kBanner));
    EXPECT_EQ(kBannerEvents, reader.events);
}

TEST(XmlReader, AttributeValuesArriveDecodedAndTheListEndsWithNull)
{
    // Reads the raw attribute list instead of going through Recorder, so it can count the entries
    // up to the terminating null.
    struct Seen : iXML {
        std::vector<std::string> pairs;
        bool endsWithNull = false;
        void StartElement(const char* name, const char** attributes) override
        {
            iXML::StartElement(name, attributes);
            int i = 0;
            for (; attributes[i]; ++i)
                pairs.push_back(attributes[i]);
            // Here i indexes the first null entry. An even index means the null fell on a name
            // slot after whole pairs: with three attributes, i is 6.
            endsWithNull = (i % 2 == 0);
        }
    } reader;
    // Covers an entity and character references in both quote styles, plus an empty value that
    // must arrive as "" rather than be dropped.
    const char doc[] = "<e first='a &amp; b' second=\"&lt;&#65;&gt;\" third=''/>";
    EXPECT_NE(0, reader.Parse(doc, static_cast<int>(strlen(doc)), 1));
    EXPECT_EQ((std::vector<std::string>{"first", "a & b", "second", "<A>", "third", ""}), reader.pairs);
    EXPECT_TRUE(reader.endsWithNull);
}

TEST(XmlReader, DocumentDeclarationChoosesTheEncoding)
{
    // The reader names no encoding of its own, so a Latin-1 document is read as
    // Latin-1 and its e-acute reaches the events in UTF-8.
    Recorder latin1;
    EXPECT_NE(0, latin1.ParseAll("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><e v=\"\xE9\"/>"));
    EXPECT_EQ((Events{"<e v=\xC3\xA9> 1", "</e> 0"}), latin1.events);

    // Without a declaration the document is UTF-8, where a lone 0xE9 is malformed.
    Recorder utf8;
    EXPECT_EQ(0, utf8.ParseAll("<e v=\"\xE9\"/>"));
}

TEST(XmlReader, DocumentInPiecesGivesTheSameEventsAtEverySplit)
{
    const std::string doc = kBanner;
    // The split runs from 0 to the size inclusive, so an empty first piece and an empty last piece
    // are both tried.
    for (size_t split = 0; split <= doc.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        Recorder reader;
        // Final flag 0 makes the reader hold back a tag cut in the middle and wait for more,
        // instead of reporting an error.
        EXPECT_NE(0, reader.Parse(doc.data(), static_cast<int>(split), 0));
        EXPECT_NE(0, reader.Parse(doc.data() + split, static_cast<int>(doc.size() - split), 1));
        EXPECT_EQ(kBannerEvents, reader.events);
    }
}

TEST(XmlReader, MalformedDocumentsAreAnErrorAndKeepTheEventsBeforeIt)
{
    struct Case {
        const char* why;
        const char* doc;
        Events before;
    };
    // Each case lists the events delivered before the error. The duplicate attribute gives none,
    // because it is found while its start tag is still being read, before the start event.
    const Case kCases[] = {
        {"end tag does not match", "<a><b></a>", {"<a> 1", "<b> 2"}},
        {"two roots", "<a/><b/>", {"<a> 1", "</a> 0"}},
        {"unquoted attribute", "<a><b x=1/></a>", {"<a> 1"}},
        {"attribute given twice", "<a x='1' x='2'/>", {}},
        {"undefined entity", "<a>&nope;</a>", {"<a> 1"}},
        {"text before the root", "hello <a/>", {}},
        {"not XML at all", "HTTP/1.0 404 Not Found\r\n\r\n", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Recorder reader;
        EXPECT_EQ(0, reader.Parse(c.doc, static_cast<int>(strlen(c.doc)), 1));
        EXPECT_EQ(c.before, reader.events);
    }
}

TEST(XmlReader, ZeroByteInsideTheDocumentIsAnError)
{
    // Subtracting 1 from sizeof drops the literal's terminator but keeps the embedded zero. The
    // length is 8 and the zero lies inside the element.
    const char doc[] = "<a>\0</a>";
    Recorder reader;
    EXPECT_EQ(0, reader.Parse(doc, static_cast<int>(sizeof doc - 1), 1));
    EXPECT_EQ((Events{"<a> 1"}), reader.events);
}

TEST(XmlReader, DocumentCutAtEveryOffsetIsAnErrorAfterAPrefixOfTheEvents)
{
    const std::string doc = kBanner;
    // The last bytes after the root's end are only white space; cutting there
    // leaves a whole document.
    const size_t rootEnd = doc.find("</Banner>") + strlen("</Banner>");
    for (size_t cut = 0; cut < rootEnd; ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Recorder reader;
        // The final flag is 1 even though the text is short, so the reader must report the
        // unfinished document instead of waiting for more.
        EXPECT_EQ(0, reader.Parse(doc.data(), static_cast<int>(cut), 1));
        // What arrived is a prefix of the whole document's events.
        ASSERT_LT(reader.events.size(), kBannerEvents.size());
        EXPECT_TRUE(std::equal(reader.events.begin(), reader.events.end(), kBannerEvents.begin()));
        // Depth must never go negative, even when the parse stops part way.
        EXPECT_GE(reader.Depth(), 0);
    }
    Recorder whole;
    EXPECT_NE(0, whole.Parse(doc.data(), static_cast<int>(rootEnd), 1));
}

TEST(XmlReader, EmptyDocumentIsAnError)
{
    Recorder reader;
    // An empty piece, a null piece of length zero, and white space only all lack a root element.
    EXPECT_EQ(0, reader.Parse("", 0, 1));
    Recorder nothing;
    EXPECT_EQ(0, nothing.Parse(nullptr, 0, 1));
    Recorder blanks;
    EXPECT_EQ(0, blanks.ParseAll(" \r\n\t"));
    EXPECT_TRUE(reader.events.empty() && nothing.events.empty() && blanks.events.empty());
}

TEST(XmlReader, ImpossibleBuffersAreRefusedWithoutReadingThem)
{
    Recorder reader;
    // A null pointer with a non-zero length, and a negative length, are both answered with 0 and
    // no events.
    EXPECT_EQ(0, reader.Parse(nullptr, 10, 1));
    Recorder negative;
    EXPECT_EQ(0, negative.Parse("<a/>", -1, 1));
    EXPECT_TRUE(reader.events.empty() && negative.events.empty());
}

TEST(XmlReader, AfterAnErrorLaterPiecesAreRefused)
{
    Recorder reader;
    // The mismatched end tag returns 0 even though this piece is not final. The well-formed second
    // piece is then refused as well, leaving only the event from before the error.
    EXPECT_EQ(0, reader.Parse("<a></b>", 7, 0));
    EXPECT_EQ(0, reader.Parse("<c/>", 4, 1));
    EXPECT_EQ((Events{"<a> 1"}), reader.events);
}

TEST(XmlReader, ThrowingOverrideStopsTheParseWithAnError)
{
    // Throws before Recorder records anything, so "bad" never shows up in the events and <c/> is
    // never reached.
    struct Thrower : Recorder {
        void StartElement(const char* name, const char** attributes) override
        {
            if (strcmp(name, "bad") == 0)
                throw std::runtime_error("refused");
            Recorder::StartElement(name, attributes);
        }
    } reader;
    // The exception does not escape Parse. It turns into a return of 0, and the events from before
    // it stay.
    EXPECT_EQ(0, reader.ParseAll("<a><bad/><c/></a>"));
    EXPECT_EQ((Events{"<a> 1"}), reader.events);
}

TEST(XmlReader, FrameworkExceptionFromAnOverrideIsReleased)
{
    // Static so that the destructor of a local struct, which cannot capture, can count into it. It
    // is reset on every run.
    static int released;
    released = 0;
    // Thrown by pointer as a CException. The destructor counts each deletion of the thrown object.
    struct Refusal : CException {
        ~Refusal() override { ++released; }
    };
    struct Thrower : Recorder {
        void EndElement(const char* name) override
        {
            if (strcmp(name, "bad") == 0)
                throw new Refusal;
            Recorder::EndElement(name);
        }
    } reader;
    EXPECT_EQ(0, reader.ParseAll("<a><bad/><c/></a>"));
    // Exactly one deletion: the thrown object was freed once, not leaked and not deleted twice.
    EXPECT_EQ(1, released);
}
