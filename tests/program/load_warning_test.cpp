// The load warning in the program: while the picture shown came from a file that holds
// data that could not be read, the main frame's status bar says so in place of its progress
// control, after the Files list's selection shows the file and after it is opened; a file
// with text after its end says nothing. While a box says a file cannot be
// loaded, the bar tells of no picture that is no longer shown.
#include "program_test_support.h"

#include "winlib/codec_test_files.h"

#include "app/Workspace.h"

#include "lib/src/MsgBox.h"
#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iSpinProgressCtrl.h"

#include <functional>
#include <iterator>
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
    ASSERT_TRUE(test_images::WriteBytes(stray, test_images::JpegWithTextAfterItsEnd()));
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

// What the status bar said each time an error box went up.
MainFrame* g_boxFrame = nullptr;
std::vector<std::string> g_statusAtBoxes;

int NoteStatusAtBox(HWND, const char*, const char*, UINT)
{
    char text[512] = {};
    GetWindowTextA(g_boxFrame->GetStatusBar()->m_hWnd, text, sizeof text);
    g_statusAtBoxes.push_back(text);
    return IDOK;
}

TEST_F(ProgramTest, WhileAFileIsRefusedTheStatusBarTellsOfNoPictureNoLongerShown)
{
    const std::string past = TempFile("load_warning_refused_past.jpg");
    const std::string garbage = TempFile("load_warning_refused_garbage.jpg");
    const std::string cut = TempFile("load_warning_refused_cut.pcx");
    ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(cut, 64, 64, imaging::kFormatPcx, 72, [](int x, int y) {
        return RGB((x * 37 + y * 11) % 192, (x * 5 + y * 53) % 192, ((x ^ y) * 29) % 192);
    }));
    std::vector<std::uint8_t> cutBytes = test_images::ReadBytes(cut);
    cutBytes.resize(cutBytes.size() / 2);
    ASSERT_TRUE(test_images::WriteBytes(cut, cutBytes));
    ASSERT_TRUE(test_images::WriteBytes(garbage, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
    const auto warnedAgain = [&] { ASSERT_TRUE(test_images::WriteBytes(past, test_images::JpegWithDataPastItsFrame())); };
    warnedAgain();

    // Each way a box says a file cannot be loaded, right after a picture with the warning.
    struct Case {
        const char* what;
        std::function<void(Workspace&)> act;
    };
    const Case cases[] = {
        {"a file the library cannot read selected", [&](Workspace& w) { w.ShowSelectedFile(garbage.c_str()); }},
        {"a file whose pixels cannot be loaded selected", [&](Workspace& w) { w.ShowSelectedFile(cut.c_str()); }},
        {"the selected file spoilt before Open",
         [&](Workspace& w) {
             test_images::WriteBytes(past, {'g', 'o', 'n', 'e'});
             w.OpenSelectedFile();
         }},
        {"the open file spoilt before Reset",
         [&](Workspace& w) {
             w.OpenSelectedFile();
             test_images::WriteBytes(past, {'g', 'o', 'n', 'e'});
             w.GetResetButton()->SendMessage(BM_CLICK);
         }},
    };
    std::vector<std::string> whats, seen;
    ScriptedMain app;
    app.m_script = {
        [&](ScriptedMain& running) {
            g_boxFrame = running.GetMainFrame();
            auto* workspace = static_cast<Workspace*>(g_boxFrame->GetActiveView());
            const MsgBoxShowFunction previous = SetMsgBoxShowFunction(NoteStatusAtBox);
            for (const Case& c : cases) {
                warnedAgain();
                workspace->ShowSelectedFile(past.c_str());
                const std::string before = WindowText(g_boxFrame->GetStatusBar()->m_hWnd);
                g_statusAtBoxes.clear();
                c.act(*workspace);
                whats.push_back(c.what);
                const auto warns = [](const std::string& text) {
                    return text == Workspace::kUnreadDataWarning ? "the warning" : "no warning";
                };
                seen.push_back(std::string(warns(before)) + " before, " + std::to_string(g_statusAtBoxes.size())
                               + " box, " + (g_statusAtBoxes.empty() ? "-" : warns(g_statusAtBoxes.front()))
                               + " while it is up");
                workspace->CloseFile();
            }
            SetMsgBoxShowFunction(previous);
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        },
    };
    EXPECT_EQ(0, Run(app, "/NoSplash"));
    const std::string expected = "the warning before, 1 box, no warning while it is up";
    ASSERT_EQ(std::size(cases), seen.size());
    for (std::size_t row = 0; row < seen.size(); ++row)
        EXPECT_EQ(expected, seen[row]) << whats[row];
    for (const std::string& path : {past, garbage, cut})
        DeleteFileA(path.c_str());
}

} // namespace

} // namespace load_warning_test
