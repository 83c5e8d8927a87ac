// The Files list for the tree's first item, the Desktop: the Desktop's files in place of the
// folder shown before, and after a Save, of a picture on the Desktop or of one opened from
// another folder, the rows a refill of the Desktop shows.
#include "workspace_test_support.h"

#include "app/BackupCopy.h"
#include "app/Option.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace desktop_files_test {
namespace {

using workspace_test::FixedBackupClock;
using workspace_test::FixedClockWorkspaceTest;

// Every row's path and texts.
std::string Describe(iShellListCtrl& list)
{
    std::string text;
    for (int item = 0; item < list.GetItemCount(); ++item) {
        const iShellListItem* record = list.GetRecord(item);
        text += std::string("\n  [") + (record && record->path ? record->path : "") + "]";
        for (int column = iShellListCtrl::kNameColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
            text += " | " + std::string(list.GetItemText(item, column));
    }
    return text;
}

class DesktopFiles : public FixedClockWorkspaceTest {
protected:
    void SetUp() override
    {
        FixedClockWorkspaceTest::SetUp();
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
        char desktop[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop)))
            m_desktop = desktop;
    }
    void TearDown() override
    {
        m_workspace->CloseFile();
        for (const std::string& path : m_made)
            DeleteFileA(path.c_str());
        FixedClockWorkspaceTest::TearDown();
    }
    iShellListCtrl& List() { return *m_workspace->GetFileList(); }
    // A picture on the Desktop, taken away after the test with its backup.
    std::string MakeOnDesktop(const char* name)
    {
        const std::string path = m_desktop + "\\" + name;
        EXPECT_EQ(imaging::kSuccess, test_images::SaveImage(path, 40, 30, imaging::kFormatBmp, 72,
                                                            test_images::Plain(RGB(200, 100, 50))));
        SYSTEMTIME stamp;
        FixedBackupClock(&stamp);
        m_made = {path, static_cast<LPCSTR>(BackupFileName(path.c_str(), stamp))};
        return path;
    }
    void ClickDesktop()
    {
        iShellTreeCtrl* tree = m_workspace->GetFolderTree();
        tree->SelectItem(tree->GetRootItem());
    }
    void EnlargeAndSave()
    {
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    }
    // The rows the Save left, and that a refill shows the same.
    std::string RowsComparedWithARefill()
    {
        const std::string updated = Describe(List());
        List().RefreshKeepSelection();
        EXPECT_EQ(Describe(List()), updated);
        return updated;
    }

    std::string m_desktop;
    std::vector<std::string> m_made;
};

TEST_F(DesktopFiles, TheDesktopListsItsFilesAndASaveLeavesThemAsARefillShows)
{
    char prefixTemplate[8] = {};
    if (!GetEnvironmentVariableA("SORVANTA_TEST_TEMPLATE", prefixTemplate, sizeof prefixTemplate))
        GTEST_SKIP() << "outside a test prefix of its own the Desktop is the home folder";
    ASSERT_FALSE(m_desktop.empty());
    const std::string elsewhere = MakeImage("elsewhere.bmp", 40, 30);
    List().RefreshKeepSelection();
    const std::string onDesktop = MakeOnDesktop("on the desktop.bmp");
    ASSERT_GE(List().FindFileRow(elsewhere.c_str()), 0);

    // The Desktop's files, not the folder's shown before.
    ClickDesktop();
    EXPECT_EQ(-1, List().FindFileRow(elsewhere.c_str())) << Describe(List());
    const int row = List().FindFileRow(onDesktop.c_str());
    ASSERT_GE(row, 0) << Describe(List());
    RowsComparedWithARefill();

    // A picture of the Desktop saved with its backup: its new size, the backup's row.
    List().SetItemState(List().FindFileRow(onDesktop.c_str()), LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(m_workspace->OpenSelectedFile()) << m_boxes.Describe();
    ASSERT_NO_FATAL_FAILURE(EnlargeAndSave());
    WIN32_FILE_ATTRIBUTE_DATA saved = {};
    ASSERT_TRUE(GetFileAttributesExA(onDesktop.c_str(), GetFileExInfoStandard, &saved));
    const int savedRow = List().FindFileRow(onDesktop.c_str());
    ASSERT_GE(savedRow, 0);
    EXPECT_EQ(saved.nFileSizeLow, List().GetRecord(savedRow)->shownBytes);
    EXPECT_GE(List().FindFileRow(m_made[1].c_str()), 0) << "the backup's row";
    RowsComparedWithARefill();

    // A picture opened from another folder and saved while the Desktop shows: the Desktop's rows.
    m_workspace->CloseFile();
    OpenImage(elsewhere);
    ASSERT_NO_FATAL_FAILURE(EnlargeAndSave());
    EXPECT_EQ(-1, List().FindFileRow(elsewhere.c_str()));
    EXPECT_GE(List().FindFileRow(onDesktop.c_str()), 0);
    RowsComparedWithARefill();
}

} // namespace
} // namespace desktop_files_test
