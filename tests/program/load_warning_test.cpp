// The load warning in the program: while the picture shown came from a file that holds
// data that could not be read, the main frame's status bar says so in place of its progress
// control, after the Files list's selection shows the file and after it is opened; a file
// with stray bytes after complete data says nothing.
#include "program_test_support.h"

#include "winlib/codec_test_files.h"

#include "app/Workspace.h"

#include "lib/src/Win2/Wnd/iSpinProgressCtrl.h"

#include <string>
#include <vector>

namespace load_warning_test {

using namespace program_test;

namespace {

std::string TempFile(const char* name)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// What the status bar shows: the warning in place of the progress control, or the control
// (over the frame's own message strings).
struct StatusSeen {
    bool isWarningShown;
    bool isProgressShown;
    bool operator==(const StatusSeen& other) const
    {
        return isWarningShown == other.isWarningShown && isProgressShown == other.isProgressShown;
    }
};

std::ostream& operator<<(std::ostream& out, const StatusSeen& seen)
{
    return out << (seen.isWarningShown ? "the warning" : "no warning") << (seen.isProgressShown ? " with" : " without")
               << " the progress";
}

TEST_F(ProgramTest, TheStatusBarTellsOfAPictureWhoseFileHoldsDataThatCouldNotBeRead)
{
    const std::string past = TempFile("load_warning_past.jpg");
    const std::string stray = TempFile("load_warning_stray.jpg");
    ASSERT_TRUE(test_images::WriteBytes(past, test_images::JpegWithDataPastItsFrame()));
    ASSERT_TRUE(test_images::WriteBytes(stray, test_images::JpegWithStrayBytes()));
    std::vector<StatusSeen> seen;
    ScriptedMain app;
    app.m_script = {
        [&](ScriptedMain& running) {
            MainFrame* frame = running.GetMainFrame();
            auto* workspace = static_cast<Workspace*>(frame->GetActiveView());
            const auto look = [&] {
                const MainFrame::StatusBar* bar = frame->GetStatusBar();
                seen.push_back({WindowText(bar->m_hWnd) == Workspace::kUnreadDataWarning,
                                (bar->GetProgressCtrl()->GetStyle() & WS_VISIBLE) != 0});
            };
            look();
            workspace->ShowSelectedFile(past.c_str());
            look();
            workspace->ShowSelectedFile(stray.c_str());
            look();
            workspace->ShowSelectedFile(past.c_str());
            workspace->OpenSelectedFile();
            look();
            workspace->CloseFile();
            workspace->ShowSelectedFile(stray.c_str());
            workspace->OpenSelectedFile();
            look();
            workspace->CloseFile();
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        },
    };
    EXPECT_EQ(0, Run(app, "/NoSplash"));
    const StatusSeen none{false, true};
    const StatusSeen warned{true, false};
    const std::vector<StatusSeen> expected = {none, warned, none, warned, none};
    EXPECT_EQ(expected, seen) << "at start, a warned file selected, a file with stray bytes selected, the warned "
                                 "file opened, the other opened";
    DeleteFileA(past.c_str());
    DeleteFileA(stray.c_str());
}

} // namespace

} // namespace load_warning_test
