// The Files list's columns in the real main frame: a folder shows the same columns before
// and after a Save in it (which adds the backup's row and makes the saved file larger), at
// the first-start size and maximised.
#include "program_test_support.h"

#include "winlib/scratch_folder.h"
#include "winlib/test_images.h"

#include "app/Option.h"
#include "app/Workspace.h"

#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iEdit.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"

#include <string>
#include <vector>

namespace files_list_columns_test {

using namespace program_test;

namespace {

// The columns the list shows whole without scrolling across, by heading.
std::string ColumnsInView(iShellListCtrl* list)
{
    const char* const headings[] = {"Name", "Size", "Type", "Modified"};
    CRect client;
    list->GetClientRect(&client);
    std::string shown;
    int edge = 0;
    for (int column = 0; column < 4; ++column) {
        edge += list->GetColumnWidth(column);
        if (edge <= client.Width())
            shown += std::string(shown.empty() ? "" : ", ") + headings[column];
    }
    return shown;
}

TEST_F(ProgramTest, AFolderShowsTheSameColumnsBeforeAndAfterASaveInIt)
{
    const std::string folder = shell_test::LongTempFolder() + "files_list_columns";
    shell_test::RemoveTree(folder);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // As many files as the list shows rows at the first-start size: the backup's row is
    // one more. The long-named picture's detail makes its enlarged JPEG several times larger.
    const std::string picture = folder + "\\Lighthouse at dusk from the harbour wall.jpg";
    ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(picture, 500, 400, imaging::kFormatJpeg, 72, [](int x, int y) {
        return RGB((x * 37 + y * 11) % 256, (x * y) % 256, ((x ^ y) * 5) % 256);
    }));
    for (const char* name : {"b.jpg", "garden.bmp", "sky.bmp"})
        ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(folder + "\\" + name, 40, 30, imaging::kFormatBmp, 72,
                                                            test_images::Plain(RGB(90, 160, 200))));

    std::vector<std::string> seen;
    ScriptedMain app;
    app.m_script = {
        [&](ScriptedMain& running) {
            MainFrame* frame = running.GetMainFrame();
            auto* workspace = static_cast<Workspace*>(frame->GetActiveView());
            iShellListCtrl* list = workspace->GetFileList();
            workspace->GetFolderTree()->SelectPath(folder.c_str());
            const auto look = [&](const char* when) {
                seen.push_back(std::string(when) + ": " + ColumnsInView(list) + " (" + std::to_string(list->GetItemCount())
                               + " files)");
            };
            look("before, first-start size");
            frame->ShowWindow(SW_MAXIMIZE);
            look("before, maximised");
            frame->ShowWindow(SW_RESTORE);

            g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
            g_pOption->m_common.m_confirmOverwrite.Value() = 0;
            workspace->ShowSelectedFile(picture.c_str());
            workspace->OpenSelectedFile();
            workspace->GetWidthEdit()->SetWindowText("300");
            workspace->GetResizeButton()->SendMessage(BM_CLICK);
            EXPECT_TRUE(workspace->SaveFile());
            workspace->CloseFile();
            look("after, first-start size");
            frame->ShowWindow(SW_MAXIMIZE);
            look("after, maximised");
            running.m_pMainWnd->PostMessage(WM_CLOSE);
        },
    };
    EXPECT_EQ(0, Run(app, "/NoSplash"));
    ASSERT_EQ(4u, seen.size());
    const auto columns = [](const std::string& row) { return row.substr(row.find(':'), row.find('(') - row.find(':')); };
    // Name and Size at least, wherever the list is.
    for (const std::string& row : seen)
        EXPECT_EQ(0u, columns(row).find(": Name, Size")) << row;
    EXPECT_EQ(columns(seen[0]), columns(seen[2])) << seen[0] << "\n" << seen[2];
    EXPECT_EQ(columns(seen[1]), columns(seen[3])) << seen[1] << "\n" << seen[3];
    shell_test::RemoveTree(folder);
}

} // namespace

} // namespace files_list_columns_test
