// Where a remembered window rectangle may open: whole on the monitor it was on, moved no
// more than that takes, a place off every monitor centred on the nearest one, and a size
// below the minimum raised to it, also for stored values no window could have had.
#include "lib/src/Win2/Wnd/WindowOnMonitor.h"

#include "winlib/placement_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace window_on_monitor_test {
namespace {

// Table cases run FitInWorkArea, CentreOnWorkArea and KeepOnMonitor on stored rectangles and
// compare each result with the expected one as "left,top,right,bottom" text, so a failure prints
// both rectangles readably. FitInWorkArea and CentreOnWorkArea take the work area and minimum as
// arguments, so their cases use fixed numbers. KeepOnMonitor finds the monitor itself, so its
// cases are built relative to the primary work area from placement_test. SCOPED_TRACE names the
// failing case in each loop.
std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A 1280 x 1024 monitor with a 30-pixel taskbar at the top, and one to its left.
constexpr RECT kWork = {0, 30, 1280, 1024};
// Its right edge, 0, meets kWork's left edge, and it has no taskbar, so its work area starts at
// the top.
constexpr RECT kLeftWork = {-1280, 0, 0, 1024};
// Every FitInWorkArea case uses this minimum except the last, which needs one wider than the work
// area.
constexpr SIZE kMinimum = {300, 200};

} // namespace

TEST(WindowOnMonitor, AStoredPlaceComesBackWholeOnItsMonitorMovedNoMoreThanThatTakes)
{
    struct Case { const char* why; RECT work; SIZE minimum; RECT stored; RECT opened; };
    // Worked example for the 1211,1003 case: the window is 712 x 593, which fits, so it is shifted
    // until right is 1280 and bottom is 1024, giving left 1280 - 712 = 568 and top 1024 - 593 =
    // 431.
    const Case cases[] = {
        {"wholly inside: stays", kWork, kMinimum, {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"on the work area's edges: stays", kWork, kMinimum, {0, 30, 1280, 1024}, {0, 30, 1280, 1024}},
        {"mostly off the left", kWork, kMinimum, {-350, 100, 50, 400}, {0, 100, 400, 400}},
        {"mostly off the right", kWork, kMinimum, {1230, 100, 1630, 400}, {880, 100, 1280, 400}},
        {"title bar under the taskbar, the rest above the screen", kWork, kMinimum, {100, -250, 500, 50},
         {100, 30, 500, 330}},
        {"mostly off the bottom", kWork, kMinimum, {100, 1000, 500, 1300}, {100, 724, 500, 1024}},
        {"closed at 1211,1003 with 69 x 21 pixels showing", kWork, kMinimum, {1211, 1003, 1923, 1596},
         {568, 431, 1280, 1024}},
        {"mostly off the far side of the monitor on the left", kLeftWork, kMinimum, {-1500, 100, -1100, 400},
         {-1280, 100, -880, 400}},
        {"152 x 1, as a start made minimised leaves it: raised where it is", kWork, kMinimum, {100, 100, 252, 101},
         {100, 100, 400, 300}},
        {"below the minimum and at the very bottom", kWork, kMinimum, {100, 1023, 252, 1024}, {100, 824, 400, 1024}},
        {"larger than the work area: cut to it", kWork, kMinimum, {-10, -10, 1500, 1200}, {0, 30, 1280, 1024}},
        {"only wider than the work area", kWork, kMinimum, {200, 100, 1600, 400}, {0, 100, 1280, 400}},
        {"a minimum wider than the work area wins, the left edge shows", kWork, {1400, 200}, {100, 100, 500, 400},
         {0, 100, 1400, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Describe(c.opened), Describe(FitInWorkArea(c.stored, c.work, c.minimum)));
    }
}

TEST(WindowOnMonitor, CentringKeepsTheSizeThatFitsAndCutsWhatDoesNot)
{
    const RECT work = {100, 50, 1100, 850};
    // A 600 x 400 window on a 1000 x 800 work area whose centre is 600,450 lands at 300..900
    // across and 250..650 down.
    EXPECT_EQ("300,250,900,650", Describe(CentreOnWorkArea(RECT{-5000, -5000, -4400, -4600}, work, kMinimum)));
    EXPECT_EQ("100,50,1100,850", Describe(CentreOnWorkArea(RECT{0, 0, 3000, 2000}, work, kMinimum)));
    // 10 x 10 is raised to 300 x 200 around the same centre: 600 ± 150 across and 450 ± 100 down.
    EXPECT_EQ("450,350,750,550", Describe(CentreOnWorkArea(RECT{0, 0, 10, 10}, work, kMinimum)))
        << "raised to the minimum";
    // The width of 1100 exceeds the work area's 1000, so the window starts at the left edge, 100,
    // and ends at 1200. The height of 200 is still centred: 450 ± 100.
    EXPECT_EQ("100,350,1200,550", Describe(CentreOnWorkArea(RECT{0, 0, 10, 10}, work, SIZE{1100, 200})))
        << "a minimum wider than the work area starts on its left edge";
}

TEST(WindowOnMonitor, OnTheScreenItComesBackWholeAndOffEveryMonitorItIsCentred)
{
    const RECT work = placement_test::PrimaryWorkArea();
    const SIZE noMinimum = {0, 0};
    const RECT inside = {work.left + 10, work.top + 20, work.left + 410, work.top + 320};
    // With no minimum, a rectangle already wholly inside the primary work area must come back
    // unchanged.
    EXPECT_EQ(Describe(inside), Describe(KeepOnMonitor(inside, noMinimum)));

    struct Case { const char* why; RECT stored; RECT opened; };
    const Case cases[] = {
        {"off every monitor: centred", {-20000, -20000, -19600, -19700},
         {(work.left + work.right) / 2 - 200, (work.top + work.bottom) / 2 - 150, (work.left + work.right) / 2 + 200,
          (work.top + work.bottom) / 2 + 150}},
        {"only two pixels showing below the work area", {work.left + 10, work.bottom - 2, work.left + 410, work.bottom + 298},
         {work.left + 10, work.bottom - 300, work.left + 410, work.bottom}},
        {"the title bar above the top of the work area", {work.left + 10, work.top - 100, work.left + 410, work.top + 200},
         {work.left + 10, work.top, work.left + 410, work.top + 300}},
        {"all but 40 pixels off the right", {work.right - 40, work.top + 20, work.right + 360, work.top + 320},
         {work.right - 400, work.top + 20, work.right, work.top + 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Describe(c.opened), Describe(KeepOnMonitor(c.stored, noMinimum)));
    }
}

TEST(WindowOnMonitor, ASizeBelowTheMinimumIsRaisedToItAndDamageStaysOnTheScreen)
{
    const RECT work = placement_test::PrimaryWorkArea();
    const SIZE minimum = {300, 200};
    // 152 x 1: the size a window made minimised has once it is restored.
    const RECT titleBarOnly = {work.left + 50, work.top + 60, work.left + 202, work.top + 61};
    EXPECT_EQ(Describe(RECT{work.left + 50, work.top + 60, work.left + 350, work.top + 260}),
              Describe(KeepOnMonitor(titleBarOnly, minimum)));

    struct Case { const char* why; RECT stored; };
    const Case damaged[] = {
        {"right before left", {100, 100, 50, 400}},
        {"the extremes of the stored type", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {"a width that overflows", {INT_MAX - 10, 0, INT_MIN + 10, 300}},
    };
    // For damaged values the test asserts no exact place: it checks only that the result meets the
    // minimum and lies wholly within the primary work area.
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.why);
        const RECT kept = KeepOnMonitor(c.stored, minimum);
        EXPECT_GE(kept.right - kept.left, minimum.cx) << Describe(kept);
        EXPECT_GE(kept.bottom - kept.top, minimum.cy) << Describe(kept);
        // A second trace, added after the size checks, makes any ExpectWhollyWithin failure show
        // the rectangle that was kept.
        SCOPED_TRACE(Describe(kept));
        placement_test::ExpectWhollyWithin(kept, work);
    }
}

} // namespace window_on_monitor_test
