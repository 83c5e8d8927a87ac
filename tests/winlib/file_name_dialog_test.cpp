// The open and save dialog record: preselecting the initial name's type, the filter
// look-ups, the type-change hook on a name box of its own, making a chosen name carry
// its type's extension (and refusing when it would not fit), naming a chosen file for
// its type as the file system stores the name, and a real save dialog driven from a timer.
#include "lib/src/Win2/Wnd/iFileNameDialog.h"

#include "framework/event_wait_test_support.h"
#include "framework/window_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test_support::EventWaitTicks;
using test_support::FindVisibleDialog;
using test_support::kDialogAnswerTickMs;

// Three types, each description and pattern ending in a null, the list in a second one.
const char kFilter[] = "JPEG\0*.jpg;*.jpeg\0PNG\0*.png\0All Files\0*.*\0";
// ".jpg" first occurs inside "*.jpgx", so the first type does not list it.
const char kShadowFilter[] = "JPEG X\0*.jpgx;*.jpg\0JPEG\0*.jpg\0";

iFileNameDialog MakeDialog(const char* filter, DWORD filterIndex, const char* fileName)
{
    // The arguments run, as the record test below reads them back: an unnamed first argument left
    // null, filter, custom filter, filter index, file name, file title, initial folder, title,
    // flags and default extension; here all but the filter, its index and the name are left empty.
    return iFileNameDialog(nullptr, filter, nullptr, filterIndex, fileName, nullptr, nullptr, nullptr, 0, nullptr);
}

// FindFilterIndex answers with a zero-based type index, or -1: it takes the extension after the
// last dot of the name's final component, compares it regardless of case and stops at the first
// type whose pattern list names it, so with kShadowFilter the first type never counts.
TEST(FileNameDialog, FindsTheFirstFilterListingTheExtension)
{
    struct Case {
        const char* why;
        const char* filter;
        const char* name;
        int index;
    };
    const Case kCases[] = {
        {"second type", kFilter, "photo.png", 1},
        {"second pattern of a type, other case", kFilter, "C:\\img\\photo.JPEG", 0},
        {"no dot", kFilter, "photo", -1},
        {"last dot in a folder name", kFilter, "a.b\\photo", -1},
        {"listed by no pattern (*.* names no extension)", kFilter, "photo.gif", -1},
        {"a longer extension is no match", kFilter, "photo.jpgx", -1},
        {"only the first occurrence counts", kShadowFilter, "photo.jpg", 1},
        {"no filter", nullptr, "photo.png", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The filter index passed to MakeDialog plays no part in the look-up; only the filter and
        // the name do.
        EXPECT_EQ(c.index, MakeDialog(c.filter, 1, nullptr).FindFilterIndex(c.name));
    }
}

// GetFilterExtension takes a zero-based index and gives the text after "*." in that type's first
// pattern, cut at the first ';'; an index outside the list, a missing filter or a pattern not
// beginning "*." gives an empty string.
TEST(FileNameDialog, GivesTheFirstExtensionOfAFilter)
{
    // Its first type's only pattern, "photo*", does not begin "*.", so it has no extension to
    // give.
    const char kOddFilter[] = "Named\0photo*\0Listed\0*.tif;*.tiff\0";
    struct Case {
        const char* why;
        const char* filter;
        int index;
        const char* extension;
    };
    const Case kCases[] = {
        {"first of two patterns", kFilter, 0, "jpg"},
        {"single pattern", kFilter, 1, "png"},
        {"all files", kFilter, 2, "*"},
        {"past the list", kFilter, 3, ""},
        {"before the list", kFilter, -1, ""},
        {"pattern not beginning *.", kOddFilter, 0, ""},
        {"cut at the first ;", kOddFilter, 1, "tif"},
        {"no filter", nullptr, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_STREQ(c.extension, MakeDialog(c.filter, 1, nullptr).GetFilterExtension(c.index));
    }
}

TEST(FileNameDialog, PreselectsTheTypeOfTheInitialName)
{
    // nFilterIndex is one-based: "photo.png" is found at zero-based index 1, so the record gets 2.
    EXPECT_EQ(2u, MakeDialog(kFilter, 0, "photo.png").m_ofn.nFilterIndex);
    // Listed by none: 0, which the system reads as the first type.
    EXPECT_EQ(0u, MakeDialog(kFilter, 0, "photo.gif").m_ofn.nFilterIndex);
    // A caller's index stands.
    EXPECT_EQ(3u, MakeDialog(kFilter, 3, "photo.png").m_ofn.nFilterIndex);
    // Without an initial name there is nothing to look up, so the index stays 0.
    EXPECT_EQ(0u, MakeDialog(kFilter, 0, nullptr).m_ofn.nFilterIndex);
    // With a custom filter given, the test expects the index left at 0 even though "photo.png" is
    // listed by the second type.
    iFileNameDialog custom(nullptr, kFilter, "Mine\0*.png\0", 0, "photo.png", nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(0u, custom.m_ofn.nFilterIndex);
}

TEST(FileNameDialog, FillsTheRecordWithItsOwnBuffers)
{
    const char kCustom[] = "Mine\0*.abc\0";
    iFileNameDialog dialog(nullptr, kFilter, kCustom, 1, "photo.png", "photo", "C:\\img", "Save it", OFN_HIDEREADONLY,
                           "jpg");
    const OPENFILENAMEA& ofn = dialog.m_ofn;
    EXPECT_EQ(sizeof(OPENFILENAMEA), ofn.lStructSize);
    // The caller's OFN_HIDEREADONLY is kept, and the explorer style and hook flag are always added
    // so the hook runs.
    EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLEHOOK), ofn.Flags);
    // The record carries the dialog's own address, which is how a hook handed only the record can
    // get back to this object.
    EXPECT_EQ(reinterpret_cast<LPARAM>(&dialog), ofn.lCustData);
    EXPECT_EQ(&iFileNameDialog::HookProc, ofn.lpfnHook);
    EXPECT_EQ(dialog.m_fileBuffer, ofn.lpstrFile);
    EXPECT_GE(ofn.nMaxFile, static_cast<DWORD>(MAX_PATH));
    EXPECT_STREQ("photo.png", ofn.lpstrFile);
    ASSERT_NE(nullptr, ofn.lpstrFileTitle);
    // The title needs a buffer apart from the file name's, since the system writes both.
    EXPECT_NE(ofn.lpstrFileTitle, ofn.lpstrFile);
    EXPECT_STREQ("photo", ofn.lpstrFileTitle);
    EXPECT_GE(ofn.nMaxFileTitle, static_cast<DWORD>(MAX_PATH));
    // The custom filter is copied whole, both its strings, into room of its own.
    ASSERT_NE(nullptr, ofn.lpstrCustomFilter);
    EXPECT_NE(kCustom, ofn.lpstrCustomFilter);
    EXPECT_EQ(0, std::memcmp(kCustom, ofn.lpstrCustomFilter, sizeof(kCustom)));
    EXPECT_GE(ofn.nMaxCustFilter, static_cast<DWORD>(sizeof(kCustom)));
    // The caller's texts are used in place.
    EXPECT_EQ(kFilter, ofn.lpstrFilter);
    EXPECT_STREQ("C:\\img", ofn.lpstrInitialDir);
    EXPECT_STREQ("Save it", ofn.lpstrTitle);
    EXPECT_STREQ("jpg", ofn.lpstrDefExt);

    // With no title and no custom filter, those pointers stay null with zero sizes, and the file
    // buffer starts empty rather than holding stale bytes.
    iFileNameDialog bare = MakeDialog(kFilter, 1, nullptr);
    EXPECT_EQ(nullptr, bare.m_ofn.lpstrFileTitle);
    EXPECT_EQ(0u, bare.m_ofn.nMaxFileTitle);
    EXPECT_EQ(nullptr, bare.m_ofn.lpstrCustomFilter);
    EXPECT_EQ(0u, bare.m_ofn.nMaxCustFilter);
    EXPECT_STREQ("", bare.m_fileBuffer);
}

TEST(FileNameDialog, CutsANameOrTitleLongerThanItsBuffer)
{
    // Six hundred characters, which the test expects to be longer than both the file buffer and
    // the title buffer.
    const std::string longName(600, 'n');
    iFileNameDialog dialog(nullptr, kFilter, nullptr, 1, longName.c_str(), longName.c_str(), nullptr, nullptr, 0,
                           nullptr);
    // The name is cut to kFileBufferSize - 1 characters, leaving room for the null.
    EXPECT_EQ(std::string(iFileNameDialog::kFileBufferSize - 1, 'n'), dialog.m_fileBuffer);
    EXPECT_EQ(std::string(dialog.m_ofn.nMaxFileTitle - 1, 'n'), dialog.m_ofn.lpstrFileTitle);
}

// A dialog as GetSaveFileName leaves it: path, offset of the extension, chosen type.
void SetChosen(iFileNameDialog& dialog, const std::string& path, WORD extensionAt, DWORD filterIndex)
{
    // Leaves room for the null before strcpy writes into the fixed buffer.
    ASSERT_LT(path.size(), sizeof(dialog.m_fileBuffer));
    std::strcpy(dialog.m_fileBuffer, path.c_str());
    // As the system sets it: the offset of the first character after the dot, or 0 when there is
    // no extension.
    dialog.m_ofn.nFileExtension = extensionAt;
    dialog.m_ofn.nFilterIndex = filterIndex;
}

TEST(FileNameDialog, MakesTheChosenNameCarryTheChosenTypesExtension)
{
    struct Case {
        const char* why;
        const char* path;
        WORD extensionAt;
        const char* result;
    };
    // Type 1 is JPEG, whose extension is "jpg". In "C:\img\photo.png" the dot sits at offset 12,
    // so the extension starts at 13 and "png" is overwritten; for "C:\img\photo." offset 13 is the
    // null, so "jpg" lands there with no second dot.
    const Case kCases[] = {
        {"no extension", "C:\\img\\photo", 0, "C:\\img\\photo.jpg"},
        {"another extension", "C:\\img\\photo.png", 13, "C:\\img\\photo.jpg"},
        {"its own extension", "C:\\img\\photo.jpg", 13, "C:\\img\\photo.jpg"},
        {"ends in a dot: no second dot", "C:\\img\\photo.", 13, "C:\\img\\photo.jpg"},
        {"dot in a folder name only", "C:\\a.b\\photo", 0, "C:\\a.b\\photo.jpg"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        iFileNameDialog dialog = MakeDialog(kFilter, 1, nullptr);
        SetChosen(dialog, c.path, c.extensionAt, 1);
        ASSERT_TRUE(dialog.AppendFilterExtension());
        EXPECT_STREQ(c.result, dialog.m_fileBuffer);
        // After appending, nFileExtension must point at the new extension, not at the old offset
        // or 0.
        EXPECT_STREQ("jpg", dialog.m_fileBuffer + dialog.m_ofn.nFileExtension);
    }
}

TEST(FileNameDialog, RefusesAnExtensionThatWouldNotFitOrNamesNoFile)
{
    // With full at room - 4 characters, ".jpg" brings the name to exactly room characters; one
    // more character overflows, and swapping "tif" for the four-letter "jpeg" also overflows by
    // one.
    const DWORD room = iFileNameDialog::kFileBufferSize - 1;  // characters before the null
    const std::string full(room - 4, 'p');                     // with ".jpg" it fills the buffer exactly
    const char kJpegFilter[] = "JPEG\0*.jpeg\0";
    struct Case {
        const char* why;
        const char* filter;
        std::string path;
        WORD extensionAt;
        DWORD filterIndex;
        BOOL appended;
    };
    const Case kCases[] = {
        {"dot and extension fill the buffer", kFilter, full, 0, 1, TRUE},
        {"one character too many", kFilter, full + "q", 0, 1, FALSE},
        {"replacing keeps within the buffer", kFilter, full + ".png", static_cast<WORD>(full.size() + 1), 1, TRUE},
        {"a longer extension would not fit", kJpegFilter, full + ".tif", static_cast<WORD>(full.size() + 1), 1,
         FALSE},
        {"type *.* names no file", kFilter, "C:\\photo.jpg", 9, 3, FALSE},
        {"no type chosen", kFilter, "C:\\photo", 0, 0, FALSE},
        {"extension offset past the path", kFilter, "C:\\photo", 200, 1, FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        iFileNameDialog dialog = MakeDialog(c.filter, 1, nullptr);
        SetChosen(dialog, c.path, c.extensionAt, c.filterIndex);
        BOOL appended = dialog.AppendFilterExtension();
        EXPECT_EQ(c.appended, appended);
        // Whatever the outcome, the buffer still ends in a null inside its size.
        EXPECT_LT(std::strlen(dialog.m_fileBuffer), static_cast<size_t>(iFileNameDialog::kFileBufferSize));
        // A refusal must leave both the name and its extension offset exactly as they were.
        if (!appended) {
            EXPECT_EQ(c.path, dialog.m_fileBuffer);
            EXPECT_EQ(c.extensionAt, dialog.m_ofn.nFileExtension);
        }
    }
}

// The name the file is saved under, as the file system stores it, and the type chosen:
// a name ending in one of the box's types' extensions is that type's, whatever the box
// showed; any other gets the box's type's extension. The box's types are JPEG and PNG.
TEST(FileNameDialog, NamesTheChosenFileForTheTypeItWillHold)
{
    struct Case {
        const char* why;
        const char* typed;
        DWORD box;  // one-based
        const char* named;
        DWORD type;
    };
    // "PHOTO.JPEG" in box 2 becomes type 1 because JPEG's second pattern lists it, whatever the
    // case; "Urlaub 14.12.2026" ends in "2026", which no type lists, so ".jpg" is added. Trailing
    // blanks and dots are dropped first, as the file system would drop them.
    const Case kCases[] = {
        {"no extension", "C:\\img\\photo", 1, "C:\\img\\photo.jpg", 1},
        {"the box's type's", "C:\\img\\photo.jpg", 1, "C:\\img\\photo.jpg", 1},
        {"another of the box's types'", "C:\\img\\photo.png", 1, "C:\\img\\photo.png", 2},
        {"its second extension, in capitals", "C:\\img\\PHOTO.JPEG", 2, "C:\\img\\PHOTO.JPEG", 1},
        {"a type the box does not offer", "C:\\img\\picture.gif", 2, "C:\\img\\picture.gif.png", 2},
        {"a date with dots", "C:\\img\\Urlaub 14.12.2026", 1, "C:\\img\\Urlaub 14.12.2026.jpg", 1},
        {"a version with dots", "C:\\img\\logo v1.2", 2, "C:\\img\\logo v1.2.png", 2},
        {"a scale", "C:\\img\\cat 1.5x", 1, "C:\\img\\cat 1.5x.jpg", 1},
        {"a trailing blank the system drops", "C:\\img\\trail.png ", 1, "C:\\img\\trail.png", 2},
        {"trailing dots and blanks", "C:\\img\\trail.png . .", 1, "C:\\img\\trail.png", 2},
        {"a trailing dot after no extension", "C:\\img\\photo.", 2, "C:\\img\\photo.png", 2},
        {"a dot in a folder's name", "C:\\a.png\\photo", 1, "C:\\a.png\\photo.jpg", 1},
        {"a longer extension is another", "C:\\img\\photo.jpgx", 1, "C:\\img\\photo.jpgx.jpg", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.why) + ": \"" + c.typed + "\"");
        iFileNameDialog dialog = MakeDialog(kFilter, 1, nullptr);
        // The offset is given as 0 even where the name has an extension: the method must find the
        // extension from the text itself.
        SetChosen(dialog, c.typed, 0, c.box);
        ASSERT_TRUE(dialog.NameForChosenType());
        EXPECT_STREQ(c.named, dialog.m_fileBuffer);
        EXPECT_EQ(c.type, dialog.m_ofn.nFilterIndex);
        // The extension offset must point just past the last dot of the final name.
        EXPECT_STREQ(std::strrchr(c.named, '.') + 1, dialog.m_fileBuffer + dialog.m_ofn.nFileExtension);
    }
}

TEST(FileNameDialog, NamesNoFileWhereNoNameIsLeftOrTheExtensionWouldNotFit)
{
    const std::string full(iFileNameDialog::kFileBufferSize - 1 - 4, 'p');  // with ".jpg" it fills the buffer
    struct Case {
        const char* why;
        std::string typed;
        BOOL isNamed;
    };
    // The trailing blank is dropped before the length is checked, so that case still fits; a
    // folder ending in a separator, or a name of dots alone, leaves no name to give a type to.
    const Case kCases[] = {
        {"dot and extension fill the buffer", full, TRUE},
        {"one character too many", full + "q", FALSE},
        {"the same, the dropped blank not counted", full + " ", TRUE},
        {"a folder", "C:\\img\\", FALSE},
        {"dots alone", "C:\\img\\...", FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        iFileNameDialog dialog = MakeDialog(kFilter, 1, nullptr);
        SetChosen(dialog, c.typed, 0, 1);
        EXPECT_EQ(c.isNamed, dialog.NameForChosenType());
        if (!c.isNamed) {
            // On failure the buffer keeps the typed text, trailing blank or dots included.
            EXPECT_EQ(c.typed, dialog.m_fileBuffer) << "left as typed";
        }
    }
}

// A stand-in for the system's dialog: a window holding a name box with the system's
// id, and the hook's own child dialog inside it.
class HookWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame plays the system's dialog, the window that the notifications come from.
        m_frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_frame);
        // The name box carries the system's id so that the hook can find it under the frame.
        m_edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 200, 20, m_frame,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(iFileNameDialog::kFileNameEditId)),
                                 nullptr, nullptr);
        // The hook is handed this child, not the frame, so it must reach the name box through the
        // child's parent.
        m_hookDialog = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 40, 10, 10, m_frame, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_edit);
        ASSERT_NE(nullptr, m_hookDialog);
    }
    // Destroying the frame destroys its child windows too.
    void TearDown() override { DestroyWindow(m_frame); }

    // The name box's text after the type changed to filterIndex (one-based).
    std::string AfterTypeChange(iFileNameDialog& dialog, const char* text, DWORD filterIndex, UINT code)
    {
        SetWindowTextA(m_edit, text);
        // Sets the type as the dialog would after the user picked it, before the hook reads it.
        dialog.m_ofn.nFilterIndex = filterIndex;
        OFNOTIFYA notify = {};
        notify.hdr.hwndFrom = m_frame;
        notify.hdr.code = code;
        // The hook reaches the dialog's record only through this pointer.
        notify.lpOFN = &dialog.m_ofn;
        // The hook is called directly, with no message loop, and must answer 0 to let default
        // processing go on.
        EXPECT_EQ(0u, iFileNameDialog::HookProc(m_hookDialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)));
        char buffer[512] = {};
        GetWindowTextA(m_edit, buffer, sizeof(buffer));
        return buffer;
    }

    HWND m_frame = nullptr;
    HWND m_edit = nullptr;
    HWND m_hookDialog = nullptr;
};

TEST_F(HookWindows, GivesTheNameTheNewTypesExtensionAsTheSaveWillName)
{
    struct Case {
        const char* why;
        const char* text;
        DWORD filterIndex;
        const char* result;
    };
    // Index 1 is JPEG, so "photo.png" has its extension swapped for "jpg"; index 3 is "*.*", whose
    // extension "*" is written in as it stands; ".profile" has its only dot first in the name,
    // which starts no extension.
    const Case kCases[] = {
        {"another type's extension", "photo.png", 1, "photo.jpg"},
        {"another type's extension in capitals", "PHOTO.JPEG", 2, "PHOTO.png"},
        {"no extension gets one", "photo", 2, "photo.png"},
        {"an empty box stays empty", "", 1, ""},
        {"a name of dots names no file", "..", 1, ".."},
        {"a folder stays a folder", "C:\\img\\", 1, "C:\\img\\"},
        {"after a leading dot: no type's extension", ".profile", 1, ".profile.jpg"},
        {"the dot is in a folder name", "a.b\\photo", 1, "a.b\\photo.jpg"},
        {"a date is no extension", "Urlaub 14.12.2026", 1, "Urlaub 14.12.2026.jpg"},
        {"a version is no extension", "logo v1.2", 2, "logo v1.2.png"},
        {"no type of the box's", "photo.gif", 1, "photo.gif.jpg"},
        {"the blank the system drops", "photo.png ", 1, "photo.jpg"},
        {"the dots the system drops", "photo.png..", 1, "photo.jpg"},
        {"all files", "photo.jpg", 3, "photo.*"},
        {"a full path", "C:\\img\\photo.jpg", 2, "C:\\img\\photo.png"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        iFileNameDialog dialog = MakeDialog(kFilter, 1, nullptr);
        EXPECT_EQ(c.result, AfterTypeChange(dialog, c.text, c.filterIndex, CDN_TYPECHANGE));
    }
}

TEST_F(HookWindows, LeavesTheNameBoxAloneOnOtherNotifications)
{
    iFileNameDialog dialog = MakeDialog(kFilter, 1, nullptr);
    EXPECT_EQ("photo.png", AfterTypeChange(dialog, "photo.png", 1, CDN_SELCHANGE));
    // Initialising the hook's dialog changes nothing and answers 0.
    EXPECT_EQ(0u, iFileNameDialog::HookProc(m_hookDialog, WM_INITDIALOG, 0, 0));
}

// Drives the system's save dialog from a thread timer: optionally picks another type,
// reads the name box, then confirms or cancels.
struct SaveDialogScript {
    // An item of the type combo box, which counts from 0 where the record counts from 1.
    int typeToPick = -1;  // zero-based, -1 leaves the type alone
    bool confirm = true;
    std::string nameBoxAfterPick;
    bool sawDialog = false;
    // Timer calls so far that found no dialog.
    int ticks = 0;
};
// A thread timer's callback gets no pointer of the caller's, so the script is shared through this
// global and reset before each test.
SaveDialogScript g_saveDialog;

// While DoSave or DoOpen waits for the dialog to close, this thread's messages still reach the
// timer, which is how the script answers the dialog it is waiting on.
void CALLBACK DriveSaveDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    // FindVisibleDialog gets the address of dialog and fills it in when it finds one.
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) {
        // Never wait for a person: without a dialog by the end of the wait the test fails.
        if (++g_saveDialog.ticks > EventWaitTicks(kDialogAnswerTickMs))
            KillTimer(nullptr, timer);
        return;
    }
    // Stopped before acting so the dialog is answered once only, and a later tick cannot pick
    // again or post a second answer.
    KillTimer(nullptr, timer);
    g_saveDialog.sawDialog = true;
    const int kTypeCombo = 0x470;  // cmb1
    if (g_saveDialog.typeToPick >= 0) {
        HWND types = GetDlgItem(dialog, kTypeCombo);
        // Setting the selection by message sends no notification of its own, which is why both
        // WM_COMMANDs follow.
        SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(g_saveDialog.typeToPick), 0);
        // What the combo box sends when the user picks from its list.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTypeCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTypeCombo, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    }
    char name[512] = {};
    HWND nameBox = GetDlgItem(dialog, iFileNameDialog::kFileNameEditId);
    if (!nameBox)
        nameBox = GetDlgItem(dialog, iFileNameDialog::kFileNameComboId);
    GetWindowTextA(nameBox, name, sizeof(name));
    g_saveDialog.nameBoxAfterPick = name;
    // Posted, not sent, so this callback returns before the dialog closes and its wait ends.
    PostMessageA(dialog, WM_COMMAND, g_saveDialog.confirm ? IDOK : IDCANCEL, 0);
}

std::string TempFolderWithoutSeparator()
{
    char path[MAX_PATH] = {};
    // The path comes with a trailing backslash; if the call fails, the buffer stays empty and so
    // does the folder.
    GetTempPathA(sizeof(path), path);
    std::string folder(path);
    // Without the separator, the test can add "\photo.jpg" itself and compare the whole chosen
    // path.
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

TEST(FileNameDialogRun, PickingAnotherTypeSwapsTheExtensionAndConfirmsTheName)
{
    std::string folder = TempFolderWithoutSeparator();
    g_saveDialog = SaveDialogScript();
    g_saveDialog.typeToPick = 0;
    iFileNameDialog dialog(nullptr, kFilter, nullptr, 0, "photo.png", nullptr, folder.c_str(), "Save As", 0, nullptr);
    // "photo.png" preselects type 2, PNG; the script then picks item 0, JPEG, so the hook must
    // swap the extension.
    ASSERT_EQ(2u, dialog.m_ofn.nFilterIndex);
    // Set before DoSave, which does not return until the dialog is closed.
    ASSERT_NE(0u, SetTimer(nullptr, 0, kDialogAnswerTickMs, DriveSaveDialog));
    ASSERT_TRUE(dialog.DoSave());
    ASSERT_TRUE(g_saveDialog.sawDialog);
    EXPECT_EQ("photo.jpg", g_saveDialog.nameBoxAfterPick);
    EXPECT_EQ(1u, dialog.m_ofn.nFilterIndex);
    std::string chosen = dialog.m_fileBuffer;
    EXPECT_EQ(folder + "\\photo.jpg", chosen);
    // The name already carries the chosen type's extension, so appending it leaves the path
    // unchanged.
    ASSERT_TRUE(dialog.AppendFilterExtension());
    EXPECT_EQ(chosen, dialog.m_fileBuffer);
}

TEST(FileNameDialogRun, CancelLeavesTheBufferAsItWas)
{
    g_saveDialog = SaveDialogScript();
    g_saveDialog.confirm = false;
    iFileNameDialog dialog(nullptr, kFilter, nullptr, 0, "photo.png", nullptr, TempFolderWithoutSeparator().c_str(),
                           nullptr, 0, nullptr);
    ASSERT_NE(0u, SetTimer(nullptr, 0, kDialogAnswerTickMs, DriveSaveDialog));
    // The open dialog is driven by the same script; cancelling makes DoOpen return false.
    EXPECT_FALSE(dialog.DoOpen());
    ASSERT_TRUE(g_saveDialog.sawDialog);
    EXPECT_STREQ("photo.png", dialog.m_fileBuffer);
}

} // namespace
