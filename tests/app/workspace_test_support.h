// What the workspace tests share: a frame of the framework's own that hosts the program's
// document and workspace view and records the pass counts a resize hands it, the
// program's message boxes answered in code, the system's save dialog answered from a
// timer, and the small actions a user takes on the view's controls.
#pragma once

#include "test_stores.h"

#include "winlib/test_images.h"

#include "app/BackupCopy.h"
#include "app/Document.h"
#include "app/WebEndpoint.h"
#include "app/Workspace.h"

#include "banner/BannerSeam.h"

#include "lib/src/Win2/Wnd/iComboBox.h"
#include "lib/src/Win2/Wnd/iEdit.h"
#include "lib/src/Win2/Wnd/iStatic.h"
#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iCheckBox.h"

#include "framework/Framework.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace workspace_test {

// Hosts the workspace as the main frame will, keeping the pass counts and the load warning
// its status bar would show.
class WorkspaceFrame : public CFrameWnd, public PassCountTarget, public LoadWarningTarget {
public:
    void SetPassCount(int count) override { passCounts.push_back(count); }
    void ShowLoadWarning(const char* text) override { loadWarning = text ? text : ""; }
    std::vector<int> passCounts;
    std::string loadWarning;
};

// Answers the program's message boxes in the order queued (then OK, or the answer given
// for every box) and keeps each box.
class BoxAnswers {
public:
    struct Box {
        std::string text;
        std::string caption;
        UINT style;
        HWND owner;
    };

    BoxAnswers();
    ~BoxAnswers();
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    void Queue(const std::vector<int>& answers) { m_answers.insert(m_answers.end(), answers.begin(), answers.end()); }
    // The answer of a box's default button, the one Return presses.
    static constexpr int kDefaultButton = -1;
    // Drops the answers queued: every box is answered so from now on (kDefaultButton: by
    // its default button).
    void AnswerEvery(int answer)
    {
        m_answers.clear();
        m_answerAfterQueue = answer;
    }
    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const;
    // Every box shown so far, each on its own line, for a failure's message.
    std::string Describe() const;
    void Clear() { m_boxes.clear(); }

private:
    static int Show(HWND owner, const char* text, const char* caption, UINT style);

    std::deque<int> m_answers;
    int m_answerAfterQueue = IDOK;
    std::vector<Box> m_boxes;
    static BoxAnswers* s_current;
};

// What to do in the next save dialog and what it showed.
struct SaveDialogScript {
    std::string name;       // empty: leave the name box as it is
    int typeIndex = -1;     // zero-based file type to choose; -1: leave it
    bool confirm = true;
    // Filled in when the dialog came.
    bool sawDialog = false;
    std::string nameBox;
    std::string selectedType;
    std::vector<std::string> types;
    // The system's question whether to replace a file that exists, answered Yes.
    bool sawReplaceQuestion = false;
    HWND dialog = nullptr;
    int ticks = 0;
};
extern SaveDialogScript g_saveDialog;

// Starts the script afresh; the next file dialog of this thread is answered by it.
void ExpectSaveDialog(const std::string& name, int typeIndex, bool confirm);

// The names of the files (not folders) in a folder, hidden ones included.
std::vector<std::string> FolderFiles(const std::string& folder);

// A 2 x 2 PNG: a format the library reads and does not write.
std::vector<char> TwoByTwoPng();

// The bitmap as it paints at full size, top-down, each pixel 0x00RRGGBB: what a user sees
// of it. Empty when nothing is loaded.
std::vector<std::uint32_t> PaintedPixels(iLBitmap& bitmap);
// The file's picture as selecting it shows it in the preview: loaded as the preview loads
// it, then painted. Empty when it cannot be loaded.
std::vector<std::uint32_t> FilePixels(const std::string& path);
// What the control paints of its picture into its client area, on the window's colour
// where the picture does not reach, without what a derived control draws over it; each
// pixel 0x00RRGGBB, top-down.
std::vector<std::uint32_t> ShownPixels(iLBitmapCtrl& control);
// The largest difference of any channel of any pixel of two such pictures; -1 when they
// differ in size or are empty.
int LargestDifference(const std::vector<std::uint32_t>& one, const std::vector<std::uint32_t>& other);

// A frame with the program's document and workspace view, below the test company's
// registry key, with the options store in place; each test starts from a first run.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Changes the banner's surroundings before the workspace's worker copies them.
    virtual void AdjustBannerSeam(BannerSeam&) {}

    // Sets the edit's text as typing would: the view hears of the change.
    static void Type(iEdit* edit, const char* text);
    // Chooses the entry carrying the value as a user would: the view hears of the change.
    static void Choose(iComboBox* combo, DWORD value);
    static std::string Text(CWnd* window);
    // Sends the button's click as the user's press would.
    static void Click(CWnd* button);
    // The key pressed and let go at the control with the focus (with Shift held when
    // asked), through the frame's part of the message loop as the program's loop runs it.
    void PressKey(WORD key, bool withShift = false);
    // The characters typed at the control with the focus.
    void TypeKeys(const char* text);
    // Runs the queued messages through the frame's part of the message loop.
    void PumpMessages();

    // Saves a 24-bit image of the format to the scratch folder and answers its path.
    std::string MakeImage(const char* name, int width, int height, int format = imaging::kFormatBmp,
                          int resolution = 72,
                          const test_images::ColourAt& colour = test_images::Plain(RGB(200, 100, 50)));
    // Selects the file as the Files list does, then opens it; the result must be open.
    void OpenImage(const std::string& path);
    // The folder the tree starts in ("Default Open In"); the scratch folder unless a test
    // says otherwise before the workspace is made.
    std::string m_startFolder;

    test_images::ScratchFolder m_folder{"workspace"};
    // Where the banner keeps its cache and pages; its server is a loopback port where
    // nothing listens, so its worker stays offline.
    test_images::ScratchFolder m_bannerFolder{"workspace-banner"};
    BannerSeam m_previousSeam = {};
    WebEndpoint m_previousEndpoint = {};
    BoxAnswers m_boxes;
    WorkspaceFrame* m_frame = nullptr;
    Workspace* m_workspace = nullptr;
};

// The clock a Save's backup copy reads its time stamp from in the tests that save: always
// 2 March 2003, 09:05:07.045.
void WINAPI FixedBackupClock(LPSYSTEMTIME time);

// A WorkspaceTest whose Saves stamp their backup copies with FixedBackupClock's time.
class FixedClockWorkspaceTest : public WorkspaceTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    BackupClockFunction m_previousClock = nullptr;
};

} // namespace workspace_test
