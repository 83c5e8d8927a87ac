// The "New Dimensions" panel on the real workspace: the size and resolution typed or
// shown in each unit, kept proportions, emptied edits, zero, what the sizes say after a
// change of resolution, and the guards that keep the view's own writes from being read
// back as typing.
#include "workspace_test_support.h"

#include "app/Option.h"
#include "imaging/KeptProportions.h"
#include "lib/src/Win2/Wnd/iCheckBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace dimensions_test {
namespace {

using workspace_test::WorkspaceTest;

class Dimensions : public WorkspaceTest {
protected:
    // A 1000 x 500 image at the resolution, selected and opened.
    void OpenThousandByFiveHundred(int resolution = 300)
    {
        OpenImage(MakeImage("wide.bmp", 1000, 500, imaging::kFormatBmp, resolution));
    }
};

TEST_F(Dimensions, ASelectedFileResetsTheInputsToItsOwnSize)
{
    OpenThousandByFiveHundred();
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("100", Text(m_workspace->GetHeightEdit()));
    EXPECT_STREQ("Percent", m_workspace->GetWidthUnit()->GetSelectedText());
    EXPECT_STREQ("Percent", m_workspace->GetHeightUnit()->GetSelectedText());
    EXPECT_EQ("300", Text(m_workspace->GetResolutionEdit()));
    EXPECT_STREQ("Pixels/inch", m_workspace->GetResolutionUnit()->GetSelectedText());
    EXPECT_EQ(1000, m_workspace->GetNewWidth());
    EXPECT_EQ(500, m_workspace->GetNewHeight());
    EXPECT_EQ(300, m_workspace->GetNewResolution());
}

// One row: units chosen, then a value typed into one edit (or a unit switched); what the
// view holds and shows afterwards. R = 300 pixels per inch, 1000 x 500 pixels.
struct ConversionCase {
    const char* why;
    DWORD widthUnit;
    const char* typedWidth;  // null: nothing typed
    DWORD switchWidthTo;     // ~0u: no switch after typing
    double newWidth;
    double newHeight;
    const char* widthShows;
    const char* heightShows;
};

constexpr DWORD kNoSwitch = ~0u;

const ConversionCase kConversions[] = {
    {"50 percent halves both sides; the height follows in its own unit", Workspace::kPercent, "50", kNoSwitch, 500,
     250, "50", "50.00"},
    {"4 inches at 300 pixels per inch", Workspace::kInch, "4", kNoSwitch, 1200, 600, "4", "120.00"},
    {"1500 pixels shown in inches", Workspace::kPixels, "1500", Workspace::kInch, 1500, 750, "5.000", "150.00"},
    {"1500 pixels shown in centimetres", Workspace::kPixels, "1500", Workspace::kCentimetre, 1500, 750, "12.70",
     "150.00"},
    {"1500 pixels shown in points", Workspace::kPixels, "1500", Workspace::kPoints, 1500, 750, "360", "150.00"},
    {"1500 pixels shown in picas", Workspace::kPixels, "1500", Workspace::kPicas, 1500, 750, "30.00", "150.00"},
    {"254 centimetres", Workspace::kCentimetre, "254", kNoSwitch, 30000, 15000, "254", "3000.00"},
    {"60 picas are 10 inches", Workspace::kPicas, "60", kNoSwitch, 3000, 1500, "60", "300.00"},
    {"72 points are an inch", Workspace::kPoints, "72", kNoSwitch, 300, 150, "72", "30.00"},
    {"an emptied percent edit is the original size, not its square / 100", Workspace::kPercent, "", kNoSwitch, 1000,
     500, "", "100.00"},
    {"an emptied pixel edit is the original size", Workspace::kPixels, "", kNoSwitch, 1000, 500, "", "100.00"},
    {"an emptied inch edit is the original size", Workspace::kInch, "", kNoSwitch, 1000, 500, "", "100.00"},
    {"an emptied point edit is the original size", Workspace::kPoints, "", kNoSwitch, 1000, 500, "", "100.00"},
    {"0 typed is 0 pixels (Resize refuses it)", Workspace::kPixels, "0", kNoSwitch, 0, 0, "0", "0.00"},
};

TEST_F(Dimensions, WidthTypedInEachUnitConvertsAndTheHeightFollows)
{
    OpenThousandByFiveHundred();
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.why);
        m_workspace->ShowFileInfo();
        Choose(m_workspace->GetWidthUnit(), c.widthUnit);
        Type(m_workspace->GetWidthEdit(), c.typedWidth);
        if (c.switchWidthTo != kNoSwitch)
            Choose(m_workspace->GetWidthUnit(), c.switchWidthTo);
        EXPECT_NEAR(c.newWidth, m_workspace->GetNewWidth(), 1e-9);
        EXPECT_NEAR(c.newHeight, m_workspace->GetNewHeight(), 1e-9);
        EXPECT_EQ(c.widthShows, Text(m_workspace->GetWidthEdit()));
        EXPECT_EQ(c.heightShows, Text(m_workspace->GetHeightEdit()));
    }
}

TEST_F(Dimensions, TheHeightWrittenByTheViewIsNotReadBackAsTyping)
{
    OpenThousandByFiveHundred();
    Choose(m_workspace->GetHeightUnit(), Workspace::kInch);
    // 1234 pixels wide makes 617 pixels high, shown as 2.057 inches; read back as typing
    // it would become 2 inches, 600 pixels, and the width would follow to 1200.
    Choose(m_workspace->GetWidthUnit(), Workspace::kPixels);
    Type(m_workspace->GetWidthEdit(), "1234");
    EXPECT_EQ(1234, m_workspace->GetNewWidth());
    EXPECT_EQ(617, m_workspace->GetNewHeight());
    EXPECT_EQ("2.057", Text(m_workspace->GetHeightEdit()));

    // The same the other way round.
    Type(m_workspace->GetHeightEdit(), "1");
    EXPECT_EQ(300, m_workspace->GetNewHeight());
    EXPECT_EQ(600, m_workspace->GetNewWidth());
    EXPECT_EQ("600", Text(m_workspace->GetWidthEdit()));
}

TEST_F(Dimensions, WithoutProportionsTheOtherSideStaysAsItWas)
{
    OpenThousandByFiveHundred();
    m_workspace->GetProportions()->SetCheck(BST_UNCHECKED);
    Type(m_workspace->GetWidthEdit(), "50");
    EXPECT_EQ(500, m_workspace->GetNewWidth());
    EXPECT_EQ(500, m_workspace->GetNewHeight());
    EXPECT_EQ("100", Text(m_workspace->GetHeightEdit()));
}

// One side typed, then left with Tab: both sides show their numbers in their unit's
// format. R = 300 pixels per inch, 1000 x 500 pixels.
struct LeftCase {
    const char* why;
    DWORD widthUnit;
    DWORD heightUnit;
    bool typesHeight;  // else the width
    const char* typed;
    const char* widthShows;
    const char* heightShows;
};

const LeftCase kLeftCases[] = {
    {"200 percent typed in the width", Workspace::kPercent, Workspace::kPercent, false, "200", "200.00", "200.00"},
    {"50 percent typed in the height", Workspace::kPercent, Workspace::kPercent, true, "50", "50.00", "50.00"},
    {"4 inches wide", Workspace::kInch, Workspace::kInch, false, "4", "4.000", "2.000"},
    {"whole pixels stay whole", Workspace::kPixels, Workspace::kPixels, true, "250", "500", "250"},
    {"leading zeros go", Workspace::kPixels, Workspace::kPercent, false, "0600", "600", "60.00"},
    {"an emptied edit shows the size it stands for", Workspace::kPercent, Workspace::kPercent, false, "", "100.00",
     "100.00"},
};

TEST_F(Dimensions, ATypedSideTakesItsUnitsFormatOnceLeftSoBothSidesShowAlike)
{
    OpenThousandByFiveHundred();
    for (const LeftCase& c : kLeftCases) {
        SCOPED_TRACE(c.why);
        m_workspace->ShowFileInfo();
        Choose(m_workspace->GetWidthUnit(), c.widthUnit);
        Choose(m_workspace->GetHeightUnit(), c.heightUnit);
        iEdit* typedInto = c.typesHeight ? m_workspace->GetHeightEdit() : m_workspace->GetWidthEdit();
        typedInto->SetFocus();
        Type(typedInto, c.typed);
        EXPECT_EQ(c.typed, Text(typedInto)) << "nothing changes under the user's typing";
        const double newWidth = m_workspace->GetNewWidth();
        PressKey(VK_TAB);
        EXPECT_EQ(c.widthShows, Text(m_workspace->GetWidthEdit()));
        EXPECT_EQ(c.heightShows, Text(m_workspace->GetHeightEdit()));
        EXPECT_EQ(newWidth, m_workspace->GetNewWidth()) << "the new text is not read back as typing";
    }
}

TEST_F(Dimensions, AnEditOnlyPassedThroughKeepsItsText)
{
    OpenThousandByFiveHundred();
    m_workspace->GetWidthEdit()->SetFocus();
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("100", Text(m_workspace->GetHeightEdit()));
    // Typed, then the sizes shown afresh by Reset: the text is the view's again.
    m_workspace->GetWidthEdit()->SetFocus();
    Type(m_workspace->GetWidthEdit(), "200");
    Click(m_workspace->GetResetButton());
    PressKey(VK_TAB);
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("100", Text(m_workspace->GetHeightEdit()));
}

TEST_F(Dimensions, SwitchingAUnitOnlyChangesWhatIsShown)
{
    OpenThousandByFiveHundred();
    Choose(m_workspace->GetHeightUnit(), Workspace::kCentimetre);
    EXPECT_EQ("4.23", Text(m_workspace->GetHeightEdit()));
    EXPECT_EQ(500, m_workspace->GetNewHeight());
    EXPECT_EQ(1000, m_workspace->GetNewWidth());
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
}

TEST_F(Dimensions, TheResolutionInPixelsPerInchOrPerCentimetre)
{
    OpenThousandByFiveHundred();
    Choose(m_workspace->GetResolutionUnit(), Workspace::kPixelsPerCentimetre);
    EXPECT_EQ("118.110", Text(m_workspace->GetResolutionEdit()));
    EXPECT_EQ(300, m_workspace->GetNewResolution());

    Type(m_workspace->GetResolutionEdit(), "100");
    EXPECT_DOUBLE_EQ(254, m_workspace->GetNewResolution());
    // The printed size is kept: the pixels follow the resolution, and the sizes say what
    // Resize makes of them, 846 of the 1000 pixels.
    EXPECT_NEAR(1000 * 254.0 / 300, m_workspace->GetNewWidth(), 1e-9);
    EXPECT_EQ("84.60", Text(m_workspace->GetWidthEdit()));

    // Emptied, it is the file's resolution, not 300 pixels per centimetre, and the size the
    // file's own again.
    Type(m_workspace->GetResolutionEdit(), "");
    EXPECT_EQ(300, m_workspace->GetNewResolution());
    EXPECT_EQ(1000, m_workspace->GetNewWidth());
    EXPECT_EQ("100.00", Text(m_workspace->GetWidthEdit()));

    Choose(m_workspace->GetResolutionUnit(), Workspace::kPixelsPerInch);
    EXPECT_EQ("300.000", Text(m_workspace->GetResolutionEdit()));
}

// The reference for what the size edits state: exact fractions of whole numbers, rounded
// as the edits show them, never the view's own arithmetic.
struct Exact {
    long long numerator;
    long long denominator;
};

long long WholePart(const Exact& e)
{
    return e.numerator / e.denominator;
}

// The texts a number shows with the decimals: the nearest, or either one at an exact tie
// (how a tie rounds is the formatter's).
std::vector<std::string> Rounded(const Exact& e, int decimals)
{
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    const long long scaled = e.numerator * scale / e.denominator;
    const long long twiceLeft = 2 * (e.numerator * scale % e.denominator);
    std::vector<long long> nearest;
    if (twiceLeft <= e.denominator)
        nearest.push_back(scaled);
    if (twiceLeft >= e.denominator)
        nearest.push_back(scaled + 1);
    std::vector<std::string> texts;
    for (const long long n : nearest) {
        std::string text = std::to_string(n / scale);
        if (decimals > 0) {
            std::string fraction = std::to_string(n % scale);
            text += "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
        }
        texts.push_back(text);
    }
    return texts;
}

// A typed value in the unit, in pixels: at the resolution in pixels per inch, a percentage of
// the original side. 2.54 cm, 6 picas and 72 points to the inch.
Exact TypedPixels(long long typed, DWORD unit, const Exact& ppi, long long originalPixels)
{
    switch (unit) {
    case Workspace::kInch: return {typed * ppi.numerator, ppi.denominator};
    case Workspace::kCentimetre: return {typed * ppi.numerator * 100, ppi.denominator * 254};
    case Workspace::kPercent: return {typed * originalPixels, 100};
    case Workspace::kPicas: return {typed * ppi.numerator, ppi.denominator * 6};
    case Workspace::kPoints: return {typed * ppi.numerator, ppi.denominator * 72};
    default: return {typed, 1};
    }
}

// The texts a size edit may show for whole pixels in its unit.
std::vector<std::string> Shown(long long pixels, DWORD unit, const Exact& ppi, long long originalPixels)
{
    switch (unit) {
    case Workspace::kInch: return Rounded({pixels * ppi.denominator, ppi.numerator}, 3);
    case Workspace::kCentimetre: return Rounded({pixels * ppi.denominator * 254, ppi.numerator * 100}, 2);
    case Workspace::kPercent: return Rounded({pixels * 100, originalPixels}, 2);
    case Workspace::kPicas: return Rounded({pixels * ppi.denominator * 6, ppi.numerator}, 2);
    case Workspace::kPoints: return Rounded({pixels * ppi.denominator * 72, ppi.numerator}, 0);
    default: return {std::to_string(pixels)};
    }
}

std::string UnitName(DWORD unit)
{
    const char* const kNames[] = {"pixels", "inches", "centimetres", "percent", "picas", "points"};
    return unit < std::size(kNames) ? kNames[unit] : "?";
}

bool IsAmong(const std::string& text, const std::vector<std::string>& texts)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " or ") + text;
    return joined;
}

// What the user does before Resize.
enum class Steps {
    kResolution,               // a resolution typed alone: the printed size is kept
    kResolutionThenWidth,      // then a width typed in its unit, at the new resolution
    kWidthThenResolution,      // a width typed at the file's resolution: its pixels are kept
};

struct Picture {
    int width, height, ppi;
};

struct TypedResolution {
    DWORD unit;
    int typed;
};

constexpr DWORD kSizeUnits[] = {Workspace::kPixels, Workspace::kInch,   Workspace::kCentimetre,
                                 Workspace::kPercent, Workspace::kPicas, Workspace::kPoints};

struct SizeRow {
    std::string why;
    Picture picture;
    TypedResolution resolution;
    Steps steps;
    bool keepsProportions;
    int typedWidth;
    DWORD widthUnit;
    DWORD heightUnit;  // chosen before the steps; every other one is switched to after them
};

// Pictures whose printed size at a new resolution comes out whole (180 at 72 per inch are
// 875 at 350) or not, resolutions typed per inch and per centimetre (a width in centimetres
// at 10 per centimetre: 7 cm are 70 pixels exactly), each width unit with the height units
// taking turns, proportions kept or not.
std::vector<SizeRow> SizeRows()
{
    const Picture kPictures[] = {{180, 120, 72}, {401, 287, 300}};
    const TypedResolution kResolutions[] = {
        {Workspace::kPixelsPerInch, 350},      {Workspace::kPixelsPerInch, 150},
        {Workspace::kPixelsPerInch, 97},       {Workspace::kPixelsPerCentimetre, 10},
        {Workspace::kPixelsPerCentimetre, 40}, {Workspace::kPixelsPerCentimetre, 59},
    };
    const struct {
        Steps steps;
        const char* why;
    } kSteps[] = {{Steps::kResolution, "resolution typed"},
                  {Steps::kResolutionThenWidth, "resolution, then a width typed"},
                  {Steps::kWidthThenResolution, "a width typed, then the resolution"}};
    std::vector<SizeRow> rows;
    std::size_t group = 0;
    for (const Picture& picture : kPictures)
        for (const TypedResolution& resolution : kResolutions)
            for (const auto& steps : kSteps)
                for (const bool keepsProportions : {true, false}) {
                    // The height's first unit a step further on in each group: every pair comes.
                    for (std::size_t width = 0; width < std::size(kSizeUnits); ++width) {
                        const DWORD widthUnit = kSizeUnits[width];
                        const DWORD heightUnit = kSizeUnits[(width + group) % std::size(kSizeUnits)];
                        const int typedWidth = rows.size() % 2 ? 7 : 12;
                        rows.push_back(
                            {std::to_string(picture.width) + " x " + std::to_string(picture.height) + " at " +
                                 std::to_string(picture.ppi) + " per inch, " + steps.why +
                                 (steps.steps == Steps::kResolution ? "" : " (" + std::to_string(typedWidth) + ")") +
                                 ", " + std::to_string(resolution.typed) +
                                 (resolution.unit == Workspace::kPixelsPerInch ? " per inch" : " per cm") +
                                 (keepsProportions ? ", proportions kept" : ", proportions not kept") +
                                 ", width in " + UnitName(widthUnit) + ", height first in " + UnitName(heightUnit),
                             picture, resolution, steps.steps, keepsProportions, typedWidth, widthUnit, heightUnit});
                    }
                    ++group;
                }
    return rows;
}

// After a change of resolution and sizes typed in any unit, both edits state, in their
// units, the whole pixels Resize then makes, before and after it makes them, and Resize
// makes them at the new resolution's whole pixels per inch. The height, whose unit only
// changes what it shows, is read in each unit in turn.
TEST_F(Dimensions, AfterAChangeOfResolutionEverySizeSaysWhatResizeMakes)
{
    Choose(m_workspace->GetMethodCombo(), Workspace::kNormal);
    std::string opened;
    for (const SizeRow& row : SizeRows()) {
        SCOPED_TRACE(row.why);
        const Picture& p = row.picture;
        const std::string name = "print" + std::to_string(p.width) + ".bmp";
        if (opened != name) {
            m_workspace->CloseFile();
            OpenImage(MakeImage(name.c_str(), p.width, p.height, imaging::kFormatBmp, p.ppi));
            opened = name;
        }
        const Exact filePpi = {p.ppi, 1};
        const Exact ppi = row.resolution.unit == Workspace::kPixelsPerInch ? Exact{row.resolution.typed, 1}
                                                                           : Exact{row.resolution.typed * 254LL, 100};
        // The printed size kept at the new resolution; or the width typed at the resolution
        // then in force, the height following it or keeping its pixels.
        const Exact printedWidth = {p.width * ppi.numerator, ppi.denominator * p.ppi};
        const Exact printedHeight = {p.height * ppi.numerator, ppi.denominator * p.ppi};
        Exact width = printedWidth, height = printedHeight;
        if (row.steps != Steps::kResolution) {
            const bool isTypedAtNew = row.steps == Steps::kResolutionThenWidth;
            width = TypedPixels(row.typedWidth, row.widthUnit, isTypedAtNew ? ppi : filePpi, p.width);
            height = row.keepsProportions ? Exact{width.numerator * p.height, width.denominator * p.width}
                     : isTypedAtNew       ? printedHeight
                                          : Exact{p.height, 1};
        }
        const long long madeWidth = WholePart(width), madeHeight = WholePart(height);

        Click(m_workspace->GetResetButton());
        m_workspace->GetProportions()->SetCheck(row.keepsProportions ? BST_CHECKED : BST_UNCHECKED);
        Choose(m_workspace->GetWidthUnit(), row.widthUnit);
        Choose(m_workspace->GetHeightUnit(), row.heightUnit);
        const auto typeWidth = [&] {
            m_workspace->GetWidthEdit()->SetFocus();
            Type(m_workspace->GetWidthEdit(), std::to_string(row.typedWidth).c_str());
            PressKey(VK_TAB);
        };
        if (row.steps == Steps::kWidthThenResolution)
            typeWidth();
        Choose(m_workspace->GetResolutionUnit(), row.resolution.unit);
        Type(m_workspace->GetResolutionEdit(), std::to_string(row.resolution.typed).c_str());
        if (row.steps == Steps::kResolutionThenWidth)
            typeWidth();

        const std::string madeText = std::to_string(madeWidth) + " x " + std::to_string(madeHeight);
        const auto expectSizes = [&](const char* when) {
            const std::vector<std::string> widthTexts = Shown(madeWidth, row.widthUnit, ppi, p.width);
            EXPECT_PRED2(IsAmong, Text(m_workspace->GetWidthEdit()), widthTexts)
                << when << ", " << madeText << " as " << Joined(widthTexts);
            std::vector<DWORD> heightUnits = {row.heightUnit};
            for (const DWORD unit : kSizeUnits)
                if (unit != row.heightUnit)
                    heightUnits.push_back(unit);
            for (const DWORD unit : heightUnits) {
                Choose(m_workspace->GetHeightUnit(), unit);
                const std::vector<std::string> heightTexts = Shown(madeHeight, unit, ppi, p.height);
                EXPECT_PRED2(IsAmong, Text(m_workspace->GetHeightEdit()), heightTexts)
                    << when << ", height in " << UnitName(unit) << ", " << madeText << " as " << Joined(heightTexts);
            }
        };
        expectSizes("before Resize");
        Click(m_workspace->GetResizeButton());
        const iLBitmap& made = m_workspace->GetResultPicture()->GetBitmap();
        EXPECT_EQ(madeText, std::to_string(made.GetWidth()) + " x " + std::to_string(made.GetHeight()));
        // A size made at one scale keeps the proportions by the rule a save judges them by.
        if (row.keepsProportions || row.steps == Steps::kResolution)
            EXPECT_TRUE(imaging::IsProportionKept(p.width, p.height, made.GetWidth(), made.GetHeight())) << madeText;
        EXPECT_EQ(WholePart(ppi), made.GetResolution());
        expectSizes("after Resize");
    }
}

// The case the fields were first found wrong in: a 401 x 287 picture at 300 pixels per
// inch, the width in inches and the height in percent, 150 typed as the resolution and
// left with Tab. Resize makes 200 x 143 (200.5 x 143.5 with the fraction dropped).
TEST_F(Dimensions, TheWidthInInchesAndTheHeightInPercentSayWhatResizeMakesAtHalfTheResolution)
{
    OpenImage(MakeImage("print.bmp", 401, 287, imaging::kFormatBmp, 300));
    Choose(m_workspace->GetWidthUnit(), Workspace::kInch);
    Choose(m_workspace->GetHeightUnit(), Workspace::kPercent);
    m_workspace->GetResolutionEdit()->SetFocus();
    Type(m_workspace->GetResolutionEdit(), "150");
    PressKey(VK_TAB);
    EXPECT_EQ("1.333", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("49.83", Text(m_workspace->GetHeightEdit()));
    Click(m_workspace->GetResizeButton());
    const iLBitmap& made = m_workspace->GetResultPicture()->GetBitmap();
    EXPECT_EQ(200u, made.GetWidth());
    EXPECT_EQ(143u, made.GetHeight());
    EXPECT_EQ(150, made.GetResolution());
    EXPECT_EQ("1.333", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("49.83", Text(m_workspace->GetHeightEdit()));
    // Back at 300 per inch the picture made, 200 x 143 at 150, keeps its printed size.
    Type(m_workspace->GetResolutionEdit(), "300");
    EXPECT_EQ(400, m_workspace->GetNewWidth());
    EXPECT_EQ(286, m_workspace->GetNewHeight());
    EXPECT_EQ("1.333", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("99.65", Text(m_workspace->GetHeightEdit()));
}

// A resolution typed where the pixels stay (a width typed that gives the picture's own
// pixels, then the resolution): Resize gives the picture that resolution and resamples
// nothing, and Save writes it. The width's unit is each in turn; the fields say, before
// and after, what the saved file holds.
TEST_F(Dimensions, AResolutionChangedWhereThePixelsStayIsTheSavedFiles)
{
    g_pOption->m_common.m_confirmOverwrite.Value() = 0;
    g_pOption->m_common.m_alwaysBackupCopy.Value() = 0;
    struct Case {
        const char* why;
        Picture picture;
        DWORD widthUnit;
        int typedWidth;  // in the unit, the picture's own width at its resolution
        int newPpi;
    };
    const Case cases[] = {
        {"437 pixels, then 72 per inch", {437, 311, 300}, Workspace::kPixels, 437, 72},
        {"100 percent, then 72 per inch", {437, 311, 300}, Workspace::kPercent, 100, 72},
        {"2 inches at 300 per inch, then 72", {600, 450, 300}, Workspace::kInch, 2, 72},
        {"5 centimetres at 254 per inch, then 72", {500, 350, 254}, Workspace::kCentimetre, 5, 72},
        {"12 picas at 300 per inch, then 150", {600, 450, 300}, Workspace::kPicas, 12, 150},
        {"144 points at 300 per inch, then 96", {600, 450, 300}, Workspace::kPoints, 144, 96},
        {"437 pixels, then 600 per inch: more, not less", {437, 311, 300}, Workspace::kPixels, 437, 600},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Picture& p = c.picture;
        ASSERT_EQ(p.width, WholePart(TypedPixels(c.typedWidth, c.widthUnit, {p.ppi, 1}, p.width)));
        m_workspace->CloseFile();
        const std::string path = MakeImage(("print" + std::to_string(made++) + ".jpg").c_str(), p.width, p.height,
                                           imaging::kFormatJpeg, p.ppi);
        OpenImage(path);
        Choose(m_workspace->GetWidthUnit(), c.widthUnit);
        m_workspace->GetWidthEdit()->SetFocus();
        Type(m_workspace->GetWidthEdit(), std::to_string(c.typedWidth).c_str());
        PressKey(VK_TAB);
        m_workspace->GetResolutionEdit()->SetFocus();
        Type(m_workspace->GetResolutionEdit(), std::to_string(c.newPpi).c_str());
        PressKey(VK_TAB);
        const Exact newPpi = {c.newPpi, 1};
        const auto expectFields = [&](const char* when) {
            EXPECT_PRED2(IsAmong, Text(m_workspace->GetWidthEdit()), Shown(p.width, c.widthUnit, newPpi, p.width))
                << when;
            EXPECT_EQ("100.00", Text(m_workspace->GetHeightEdit())) << when;
            EXPECT_EQ(std::to_string(c.newPpi), Text(m_workspace->GetResolutionEdit())) << when;
        };
        expectFields("before Resize");

        iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
        const std::vector<std::uint32_t> pixels = workspace_test::PaintedPixels(result);
        Click(m_workspace->GetResizeButton());
        EXPECT_EQ(c.newPpi, result.GetResolution());
        EXPECT_TRUE(pixels == workspace_test::PaintedPixels(result)) << "the pixels were resampled";
        EXPECT_TRUE(m_workspace->IsModified());
        expectFields("after Resize");

        ASSERT_TRUE(m_workspace->SaveFile());
        imaging::FileInfo saved = {};
        ASSERT_EQ(imaging::kSuccess, L_FileInfo(path.c_str(), &saved, 0, nullptr));
        EXPECT_EQ(std::to_string(p.width) + " x " + std::to_string(p.height) + " at " + std::to_string(c.newPpi) +
                      " x " + std::to_string(c.newPpi),
                  std::to_string(saved.width) + " x " + std::to_string(saved.height) + " at " +
                      std::to_string(saved.xResolution) + " x " + std::to_string(saved.yResolution))
            << "the saved file";
        // The saved file shown: its resolution in the field, and nothing left for Resize.
        EXPECT_EQ(std::to_string(c.newPpi), Text(m_workspace->GetResolutionEdit()));
        Click(m_workspace->GetResizeButton());
        EXPECT_FALSE(m_workspace->IsModified());
    }
}

TEST_F(Dimensions, AResolutionBelowOneIsNotTaken)
{
    OpenThousandByFiveHundred();
    // A size of the user's own keeps its pixels through a change of resolution.
    Type(m_workspace->GetWidthEdit(), "100");
    Type(m_workspace->GetResolutionEdit(), "150");
    Type(m_workspace->GetResolutionEdit(), "0");
    EXPECT_EQ(150, m_workspace->GetNewResolution());
    // Physical units still convert with the last usable resolution.
    Choose(m_workspace->GetWidthUnit(), Workspace::kInch);
    EXPECT_EQ("6.667", Text(m_workspace->GetWidthEdit()));
}

// The image keeps its resolution as a whole number of pixels per inch: one past the
// largest it can hold is not taken, like one below 1.
TEST_F(Dimensions, AResolutionPastTheLargestTheImageKeepsIsNotTaken)
{
    OpenThousandByFiveHundred();
    Choose(m_workspace->GetResolutionUnit(), Workspace::kPixelsPerCentimetre);
    // 845,466,002 per cm is 2,147,483,645.08 per inch; one more is past 2,147,483,647.
    Type(m_workspace->GetResolutionEdit(), "845466002");
    EXPECT_DOUBLE_EQ(845466002 * 2.54, m_workspace->GetNewResolution());
    Type(m_workspace->GetResolutionEdit(), "845466003");
    EXPECT_DOUBLE_EQ(845466002 * 2.54, m_workspace->GetNewResolution());
    // Past the reader's range: read as its largest number, which is too many per cm.
    Type(m_workspace->GetResolutionEdit(), "99999999999");
    EXPECT_DOUBLE_EQ(845466002 * 2.54, m_workspace->GetNewResolution());

    Choose(m_workspace->GetResolutionUnit(), Workspace::kPixelsPerInch);
    Type(m_workspace->GetResolutionEdit(), "99999999999");
    EXPECT_EQ(2147483647, m_workspace->GetNewResolution()) << "per inch, the reader's largest fits";
}

TEST_F(Dimensions, AFileWithoutAResolutionConvertsWithTheLibrarysDefault)
{
    // A PCX whose resolution fields are 0: the library reports its default for it.
    OpenImage(MakeImage("no_resolution.pcx", 192, 96, imaging::kFormatPcx, 0));
    const int resolution = m_workspace->GetFileInfo().GetInfo().xResolution;
    ASSERT_GT(resolution, 0);
    EXPECT_EQ(std::to_string(resolution), Text(m_workspace->GetResolutionEdit()));
    Choose(m_workspace->GetWidthUnit(), Workspace::kInch);
    EXPECT_NEAR(192.0 / resolution, std::stod(Text(m_workspace->GetWidthEdit())), 0.001);
}

TEST_F(Dimensions, NothingHappensBeforeAFileIsShown)
{
    // No file: the handlers have no original size and leave the view alone.
    Type(m_workspace->GetWidthEdit(), "50");
    EXPECT_EQ(0, m_workspace->GetNewWidth());
    EXPECT_EQ("", Text(m_workspace->GetHeightEdit()));
}

} // namespace
} // namespace dimensions_test
