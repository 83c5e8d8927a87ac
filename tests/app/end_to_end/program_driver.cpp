// The driver of the real program.
#include "program_driver.h"

#include "program_start.h"

#include "tests/framework/preview_support.h"

#include <commctrl.h>

#include <cctype>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace end_to_end {

namespace {

// The view fills the frame: the framework's first pane id.
constexpr int kViewId = 0xE900;
// The message text of a message box.
constexpr int kBoxTextId = 0xFFFF;
// The save dialog's file-type combo box (cmb1), name edit (edt1) and name combo (cmb13).
constexpr int kFileTypeComboId = 0x470;
constexpr int kFileNameEditId = 0x480;
constexpr int kFileNameComboId = 0x47C;
constexpr DWORD kPollMs = 20;
// How long the program may take to answer or to show what a step did on a loaded machine.
constexpr DWORD kAnswerWaitMs = 120000;

// The zeroed buffer yields an empty string when nothing is copied. Class names longer than 63
// characters are cut, which still leaves room for every name this code compares against ("#32770",
// "#32768", "Static" and the list view class).
std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Keeps the test program's folder with its trailing backslash and climbs to the sibling app
// folder. For example, "<build>\tests\x.exe" becomes "<build>\tests\..\app\Sorvanta.exe". With no
// backslash at all, find_last_of gives npos, npos + 1 wraps to 0, and the whole path is cleared,
// leaving a relative path.
std::string ProgramPath()
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path = module;
    path.erase(path.find_last_of('\\') + 1);
    // The test program is built into <build>\tests, the program into <build>\app.
    return path + "..\\app\\Sorvanta.exe";
}

// Carries the filter into the enumeration callback and brings the first accepted dialog back out;
// found stays null when none passes.
struct DialogSearch {
    bool (*accept)(HWND);
    HWND found;
};

// "#32770" is the system dialog class. Returning FALSE stops EnumThreadWindows at the first
// visible dialog the filter accepts, so when two qualify, the first in enumeration order wins.
BOOL CALLBACK FindThreadDialog(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    if (ClassOf(window) == "#32770" && IsWindowVisible(window) && search->accept(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// "#32768" is the popup menu class. The first visible one is written into the HWND that lParam
// points to, and the enumeration stops there.
BOOL CALLBACK FindThreadMenu(HWND window, LPARAM lParam)
{
    if (ClassOf(window) == "#32768" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

// A dialog that also has the file-type combo is never counted as a box, even if it has a control
// with the box text id.
bool IsMessageBox(HWND dialog)
{
    return GetDlgItem(dialog, kBoxTextId) != nullptr && GetDlgItem(dialog, kFileTypeComboId) == nullptr;
}

bool IsSaveDialog(HWND dialog)
{
    return GetDlgItem(dialog, kFileTypeComboId) != nullptr;
}

} // namespace

// An unset or empty variable leaves m_shotFolder empty, which Shot and IsTakingShots read as shots
// off.
ProgramDriver::ProgramDriver()
{
    if (const char* folder = std::getenv("SORVANTA_E2E_SHOTS"); folder && *folder)
        m_shotFolder = folder;
}

// Runs only once a process was started. A running program is ended with exit code 1 and given up
// to 10 s. Both handles are closed either way, even if the wait ran out.
ProgramDriver::~ProgramDriver()
{
    if (m_process.hProcess) {
        if (IsRunning()) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, 10000);
        }
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
}

// An empty program means the built Sorvanta.exe from ProgramPath. The input-idle wait's result is
// ignored; the window poll that follows decides. m_uiThread is what Focus, FindDialog and
// ChooseFromMenuBar look at. The final Settle makes the first step meet a thread that takes
// messages.
bool ProgramDriver::Start(const std::string& arguments, const std::string& program)
{
    if (!StartProgram(program.empty() ? ProgramPath() : program, arguments, "", m_process))
        return false;
    WaitForInputIdle(m_process.hProcess, 30000);
    m_mainWindow = WaitForMainWindow(m_process, 60000, kPollMs);
    if (!m_mainWindow)
        return false;
    m_uiThread = GetWindowThreadProcessId(m_mainWindow, nullptr);
    return Settle();
}

bool ProgramDriver::IsRunning() const
{
    // False before Start, when the handle is null. A zero-time wait returns WAIT_TIMEOUT only
    // while the process is alive.
    return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

bool ProgramDriver::Kill()
{
    // Exit code 9. The result is true only when the process handle signals within 60 s.
    TerminateProcess(m_process.hProcess, 9);
    return WaitForSingleObject(m_process.hProcess, 60000) == WAIT_OBJECT_0;
}

DWORD ProgramDriver::WaitForExit(DWORD timeoutMs)
{
    // On timeout the exit code is not read, so "still running" and a program that itself exited
    // with STILL_ACTIVE look the same.
    if (WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

HWND ProgramDriver::View() const
{
    // The frame's child with id 0xE900; null when there is no main window or no such child.
    return GetDlgItem(m_mainWindow, kViewId);
}

std::vector<HWND> ProgramDriver::ViewChildren() const
{
    // Siblings keep the order they were made in: the first made is the first child.
    std::vector<HWND> children;
    // With a null view, GetWindow finds no child and the list stays empty.
    for (HWND child = GetWindow(View(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// n counts down only on children of the class: n = 1 skips the first match and returns the second.
// A negative n never reaches 0, so it gives null.
HWND ProgramDriver::Control(const char* className, int n) const
{
    for (HWND child : ViewChildren())
        if (ClassOf(child) == className && n-- == 0)
            return child;
    return nullptr;
}

// The first child in creation order whose whole text equals the given text. Each candidate's text
// costs a message to the other process.
HWND ProgramDriver::ControlWithText(const char* className, const char* text) const
{
    for (HWND child : ViewChildren())
        if (ClassOf(child) == className && Text(child) == text)
            return child;
    return nullptr;
}

HWND ProgramDriver::ValueBeside(const char* label) const
{
    const std::vector<HWND> children = ViewChildren();
    // Stops one short of the end because the value is the next child; a matching label that comes
    // last gives null.
    for (size_t i = 0; i + 1 < children.size(); ++i)
        if (ClassOf(children[i]) == "Static" && Text(children[i]) == label)
            return children[i + 1];
    return nullptr;
}

std::string ProgramDriver::Text(HWND window)
{
    // At most 1023 characters plus the terminator; longer text is cut.
    char text[1024] = {};
    DWORD_PTR copied = 0;
    // A window that is gone or busy past kAnswerWaitMs gives "<no answer>", which callers compare
    // like any other text.
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerWaitMs,
                             &copied))
        return "<no answer>";
    return text;
}

void ProgramDriver::Type(HWND edit, const char* text)
{
    DWORD_PTR result = 0;
    // The result is ignored; the call returns once the edit handled the text or the wait ran out.
    SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerWaitMs, &result);
}

// Picks the first entry whose item data matches. CB_SETCURSEL sends the parent no notification, so
// the driver sends CBN_SELCHANGE itself with the combo's id and handle, as a user's pick would. A
// CB_ERR count runs no loop, and no match gives false with the selection unchanged.
bool ProgramDriver::Choose(HWND combo, LPARAM itemData)
{
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) != itemData)
            continue;
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        const int id = GetDlgCtrlID(combo);
        DWORD_PTR result = 0;
        SendMessageTimeoutA(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(combo), SMTO_NORMAL, kAnswerWaitMs, &result);
        return true;
    }
    return false;
}

LPARAM ProgramDriver::Chosen(HWND combo) const
{
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // -1 when nothing is selected, so an entry whose item data is -1 cannot be told apart from
    // that.
    return index == CB_ERR ? -1 : SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

bool ProgramDriver::Click(HWND button, DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    // SendMessageTimeout returns zero on timeout or failure, so false means not handled within
    // timeoutMs.
    return SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

bool ProgramDriver::Command(UINT id, DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    // wParam carries the id with notification code 0 and lParam is 0, the form a menu choice
    // takes.
    return SendMessageTimeoutA(m_mainWindow, WM_COMMAND, id, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

void ProgramDriver::PostCommand(UINT id)
{
    // Returns at once, so a modal box the command shows cannot hold the driver, which then answers
    // it with AnswerBox or AnswerSaveDialog.
    PostMessageA(m_mainWindow, WM_COMMAND, id, 0);
}

void ProgramDriver::PostClose()
{
    PostMessageA(m_mainWindow, WM_CLOSE, 0, 0);
}

std::string ProgramDriver::SelectFile(const std::string& name)
{
    // The first list view among the view's children is the Files list; the shown name is the
    // static after the "Name" label.
    HWND list = Control(WC_LISTVIEWA, 0);
    HWND shownName = ValueBeside("Name");
    // The list's messages point to their structures: those go into the program's memory.
    struct Request {
        LVFINDINFOA find;
        LVITEMA item;
        char text[MAX_PATH];
    };
    // One block in the program, so both structures and the name travel in one write.
    Request* remote = static_cast<Request*>(
        VirtualAllocEx(m_process.hProcess, nullptr, sizeof(Request), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    // Returns empty when the program's memory could not be had.
    if (!remote)
        return "";
    Request request = {};
    // At most MAX_PATH - 1 characters, so the zeroed last byte stays the terminator. A longer name
    // is cut and can never equal what is shown, so the wait then runs its full time.
    name.copy(request.text, sizeof request.text - 1);
    request.find.flags = LVFI_STRING;
    // The pointer must hold in the program's address space, so it names the remote copy of the
    // text, not the local one.
    request.find.psz = remote->text;
    request.item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    request.item.state = LVIS_SELECTED | LVIS_FOCUSED;
    std::string shown;
    // -1 as LVM_FINDITEMA's start index searches from the first row; a found row comes back as 0
    // or more, and -1 means not found.
    DWORD_PTR row = static_cast<DWORD_PTR>(-1);
    if (WriteProcessMemory(m_process.hProcess, remote, &request, sizeof request, nullptr)
        && SendMessageTimeoutA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&remote->find),
                               SMTO_NORMAL, kAnswerWaitMs, &row)
        && static_cast<int>(row) >= 0) {
        // Posted before the state change, so the queue handles the scroll first.
        PostMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
        // Posted: the selection may show a message box, which the caller answers.
        PostMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&remote->item));
        // Ends once the details show the name or a box is up. The function returns the last text
        // read, which is empty when no row was found.
        WaitUntil([&] {
            shown = Text(shownName);
            return shown == name || IsBoxShown();
        }, kAnswerWaitMs);
    }
    // The list has read the item once the selection has shown, or its box has.
    Settle();
    VirtualFreeEx(m_process.hProcess, remote, 0, MEM_RELEASE);
    return shown;
}

HWND ProgramDriver::Focus() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // Null when the call fails or no window of the thread has the focus.
    return GetGUIThreadInfo(m_uiThread, &info) ? info.hwndFocus : nullptr;
}

void ProgramDriver::PressKey(WORD key)
{
    HWND focus = Focus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    // 0xC0000001 sets the previous-state and transition bits with a repeat count of 1, as a key
    // release carries.
    PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

void ProgramDriver::TypeKeys(const std::string& text)
{
    HWND focus = Focus();
    for (char c : text)
        PostMessageA(focus, WM_CHAR, static_cast<unsigned char>(c), 1);
}

bool ProgramDriver::WaitUntil(const std::function<bool()>& isDone, DWORD timeoutMs)
{
    // Only sleeps are counted, not the time isDone takes, so the real wait can run past timeoutMs.
    for (DWORD waited = 0; waited < timeoutMs; waited += kPollMs) {
        if (isDone())
            return true;
        Sleep(kPollMs);
    }
    // One last check after the time runs out, so a condition met during the final sleep still
    // counts; a timeout of 0 makes only this check.
    return isDone();
}

bool ProgramDriver::ChooseFromMenuBar(char menuKey, const std::vector<WORD>& keys, DWORD timeoutMs)
{
    // The frame gives its menu bar the first look at every key it takes from its queue.
    constexpr LPARAM kAltDown = 1 << 29;
    // Virtual-key codes for letters are the uppercase characters. Bit 29 is the context code for
    // Alt held down, and the 1 is a repeat count of one.
    PostMessageA(m_mainWindow, WM_SYSKEYDOWN, static_cast<WPARAM>(toupper(menuKey)), kAltDown | 1);
    HWND popup = nullptr;
    for (DWORD waited = 0; !popup && waited < timeoutMs; waited += kPollMs) {
        EnumThreadWindows(m_uiThread, FindThreadMenu, reinterpret_cast<LPARAM>(&popup));
        if (!popup)
            Sleep(kPollMs);
    }
    if (!popup)
        return false;
    Shot("menu_open");
    // The popup's loop takes the keys from the program's queue.
    for (WORD key : keys) {
        // The same down and up pair as PressKey, but aimed at the popup.
        PostMessageA(popup, WM_KEYDOWN, key, 1);
        PostMessageA(popup, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
    }
    // Waits until the popup is destroyed or hidden, or until the time runs out.
    for (DWORD waited = 0; IsWindow(popup) && IsWindowVisible(popup) && waited < timeoutMs; waited += kPollMs)
        Sleep(kPollMs);
    // The bar posts the chosen command once its popup's loop has ended: the first wait
    // comes back after that, the second once the command has run.
    return !(IsWindow(popup) && IsWindowVisible(popup)) && Settle(timeoutMs) && Settle(timeoutMs);
}

bool ProgramDriver::Settle(DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so the send comes back only once the UI thread takes messages again.
    // It returns false when that did not happen within the time.
    return SendMessageTimeoutA(m_mainWindow, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

HWND ProgramDriver::FindDialog(bool (*accept)(HWND)) const
{
    DialogSearch search = {accept, nullptr};
    // EnumThreadWindows lists only the UI thread's top-level windows; found stays null when none
    // passes the filter.
    EnumThreadWindows(m_uiThread, FindThreadDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool ProgramDriver::IsBoxShown() const
{
    return FindDialog(IsMessageBox) != nullptr;
}

std::string ProgramDriver::AnswerBox(int button, DWORD timeoutMs)
{
    HWND box = nullptr;
    for (DWORD waited = 0; !box && waited < timeoutMs; waited += kPollMs) {
        box = FindDialog(IsMessageBox);
        if (!box)
            Sleep(kPollMs);
    }
    if (!box)
        return "";
    const std::string text = Text(GetDlgItem(box, kBoxTextId));
    // The shot is named after the text up to its first space or newline: "Overwrite photo.jpg?"
    // gives "box_Overwrite".
    Shot(("box_" + text.substr(0, text.find_first_of(" \n"))).c_str());
    // The button id with BN_CLICKED and the button's handle, as a click on it sends; IDOK gives id
    // 1. Posted, so a box that runs its own loop still gets it.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    for (DWORD waited = 0; IsWindow(box) && waited < timeoutMs; waited += kPollMs)
        Sleep(kPollMs);
    Settle();
    // The text comes back even when the box was still open as the time ran out.
    return text;
}

bool ProgramDriver::AnswerSaveDialog(const std::string& name, int typeIndex, DWORD timeoutMs)
{
    HWND dialog = nullptr;
    for (DWORD waited = 0; !dialog && waited < timeoutMs; waited += kPollMs) {
        dialog = FindDialog(IsSaveDialog);
        if (!dialog)
            Sleep(kPollMs);
    }
    if (!dialog)
        return false;
    HWND types = GetDlgItem(dialog, kFileTypeComboId);
    // typeIndex is zero-based into cmb1's entries.
    SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(typeIndex), 0);
    // As a choice in the list ends: the system's dialogs take the type on either notification.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeComboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeComboId, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    HWND nameBox = GetDlgItem(dialog, kFileNameEditId);
    if (!nameBox)
        nameBox = GetDlgItem(dialog, kFileNameComboId);
    SendMessageA(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Shot("save_dialog");
    // Posted, so the driver is not held while the dialog handles OK, and it then watches for the
    // dialog's end.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    for (DWORD waited = 0; IsWindow(dialog) && waited < timeoutMs; waited += kPollMs)
        Sleep(kPollMs);
    // True only when the dialog has gone within the time and the program then answers.
    return !IsWindow(dialog) && Settle();
}

void ProgramDriver::Shot(const char* step)
{
    if (m_shotFolder.empty())
        return;
    // Let the program paint what the step changed.
    Settle();
    // A further 300 ms after the program answers, for painting to reach the screen.
    Sleep(300);
    char name[32] = {};
    // The counter rises only while shots are on: the third shot of "menu_open" is
    // "03_menu_open.bmp". Characters other than letters, digits and "_" become "_".
    std::snprintf(name, sizeof name, "%02d_", ++m_shotNumber);
    std::string file = name;
    for (const char* c = step; *c; ++c)
        file += (isalnum(static_cast<unsigned char>(*c)) || *c == '_') ? *c : '_';
    SaveScreen(m_shotFolder + "\\" + file + ".bmp");
}

bool SaveScreen(const std::string& path)
{
    // The primary screen's rectangle, taken from its system metrics.
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return preview_support::SaveScreenPicture(screen, path);
}

} // namespace end_to_end
