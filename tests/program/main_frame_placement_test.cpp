// The main window's place from one run to the next, with the real application object and
// main frame: closed minimised it comes back shown in its last normal place, closed
// maximised it comes back maximised and restores to its saved size however often that is
// done, and a stored place mostly or wholly off the screen, or a size no main window may
// have, opens whole on the screen at no less than the minimum size.
#include "program_test_support.h"

#include "winlib/placement_test_support.h"

#include <string>

namespace main_frame_placement_test {

using namespace program_test;

namespace {

// The placement values sit under the program's key, in a subkey named by the frame's title.
// ReadStoredPlace reads this key, and placement_test::StorePlace writes to it before a run.
const std::string kPlacementKey = std::string(kProgramKey) + "\\Window Hierarchy\\" + MainFrame::kTitle;

struct StoredPlace {
    CRect rect;
    // Left unchanged when the value cannot be read. It is not 0, so a missing value fails every
    // EXPECT_EQ(0u, ...) check.
    DWORD zoomed = 0xDEAD;
    DWORD iconic = 0xDEAD;
};

// Reads Rect, Zoomed and Iconic. A key or value that cannot be read leaves its default in place:
// an empty rect or the non-zero sentinel.
StoredPlace ReadStoredPlace()
{
    StoredPlace place;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPlacementKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return place;
    RECT rect = {};
    DWORD size = sizeof rect;
    if (RegQueryValueExA(key, "Rect", nullptr, nullptr, reinterpret_cast<BYTE*>(&rect), &size) == ERROR_SUCCESS)
        place.rect = rect;
    // RegQueryValueExA overwrites size with the byte count it read, so size is reset before each
    // query.
    size = sizeof place.zoomed;
    RegQueryValueExA(key, "Zoomed", nullptr, nullptr, reinterpret_cast<BYTE*>(&place.zoomed), &size);
    size = sizeof place.iconic;
    RegQueryValueExA(key, "Iconic", nullptr, nullptr, reinterpret_cast<BYTE*>(&place.iconic), &size);
    RegCloseKey(key);
    return place;
}

// What the main window was like once the program had started.
struct Opened {
    bool isVisible = false;
    // The defaults are the opposite of what every test expects. If the script never runs, the
    // isVisible and isIconic checks both fail.
    bool isIconic = true;
    bool isZoomed = false;
    CRect rect;
};

Opened ReadOpened(CWnd* frame)
{
    Opened opened;
    opened.isVisible = frame->IsWindowVisible() != FALSE;
    opened.isIconic = frame->IsIconic() != FALSE;
    opened.isZoomed = frame->IsZoomed() != FALSE;
    frame->GetWindowRect(&opened.rect);
    return opened;
}

class MainFramePlacementTest : public ProgramTest {
protected:
    // Starts the program, notes how its window opened, does what the step says and closes it.
    Opened RunOnce(const std::function<void(CWnd*)>& step)
    {
        Opened opened;
        ScriptedMain app;
        app.m_script = {[&](ScriptedMain& running) {
            // Read before the step runs, so the result shows how the window opened, not how the
            // step left it.
            opened = ReadOpened(running.m_pMainWnd);
            step(running.m_pMainWnd);
            // Posted, not sent, so the close runs through the message loop after the script
            // returns. The stored place that the next read sees is the one this close leaves.
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        }};
        EXPECT_EQ(0, Run(app, "/NoSplash"));
        return opened;
    }
};

} // namespace

TEST_F(MainFramePlacementTest, ClosedMinimisedItOpensShownInItsLastNormalPlace)
{
    const CRect normal(50, 40, 50 + 700, 40 + 600);
    RunOnce([&normal](CWnd* frame) {
        frame->MoveWindow(&normal, TRUE);
        // Minimising after the move checks that the stored Rect is the normal rectangle and not
        // the minimised one. Iconic is stored non-zero.
        frame->ShowWindow(SW_MINIMIZE);
        ASSERT_TRUE(frame->IsIconic());
    });
    const StoredPlace stored = ReadStoredPlace();
    EXPECT_EQ(normal, stored.rect) << "the normal place, not the minimised form's";
    EXPECT_NE(0u, stored.iconic);
    EXPECT_EQ(0u, stored.zoomed);

    // The empty step only records how the window opens. Closing it while it is not minimised
    // stores Iconic as 0.
    const Opened next = RunOnce([](CWnd*) {});
    EXPECT_TRUE(next.isVisible);
    EXPECT_FALSE(next.isIconic) << "a window that opens minimised looks as if the program did not start";
    EXPECT_EQ(normal, next.rect);
    EXPECT_EQ(0u, ReadStoredPlace().iconic);
}

TEST_F(MainFramePlacementTest, MaximisedAndRestoredRunAfterRunItKeepsItsNormalSize)
{
    const CRect normal(60, 30, 60 + 680, 30 + 580);
    RunOnce([&normal](CWnd* frame) {
        frame->MoveWindow(&normal, TRUE);
        frame->ShowWindow(SW_MAXIMIZE);
    });
    // Each run restores and then maximises again. Across three runs the saved normal size must not
    // drift.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        CRect restored;
        const Opened opened = RunOnce([&restored](CWnd* frame) {
            // Restoring shows the normal rectangle that was loaded from the store. Maximising
            // again before the close makes the next run open maximised as well.
            frame->ShowWindow(SW_RESTORE);
            frame->GetWindowRect(&restored);
            frame->ShowWindow(SW_MAXIMIZE);
        });
        EXPECT_TRUE(opened.isVisible);
        EXPECT_TRUE(opened.isZoomed) << "closed maximised, it opens maximised";
        EXPECT_EQ(normal, restored);
        const StoredPlace stored = ReadStoredPlace();
        EXPECT_EQ(normal, stored.rect);
        EXPECT_NE(0u, stored.zoomed);
    }
}

TEST_F(MainFramePlacementTest, AStoredPlaceOpensWholeOnTheScreenAtNoLessThanTheMinimumSize)
{
    const CRect work = placement_test::PrimaryWorkArea();
    const CSize minimum(MainFrame::kMinTrackWidthPx, MainFrame::kMinTrackHeightPx);
    // The expected place for a stored rect whose monitor is gone. For a work area of 0,0 to
    // 1920,1040 a 700 x 600 window gives (610, 220).
    const CPoint centred(work.left + (work.Width() - 700) / 2, work.top + (work.Height() - 600) / 2);
    // Each case pairs the rect written to the store before the run with the exact rect the window
    // must have when it opens.
    struct Case { const char* why; CRect stored; CRect opened; };
    const Case cases[] = {
        {"wholly on the screen: stays", CRect(CPoint(work.left + 50, work.top + 40), CSize(700, 600)),
         CRect(CPoint(work.left + 50, work.top + 40), CSize(700, 600))},
        {"mostly off the left", CRect(CPoint(work.left - 600, work.top + 40), CSize(700, 600)),
         CRect(CPoint(work.left, work.top + 40), CSize(700, 600))},
        {"mostly off the right", CRect(CPoint(work.right - 100, work.top + 40), CSize(700, 600)),
         CRect(CPoint(work.right - 700, work.top + 40), CSize(700, 600))},
        {"the title bar above the screen", CRect(CPoint(work.left + 50, work.top - 550), CSize(700, 600)),
         CRect(CPoint(work.left + 50, work.top), CSize(700, 600))},
        {"all but two pixels below the screen", CRect(CPoint(work.left + 50, work.bottom - 2), CSize(700, 600)),
         CRect(CPoint(work.left + 50, work.bottom - 600), CSize(700, 600))},
        {"on a monitor that has gone: centred", CRect(CPoint(-3000, 200), CSize(700, 600)),
         CRect(centred, CSize(700, 600))},
        {"152 x 1, as left by a start made minimised", CRect(CPoint(work.left + 60, work.top + 80), CSize(152, 1)),
         CRect(CPoint(work.left + 60, work.top + 80), minimum)},
        {"larger than the screen: cut to it", CRect(work.left - 20, work.top - 20, work.right + 500, work.bottom + 400),
         work},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        placement_test::StorePlace(kPlacementKey, c.stored);
        const Opened opened = RunOnce([](CWnd*) {});
        EXPECT_TRUE(opened.isVisible);
        EXPECT_FALSE(opened.isIconic);
        EXPECT_EQ(c.opened, opened.rect);
        // Besides matching the exact rect, every case must lie wholly inside the primary work
        // area.
        placement_test::ExpectWhollyWithin(opened.rect, work);
    }
}

} // namespace main_frame_placement_test
