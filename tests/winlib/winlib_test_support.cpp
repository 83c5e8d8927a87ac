// What several window-library tests share.
#include "winlib_test_support.h"

#include "framework/event_wait_test_support.h"
#include "framework/window_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace winlib_test {

// Routes each click of the button with kCountedButtonId to ButtonParent::OnClicked.
BEGIN_MESSAGE_MAP(ButtonParent, iWnd)
    ON_BN_CLICKED(kCountedButtonId, OnClicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(ComboPage, iWnd)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_CONTROL(CBN_ERRSPACE, kComboId, OnComboCommand)
    ON_CONTROL(CBN_SELCHANGE, kComboId, OnComboCommand)
    ON_CONTROL(CBN_DBLCLK, kComboId, OnComboCommand)
    ON_CONTROL(CBN_SETFOCUS, kComboId, OnComboCommand)
    ON_CONTROL(CBN_KILLFOCUS, kComboId, OnComboCommand)
    ON_CONTROL(CBN_EDITCHANGE, kComboId, OnComboCommand)
    ON_CONTROL(CBN_EDITUPDATE, kComboId, OnComboCommand)
    ON_CONTROL(CBN_DROPDOWN, kComboId, OnComboCommand)
    ON_CONTROL(CBN_CLOSEUP, kComboId, OnComboCommand)
    ON_CONTROL(CBN_SELENDOK, kComboId, OnComboCommand)
    ON_CONTROL(CBN_SELENDCANCEL, kComboId, OnComboCommand)
END_MESSAGE_MAP()

namespace {

// This runs on every tick of the thread timer that ExpectFileDialog sets. It looks for a visible
// dialog on the test's thread and records the dialog's name box, its selected file type and every
// file-type entry into g_fileDialog. It then types the scripted name, if there is one, and
// confirms or cancels.
void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), test_support::FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) {
        // No dialog came: stop asking, the test fails on sawDialog.
        if (++g_fileDialog.ticks > test_support::EventWaitTicks(test_support::kDialogAnswerTickMs))
            KillTimer(nullptr, timer);
        return;
    }
    // The timer is stopped before the dialog is touched, so a later tick cannot answer the same
    // dialog a second time.
    KillTimer(nullptr, timer);
    g_fileDialog.sawDialog = true;
    HWND nameBox = GetDlgItem(dialog, 1152);  // edt1, or cmb13 in the newer layout
    // Some layouts have no control with the first id, so the name box is looked up by the other
    // one.
    if (!nameBox)
        nameBox = GetDlgItem(dialog, 1148);
    char text[MAX_PATH] = {};
    GetWindowTextA(nameBox, text, sizeof(text));
    g_fileDialog.nameBox = text;
    GetDlgItemTextA(dialog, 0x470, text, sizeof(text));  // cmb1, the file types
    g_fileDialog.fileType = text;
    HWND types = GetDlgItem(dialog, 0x470);
    int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // An entry too long for the buffer skips the copy and is recorded as an empty string, so
        // fileTypes still has one item per combo entry.
        text[0] = '\0';
        if (SendMessageA(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof(text)))
            SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        g_fileDialog.fileTypes.push_back(text);
    }
    if (!g_fileDialog.typeName.empty())
        SetWindowTextA(nameBox, g_fileDialog.typeName.c_str());
    // The command is posted rather than sent, so the dialog acts on it only after this callback
    // returns.
    PostMessageA(dialog, WM_COMMAND, g_fileDialog.confirm ? IDOK : IDCANCEL, 0);
}

} // namespace

void ExpectFileDialog(const std::string& typeName, bool confirm)
{
    // Resetting the whole script keeps ticks, sawDialog and fileTypes from an earlier test out of
    // this one.
    g_fileDialog = FileDialogScript();
    g_fileDialog.typeName = typeName;
    g_fileDialog.confirm = confirm;
    // A thread timer with no window fires only while this thread pumps messages, so it must be set
    // before the test opens the modal dialog.
    ASSERT_NE(0u, SetTimer(nullptr, 0, test_support::kDialogAnswerTickMs, AnswerFileDialog));
}

std::string TempFolder()
{
    char folder[MAX_PATH] = {};
    // The temp path GetTempPathA returns ends in a backslash, which lets TempPath append the name
    // directly.
    GetTempPathA(sizeof(folder), folder);
    return folder;
}

std::string TempPath(const char* name) { return TempFolder() + name; }

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> SplashResourceBytes()
{
    HMODULE self = GetModuleHandleA(nullptr);
    // The resource is looked up in the running executable, and the returned vector holds a copy of
    // its bytes.
    HRSRC found = FindResourceA(self, "SPLASH", reinterpret_cast<LPCSTR>(RT_RCDATA));
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(self, found));
}

} // namespace winlib_test
