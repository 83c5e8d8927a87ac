// The banner description reader: which texts give which four settings, and how the
// numbers in them are read.
#include "banner/InfoXML.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the reader over a text and hands back the settings it holds afterwards, whether or not the
// parse succeeded; the cases with a parse error depend on that.
BannerSettings ReadDescription(const std::string& text)
{
    InfoXML reader;
    // The parse answer is discarded, so a text that fails half-way still shows the settings read
    // before the failure, as in the case expecting Duration 1500 and Page 4.
    static_cast<void>(reader.Parse(text.data(), static_cast<int>(text.size()), 1));
    return reader.m_settings;
}

} // namespace

TEST(InfoXML, DescriptionsGiveTheirSettings)
{
    struct Case {
        const char* why;
        const char* text;
        int32_t page, duration, promotion, refresh;
    };
    // A setting a text does not give is expected at 35, 60000, 0 and 360000. The case with another
    // attribute before value expects Duration to stay 60000, and the overflow case expects values
    // held at INT32_MAX and INT32_MIN.
    const Case cases[] = {
        {"all four", "<Info><Page value=\"5\"/><Duration value=\"3000\"/><Promotion value=\"-1\"/>"
                     "<Refresh value=\"3600\"/></Info>",
         5, 3000, -1, 3600},
        {"Page only: the rest keep their defaults", "<Info><Page value=\"12\"/></Info>", 12, 60000, 0, 360000},
        {"another first attribute, then value", "<Info><Duration other=\"1\" value=\"5\"/></Info>", 35, 60000, 0,
         360000},
        {"digits then letters", "<Info><Page value=\"5abc\"/></Info>", 5, 60000, 0, 360000},
        {"letters only", "<Info><Page value=\"abc\"/></Info>", 0, 60000, 0, 360000},
        {"more digits than 32 bits hold", "<Info><Refresh value=\"99999999999999999999\"/>"
                                          "<Promotion value=\"-99999999999\"/></Info>",
         35, 60000, INT32_MIN, INT32_MAX},
        {"lower-case element names are not the settings", "<Info><page value=\"7\"/></Info>", 35, 60000, 0, 360000},
        {"an element without attributes", "<Info><Page/></Info>", 35, 60000, 0, 360000},
        {"nested anywhere, any root", "<a><b><c><Promotion value=\" +3\"/></c></b></a>", 35, 60000, 3, 360000},
        {"the root itself", "<Page value=\"9\"/>", 9, 60000, 0, 360000},
        {"repeated: the last wins", "<r><Page value=\"1\"/><Page value=\"2\"/></r>", 2, 60000, 0, 360000},
        {"not well-formed after a good element: what came first stays",
         "<r><Duration value=\"1500\"/><Page value=\"4\"></r>", 4, 1500, 0, 360000},
        {"empty body", "", 35, 60000, 0, 360000},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags each failure with the case's why, and EXPECT_EQ does not stop the
        // test, so one bad case reports all four fields and the loop still runs the rest.
        SCOPED_TRACE(c.why);
        const BannerSettings settings = ReadDescription(c.text);
        EXPECT_EQ(c.page, settings.page);
        EXPECT_EQ(c.duration, settings.duration);
        EXPECT_EQ(c.promotion, settings.promotion);
        EXPECT_EQ(c.refresh, settings.refresh);
    }
}

TEST(InfoXML, NumbersAreReadUpToTheFirstNonDigitAndHeldAtTheLimits)
{
    struct Case {
        const char* why;
        const char* text;
        int32_t expected;
    };
    // Reading skips leading white space and one sign, then stops at the first byte that is not a
    // digit. A text with no digits gives 0, and a value beyond 32 bits is held at the nearest
    // limit: 2147483648 gives 2147483647 and -2147483649 gives -2147483648.
    const Case cases[] = {
        {"plain", "42", 42},
        {"leading white space and a plus", " \t\r\n+17", 17},
        {"negative", "-1", -1},
        {"stops at a blank", "12 34", 12},
        {"a sign alone", "-", 0},
        {"the empty text", "", 0},
        {"a byte above 127 is no digit", "\xB2" "5", 0},
        {"largest", "2147483647", INT32_MAX},
        {"one past the largest", "2147483648", INT32_MAX},
        {"smallest", "-2147483648", INT32_MIN},
        {"one past the smallest", "-2147483649", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.expected, ReadDescriptionNumber(c.text));
    }
    // A null pointer is taken like the empty text and gives 0.
    EXPECT_EQ(0, ReadDescriptionNumber(nullptr));
}

// Only a document that gives a setting is a description: the worker keeps its settings for
// any other, where it took the defaults.
TEST(InfoXML, ADocumentIsADescriptionOnlyWhenItGivesASetting)
{
    struct Case {
        const char* why;
        const char* text;
        bool isDescription;
    };
    // A document counts only when a setting element with a value was read. A lower-case name, a
    // missing value or a text cut before the first setting leaves it false, while a parse error
    // after a setting keeps it true.
    const Case cases[] = {
        {"all four", "<Info><Page value=\"5\"/><Duration value=\"3000\"/><Promotion value=\"-1\"/>"
                     "<Refresh value=\"3600\"/></Info>",
         true},
        {"one setting, any root", "<a><b><Refresh value=\"1\"/></b></a>", true},
        {"a setting, then a parse error", "<r><Duration value=\"1500\"/><Page value=\"4\"></r>", true},
        {"an empty body", "", false},
        {"an HTML error page", "<html><body><h1>503 Service Unavailable</h1></body></html>", false},
        {"another document", "<rss><channel><title>news</title></channel></rss>", false},
        {"a setting element without a value", "<Info><Page/><Duration other=\"1\"/></Info>", false},
        {"lower-case names", "<Info><page value=\"7\"/></Info>", false},
        {"cut before its first setting", "<Info><Pag", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new reader for each case, so an earlier case's settings cannot make a later one a
        // description.
        InfoXML reader;
        // The length comes from strlen, so the empty body is passed with length 0.
        static_cast<void>(reader.Parse(c.text, static_cast<int>(strlen(c.text)), 1));
        EXPECT_EQ(c.isDescription, reader.IsDescription());
    }
}
