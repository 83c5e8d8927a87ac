// The five resize methods on the real workspace: the passes each makes (counted by the
// library's progress reports and told to the frame), the plain methods told apart by the
// pixels each resampling must give, the house methods' pixels against the library's own
// steps, a change of resolution alone, the no-op, the preview copy, Reset, sizes the
// library cannot make, and failures injected through the progress callback.
#include "workspace_test_support.h"

#include "app/Option.h"

#include "imaging/BitmapStorage.h"

#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iComboBox.h"
#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace resize_methods_test {
namespace {

using test_files::FileBytes;

using workspace_test::WorkspaceTest;

// One row for ProgressivePasses. The source is always 1000 x 1000 at 72 per inch, passed at the
// call below.
struct PassesCase {
    const char* why;
    int madeWidth, madeHeight;
    // A fraction: {2540, 100} stands for 25.4 per inch, that is, 10 per centimetre.
    Quotient newResolution;
    int expected;
};

const PassesCase kPassesCases[] = {
    {"200 % at the same resolution", 2000, 2000, {72, 1}, 2},
    {"150 %", 1500, 1500, {72, 1}, 1},
    {"50 %: no sharpening", 500, 500, {72, 1}, 0},
    {"400 % at half the resolution", 4000, 4000, {36, 1}, 2},
    {"a higher resolution does not raise it", 2000, 2000, {144, 1}, 2},
    {"the mean of the two scale factors", 3000, 1000, {72, 1}, 2},
    {"just below 1", 999, 999, {72, 1}, 0},
    {"288 % at 25 of 72 per inch: exactly 1, not 0.99999", 2880, 2880, {25, 1}, 1},
    {"576 % at 25 of 72 per inch: exactly 2", 5760, 5760, {25, 1}, 2},
    {"144 % at 50 of 72 per inch: exactly 1", 1440, 1440, {50, 1}, 1},
    {"10 per centimetre are 25.4 per inch: 576 % makes 2.03", 5760, 5760, {10 * 254, 100}, 2},
};

TEST(ProgressivePasses, MeanScaleTimesAResolutionFactorOfAtMostOne)
{
    for (const PassesCase& c : kPassesCases) {
        SCOPED_TRACE(c.why);
        // The last three arguments are the source's width, height and resolution.
        EXPECT_EQ(c.expected, Workspace::ProgressivePasses(c.madeWidth, c.madeHeight, c.newResolution, 1000, 1000, 72));
    }
}

struct LimitCase {
    const char* why;
    double width, height;
    // 8 for grey levels and 24 for colour. Each row is padded to a multiple of 4 bytes before rows
    // are multiplied.
    int bitsPerPixel;
    bool fits;
};

// Rows on both sides of the library's 2 GB - 1 limit, with rows padded to 4 bytes.
const LimitCase kLimitCases[] = {
    {"grey, 46340 square: 2,147,395,600 bytes", 46340, 46340, 8, true},
    {"grey, 46341 square: its padded rows pass the limit", 46341, 46341, 8, false},
    {"colour, 46340 square: three times the bytes", 46340, 46340, 24, false},
    {"colour, 26754 square: 2,147,383,056 bytes", 26754, 26754, 24, true},
    {"colour, one column more", 26755, 26754, 24, false},
    {"grey, the widest by 32767 rows", 65535, 32767, 8, true},
    {"grey, the widest by 32768 rows: one byte over", 65535, 32768, 8, false},
    {"colour, the widest by 10922 rows", 65535, 10922, 24, true},
    {"colour, the widest by 10923 rows", 65535, 10923, 24, false},
    {"a side one pixel too wide", 65536, 1, 8, false},
    {"a side below one pixel", 0.5, 100, 8, false},
};

TEST(NewSizeLimits, TheOpenImagesDepthDecidesWhatFits)
{
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.why);
        // Worked: a grey row 65535 wide pads to 65536 bytes, and 32768 such rows make 2^31 bytes,
        // one past 2^31 - 1. A colour row of 26754 is 80262 bytes, padded to 80264, and 80264 x
        // 26754 = 2,147,383,056 bytes fits.
        EXPECT_EQ(c.fits, Workspace::IsSizeWithinLimits(c.width, c.height, c.bitsPerPixel));
    }
}

// Appended to every expected refusal below, so each case compares the whole text.
constexpr const char* kLimitsLine =
    "\nEach side must be between 1 and 65535 pixels, and the image must stay within 2047 megabytes.";

// The size as it would have been, fractions included, never rounded to one on the other
// side of a limit, and each limit it breaks.
TEST(NewSizeLimits, ARefusalSaysTheSizeWithItsFractionsAndEachLimitItBreaks)
{
    struct Case {
        const char* why;
        double width, height;
        const char* expected;  // before the limits' line; null: not refused
    };
    // NaN has its own wording, "is not a number", rather than falling on either side of a limit.
    const double nan = std::nan("");
    // The 7725 comes from 60000 x 3 bytes x 45000 rows = 8,100,000,000 bytes, which is 7724.8
    // megabytes of 1,048,576 bytes, shown as 7725. The 0.625 is a 400 x 250 picture brought to a
    // width of 1.
    const Case cases[] = {
        {"1 pixel of 400 x 250", 1, 0.625,
         "A new size of 1 x 0.625 pixels is not possible: a height of 0.625 pixel is less than 1 pixel."},
        {"nothing at all", 0, 0,
         "A new size of 0 x 0 pixels is not possible: a width of 0 pixels and a height of 0 pixels are less "
         "than 1 pixel."},
        {"a third of a pixel", 1.0 / 3, 5,
         "A new size of 0.333 x 5 pixels is not possible: a width of 0.333 pixel is less than 1 pixel."},
        {"just below 1 is not shown as 1", 0.99999999, 2,
         "A new size of 0.99999999 x 2 pixels is not possible: a width of 0.99999999 pixel is less than 1 pixel."},
        {"too wide", 70000, 52500,
         "A new size of 70000 x 52500 pixels is not possible: a width of 70000 pixels is more than 65535 pixels."},
        {"one side below, the other above", 0.5, 65536,
         "A new size of 0.5 x 65536 pixels is not possible: a width of 0.5 pixel is less than 1 pixel, and a "
         "height of 65536 pixels is more than 65535 pixels."},
        {"just below the widest plus one is not shown as past it", 1, 65535.99999999, nullptr},
        {"more bytes than an image may take", 60000, 45000,
         "A new size of 60000 x 45000 pixels is not possible: at 24 bits a pixel the image would take 7725 "
         "megabytes."},
        {"not a number", nan, 10,
         "A new size of nan x 10 pixels is not possible: the width is not a number."},
        {"the least side", 1, 1, nullptr},
        {"a fraction made whole by the library", 1.5, 65535.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const iString text = Workspace::RefusedSizeText(c.width, c.height, 24);
        // A null expected text means the refusal text must be empty.
        EXPECT_STREQ(c.expected ? (std::string(c.expected) + kLimitsLine).c_str() : "", static_cast<LPCSTR>(text));
        // The limit check and the refusal text must agree: the size is within the limits exactly
        // when there is no text.
        EXPECT_EQ(c.expected == nullptr, Workspace::IsSizeWithinLimits(c.width, c.height, 24));
    }
}

// Counts the library's operations (each ends with exactly one report of 100, or with
// its cancel) and can cancel the operation with a given number by answering 0 to its
// first report.
class LibraryOperations {
public:
    // Installs Report as the library's status callback. The value the library returns for the old
    // callback is kept for the destructor to put back.
    explicit LibraryOperations(int cancelOperation = 0) : m_cancel(cancelOperation)
    {
        // Report is static and reaches its object through s_self, so the instance constructed last
        // receives the reports.
        s_self = this;
        m_previous = L_SetStatusCallBack(&Report, nullptr);
    }
    ~LibraryOperations() { L_SetStatusCallBack(m_previous, nullptr); }
    // Operations that reached 100. A cancelled one is not counted here.
    int Count() const { return m_ended; }
    // Operations that sent at least one report, the cancelled one included.
    int Started() const { return m_started; }

private:
    // An operation starts at its first report after the previous one ended. For example, with
    // m_cancel 2, operation 1 runs through to 100, and the first report of operation 2 makes
    // m_started 2 and is answered 0. m_cancel 0 never matches, because m_started is at least 1 by
    // then.
    static int Report(int percent, void*)
    {
        LibraryOperations& self = *s_self;
        if (percent == 100) {
            ++self.m_ended;
            self.m_isRunning = false;
            return 1;
        }
        if (!self.m_isRunning) {
            self.m_isRunning = true;
            ++self.m_started;
        }
        if (self.m_started != self.m_cancel)
            return 1;
        // A cancelled operation sends no 100: the next report starts the next operation,
        // which is not cancelled.
        self.m_isRunning = false;
        return 0;
    }
    static inline LibraryOperations* s_self = nullptr;
    imaging::StatusCallback m_previous;
    int m_cancel;
    int m_started = 0;
    int m_ended = 0;
    // Whether an operation has reported without reaching 100 yet.
    bool m_isRunning = false;
};

class ResizeMethods : public WorkspaceTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first: it provides the folder, frame and workspace that MakeImage
        // and OpenImage use.
        WorkspaceTest::SetUp();
        // Detail for the sharpening to work on: a diagonal pattern.
        m_source = MakeImage("source.bmp", 40, 30, imaging::kFormatBmp, 72, [](int x, int y) {
            // Each channel changes differently with x and y, so neighbouring pixels differ and the
            // sharpen passes have detail to change.
            return RGB((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, ((x ^ y) * 29) % 256);
        });
        OpenImage(m_source);
    }
    void ChooseMethod(Workspace::Method method) { Choose(m_workspace->GetMethodCombo(), method); }
    // Typed into the width edit, whose unit at the start is percent. With the proportions kept,
    // the height follows.
    void SetPercent(const char* percent) { Type(m_workspace->GetWidthEdit(), percent); }
    void PressResize() { Click(m_workspace->GetResizeButton()); }
    unsigned ResultWidth() const { return m_workspace->GetResultPicture()->GetBitmap().GetWidth(); }
    unsigned ResultHeight() const { return m_workspace->GetResultPicture()->GetBitmap().GetHeight(); }
    int ResultResolution() const { return m_workspace->GetResultPicture()->GetBitmap().GetResolution(); }

    // The library's own steps on the source: a bicubic resize, then each sharpen amount.
    std::vector<char> Reference(int width, int height, std::initializer_list<int> amounts)
    {
        imaging::BitmapHandle bitmap{};
        EXPECT_EQ(imaging::kSuccess, L_LoadBitmap(m_source.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr,
                                                  nullptr));
        // The bicubic resize that the house methods are compared against.
        EXPECT_EQ(imaging::kSuccess, L_SizeBitmap(&bitmap, width, height, imaging::kSizeBicubic));
        // The amounts are applied in the given order, as the methods apply them.
        for (int amount : amounts)
            EXPECT_EQ(imaging::kSuccess, L_SharpenBitmap(&bitmap, amount));
        const std::string path = m_folder.Path("reference.bmp");
        // Written through the same BMP save as Result, so equal bytes mean equal pixels and equal
        // header fields.
        EXPECT_EQ(imaging::kSuccess, L_SaveBitmap(path.c_str(), &bitmap, imaging::kFormatBmp, 0, 0, nullptr));
        L_FreeBitmap(&bitmap);
        return FileBytes(path);
    }
    std::vector<char> Result()
    {
        const std::string path = m_folder.Path("result.bmp");
        EXPECT_EQ(imaging::kSuccess, m_workspace->GetResultPicture()->GetBitmap().Save(path.c_str(),
                                                                                        imaging::kFormatBmp, 0, 0,
                                                                                        nullptr));
        return FileBytes(path);
    }

    // The greys of one row of the result, left to right (its pixels are grey: red, green
    // and blue alike; -1 marks one that is not).
    std::vector<int> ResultRowGreys(int row)
    {
        const std::string path = m_folder.Path("row.bmp");
        EXPECT_EQ(imaging::kSuccess, m_workspace->GetResultPicture()->GetBitmap().Save(path.c_str(),
                                                                                        imaging::kFormatBmp, 0, 0,
                                                                                        nullptr));
        imaging::BitmapHandle bitmap{};
        std::vector<int> greys;
        // Loaded at 24 bits, so every pixel is three bytes whatever depth the result has. On
        // failure the vector is empty, which the callers' size check catches.
        if (L_LoadBitmap(path.c_str(), &bitmap, 24, imaging::kColorOrderBgr, nullptr, nullptr) != imaging::kSuccess)
            return greys;
        const int stored = bitmap.viewPerspective == imaging::kViewBottomUp ? bitmap.height - 1 - row : row;
        // bytesPerLine includes the row padding, so lines are stepped by it, not by 3 x width.
        const std::uint8_t* line = bitmap.pixels + std::size_t(stored) * bitmap.bytesPerLine;
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* bgr = line + 3 * x;
            greys.push_back(bgr[0] == bgr[1] && bgr[1] == bgr[2] ? bgr[0] : -1);
        }
        L_FreeBitmap(&bitmap);
        return greys;
    }

    // The path of source.bmp. Reference reloads it, and one test overwrites it behind the
    // workspace.
    std::string m_source;
};

struct MethodCase {
    const char* why;
    Workspace::Method method;
    const char* percent;
    // Counted through LibraryOperations: the resize plus each sharpen pass.
    int operations;                  // library operations the method runs
    // The values the frame receives, in order: the number of operations, then 0 when the method
    // ends. The plain methods send none.
    std::vector<int> passCounts;     // what the frame is told
};

// Tamrow always sharpens twice. Tamrow Progressive sharpens ProgressivePasses times: 2 at 200 %, 1
// at 150 % and 0 at 50 %.
const MethodCase kMethodCases[] = {
    {"Normal: one resize, no pass count", Workspace::kNormal, "200", 1, {}},
    {"Bilinear", Workspace::kBilinear, "200", 1, {}},
    {"Bicubic", Workspace::kBicubic, "200", 1, {}},
    {"Tamrow: resize and two sharpen passes", Workspace::kTamrow, "200", 3, {3, 0}},
    {"Tamrow Progressive at 200 %: sharpens twice", Workspace::kTamrowProgressive, "200", 3, {3, 0}},
    {"Tamrow Progressive at 150 %: once", Workspace::kTamrowProgressive, "150", 2, {2, 0}},
    {"Tamrow Progressive at 50 %: not at all", Workspace::kTamrowProgressive, "50", 1, {1, 0}},
};

TEST_F(ResizeMethods, EachMethodRunsItsPassesAndTellsTheFrameHowMany)
{
    for (const MethodCase& c : kMethodCases) {
        SCOPED_TRACE(c.why);
        // Reset brings the workspace back to the 40 x 30 file, so each row starts from the same
        // source.
        Click(m_workspace->GetResetButton());
        m_frame->passCounts.clear();
        ChooseMethod(c.method);
        SetPercent(c.percent);
        // Constructed just before the click, so only the resize's operations are counted. It is
        // destroyed at the end of each row, which puts the previous callback back.
        LibraryOperations operations;
        PressResize();
        EXPECT_EQ(c.operations, operations.Count());
        EXPECT_EQ(c.passCounts, m_frame->passCounts);
        // For example, 150 % gives 40 x 150 / 100 = 60 wide and 30 x 150 / 100 = 45 high.
        const unsigned expectedWidth = 40 * std::stoi(c.percent) / 100;
        EXPECT_EQ(expectedWidth, ResultWidth());
        EXPECT_EQ(30u * std::stoi(c.percent) / 100, ResultHeight());
        EXPECT_TRUE(m_workspace->IsModified());
        EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
    }
}

// The plain methods told apart by what each resampling must do to a sharp step from grey
// 50 to grey 200, enlarged four times: "Normal" picks source pixels, so the step stays
// sharp and in place; "Bilinear" blends neighbours, so values between the two appear and
// none beyond them; "Bicubic" (a cubic convolution with negative lobes) overshoots on
// both sides of the step.
TEST_F(ResizeMethods, EachPlainMethodResamplesAStepTheWayItsNameSays)
{
    constexpr int kDark = 50;
    constexpr int kLight = 200;
    // Eight columns by two rows: columns 0 to 3 are dark and 4 to 7 are light, so the step lies
    // between columns 3 and 4.
    const std::string step = MakeImage("step.bmp", 8, 2, imaging::kFormatBmp, 72, [](int x, int) {
        const int grey = x < 4 ? kDark : kLight;
        return RGB(grey, grey, grey);
    });
    // The source opened by SetUp is closed before the step picture is opened.
    m_workspace->CloseFile();
    OpenImage(step);

    struct Case {
        const char* why;
        Workspace::Method method;
        std::function<void(const std::vector<int>&)> check;
    };
    const auto between = [](const std::vector<int>& greys) {
        return std::count_if(greys.begin(), greys.end(), [](int g) { return g > kDark && g < kLight; });
    };
    const auto beyond = [](const std::vector<int>& greys) {
        return std::count_if(greys.begin(), greys.end(), [](int g) { return g < kDark || g > kLight; });
    };
    const Case cases[] = {
        {"Normal: the source's pixels, four each", Workspace::kNormal,
         [&](const std::vector<int>& greys) {
             // At 400 % each source column becomes four, so result columns 0 to 15 are dark and 16
             // to 31 are light.
             EXPECT_EQ(std::vector<int>(16, kDark), std::vector<int>(greys.begin(), greys.begin() + 16));
             EXPECT_EQ(std::vector<int>(16, kLight), std::vector<int>(greys.begin() + 16, greys.end()));
         }},
        {"Bilinear: a ramp across the step, nothing beyond it", Workspace::kBilinear,
         [&](const std::vector<int>& greys) {
             EXPECT_GT(between(greys), 0);
             EXPECT_EQ(0, beyond(greys));
             // Blending neighbours leaves the outer edges at the pure values.
             EXPECT_EQ(kDark, greys.front());
             EXPECT_EQ(kLight, greys.back());
         }},
        {"Bicubic: a ramp that overshoots on both sides", Workspace::kBicubic,
         [&](const std::vector<int>& greys) {
             EXPECT_GT(between(greys), 0);
             // Overshoot shows as values below 50 to one side of the step and above 200 to the
             // other.
             EXPECT_GT(std::count_if(greys.begin(), greys.end(), [](int g) { return g < kDark; }), 0);
             EXPECT_GT(std::count_if(greys.begin(), greys.end(), [](int g) { return g > kLight; }), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Click(m_workspace->GetResetButton());
        ChooseMethod(c.method);
        SetPercent("400");
        PressResize();
        // The 8 x 2 step at 400 %: 32 x 8.
        ASSERT_EQ(32u, ResultWidth());
        ASSERT_EQ(8u, ResultHeight());
        // A middle row. The source's two rows are alike, so no edge row is needed.
        const std::vector<int> greys = ResultRowGreys(4);
        ASSERT_EQ(32u, greys.size());
        std::string shown;
        for (int grey : greys)
            shown += std::to_string(grey) + " ";
        SCOPED_TRACE("row: " + shown);
        // A -1 from ResultRowGreys marks a pixel whose red, green and blue differ.
        ASSERT_EQ(0, std::count(greys.begin(), greys.end(), -1)) << "grey in, grey out";
        c.check(greys);
    }
}

TEST_F(ResizeMethods, TheHouseMethodsAreABicubicResizeThenTheirSharpenAmounts)
{
    ChooseMethod(Workspace::kTamrow);
    SetPercent("200");
    PressResize();
    // Tamrow: bicubic to 80 x 60, then sharpen at -1000 and then at 750.
    EXPECT_EQ(Reference(80, 60, {-1000, 750}), Result());

    Click(m_workspace->GetResetButton());
    ChooseMethod(Workspace::kTamrowProgressive);
    SetPercent("300");
    PressResize();
    // Tamrow Progressive at 300 % has a mean scale of 3 at the same resolution, so three passes at
    // -1000 each.
    EXPECT_EQ(Reference(120, 90, {-1000, -1000, -1000}), Result());
}

TEST_F(ResizeMethods, AChangeOfResolutionAloneKeepsThePrintedSize)
{
    const std::string square = MakeImage("square.bmp", 100, 100, imaging::kFormatBmp, 72);
    m_workspace->CloseFile();
    OpenImage(square);
    ChooseMethod(Workspace::kBicubic);
    // With the printed size kept, twice the resolution means twice the pixels: 100 x 100 at 72
    // becomes 200 x 200 at 144.
    Type(m_workspace->GetResolutionEdit(), "144");
    PressResize();
    EXPECT_EQ(200u, ResultWidth());
    EXPECT_EQ(200u, ResultHeight());
    EXPECT_EQ(144, ResultResolution());
    EXPECT_TRUE(m_workspace->IsModified());
}

TEST_F(ResizeMethods, AResolutionTheImageCannotKeepLeavesItTheLastOneTaken)
{
    ChooseMethod(Workspace::kBicubic);
    Type(m_workspace->GetResolutionEdit(), "300");
    Choose(m_workspace->GetResolutionUnit(), Workspace::kPixelsPerCentimetre);
    // 2,286,000,000 pixels per inch: past the largest whole number the image keeps.
    Type(m_workspace->GetResolutionEdit(), "900000000");
    SetPercent("200");
    PressResize();
    EXPECT_EQ(80u, ResultWidth());
    // The resize still runs at 200 %, but the resolution stays at the last value taken, 300.
    EXPECT_EQ(300, ResultResolution());
}

TEST_F(ResizeMethods, AnUnchangedSizeAndResolutionDoNothing)
{
    LibraryOperations operations;
    // With nothing changed in the controls, the click runs no library operation and leaves the
    // image unmodified.
    PressResize();
    EXPECT_EQ(0, operations.Count());
    EXPECT_FALSE(m_workspace->IsModified());
    EXPECT_TRUE(m_frame->passCounts.empty());
}

// A new size with a fraction, made in whole pixels by the first click: a second click finds
// the picture at the size it would make and makes nothing, whatever the method (the house
// methods would sharpen the picture once more).
TEST_F(ResizeMethods, ASecondClickMakesNothingWhereTheSizeHasAFraction)
{
    struct Case {
        const char* why;
        DWORD unit;
        const char* typedWidth;  // null: none
        const char* typedResolution;  // null: none
        unsigned madeWidth, madeHeight;
    };
    // Whole pixels are made by dropping the fraction: 40 x 100 / 72 = 55.6 gives 55, 39.9 gives
    // 39, and 3 / 2.54 x 72 = 85.04 gives 85 with 63.78 giving 63.
    const Case cases[] = {
        {"the printed size kept at 100 per inch: 55.6 x 41.7 pixels", Workspace::kPercent, nullptr, "100", 55, 41},
        {"133 percent: 53.2 x 39.9 pixels", Workspace::kPercent, "133", nullptr, 53, 39},
        {"3 centimetres at 72 per inch: 85.04 x 63.78 pixels", Workspace::kCentimetre, "3", nullptr, 85, 63},
    };
    const struct {
        Workspace::Method method;
        const char* name;
    } methods[] = {{Workspace::kNormal, "Normal"},
                   {Workspace::kBilinear, "Bilinear"},
                   {Workspace::kBicubic, "Bicubic"},
                   {Workspace::kTamrow, "Tamrow"},
                   {Workspace::kTamrowProgressive, "Tamrow Progressive"}};
    for (const Case& c : cases) {
        for (const auto& method : methods) {
            SCOPED_TRACE(std::string(c.why) + ", " + method.name);
            Click(m_workspace->GetResetButton());
            ChooseMethod(method.method);
            Choose(m_workspace->GetWidthUnit(), c.unit);
            if (c.typedWidth)
                Type(m_workspace->GetWidthEdit(), c.typedWidth);
            if (c.typedResolution)
                Type(m_workspace->GetResolutionEdit(), c.typedResolution);
            PressResize();
            ASSERT_EQ(c.madeWidth, ResultWidth());
            ASSERT_EQ(c.madeHeight, ResultHeight());
            // Kept so the second click can be shown to leave every pixel as it is.
            const std::vector<char> first = Result();
            m_frame->passCounts.clear();
            // Counts only the second click's operations.
            LibraryOperations operations;
            PressResize();
            EXPECT_EQ(0, operations.Count());
            EXPECT_TRUE(m_frame->passCounts.empty());
            EXPECT_TRUE(first == Result()) << "the pixels are not as the first click made them";
        }
    }
}

TEST_F(ResizeMethods, TheAutomaticPreviewShowsTheResultOtherwiseOnlyItsFrameMoves)
{
    ChooseMethod(Workspace::kBicubic);
    SetPercent("200");
    PressResize();
    // Without automatic preview the preview keeps the 40-pixel source and only copies the result's
    // view rectangle.
    EXPECT_EQ(40u, m_workspace->GetPreview()->GetBitmap().GetWidth());
    EXPECT_EQ(m_workspace->GetResultPicture()->GetViewRect(), m_workspace->GetPreview()->GetCopiedView());

    Click(m_workspace->GetResetButton());
    // With automatic preview the preview shows the resized bitmap itself, 80 x 60.
    g_pOption->m_common.m_automaticPreviewDisplay.Value() = 1;
    SetPercent("200");
    PressResize();
    EXPECT_EQ(80u, m_workspace->GetPreview()->GetBitmap().GetWidth());
    EXPECT_EQ(60u, m_workspace->GetPreview()->GetBitmap().GetHeight());
}

TEST_F(ResizeMethods, ResetStartsAgainFromTheFile)
{
    SetPercent("200");
    PressResize();
    ASSERT_EQ(80u, ResultWidth());
    Click(m_workspace->GetResetButton());
    EXPECT_EQ(40u, ResultWidth());
    EXPECT_FALSE(m_workspace->IsModified());
    EXPECT_TRUE(m_workspace->IsOpen());
    // The width edit shows 100 percent again, and the new width is the file's 40.
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ(40, m_workspace->GetNewWidth());
}

// Enlarged, saved, then Reset: the saved file is what the workspace starts from again.
// Were its sizes still the opened image's, Resize at "100 Percent" would shrink the
// enlargement back and the next Save would overwrite it.
TEST_F(ResizeMethods, AfterASaveResetAndTheNewSizeStartFromTheSavedFile)
{
    SetPercent("200");
    PressResize();
    ASSERT_TRUE(m_workspace->SaveFile());
    // After the save the dimensions shown are those of the saved file, and 100 percent now means
    // 80 pixels.
    EXPECT_EQ("80 x 60 x 24b", Text(m_workspace->GetDimensionsValue()));
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ(80, m_workspace->GetNewWidth());

    Click(m_workspace->GetResetButton());
    // Reset reloads the saved 80 x 60 file, not the 40 x 30 one first opened.
    EXPECT_EQ(80u, ResultWidth());
    EXPECT_EQ(80, m_workspace->GetNewWidth());
    EXPECT_EQ(60, m_workspace->GetNewHeight());
    PressResize();
    EXPECT_EQ(80u, ResultWidth()) << "100 percent of the saved file changes nothing";
    EXPECT_FALSE(m_workspace->IsModified());

    // Percentages count from the saved file too.
    SetPercent("50");
    PressResize();
    // 50 percent of the saved 80 x 60 file: 40 x 30.
    EXPECT_EQ(40u, ResultWidth());
    EXPECT_EQ(30u, ResultHeight());
}

TEST_F(ResizeMethods, ResetTakesTheFileAsAnotherProgramLeftIt)
{
    // The open file is overwritten on disk while the workspace still holds the 40 x 30 picture.
    ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(m_source, 16, 12, imaging::kFormatBmp, 72,
                                                        test_images::Plain(RGB(1, 2, 3))));
    // Reset reads the file again from disk, so it picks up the 16 x 12 picture.
    Click(m_workspace->GetResetButton());
    EXPECT_EQ(16u, ResultWidth());
    EXPECT_EQ(16, m_workspace->GetNewWidth());
    EXPECT_EQ(12, m_workspace->GetNewHeight());
    EXPECT_EQ("16 x 12 x 24b", Text(m_workspace->GetDimensionsValue()));
    PressResize();
    EXPECT_EQ(16u, ResultWidth());
    EXPECT_FALSE(m_workspace->IsModified());
}

TEST_F(ResizeMethods, SizesTheLibraryCannotMakeAreRefusedWithAMessage)
{
    struct Case {
        const char* why;
        const char* width;
        // With the proportions of 40 x 30 kept, a width of 1 gives a height of 0.75, 70000 gives
        // 52500, and 60000 gives 45000.
        const char* says;  // with the proportions kept, of the 40 x 30 picture
    } const cases[] = {
        {"zero", "0", "a width of 0 pixels and a height of 0 pixels are less than 1 pixel"},
        {"one pixel wide", "1", "A new size of 1 x 0.75 pixels is not possible: a height of 0.75 pixel is less than"},
        {"wider than the library's widest", "70000", "a width of 70000 pixels is more than 65535 pixels"},
        {"more pixels than the library holds", "60000", "the image would take 7725 megabytes"},
    };
    ChooseMethod(Workspace::kBicubic);
    // Pixels, so the typed widths are sizes, not percentages.
    Choose(m_workspace->GetWidthUnit(), Workspace::kPixels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_boxes.Clear();
        Type(m_workspace->GetWidthEdit(), c.width);
        LibraryOperations operations;
        PressResize();
        // A refused size reaches no library operation and leaves the picture at 40 wide and
        // unmodified.
        EXPECT_EQ(0, operations.Count());
        ASSERT_EQ(1u, m_boxes.Boxes().size());
        EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].text.find(c.says)) << m_boxes.Describe();
        EXPECT_EQ(40u, ResultWidth());
        EXPECT_FALSE(m_workspace->IsModified());
    }
}

TEST_F(ResizeMethods, AGreyImagesNewSizeIsCheckedAtOneBytePerPixel)
{
    // 30000 x 30000 grey levels take 900 MB, within the library's limit; at three bytes a
    // pixel they would not. The library is stopped at its first report, after it has
    // reserved the rows and before it fills them.
    imaging::OwnedBitmap grey;
    ASSERT_EQ(imaging::kSuccess, grey.Allocate(40, 40, 8, imaging::kViewTopDown));
    // Every byte is 128, an even grey.
    std::memset(grey.get().pixels, 128, grey.get().pixelBytes);
    const std::string path = m_folder.Path("grey.bmp");
    ASSERT_EQ(imaging::kSuccess, L_SaveBitmap(path.c_str(), &grey.get(), imaging::kFormatBmp, 0, 0, nullptr));
    m_workspace->CloseFile();
    OpenImage(path);
    // The file must open at 8 bits, or the test would check the colour limit instead.
    ASSERT_EQ(8, m_workspace->GetResultPicture()->GetBitmap().GetBitsPerPixel());
    // Unchecked so that each side takes the value typed into it.
    m_workspace->GetProportions()->SetCheck(BST_UNCHECKED);
    ChooseMethod(Workspace::kNormal);
    Choose(m_workspace->GetWidthUnit(), Workspace::kPixels);
    Choose(m_workspace->GetHeightUnit(), Workspace::kPixels);
    Type(m_workspace->GetWidthEdit(), "30000");
    Type(m_workspace->GetHeightEdit(), "30000");
    m_boxes.Clear();
    // The first operation is cancelled at its first report, so the 30000 x 30000 rows are never
    // filled.
    LibraryOperations operations(1);
    PressResize();
    // The library was called, so 30000 x 30000 = 900,000,000 bytes at one byte a pixel passed the
    // size check. At three bytes it would be 2.7 billion, past the limit.
    EXPECT_EQ(1, operations.Started()) << "the library was asked";
    for (const std::string& text : m_boxes.Texts())
        EXPECT_EQ(std::string::npos, text.find("is not possible")) << text;
    // The cancelled resize leaves the picture as it was.
    EXPECT_EQ(40u, ResultWidth());
}

struct FailureCase {
    const char* why;
    Workspace::Method method;
    // The number of the library operation that is cancelled: 1 is the resize, and 2 and 3 are the
    // sharpen passes.
    int cancelledOperation;
    bool isModified;
    unsigned width;
    int resolution;
};

// A cancelled resize leaves 40 wide at 72. A cancelled sharpen comes after the resize, so the
// picture stays at 80 wide at 144 and is modified.
const FailureCase kFailureCases[] = {
    {"a cancelled plain resize", Workspace::kBicubic, 1, false, 40, 72},
    {"Tamrow's resize cancelled", Workspace::kTamrow, 1, false, 40, 72},
    {"Tamrow's first sharpen cancelled: resized already", Workspace::kTamrow, 2, true, 80, 144},
    {"Tamrow's second sharpen cancelled", Workspace::kTamrow, 3, true, 80, 144},
    {"Tamrow Progressive's resize cancelled", Workspace::kTamrowProgressive, 1, false, 40, 72},
    {"Tamrow Progressive's first pass cancelled: the second does not run", Workspace::kTamrowProgressive, 2, true,
     80, 144},
    {"Tamrow Progressive's second pass cancelled", Workspace::kTamrowProgressive, 3, true, 80, 144},
};

TEST_F(ResizeMethods, AFailingStepIsReportedAndStopsTheMethod)
{
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.why);
        Click(m_workspace->GetResetButton());
        m_boxes.Clear();
        m_frame->passCounts.clear();
        ChooseMethod(c.method);
        // Twice the size at twice the resolution: a plain change of both.
        SetPercent("200");
        Type(m_workspace->GetResolutionEdit(), "144");
        {
            // The braces end the counting with the click: the previous callback is back before the
            // checks and before the next row's Reset.
            LibraryOperations operations(c.cancelledOperation);
            PressResize();
            // Started equals the cancelled step's number, so no later step sent a report.
            EXPECT_EQ(c.cancelledOperation, operations.Started()) << "no step runs after the failing one";
        }
        // Exactly one box: the failure is reported once, with the caption Error.
        EXPECT_EQ(std::vector<std::string>{"Error -11"}, m_boxes.Texts());
        EXPECT_EQ("Error", m_boxes.Boxes().empty() ? "" : m_boxes.Boxes()[0].caption);
        EXPECT_EQ(c.isModified, m_workspace->IsModified());
        EXPECT_EQ(c.width, ResultWidth());
        EXPECT_EQ(c.resolution, ResultResolution());
        // The plain Bicubic sends no pass counts. The house methods still end their sequence with
        // 0 when a step fails.
        if (c.method != Workspace::kBicubic) {
            ASSERT_FALSE(m_frame->passCounts.empty());
            EXPECT_EQ(0, m_frame->passCounts.back());
        }
        // The view is laid out for the bitmap as it is, not left pre-scaled.
        const CRect client = m_workspace->GetResultPicture()->GetClientRectAsMeasured();
        // The view rectangle starts at the origin and has the client's size.
        EXPECT_EQ(CRect(0, 0, client.Width(), client.Height()), m_workspace->GetResultPicture()->GetViewRect());
    }
}

TEST_F(ResizeMethods, NothingIsResizedWhileNoImageIsOpen)
{
    m_workspace->CloseFile();
    LibraryOperations operations;
    // The handlers are called directly with no image open; they must run no library operation and
    // open nothing.
    m_workspace->OnResize(nullptr);
    m_workspace->OnReset(nullptr);
    EXPECT_EQ(0, operations.Count());
    EXPECT_FALSE(m_workspace->IsOpen());
}

} // namespace
} // namespace resize_methods_test
