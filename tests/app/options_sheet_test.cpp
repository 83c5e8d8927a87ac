// The Options sheet run by the workspace's Options command, driven from a timer as a
// person would use it: what the pages show, what OK stores and writes, what Cancel
// undoes, the file types' bits, and fifty runs that leave no window objects behind.
#include "workspace_test_support.h"

#include "app/AppCommands.h"
#include "app/OptionPropertySheet.h"

#include "lib/src/Win2/Wnd/iListCtrl.h"

#include "framework/object_count_test_support.h"
#include "framework/event_wait_test_support.h"
#include "framework/window_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace options_sheet_test {
namespace {

using workspace_test::WorkspaceTest;

// Steps run one per timer tick on the sheet while it is up; the last one ends it.
using SheetStep = std::function<void(OptionPropertySheet&)>;
// Holds the steps for the current run. The timer procedure gets only its timer id, not user data,
// so it reads the steps from this global.
std::vector<SheetStep> g_steps;
// Index of the next step to run. RunOptions compares it with the step count after the sheet
// closes, so it can report any step that never ran.
size_t g_nextStep = 0;
constexpr UINT kSheetTickMs = 30;
// Counts the ticks on which no visible sheet was found, and is never reset within a run. Once the
// count passes EventWaitTicks(kSheetTickMs), the timer stops, and the missing steps then show up
// in RunOptions' check.
int g_ticksWithoutSheet = 0;

// EnumThreadWindows callback that writes the handle of the first visible window whose permanent
// MFC object is an OptionPropertySheet into found. Returning FALSE stops the enumeration there.
// Windows with no permanent object give null, and dynamic_cast of null stays null.
BOOL CALLBACK FindOptionSheet(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) && dynamic_cast<OptionPropertySheet*>(CWnd::FromHandlePermanent(window))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs at most one step per tick, each on the sheet found in the thread's top-level windows. This
// spacing lets the sheet handle one step's messages before the next step runs.
void CALLBACK RunSheetStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOptionSheet, reinterpret_cast<LPARAM>(&window));
    if (!window) {
        if (++g_ticksWithoutSheet > test_support::EventWaitTicks(kSheetTickMs))
            KillTimer(nullptr, timer);
        return;
    }
    // A posted OK or Cancel can leave the sheet visible for one more tick. Stopping here keeps the
    // index from running past the last step.
    if (g_nextStep >= g_steps.size()) {
        KillTimer(nullptr, timer);
        return;
    }
    auto* sheet = dynamic_cast<OptionPropertySheet*>(CWnd::FromHandlePermanent(window));
    g_steps[g_nextStep++](*sheet);
}

// Posts rather than sends the button press. The step then returns to the timer before the sheet
// closes and leaves its message loop.
void PressOk(OptionPropertySheet& sheet)
{
    sheet.PostMessage(PSM_PRESSBUTTON, PSBTN_OK);
}

void PressCancel(OptionPropertySheet& sheet)
{
    sheet.PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
}

void ShowFileTypes(OptionPropertySheet& sheet)
{
    // Index 1 selects the second page, the file types page. Switching pages creates that page's
    // window and deactivates the Common page.
    sheet.SendMessage(PSM_SETCURSEL, 1, 0);
}

class OptionsSheet : public WorkspaceTest {
protected:
    // Runs the Options command with these steps on the sheet; they must end it.
    void RunOptions(std::vector<SheetStep> steps)
    {
        // The globals are shared by every test and by repeated runs within a test, so each run
        // resets all three before the timer starts.
        g_steps = std::move(steps);
        g_nextStep = 0;
        g_ticksWithoutSheet = 0;
        // A thread timer with no window, which fires from whatever message loop runs on this
        // thread. This includes the sheet's own loop while the command below is still being
        // handled.
        const UINT_PTR timer = SetTimer(nullptr, 0, kSheetTickMs, RunSheetStep);
        ASSERT_NE(0u, timer);
        // The command's handler shows the sheet inside this call, so the checks after RunOptions
        // see what OK or Cancel left in the store.
        m_frame->SendMessage(WM_COMMAND, ID_EXTRA_OPTIONS);
        // Stops the timer in case the sheet closed before the last step or before the tick that
        // would have ended it.
        KillTimer(nullptr, timer);
        EXPECT_EQ(g_steps.size(), g_nextStep) << "every step ran while the sheet was up";
    }
    Option::Common& Common() { return g_pOption->m_common; }
    iType::BitSet& FileTypes() { return g_pOption->m_fileType.m_fileType; }
};

TEST_F(OptionsSheet, OpensOnCommonWithTheStoresValues)
{
    // The store is filled before the sheet opens, so the page's controls must show these values.
    Common().m_defaultOpenIn.SetText("C:\\open here");
    Common().m_defaultSaveIn.SetText("C:\\save here");
    Common().m_alwaysBackupCopy.Value() = 1;
    Common().m_confirmOverwrite.Value() = 1;
    RunOptions({[](OptionPropertySheet& sheet) {
                    OptionPropertySheet::Common* page = sheet.GetCommonPage();
                    // PSM_GETCURRENTPAGEHWND returns the handle of the page on show, which proves
                    // the sheet opens on the Common page.
                    EXPECT_EQ(reinterpret_cast<LRESULT>(page->m_hWnd), sheet.SendMessage(PSM_GETCURRENTPAGEHWND));
                    ASSERT_NE(nullptr, page->m_openIn);
                    EXPECT_EQ("C:\\open here", WorkspaceTest::Text(page->m_openIn));
                    EXPECT_EQ("C:\\save here", WorkspaceTest::Text(page->m_saveIn));
                    EXPECT_EQ(BST_UNCHECKED, page->m_graphicsOnly->GetCheck());
                    EXPECT_EQ(BST_CHECKED, page->m_backupCopy->GetCheck());
                    EXPECT_EQ(BST_CHECKED, page->m_confirmOverwrite->GetCheck());
                    EXPECT_STREQ("Complete", page->m_displaySize->GetSelectedText());
                    EXPECT_EQ(nullptr, sheet.GetFileTypePage()->m_list) << "the second page is made when shown";
                },
                PressCancel});
}

TEST_F(OptionsSheet, OkStoresTheChoicesWritesThemAndAppliesThem)
{
    RunOptions({[](OptionPropertySheet& sheet) {
                    OptionPropertySheet::Common* page = sheet.GetCommonPage();
                    // The checks below expect this choice to be stored, written and applied as 4.
                    page->m_displaySize->SelectByData(Option::kDisplayQuarter);
                    page->m_automaticPreview->SetCheck(BST_CHECKED);
                },
                PressOk});
    EXPECT_EQ(4, Common().m_displaySize.Value());
    EXPECT_EQ(1, Common().m_automaticPreviewDisplay.Value());
    const app_test::StoredValue stored = app_test::ReadValue("Option\\Common", "Display Size");
    // The value is written as REG_BINARY, and its four bytes are then read back as a DWORD.
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), stored.type);
    EXPECT_EQ(4u, stored.Dword());
    EXPECT_EQ(1u, app_test::ReadValue("Option\\Common", "Automatic Preview Display").Dword());
    // Applied to the running view: the preview now shows a quarter.
    EXPECT_EQ(4, m_workspace->GetPreview()->GetDisplayMode());
}

TEST_F(OptionsSheet, AValueNoEntryCarriesShowsNoSelectionAndOkStoresMinusOne)
{
    // No entry of the combo box carries the value 3. The box therefore shows no selection, CB_ERR,
    // and OK stores that -1.
    Common().m_displaySize.Value() = 3;
    RunOptions({[](OptionPropertySheet& sheet) {
                    EXPECT_EQ(CB_ERR, sheet.GetCommonPage()->m_displaySize->GetCurSel());
                },
                PressOk});
    EXPECT_EQ(-1, Common().m_displaySize.Value());
}

TEST_F(OptionsSheet, CancelLeavesTheStoreAsItWasBeforeTheSheet)
{
    Common().m_displayGraphicsOnly.Value() = 1;
    Common().m_confirmOverwrite.Value() = 1;
    // Writes the registry so that it holds the same 1s as the store before the sheet changes
    // anything.
    g_pOption->SaveToRegistry();
    RunOptions({[](OptionPropertySheet& sheet) {
                    OptionPropertySheet::Common* page = sheet.GetCommonPage();
                    page->m_graphicsOnly->SetCheck(BST_UNCHECKED);
                    page->m_confirmOverwrite->SetCheck(BST_UNCHECKED);
                },
                // Leaving the page stores the changes in the fields before the Cancel.
                ShowFileTypes, PressCancel});
    EXPECT_EQ(1, Common().m_displayGraphicsOnly.Value());
    EXPECT_EQ(1, Common().m_confirmOverwrite.Value());
}

TEST_F(OptionsSheet, FileTypesListsTheFiveTypesWithTheirChecks)
{
    FileTypes().ClearAll();
    // Bit 20 is GIF's group in the table below, so only row 2 (GIF) should be checked.
    FileTypes().SetBit(20);
    RunOptions({ShowFileTypes,
                [](OptionPropertySheet& sheet) {
                    iListCtrl* list = sheet.GetFileTypePage()->m_list;
                    ASSERT_NE(nullptr, list);
                    ASSERT_EQ(5, list->GetItemCount());
                    const char* names[] = {"JPG", "TIFF", "GIF", "BMP", "PCX"};
                    // Each row's item data is the bit number of its type. These are the same
                    // numbers the later tests test in the bit set.
                    const DWORD_PTR groups[] = {2, 39, 20, 41, 31};
                    for (int row = 0; row < 5; ++row) {
                        SCOPED_TRACE(names[row]);
                        EXPECT_STREQ(names[row], list->GetItemText(row, 0));
                        EXPECT_EQ(groups[row], list->GetItemData(row));
                        EXPECT_EQ(row == 2 ? 1 : 0, list->GetCheck(row));
                    }
                    EXPECT_STREQ("CompuServe GIF", list->GetItemText(2, 1));
                    EXPECT_STREQ("*.jpg;*.jpeg;*.jtf", list->GetItemText(0, 2));
                },
                PressCancel});
}

TEST_F(OptionsSheet, SelectAllAndDeselectAllTakeEffectOnOk)
{
    FileTypes().ClearAll();
    RunOptions({ShowFileTypes,
                [](OptionPropertySheet& sheet) {
                    // The handler is called directly instead of by a click; the bits change only
                    // when OK stores the list.
                    sheet.GetFileTypePage()->OnSelectAll(nullptr);
                },
                PressOk});
    for (int bit : {2, 39, 20, 41, 31})
        EXPECT_TRUE(FileTypes().TestBit(bit)) << bit;
    // The set was cleared first, so exactly the five listed bits are set and no others.
    EXPECT_EQ(5, FileTypes().CountBits());

    RunOptions({ShowFileTypes,
                [](OptionPropertySheet& sheet) {
                    sheet.GetFileTypePage()->OnDeselectAll(nullptr);
                },
                PressOk});
    // This run starts from the five bits the previous OK stored.
    EXPECT_EQ(0, FileTypes().CountBits());
}

TEST_F(OptionsSheet, SavingTheFileTypesClearsBitsOfNoListedType)
{
    // Bit 100 belongs to no row of the list, so storing the page's checks clears it.
    FileTypes().SetBit(100);
    RunOptions({ShowFileTypes, PressOk});
    EXPECT_FALSE(FileTypes().TestBit(100));
    EXPECT_TRUE(FileTypes().TestBit(2));
}

TEST_F(OptionsSheet, OnlyCommonOpenedLeavesTheFileTypeBits)
{
    // The file types page is never shown, so OK stores nothing from it and bit 100 stays set.
    FileTypes().SetBit(100);
    RunOptions({PressOk});
    EXPECT_TRUE(FileTypes().TestBit(100));
}

// The sheet opens over the middle of the main window, kept whole on the screen.
TEST_F(OptionsSheet, OpensCentredOnTheMainWindowAndWholeOnTheScreen)
{
    RECT work = {};
    // The work area leaves out the taskbar, so it gives the bounds the sheet must stay within.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        const char* why;
        CRect frame;
        bool centred;
    };
    // In the second case the frame's centre lies near the screen's top-left corner, so a centred
    // sheet would cross the edges. The test expects the sheet pulled back inside instead, and
    // skips the centring check.
    const Case cases[] = {
        {"a frame away from the screen's corner", CRect(160, 90, 160 + 720, 90 + 620), true},
        {"a frame half past the screen's left and top edges", CRect(-600, -500, -600 + 720, -500 + 620), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_frame->MoveWindow(&c.frame);
        CRect sheetRect;
        RunOptions({[&sheetRect](OptionPropertySheet& sheet) { sheet.GetWindowRect(&sheetRect); }, PressCancel});
        ASSERT_FALSE(sheetRect.IsRectEmpty());
        if (c.centred) {
            // The tolerance of 1 allows for halving odd widths and heights in integer steps.
            EXPECT_NEAR(c.frame.CenterPoint().x, sheetRect.CenterPoint().x, 1);
            EXPECT_NEAR(c.frame.CenterPoint().y, sheetRect.CenterPoint().y, 1);
        }
        EXPECT_GE(sheetRect.left, work.left);
        EXPECT_GE(sheetRect.top, work.top);
        EXPECT_LE(sheetRect.right, work.right);
        EXPECT_LE(sheetRect.bottom, work.bottom);
    }
}

// Each mnemonic of the Common page reaches one control: two buttons sharing one would
// make Alt+letter only move between them.
TEST_F(OptionsSheet, EveryMnemonicOnTheCommonPageIsItsOwn)
{
    std::vector<std::string> texts;
    RunOptions({[&texts](OptionPropertySheet& sheet) {
                    // Walks the page's child windows in z-order, collecting their captions.
                    for (CWnd* child = sheet.GetCommonPage()->GetWindow(GW_CHILD); child;
                         child = child->GetWindow(GW_HWNDNEXT))
                        texts.push_back(WorkspaceTest::Text(child));
                },
                PressCancel});
    std::string browse;
    std::vector<char> mnemonics;
    for (const std::string& text : texts) {
        const size_t marker = text.find('&');
        // A caption with no '&', or with '&' as its last character, has no mnemonic.
        if (marker == std::string::npos || marker + 1 >= text.size())
            continue;
        // The cast to unsigned char keeps toupper defined for negative chars. The letter is
        // upper-cased because Alt+letter matches either case.
        const char mnemonic = static_cast<char>(toupper(static_cast<unsigned char>(text[marker + 1])));
        EXPECT_EQ(mnemonics.end(), std::find(mnemonics.begin(), mnemonics.end(), mnemonic))
            << "\"" << text << "\" shares its mnemonic";
        mnemonics.push_back(mnemonic);
        std::string plain = text;
        plain.erase(marker, 1);
        // The two Browse buttons must use different letters, B and r, which gives
        // "&Browse;B&rowse;".
        if (plain == "Browse")
            browse += text + ";";
    }
    EXPECT_EQ("&Browse;B&rowse;", browse) << "both buttons still read Browse";
}

TEST_F(OptionsSheet, FiftyRunsLeaveNoWindowObjectsBehind)
{
    auto run = [this] { RunOptions({ShowFileTypes, PressOk}); };
    // The first runs make what stays for the process (classes, the measuring dialog's font).
    run();
    run();
    // Handles pending messages so that objects freed late in the last run are gone before
    // counting.
    test_support::PumpPending();
    const DWORD userBefore = test_support::LiveUserObjects();
    const DWORD gdiBefore = test_support::LiveGdiObjects();
    const size_t heapBefore = test_support::HeapBytesInUse();
    for (int i = 0; i < 50; ++i)
        run();
    test_support::PumpPending();
    // A window or GDI object left behind by a run would be fifty over the fifty runs.
    EXPECT_LE(test_support::LiveUserObjects(), userBefore + 2);
    EXPECT_LE(test_support::LiveGdiObjects(), gdiBefore + 2);
    // The control objects the two pages make come to over 3 KB a run, 160 KB over the fifty.
    const size_t heapAfter = test_support::HeapBytesInUse();
    EXPECT_LT(heapAfter, heapBefore + 32 * 1024) << "grew by " << heapAfter - heapBefore;
}

} // namespace
} // namespace options_sheet_test
