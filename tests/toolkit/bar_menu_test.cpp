// A toolkit bar's right click: the menu of the frame's bars (with real bars of each
// kind), a bar's own context menu, and the cases that show nothing.
#include "control_bar_test_support.h"
#include "menu_test_support.h"

#include "framework/MiniFrameWnd.h"
#include "toolkit/foundation/QZAuxData.h"
#include "toolkit_test_resources.h"

using namespace toolkit_test;

namespace {

// The bar menu uses each bar's own id as its item id (checked in the first test), so every bar
// here gets a distinct id.
constexpr UINT kToolBarId = AFX_IDW_TOOLBAR;
constexpr UINT kMenuBarId = 0xE806;
constexpr UINT kPaletteId = 0xE810;
constexpr UINT kDockId = 0xE811;
constexpr UINT kReBarId = 0xE812;

// Each test starts with a frame holding a toolbar with a gripper, a toolkit menu bar and a status
// bar, and right-clicks one of them.
class BarMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(toolBar.CreateBar(frame, CBRS_TOP | CBRS_GRIPPER, kToolBarId));
        ASSERT_TRUE(menuBar.CreateBar(frame, CBRS_TOP, kMenuBarId, "Menu Bar"));
        // The default id is AFX_IDW_STATUS_BAR, which the first test expects as the status bar's
        // item id.
        ASSERT_TRUE(statusBar.Create(frame));
    }
    void TearDown() override
    {
        // A CFrameWnd deletes itself once its window is destroyed, so the pointer is not freed
        // here. Pumping lets any posted messages run while the bars still exist.
        frame->DestroyWindow();
        PumpPending();
    }
    // The message is sent, so any menu is tracked before this returns. The point (5, 5) is in the
    // bar's client coordinates.
    void RightClick(CWnd& bar) { bar.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5)); }

    CFrameWnd* frame = nullptr;
    TestToolBar toolBar;
    TestMenuBar menuBar;
    CStatusBar statusBar;
};

} // namespace

TEST_F(BarMenuTest, ListsTheToolbarAndStatusBarButNeverTheMenuBar)
{
    // While the recorder exists, tracked menus are recorded instead of shown. `tracked` counts the
    // menus tracked since the recorder was made.
    MenuTrackRecorder tracker;
    RightClick(toolBar);
    const TrackedMenu& menu = MenuTrackRecorder::menu();
    ASSERT_EQ(1, menu.tracked);
    // "[x]" marks a checked item, meaning a visible bar. The menu bar is never listed.
    EXPECT_EQ((std::vector<std::string>{"Toolbar [x]", "Status Bar [x]"}), menu.items);
    EXPECT_EQ((std::vector<UINT>{kToolBarId, AFX_IDW_STATUS_BAR}), menu.ids);
    EXPECT_EQ(frame->m_hWnd, menu.owner);
    // The menu opens at the click point converted to screen coordinates.
    POINT screen = {5, 5};
    ClientToScreen(toolBar.m_hWnd, &screen);
    EXPECT_EQ(screen.x, menu.at.x);
    EXPECT_EQ(screen.y, menu.at.y);

    // A hidden bar stays in the list but loses its check. Right-clicking the menu bar shows the
    // same list.
    statusBar.ShowWindow(SW_HIDE);
    RightClick(menuBar);
    EXPECT_EQ((std::vector<std::string>{"Toolbar [x]", "Status Bar"}), MenuTrackRecorder::menu().items);
}

TEST_F(BarMenuTest, DockingWindowsComeFirstAndStandApartTitlesAreTheBarsOwn)
{
    TestDockWindow dock;
    ASSERT_TRUE(dock.CreateBar(frame, CBRS_LEFT, kDockId, "Layers"));
    PlainToolkitBar palette;
    ASSERT_TRUE(palette.CreateBar(frame, CBRS_TOP, kPaletteId, nullptr, 0));
    TestReBar rebar;
    ASSERT_TRUE(rebar.CreateBar(frame, CBRS_TOP, kReBarId, "Rebar"));
    TestDockWindow untitledDock;
    ASSERT_TRUE(untitledDock.CreateBar(frame, CBRS_LEFT, kDockId + 10));
    MenuTrackRecorder tracker;
    RightClick(toolBar);
    // Docking windows come first, followed by a "-" separator. The rebar is not listed. The
    // untitled dock and the untitled palette are listed under the fallback texts shown.
    EXPECT_EQ((std::vector<std::string>{"Layers [x]", "Dock Window [x]", "-", "Toolbar [x]", "Control Bar",
                                        "Status Bar [x]"}),
              MenuTrackRecorder::menu().items);
}

TEST_F(BarMenuTest, BarsWithTheirMenuFlagClearAreLeftOutAndOnlyStatusBarsWithoutTheSwitch)
{
    PlainToolkitBar palette;
    ASSERT_TRUE(palette.CreateBar(frame, CBRS_TOP, kPaletteId, "Palette"));
    // With this flag clear, the palette is left out of the list.
    palette.m_bMenuEnabled = FALSE;
    MenuTrackRecorder tracker;
    RightClick(toolBar);
    EXPECT_EQ((std::vector<std::string>{"Toolbar [x]", "Status Bar [x]"}), MenuTrackRecorder::menu().items);

    // Without the bar-listing switch a right click does nothing at all; the bar menu
    // itself lists status bars only.
    const int saved = qzAfxData.barMenuOnRightClick;
    // The count stays at 1 from the earlier click, so this click tracks nothing.
    qzAfxData.barMenuOnRightClick = 0;
    RightClick(toolBar);
    EXPECT_EQ(1, MenuTrackRecorder::menu().tracked);
    CPoint point(10, 10);
    // Called directly, ShowBarMenu returns TRUE and still lists the status bar.
    EXPECT_TRUE(toolBar.ShowBarMenu(&point, frame));
    EXPECT_EQ((std::vector<std::string>{"Status Bar [x]"}), MenuTrackRecorder::menu().items);
    // qzAfxData is global, so the switch is restored for the tests that follow.
    qzAfxData.barMenuOnRightClick = saved;
}

TEST_F(BarMenuTest, BarWithItsMenuFlagClearIgnoresTheClick)
{
    // With its own flag clear, the bar shows neither the list nor a context menu.
    toolBar.m_bMenuEnabled = FALSE;
    MenuTrackRecorder tracker;
    RightClick(toolBar);
    EXPECT_EQ(0, MenuTrackRecorder::menu().tracked);
}

TEST_F(BarMenuTest, EmptyBarMenuIsNotShown)
{
    // With the status bar destroyed and the toolbar's flag clear, nothing is left to list.
    // ShowBarMenu still returns TRUE but tracks no menu.
    statusBar.DestroyWindow();
    toolBar.m_bMenuEnabled = FALSE;
    MenuTrackRecorder tracker;
    CPoint point(10, 10);
    EXPECT_TRUE(menuBar.ShowBarMenu(&point, frame));
    EXPECT_EQ(0, MenuTrackRecorder::menu().tracked);
}

TEST_F(BarMenuTest, ContextMenuResourceReplacesTheBarMenu)
{
    // The second argument selects the resource's submenu at index 1, whose only item is "Second".
    toolBar.SetContextMenu(IDR_TEST_CONTEXT_MENU, 1);
    EXPECT_EQ(static_cast<UINT>(IDR_TEST_CONTEXT_MENU), toolBar.GetContextMenu());
    MenuTrackRecorder tracker;
    RightClick(toolBar);
    const TrackedMenu& menu = MenuTrackRecorder::menu();
    ASSERT_EQ(1, menu.tracked);
    EXPECT_EQ((std::vector<std::string>{"Second"}), menu.items);
    EXPECT_EQ(frame->m_hWnd, menu.owner) << "the bar's nearest window that is not a child";
}

TEST_F(BarMenuTest, BarInAFloatingFrameListsTheBarsOfTheFrameThatFloatsIt)
{
    // Both frames are popups owned by the frame; only the floating frame stands for it.
    auto* floating = new CMiniDockFrameWnd;
    ASSERT_TRUE(floating->Create(frame, CBRS_ALIGN_TOP));
    auto* popup = new CFrameWnd;
    ASSERT_TRUE(popup->Create(nullptr, "popup", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), frame));
    struct Case {
        const char* why;
        CFrameWnd* dockSite;
        std::vector<std::string> items;
        CFrameWnd* owner;
    };
    const Case cases[] = {
        {"a floating frame: the frame's bars", floating, {"Toolbar [x]", "Status Bar [x]"}, frame},
        {"a popup frame of its own: its bars", popup, {"Wanderer [x]"}, popup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestToolBar bar;
        ASSERT_TRUE(bar.CreateBar(c.dockSite, CBRS_TOP | CBRS_GRIPPER, kPaletteId, "Wanderer"));
        // The bar's dock site is the frame it was created in, whether that is the floating frame
        // or the popup.
        ASSERT_EQ(c.dockSite, bar.m_pDockSite);
        MenuTrackRecorder tracker;
        RightClick(bar);
        EXPECT_EQ(c.items, MenuTrackRecorder::menu().items);
        EXPECT_EQ(c.owner->m_hWnd, MenuTrackRecorder::menu().owner);
        // The bar is destroyed before its object leaves the loop's scope.
        bar.DestroyWindow();
    }
}

TEST(BarMenuWithoutFrame, BarWithoutADockSiteShowsNothing)
{
    // A plain window is not a frame, so the bar gets no dock site and the click shows nothing.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    TestToolBar bar;
    ASSERT_TRUE(bar.CreateBar(&parent, CBRS_TOP, kToolBarId));
    EXPECT_EQ(nullptr, bar.m_pDockSite);
    MenuTrackRecorder tracker;
    bar.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(0, MenuTrackRecorder::menu().tracked);
    parent.DestroyWindow();
}

// With no recorder in place the bar menus are tracked by the toolkit's own menu.
TEST_F(BarMenuTest, ToolkitMenuTrackingShowsTheMenuAndPostsNothingWhenCancelled)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_TEST_FIRST, "First");
    // Clears queued messages so that the later WM_COMMAND check sees only what the tracking
    // posted.
    PumpPending();
    // Notes the menu on screen from inside the menu's loop; the script then cancels it.
    HMENU shown = nullptr;
    {
        // The only step notes which menu is on screen. After it, the script ends the open menu, so
        // the tracking returns 0.
        MenuScript script({[&] { shown = MenuOfWindow(NewestMenuWindow()); }});
        EXPECT_EQ(0u, QZTrackPopupMenu(&menu, 0, 20, 20, frame));
        EXPECT_FALSE(script.TimedOut());
    }
    EXPECT_EQ(menu.m_hMenu, shown);
    MSG msg;
    // A cancelled menu posts no command to the frame.
    EXPECT_FALSE(PeekMessageA(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}
