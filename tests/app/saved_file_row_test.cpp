// The Files list after a Save over the opened file: the rows follow the folder as a refill
// would show them (the saved file's new size and date, a backup copy's row where the
// folder's order puts it, a file another program added or removed), without the list
// being emptied and filled again, the saved file's row keeping its selection and focus,
// no column moved when the widths stay what a fit gives, and the list drawn once the rows
// and columns are done changing, or not at all where only texts changed; all of it with or
// without a folder selected in the tree, the list knowing its folder by itself.
#include "list_activity.h"
#include "workspace_test_support.h"

#include "app/Option.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace saved_file_row_test {
namespace {

using workspace_test::ListActivity;
using workspace_test::FixedClockWorkspaceTest;

// Every text of every row, row by row, and the column widths.
struct ListView {
    std::vector<std::vector<std::string>> rows;
    std::vector<int> widths;
};

ListView ViewOf(iShellListCtrl& list)
{
    ListView view;
    for (int item = 0; item < list.GetItemCount(); ++item) {
        std::vector<std::string> texts;
        for (int column = iShellListCtrl::kNameColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
            texts.push_back(std::string(list.GetItemText(item, column)));
        view.rows.push_back(texts);
    }
    for (int column = iShellListCtrl::kNameColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
        view.widths.push_back(list.GetColumnWidth(column));
    return view;
}

std::string Describe(const ListView& view)
{
    std::string text;
    for (const auto& row : view.rows) {
        text += "\n ";
        for (const std::string& cell : row)
            text += " | " + cell;
    }
    text += "\n  widths";
    for (int width : view.widths)
        text += " " + std::to_string(width);
    return text;
}

// The widest text of each column beside Name, as the list measures a string.
std::vector<int> WidestTexts(iShellListCtrl& list)
{
    std::vector<int> widest(3, 0);
    for (int item = 0; item < list.GetItemCount(); ++item)
        for (int column = iShellListCtrl::kSizeColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
            widest[column - 1] = std::max(
                widest[column - 1],
                static_cast<int>(list.SendMessage(LVM_GETSTRINGWIDTHA, 0,
                                                  reinterpret_cast<LPARAM>(static_cast<LPCSTR>(
                                                      list.GetItemText(item, column))))));
    return widest;
}

class SavedFileRow : public FixedClockWorkspaceTest {
protected:
    void SetUp() override
    {
        FixedClockWorkspaceTest::SetUp();
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
    }
    iShellListCtrl& List() { return *m_workspace->GetFileList(); }
    // The row of the file of that name in the scratch folder; -1 when none.
    int RowOf(const char* name)
    {
        for (int item = 0; item < List().GetItemCount(); ++item) {
            const iShellListItem* record = List().GetRecord(item);
            char path[MAX_PATH] = {};
            if (record && ::SHGetPathFromIDListA(record->absoluteList, path) &&
                lstrcmpiA(path, m_folder.Path(name).c_str()) == 0)
                return item;
        }
        return -1;
    }

};

struct SaveCase {
    const char* name;
    bool isBackedUp;
    bool isFolderChangedBeside;  // another program removed one file and added another
    const char* newWidth;        // of the 30 x 20 photo
    bool isLargerFileBeside;     // a file whose size stays the widest text of its column
    int inserted;
    int deleted;
};

const SaveCase kSaveCases[] = {
    {"save", false, false, "60", true, 0, 0},
    {"save with a backup copy", true, false, "60", true, 1, 0},
    {"save after another program changed the folder", false, true, "60", true, 1, 1},
    {"save with a backup after another program changed the folder", true, true, "60", true, 2, 1},
    {"save that makes the folder's widest size", false, false, "600", false, 0, 0},
};

// The rows after each Save are those a refill shows, in the same order with the same texts
// and the same column widths; only what changed was inserted or deleted, the columns were
// not touched when the widest texts stay as wide, and otherwise only those whose width
// changes were set, once each. The saved file's row keeps the selection and the focus it had.
TEST_F(SavedFileRow, ASaveUpdatesTheRowsItChangesAndRefillsNothing)
{
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        g_pOption->m_common.m_alwaysBackupCopy.Value() = c.isBackedUp ? 1 : 0;
        MakeImage("apple.bmp", 20, 20);
        MakeImage("photo.bmp", 30, 20);
        if (c.isLargerFileBeside)
            MakeImage("zebra.bmp", 400, 300);
        List().RefreshKeepSelection();
        const int photoRow = RowOf("photo.bmp");
        ASSERT_GE(photoRow, 0);
        List().SetItemState(photoRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_TRUE(m_workspace->OpenSelectedFile()) << m_boxes.Describe();
        Type(m_workspace->GetWidthEdit(), c.newWidth);
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(m_workspace->IsModified());
        if (c.isFolderChangedBeside) {
            ASSERT_TRUE(DeleteFileA(m_folder.Path("apple.bmp").c_str()));
            MakeImage("mango.bmp", 20, 20);
        }
        const std::vector<int> widestBefore = WidestTexts(List());
        const std::vector<int> widthsBefore = ViewOf(List()).widths;

        int inserted = 0, deleted = 0, widthsSet = 0, changesDrawnAtOnce = 0, drawingsResumed = 0;
        {
            ListActivity activity(List().m_hWnd);
            ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
            inserted = activity.inserted;
            deleted = activity.deleted;
            widthsSet = activity.widthsSet;
            changesDrawnAtOnce = activity.changesDrawnAtOnce;
            drawingsResumed = activity.drawingsResumed;
        }
        const ListView updated = ViewOf(List());
        const int savedRow = RowOf("photo.bmp");
        const bool isSavedRowSelected = savedRow >= 0 && List().GetItemState(savedRow, LVIS_SELECTED) != 0;
        const bool isSavedRowFocused = savedRow >= 0 && List().GetFocusedItem() == savedRow;
        const bool isWidestKept = WidestTexts(List()) == widestBefore;
        List().RefreshKeepSelection();
        const ListView refilled = ViewOf(List());

        EXPECT_EQ(c.inserted, inserted);
        EXPECT_EQ(c.deleted, deleted);
        // Each row or width changed on the spot draws the list and its scroll bars again; the
        // end of a hold draws the whole list, which only such changes are worth.
        EXPECT_EQ(0, changesDrawnAtOnce);
        EXPECT_EQ(inserted + deleted + widthsSet > 0 ? 1 : 0, drawingsResumed);
        EXPECT_EQ(Describe(refilled), Describe(updated));
        EXPECT_TRUE(isSavedRowSelected);
        EXPECT_TRUE(isSavedRowFocused);
        int widthsChanged = 0;
        for (std::size_t column = 0; column < widthsBefore.size(); ++column)
            widthsChanged += widthsBefore[column] != updated.widths[column];
        if (isWidestKept) {
            EXPECT_EQ(0, widthsChanged);
        }
        if (!c.isLargerFileBeside) {
            EXPECT_GT(widthsChanged, 0) << "the larger size widens its column";
        }
        EXPECT_EQ(widthsChanged, widthsSet);
        m_workspace->CloseFile();
        for (const char* name : {"apple.bmp", "mango.bmp", "zebra.bmp", "photo.bmp", "photo_20030302_090507 45.bmp"})
            DeleteFileA(m_folder.Path(name).c_str());
        List().RefreshKeepSelection();
    }
}

// With nothing selected in the folder tree (a right click on its empty space leaves none),
// the Files list still shows its folder: every Save and Save As leaves the rows as a refill
// of that folder shows them, as with the folder selected.
TEST_F(SavedFileRow, EverySaveLeavesTheRowsAsARefillShowsWithOrWithoutASelectionInTheTree)
{
    struct Case {
        const char* why;
        bool isBackedUp;
        const char* savedAs;  // null: Save
    };
    const Case kCases[] = {
        {"Save", false, nullptr},
        {"Save with a backup copy", true, nullptr},
        {"Save As under a new name", false, "copy.bmp"},
        {"Save As over another file", false, "apple.bmp"},
        {"Save As under the opened file's name, with a backup copy", true, "PHOTO.BMP"},
    };
    for (const bool isTreeSelected : {true, false}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.why) +
                         (isTreeSelected ? ", the folder selected in the tree" : ", nothing selected in the tree"));
            g_pOption->m_common.m_alwaysBackupCopy.Value() = c.isBackedUp ? 1 : 0;
            iShellTreeCtrl& tree = *m_workspace->GetFolderTree();
            tree.SelectPath(m_folder.Path().c_str());
            MakeImage("apple.bmp", 20, 20);
            // Twice the size: its row's Size tells the saved file from the old one.
            MakeImage("photo.bmp", 300, 200);
            List().RefreshKeepSelection();
            OpenImage(m_folder.Path("photo.bmp"));
            Type(m_workspace->GetWidthEdit(), "200");
            Click(m_workspace->GetResizeButton());
            // The user works in the list. (A tree view that takes the focus with nothing
            // selected selects its first folder, which the list then shows.)
            List().SetFocus();
            if (!isTreeSelected) {
                tree.SelectItem(nullptr);
                ASSERT_EQ(nullptr, tree.GetSelectedItem());
            }
            if (c.savedAs) {
                m_boxes.AnswerEvery(IDYES);
                workspace_test::ExpectSaveDialog(m_folder.Path(c.savedAs), 3, true);
                ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
                m_boxes.AnswerEvery(IDOK);
            } else {
                ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
            }
            const ListView updated = ViewOf(List());
            // A refill that does not depend on the list: the tree selects the folder anew.
            if (isTreeSelected)
                List().RefreshKeepSelection();
            else
                tree.SelectPath(m_folder.Path().c_str());
            EXPECT_EQ(Describe(ViewOf(List())), Describe(updated));
            EXPECT_EQ(workspace_test::FolderFiles(m_folder.Path()).size(), updated.rows.size());
            m_workspace->CloseFile();
            for (const std::string& name : workspace_test::FolderFiles(m_folder.Path()))
                DeleteFileA(m_folder.Path(name).c_str());
        }
    }
}

// A refresh (the file types chosen anew in the options, a command of the shell's menu) with
// nothing selected in the tree shows the list's own folder again, with what came since.
TEST_F(SavedFileRow, WithNothingSelectedInTheTreeARefreshShowsTheListsFolderAgain)
{
    MakeImage("apple.bmp", 20, 20);
    List().RefreshKeepSelection();
    List().SetFocus();
    m_workspace->GetFolderTree()->SelectItem(nullptr);
    MakeImage("mango.bmp", 20, 20);
    List().RefreshKeepSelection();
    EXPECT_GE(RowOf("apple.bmp"), 0);
    EXPECT_GE(RowOf("mango.bmp"), 0);
    EXPECT_EQ(2, List().GetItemCount());
}

// Another program renames files of the folder while the picture is open, one to a place
// before the saved file's and one after: the Save brings the rows in line with the folder as
// a refill shows it, the old names gone and the new ones where the folder's order puts them,
// with the backup off and on.
TEST_F(SavedFileRow, ARenameByAnotherProgramBesideASaveEndsAsARefillShows)
{
    for (const bool isBackedUp : {false, true}) {
        SCOPED_TRACE(isBackedUp ? "with the backup" : "without the backup");
        g_pOption->m_common.m_alwaysBackupCopy.Value() = isBackedUp ? 1 : 0;
        for (const char* name : {"apple.bmp", "photo.bmp", "zebra.bmp"})
            MakeImage(name, name[0] == 'p' ? 30 : 20, 20);
        List().RefreshKeepSelection();
        OpenImage(m_folder.Path("photo.bmp"));
        Type(m_workspace->GetWidthEdit(), "60");
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(MoveFileA(m_folder.Path("apple.bmp").c_str(), m_folder.Path("quince.bmp").c_str()));
        ASSERT_TRUE(MoveFileA(m_folder.Path("zebra.bmp").c_str(), m_folder.Path("banana.bmp").c_str()));
        ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        const ListView updated = ViewOf(List());
        EXPECT_EQ(RowOf("apple.bmp"), -1);
        EXPECT_EQ(RowOf("zebra.bmp"), -1);
        List().RefreshKeepSelection();
        EXPECT_EQ(Describe(ViewOf(List())), Describe(updated));
        m_workspace->CloseFile();
        for (const std::string& name : workspace_test::FolderFiles(m_folder.Path()))
            DeleteFileA(m_folder.Path(name).c_str());
        List().RefreshKeepSelection();
    }
}

// The list scrolled down the folder: a Save that adds a row above the top one (the
// backup's) or after which rows above it go (files another program removed) leaves the
// same file the top row, as a refill that keeps the list's place would.
TEST_F(SavedFileRow, TheTopRowStaysTheSameFileWhenASaveAddsOrRemovesRowsAboveIt)
{
    struct Case {
        const char* why;
        bool isBackedUp;
        int removedAbove;  // files before the top one another program removes before the Save
    };
    const Case cases[] = {
        {"the backup's row comes above", true, 0},
        {"rows above go", false, 3},
        {"the backup's row comes and rows above go", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        g_pOption->m_common.m_alwaysBackupCopy.Value() = c.isBackedUp ? 1 : 0;
        MakeImage("photo.bmp", 30, 20);
        std::vector<std::string> names;
        for (int file = 0; file < 60; ++file) {
            char name[16];
            std::snprintf(name, sizeof name, "z%02d.bmp", file);
            names.push_back(name);
            MakeImage(name, 4, 4);
        }
        List().RefreshKeepSelection();
        OpenImage(m_folder.Path("photo.bmp"));
        Type(m_workspace->GetWidthEdit(), "60");
        Click(m_workspace->GetResizeButton());
        // z30.bmp at the top: the photo's row and the first thirty below it are above.
        const int top = RowOf("z30.bmp");
        ASSERT_GT(top, 30);
        List().EnsureVisible(List().GetItemCount() - 1, FALSE);
        CRect bounds;
        ASSERT_TRUE(List().GetItemRect(0, &bounds, LVIR_BOUNDS));
        List().Scroll(CSize(0, bounds.Height() * (top - List().GetTopIndex())));
        ASSERT_EQ(top, List().GetTopIndex()) << "the list is scrolled so far";
        for (int removed = 0; removed < c.removedAbove; ++removed)
            ASSERT_TRUE(DeleteFileA(m_folder.Path(names[10 + removed]).c_str()));

        ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        EXPECT_EQ(top + (c.isBackedUp ? 1 : 0) - c.removedAbove, RowOf("z30.bmp")) << "the rows above came and went";
        EXPECT_EQ(RowOf("z30.bmp"), List().GetTopIndex()) << "z30.bmp stays the top row";
        m_workspace->CloseFile();
        for (const std::string& name : workspace_test::FolderFiles(m_folder.Path()))
            DeleteFileA(m_folder.Path(name).c_str());
        List().RefreshKeepSelection();
    }
}

} // namespace
} // namespace saved_file_row_test
