// The shortcut sheet over a manager of the test frame: the key-capture edit, assigning a
// used combination (asked first), removing a shortcut two commands share, the two pages
// keeping category and command in step, display names, Reset All then Cancel through the
// real sheet, the placement kept under "CQZAccelPropertySheet", and the sheet's resizing.
// The sheet runs modally; its steps are played from a timer inside its loop.
#include "toolkit/shortcuts/QZAccelSheet.h"

#include "accel_test_support.h"
#include "framework/dialog_test_support.h"
#include "framework/window_test_support.h"
#include "toolkit/res/ToolkitResources.h"
#include "toolkit/shortcuts/QZAccelManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using toolkit_test::Accel;
using toolkit_test::kOpen;
using toolkit_test::kSave;
using toolkit_test::kCtrl;
using toolkit_test::AccelFrameTest;
using toolkit_test::CommandForKey;

namespace {

// A shortcut sheet that plays a script of steps once its loop runs.
class ScriptedAccelSheet : public CQZAccelPropertySheet, public test_support::TimerScript<ScriptedAccelSheet> {
public:
    // Hands the manager and the parent to the base sheet unchanged. The steps are filled in
    // afterwards by RunScriptedSheet, before DoModal.
    ScriptedAccelSheet(CQZAccelManager* manager, CWnd* parent) : CQZAccelPropertySheet(manager, parent, FALSE) {}

    // The base sheet sets itself up first, so the script's first step finds the sheet and its
    // pages ready. Its return value is passed on unchanged, which leaves focus handling to the
    // base.
    BOOL OnInitDialog() override
    {
        const BOOL result = CQZAccelPropertySheet::OnInitDialog();
        StartScript(*this);
        return result;
    }
    // The message map below routes each WM_TIMER here. The tick's event id goes to PlayScript, so
    // steps run inside the sheet's own modal loop rather than from the test's thread of control.
    afx_msg void OnTimer(UINT_PTR nIDEvent) { PlayScript(*this, nIDEvent); }
    DECLARE_MESSAGE_MAP()
};

// Only WM_TIMER is added to the base's map. Without ON_WM_TIMER, OnTimer would never be reached
// and the sheet would sit in its loop with no step played.
BEGIN_MESSAGE_MAP(ScriptedAccelSheet, CQZAccelPropertySheet)
    ON_WM_TIMER()
END_MESSAGE_MAP()

using SheetStep = std::function<void(ScriptedAccelSheet&)>;

// The steps the next sheet the manager opens will play.
std::vector<SheetStep> g_sheetSteps;

// ScriptedSheetScope installs this as the manager's dialog function. It copies the global steps
// into the sheet, so the scope may clear the global once the run ends. It returns what DoModal
// returns, for example IDOK when a step calls EndDialog(IDOK).
INT_PTR RunScriptedSheet(CQZAccelManager* manager, CWnd* parent)
{
    ScriptedAccelSheet sheet(manager, parent);
    for (const SheetStep& step : g_sheetSteps)
        sheet.steps.push_back(step);
    return sheet.DoModal();
}

// Swaps the manager's dialog function for RunScriptedSheet for as long as the object lives. The
// steps are stored before the function is installed. On destruction the previous function comes
// back before the steps are cleared, so a later test meets neither the scripted sheet nor leftover
// steps.
class ScriptedSheetScope {
public:
    explicit ScriptedSheetScope(std::vector<SheetStep> steps)
    {
        g_sheetSteps = std::move(steps);
        m_previous = QZSetShortcutDialogFunction(&RunScriptedSheet);
    }
    ~ScriptedSheetScope()
    {
        QZSetShortcutDialogFunction(m_previous);
        g_sheetSteps.clear();
    }

private:
    // Whatever QZSetShortcutDialogFunction returned on installation; the destructor puts it back.
    QZShortcutDialogFunction m_previous;
};

// Chooses the entry of a page's box whose text is given, as a user does.
void ChooseCategory(CPropertyPage& page, CComboBox& box, LPCSTR text)
{
    // FindStringExact returns CB_ERR (-1) for a missing text, and SetCurSel(-1) then clears the
    // selection. SetCurSel sends no notification, so CBN_SELCHANGE is sent by hand to make the
    // page react as it would to the user.
    box.SetCurSel(box.FindStringExact(-1, text));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QZ_ACCEL_CATEGORY, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box.m_hWnd));
}

void ChooseCommand(CQZAccelPropertyPage2& page, LPCSTR name)
{
    // Same pattern as ChooseCategory for the command list box. LBN_SELCHANGE is what lets the page
    // refresh the assignments of the chosen command.
    page.m_lbCommands.SetCurSel(page.m_lbCommands.FindStringExact(-1, name));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QZ_ACCEL_COMMANDS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_lbCommands.m_hWnd));
}

void Press(CWnd& page, UINT id)
{
    // lParam carries the button's own window, as a real click would. SendMessage runs the page's
    // handler before Press returns, so a step can check the result on its next line.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
}

// A key as the message pump hands it to the edit first.
void Key(CQZAccelKeyEdit& edit, UINT message, WPARAM key, bool altHeld = false)
{
    // The MSG fields are hwnd, message, wParam and lParam. Bit 0 gives a repeat count of 1, and
    // bit 29 is the context code Windows sets while Alt is down.
    MSG msg = {edit.m_hWnd, message, key, static_cast<LPARAM>(1 | (altHeld ? 1 << 29 : 0))};
    EXPECT_TRUE(edit.PreTranslateMessage(&msg)) << "every key is captured";
}

std::string Text(CWnd& window)
{
    // Reads the window text through CString and converts it to std::string by way of LPCSTR.
    CString text;
    window.GetWindowText(text);
    return static_cast<LPCSTR>(text);
}

// Collects the box's entries in their display order; an empty box yields an empty vector.
std::vector<std::string> BoxTexts(CListBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetText(i, text);
        texts.push_back(static_cast<LPCSTR>(text));
    }
    return texts;
}

std::string SelectedRowText(CQZListCtrl& list)
{
    // Searching from -1 finds the first selected row; with no selection the result is an empty
    // string.
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? std::string() : static_cast<LPCSTR>(list.GetItemText(row, 0));
}

} // namespace

TEST(AccelKeyEdit, CapturesCombinationsAsTheyAreTyped)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "keys", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    CQZAccelKeyEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 25), &owner, 1));
    struct Step {
        const char* why;
        UINT message;
        WPARAM key;
        bool altHeld;
        const char* text;
    };
    // Played in order against one edit. A finished combination survives the release of its keys. A
    // fresh modifier press after everything is released starts over. A second key while Alt is
    // still held is ignored. A key the edit cannot name shows as empty text.
    const Step kSteps[] = {
        {"Ctrl held", WM_KEYDOWN, VK_CONTROL, false, "Ctrl+"},
        {"then Shift", WM_KEYDOWN, VK_SHIFT, false, "Ctrl+Shift+"},
        {"then F5", WM_KEYDOWN, VK_F5, false, "Ctrl+Shift+F5"},
        {"F5 released", WM_KEYUP, VK_F5, false, "Ctrl+Shift+F5"},
        {"Shift released", WM_KEYUP, VK_SHIFT, false, "Ctrl+Shift+F5"},
        {"Ctrl released", WM_KEYUP, VK_CONTROL, false, "Ctrl+Shift+F5"},
        {"a new press of Alt starts a new one", WM_SYSKEYDOWN, VK_MENU, true, "Alt+"},
        {"X with Alt", WM_SYSKEYDOWN, 'X', true, "Alt+X"},
        {"Y with Alt still held", WM_SYSKEYDOWN, 'Y', true, "Alt+X"},
        {"Alt released", WM_KEYUP, VK_MENU, false, "Alt+X"},
        {"Y alone", WM_KEYDOWN, 'Y', false, "Y"},
        {"Tab is a key too", WM_KEYDOWN, VK_TAB, false, "TAB"},
        {"Enter", WM_KEYDOWN, VK_RETURN, false, "RETURN"},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, false, "ESCAPE"},
        {"a key outside the table", WM_KEYDOWN, VK_OEM_1, false, ""},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        Key(edit, s.message, s.key, s.altHeld);
        EXPECT_EQ(s.text, Text(edit));
    }
    // The flags start TRUE so the check proves GetKey cleared them. VK_OEM_1 is still reported as
    // a key, with no modifiers, although nothing was shown for it.
    WORD key = 0;
    BOOL ctrl = TRUE, alt = TRUE, shift = TRUE;
    ASSERT_TRUE(edit.GetKey(key, ctrl, alt, shift));
    EXPECT_EQ(VK_OEM_1, key);
    EXPECT_FALSE(ctrl || alt || shift);

    // After Reset nothing counts as captured; a modifier alone does not make a key either.
    edit.Reset();
    EXPECT_FALSE(edit.GetKey(key, ctrl, alt, shift));
    EXPECT_EQ("", Text(edit));
    Key(edit, WM_KEYDOWN, VK_CONTROL);
    EXPECT_FALSE(edit.GetKey(key, ctrl, alt, shift)) << "modifiers alone are no combination";
    // WM_CHAR is not a key message the edit takes, so PreTranslateMessage leaves it to the normal
    // dispatch.
    MSG other = {edit.m_hWnd, WM_CHAR, 'a', 0};
    EXPECT_FALSE(edit.PreTranslateMessage(&other)) << "other messages pass";
    owner.DestroyWindow();
}

TEST(AccelDisplayName, StripsOnlyTheLeadingCategory)
{
    struct Case {
        const char* why;
        const char* name;
        const char* category;
        const char* shown;
    };
    // The category is stripped only as a whole leading path segment followed by a backslash.
    // "Editor" keeps its name although it begins with "Edit", and later copies of the category
    // stay.
    const Case kCases[] = {
        {"no category keeps every backslash", "File\\Recent\\1 First.jpg", "", "File\\Recent\\1 First.jpg"},
        {"the category goes", "File\\Recent\\1 First.jpg", "File", "Recent\\1 First.jpg"},
        {"only at the start", "Edit\\Special\\Edit\\Paste", "Edit", "Special\\Edit\\Paste"},
        {"a longer name that begins alike", "Editor\\Paste", "Edit", "Editor\\Paste"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_STREQ(c.shown, QZAccelDisplayName(c.name, c.category));
    }
    EXPECT_STREQ("Opens the first file", QZAccelDescription(ID_TEST_RECENT_FIRST)) << "up to the line feed";
}

class AccelSheetTest : public AccelFrameTest {
protected:
    // The manager stores what it must when it goes: before the test's key is removed.
    void TearDown() override
    {
        managerObject.reset();
        AccelFrameTest::TearDown();
    }
    void Build()
    {
        // The title shows as the sheet's heading, as the pages test checks against "Shortcuts of
        // the test". "Test" is the name the stored set is kept under, the same one StoreSet and
        // StoredBytes use.
        manager.BuildCommandList(frame, IDR_TEST_MAIN_MENU, IDR_TEST_ACCEL, "Shortcuts of the test", "Test");
    }
    // Runs the sheet with the steps; what the manager answered.
    BOOL Run(std::vector<SheetStep> steps)
    {
        // The scope covers only this one call, so the scripted sheet stands in for the real one
        // during this run alone.
        ScriptedSheetScope scope(std::move(steps));
        return manager.RunShortcutDialog(frame);
    }

    // The object is held by pointer so that TearDown can destroy it early. The tests use it
    // through the reference below.
    std::unique_ptr<CQZAccelManager> managerObject = std::make_unique<CQZAccelManager>();
    CQZAccelManager& manager = *managerObject;
};

TEST_F(AccelSheetTest, AssigningAUsedCombinationAsksAndOnlyYesTakesIt)
{
    Build();
    // Set up for the second step's first Assign press. The third step makes its own recorder with
    // IDYES for the second press.
    test_support::MessageBoxRecorder no(IDNO);
    std::string question;
    const BOOL ok = Run({
        [](ScriptedAccelSheet& sheet) { sheet.SetActivePage(1); },
        [&](ScriptedAccelSheet& sheet) {
            CQZAccelPropertyPage2& page = sheet.m_page2;
            ChooseCategory(page, page.m_cbCategory, "File");
            ChooseCommand(page, "Save");
            EXPECT_EQ((std::vector<std::string>{"Ctrl+S"}), BoxTexts(page.m_lbAssignments));
            // Ctrl then O builds Ctrl+O, a combination Open already holds, so Assign must ask
            // first.
            Key(page.m_edKey, WM_KEYDOWN, VK_CONTROL);
            Key(page.m_edKey, WM_KEYDOWN, 'O');
            Press(page, IDC_QZ_ACCEL_ASSIGN);
            question = test_support::MessageBoxRecorder::text();
            EXPECT_EQ(static_cast<UINT>(MB_DEFBUTTON2), test_support::MessageBoxRecorder::style() & MB_DEFMASK)
                << "No, which keeps the shortcut where it is, is the default";
            UINT owner = 0;
            // Found although the new record has FNOINVERT and the old one not.
            EXPECT_TRUE(manager.FindShortcut(kCtrl | FNOINVERT, 'O', owner));
            EXPECT_EQ(kOpen, owner) << "No keeps the shortcut where it was";
        },
        [&](ScriptedAccelSheet& sheet) {
            test_support::MessageBoxRecorder yes(IDYES);
            CQZAccelPropertyPage2& page = sheet.m_page2;
            // The edit still holds Ctrl+O from the previous step, so the same combination is
            // assigned again, this time answered Yes.
            Press(page, IDC_QZ_ACCEL_ASSIGN);
            UINT owner = 0;
            EXPECT_TRUE(manager.FindShortcut(kCtrl, 'O', owner));
            EXPECT_EQ(kSave, owner);
            EXPECT_EQ((std::vector<std::string>{"Ctrl+O", "Ctrl+S"}), BoxTexts(page.m_lbAssignments));
            EXPECT_EQ("Ctrl+O", Text(page.m_edKey)) << "the edit keeps its text";
            sheet.EndDialog(IDOK);
        },
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(1, test_support::MessageBoxRecorder::count());
    EXPECT_NE(std::string::npos, question.find("assigned to the command: File\\Open..."));
    EXPECT_NE(std::string::npos, question.find("re-assign"));
    // Checks the table installed on the frame, not only the manager: Ctrl+O now runs Save, while
    // Open's Ctrl+Alt+O is untouched.
    EXPECT_EQ(kSave, CommandForKey(frame->m_hAccelTable, FCONTROL, 'O'));
    EXPECT_EQ(kOpen, CommandForKey(frame->m_hAccelTable, FCONTROL | FALT, 'O')) << "Open keeps its other shortcut";
}

TEST_F(AccelSheetTest, RemoveTakesTheSelectedCommandsShortcutNotTheOtherOne)
{
    // Two records share Ctrl+K, one for Open and one for Save, so Remove must tell them apart by
    // the selected command.
    StoreSet("Test", {Accel(kCtrl, 'K', kOpen), Accel(kCtrl, 'K', kSave)});
    Build();
    Run({
        [](ScriptedAccelSheet& sheet) { sheet.SetActivePage(1); },
        [&](ScriptedAccelSheet& sheet) {
            CQZAccelPropertyPage2& page = sheet.m_page2;
            ChooseCategory(page, page.m_cbCategory, "File");
            ChooseCommand(page, "Save");
            ASSERT_EQ((std::vector<std::string>{"Ctrl+K"}), BoxTexts(page.m_lbAssignments));
            page.m_lbAssignments.SetCurSel(0);
            Press(page, IDC_QZ_ACCEL_REMOVE);
            EXPECT_TRUE(BoxTexts(page.m_lbAssignments).empty());
            sheet.EndDialog(IDOK);
        },
    });
    // Only Save's record went: one record is left, and it belongs to Open, which still answers
    // Ctrl+K in the installed table.
    ASSERT_EQ(1, manager.GetCount());
    EXPECT_EQ(kOpen, manager.GetTable()[0].cmd);
    EXPECT_EQ(kOpen, CommandForKey(frame->m_hAccelTable, FCONTROL, 'K'));
}

TEST_F(AccelSheetTest, ThePagesKeepCategoryAndCommandInStep)
{
    Build();
    Run({
        [](ScriptedAccelSheet& sheet) {
            CQZAccelPropertyPage1& page = sheet.m_page1;
            EXPECT_EQ("Shortcuts of the test", Text(*page.GetDlgItem(IDC_QZ_ACCEL_HEADING)));
            ChooseCategory(page, page.m_cbCategory, "Edit");
            EXPECT_EQ(4, page.m_lcCommands.GetItemCount());
            // The row is selected by setting its state directly; page 2 must then pick up both the
            // category and this command when it becomes active.
            for (int row = 0; row < 4; ++row) {
                if (page.m_lcCommands.GetItemText(row, 0) == CString("Copy"))
                    page.m_lcCommands.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            }
            sheet.SetActivePage(1);
        },
        [](ScriptedAccelSheet& sheet) {
            CQZAccelPropertyPage2& page = sheet.m_page2;
            CString category;
            page.m_cbCategory.GetLBText(page.m_cbCategory.GetCurSel(), category);
            EXPECT_STREQ("Edit", category);
            CString command;
            page.m_lbCommands.GetText(page.m_lbCommands.GetCurSel(), command);
            EXPECT_STREQ("Copy", command);
            // Choosing Paste on page 2 and returning to page 1 shows the step-keeping works both
            // ways.
            ChooseCommand(page, "Paste");
            sheet.SetActivePage(0);
        },
        [](ScriptedAccelSheet& sheet) {
            EXPECT_EQ("Paste", SelectedRowText(sheet.m_page1.m_lcCommands));
            sheet.EndDialog(IDCANCEL);
        },
    });
}

TEST_F(AccelSheetTest, AllCommandsShowsFullNamesAndACategoryOnlyLosesItsPrefix)
{
    Build();
    Run({
        [](ScriptedAccelSheet& sheet) {
            CQZAccelPropertyPage1& page = sheet.m_page1;
            CString first;
            page.m_cbCategory.GetLBText(0, first);
            // The all-commands entry comes first and is selected on opening. Rows then show full
            // names, a command's shortcuts joined by ", ", and the description.
            EXPECT_STREQ("[All Commands]", first);
            EXPECT_EQ(0, page.m_cbCategory.GetCurSel());
            CQZListCtrl& list = page.m_lcCommands;
            ASSERT_GE(list.GetItemCount(), 4);
            EXPECT_STREQ("File\\Open...", list.GetItemText(0, 0));
            EXPECT_STREQ("Ctrl+O, Ctrl+Alt+O", list.GetItemText(0, 1));
            EXPECT_STREQ("File\\Recent\\1 First.jpg", list.GetItemText(2, 0));
            EXPECT_STREQ("Shift+Ctrl+F5", list.GetItemText(2, 1));
            EXPECT_STREQ("Opens the first file", list.GetItemText(2, 2));
            // Choosing a category strips its prefix from the names shown, and the list's first row
            // becomes selected.
            ChooseCategory(page, page.m_cbCategory, "File");
            EXPECT_STREQ("Recent\\1 First.jpg", list.GetItemText(2, 0));
            EXPECT_EQ("Open...", SelectedRowText(list)) << "the first row is selected";
            sheet.EndDialog(IDCANCEL);
        },
    });
}

TEST_F(AccelSheetTest, ResetAllThenCancelKeepsTheStoredSetAndTheInstalledTable)
{
    // A local manager is used so that it is destroyed, and stores what it keeps, inside the block,
    // before StoredBytes reads the set back.
    StoreSet("Test", {Accel(kCtrl, 'K', kSave)});
    {
        CQZAccelManager local;
        local.BuildCommandList(frame, IDR_TEST_MAIN_MENU, IDR_TEST_ACCEL, "", "Test");
        ScriptedSheetScope scope({
            [](ScriptedAccelSheet& sheet) { sheet.SetActivePage(1); },
            [&](ScriptedAccelSheet& sheet) {
                // Reset All installs its table at once. Cancel is posted rather than EndDialog
                // called, so the sheet takes the path of a real Cancel press, after which the
                // stored Ctrl+K for Save is back and Ctrl+O is unassigned.
                Press(sheet.m_page2, IDC_QZ_ACCEL_RESET_ALL);
                EXPECT_EQ(kOpen, CommandForKey(frame->m_hAccelTable, FCONTROL, 'O')) << "installed at once";
                sheet.PostMessage(WM_COMMAND, IDCANCEL);
            },
        });
        EXPECT_FALSE(local.RunShortcutDialog(frame));
        EXPECT_EQ(kSave, CommandForKey(frame->m_hAccelTable, FCONTROL, 'K'));
        EXPECT_EQ(0u, CommandForKey(frame->m_hAccelTable, FCONTROL, 'O'));
    }
    std::vector<BYTE> bytes;
    ASSERT_TRUE(StoredBytes("Test", bytes)) << "the user's shortcuts survive a Cancel";
    EXPECT_EQ(6u, bytes.size());
}

TEST_F(AccelSheetTest, ThePlacementIsKeptAndTheSheetIsResizable)
{
    Build();
    CRect moved;
    Run({
        [&](ScriptedAccelSheet& sheet) {
            EXPECT_TRUE(sheet.GetStyle() & WS_THICKFRAME);
            HWND grip = ::GetDlgItem(sheet.m_hWnd, QZ_IDC_SIZEICON);
            ASSERT_TRUE(grip);
            EXPECT_TRUE(::IsWindowVisible(grip));
            CRect list;
            sheet.m_page1.m_lcCommands.GetWindowRect(&list);
            CRect rect;
            sheet.GetWindowRect(&rect);
            // Grows the sheet by 60 by 40 and moves it by 30, 20. The list must grow by the same
            // amounts, and the moved rectangle is what the second run must reopen at.
            rect.right += 60;
            rect.bottom += 40;
            rect.OffsetRect(30, 20);
            sheet.MoveWindow(&rect);
            CRect grown;
            sheet.m_page1.m_lcCommands.GetWindowRect(&grown);
            EXPECT_EQ(list.Width() + 60, grown.Width()) << "the list stretches with the sheet";
            EXPECT_EQ(list.Height() + 40, grown.Height());
            CRect client;
            sheet.GetClientRect(&client);
            CRect gripRect;
            ::GetWindowRect(grip, &gripRect);
            sheet.ScreenToClient(&gripRect);
            EXPECT_EQ(client.BottomRight(), gripRect.BottomRight()) << "the grip stays in the corner";
            sheet.GetWindowRect(&moved);
            sheet.EndDialog(IDOK);
        },
    });
    DWORD size = 0;
    // A null data buffer makes RegGetValueA report only the value's size, which is enough to show
    // the placement was written under the sheet's key.
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CURRENT_USER,
                                          "Software\\SorvantaAccelTest\\AccelTest\\CQZAccelPropertySheet",
                                          "WindowPlacement", RRF_RT_REG_BINARY, nullptr, nullptr, &size));
    EXPECT_EQ(44u, size);
    CRect restored;
    // A second run of the sheet, whose opening rectangle must equal the one left by the first.
    Run({
        [&](ScriptedAccelSheet& sheet) {
            sheet.GetWindowRect(&restored);
            sheet.EndDialog(IDCANCEL);
        },
    });
    EXPECT_EQ(moved, restored);
}

// What a page's heading shows: whether its whole text fits on one line in the heading
// font, and whether it stays inside the page.
struct HeadingFit {
    bool wholeText = false;
    bool tallEnough = false;
    bool insidePage = false;
    bool oneLine = false;
};

// Measures the heading's text with the given font selected into the heading's own DC, restoring
// the DC's previous font afterwards. A page without a heading gives a fit with every flag false.
HeadingFit FitOf(CWnd& page, CFont& font)
{
    HeadingFit fit;
    CWnd* heading = page.GetDlgItem(IDC_QZ_ACCEL_HEADING);
    if (!heading)
        return fit;
    CString text;
    heading->GetWindowText(text);
    CClientDC dc(heading);
    CFont* previous = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(text);
    TEXTMETRICA metrics = {};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(previous);
    CRect client;
    heading->GetClientRect(&client);
    CRect rect;
    heading->GetWindowRect(&rect);
    // The heading's window rectangle is mapped into page client coordinates so its right edge can
    // be compared with the page's.
    page.ScreenToClient(&rect);
    CRect pageClient;
    page.GetClientRect(&pageClient);
    fit.wholeText = extent.cx <= client.Width();
    fit.tallEnough = metrics.tmHeight <= client.Height();
    fit.insidePage = rect.right <= pageClient.right;
    // Only a static of the SS_LEFTNOWORDWRAP type counts as one line; any other static type fails
    // the check.
    fit.oneLine = (heading->GetStyle() & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
    return fit;
}

// The heading in its large font is never cut: the sheet opens wide enough for it on both
// pages, within the screen; a title wider than the screen ends in "..." on one line.
TEST_F(AccelSheetTest, TheHeadingShowsItsWholeTitleOnBothPages)
{
    struct Case {
        const char* why;
        std::string title;
        bool whole;
    };
    // The third title, 300 characters of 'W', is wider than the screen, so it must not fit whole.
    // The sheet's width must still stay within the screen.
    const Case cases[] = {
        {"a short title", "Shortcuts", true},
        {"a title wider than the heading's place in the template", "Keyboard shortcuts of the test frame", true},
        {"a title wider than the screen", std::string(300, 'W'), false},
    };
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh manager for each case, under the "Heading" store name, so each title is built
        // and torn down on its own.
        CQZAccelManager local;
        local.BuildCommandList(frame, IDR_TEST_MAIN_MENU, IDR_TEST_ACCEL, c.title.c_str(), "Heading");
        HeadingFit first;
        HeadingFit second;
        int sheetWidth = 0;
        ScriptedSheetScope scope({
            [&](ScriptedAccelSheet& sheet) {
                first = FitOf(sheet.m_page1, sheet.m_fontHeading);
                CRect rect;
                sheet.GetWindowRect(&rect);
                sheetWidth = rect.Width();
                sheet.SetActivePage(1);
            },
            [&](ScriptedAccelSheet& sheet) {
                second = FitOf(sheet.m_page2, sheet.m_fontHeading);
                sheet.EndDialog(IDCANCEL);
            },
        });
        local.RunShortcutDialog(frame);
        EXPECT_EQ(c.whole, first.wholeText);
        EXPECT_EQ(c.whole, second.wholeText);
        for (const HeadingFit& fit : {first, second}) {
            EXPECT_TRUE(fit.tallEnough);
            EXPECT_TRUE(fit.insidePage);
            EXPECT_TRUE(fit.oneLine);
        }
        EXPECT_LE(sheetWidth, screenWidth);
    }
}

TEST_F(AccelSheetTest, TheManagerOpensTheShortcutSheetUnlessToldOtherwise)
{
    Build();
    // A timer of the thread ends whatever modal sheet runs by then.
    static bool s_sawSheet = false;
    s_sawSheet = false;
    // A thread timer without a window fires through whatever message loop runs. Here that is the
    // real sheet's modal loop, which it ends every 200 ms once it finds the sheet by its title.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND sheet = FindWindowA(nullptr, "Manage Keyboard Shortcuts");
        if (sheet) {
            s_sawSheet = true;
            PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // No scope is set up, so the manager opens its own sheet. The posted Cancel makes it return
    // FALSE.
    EXPECT_FALSE(manager.RunShortcutDialog(frame));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(s_sawSheet);
}
