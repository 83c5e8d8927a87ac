// The shell folder tree on scratch trees in the prefix: the Desktop's level filled once,
// buttons and on-demand children, folders only, hidden folders by the flags, selecting a
// typed path (with the list and the current directory following) also through a folder
// shown under another name, a folder the tree leaves out or cannot reach (a share) ending
// the walk without a word and a missing one said not found, the suppress flag, the right
// click, and the folder bound on a selection released whether or not a list shows it.
// Display texts are compared with the shell's own answers.
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"

#include "network_share.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

using shell_test::BrowsePair;
using shell_test::ScratchTree;
using shell_test::ShellSeams;

// The Desktop's folders as the shell enumerates them with flags.
int DesktopFolderCount(DWORD flags)
{
    // Returns -1 if the Desktop folder cannot be had, which never equals a child count.
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)))
        return -1;
    IEnumIDList* elements = nullptr;
    int count = 0;
    if (SUCCEEDED(desktop->EnumObjects(nullptr, flags, &elements)) && elements) {
        LPITEMIDLIST element = nullptr;
        ULONG fetched = 0;
        // Next returns S_FALSE at the end, so the loop runs only on S_OK. Each item's list is
        // freed whether or not it counts.
        while (elements->Next(1, &element, &fetched) == S_OK) {
            LPCITEMIDLIST asked = element;
            // The attributes are both in and out: only the folder bit is asked for, and only that
            // bit is tested.
            SFGAOF attributes = SFGAO_FOLDER;
            if (SUCCEEDED(desktop->GetAttributesOf(1, &asked, &attributes)) && (attributes & SFGAO_FOLDER))
                ++count;
            ::CoTaskMemFree(element);
        }
        elements->Release();
    }
    desktop->Release();
    return count;
}

// Counts direct children only, not grandchildren.
int ChildCount(iShellTreeCtrl& tree, HTREEITEM parent)
{
    int count = 0;
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        ++count;
    return count;
}

std::vector<std::string> ChildTexts(iShellTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::string> texts;
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        texts.push_back(std::string(tree.GetItemText(child)));
    // Sorted so comparisons ignore the order the tree keeps.
    return shell_test::Sorted(texts);
}

// The shell's own answer for the path. It is false when the path cannot be parsed or bound, and
// absolute is freed on every path.
bool ShellSaysHasSubfolders(const std::string& path)
{
    LPITEMIDLIST absolute = nullptr;
    LPCITEMIDLIST relative = nullptr;
    IShellFolder* parent = shell_test::ParentFolderOf(path, &absolute, &relative);
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    const bool has = parent && SUCCEEDED(parent->GetAttributesOf(1, &relative, &attributes)) &&
                     (attributes & SFGAO_HASSUBFOLDER);
    if (parent)
        parent->Release();
    ::CoTaskMemFree(absolute);
    return has;
}

std::string CurrentDirectory()
{
    char directory[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

class ShellTreeTest : public ::testing::Test {
protected:
    // Day.one holds exactly one subfolder, raw, and two files. The tests rely on this when they
    // expect one child. secret is hidden after it is made and still receives inside below it.
    void SetUp() override
    {
        m_scratch.Folder("Holiday 2004");
        m_scratch.Folder("Holiday 2004\\Day.one");
        m_scratch.Folder("Holiday 2004\\Day.one\\raw");
        m_scratch.File("Holiday 2004\\Day.one\\beach.jpg", 1200);
        m_scratch.File("Holiday 2004\\Day.one\\notes", 5);
        m_scratch.Folder("Holiday 2004\\empty");
        m_scratch.File("Holiday 2004\\cover.jpg", 10);
        m_scratch.Folder("Holiday 2004\\secret");
        m_scratch.Hide("Holiday 2004\\secret");
        m_scratch.Folder("Holiday 2004\\secret\\inside");
        m_scratch.File("top.txt", 1);
    }

    // The tree item of a scratch folder after selecting it.
    HTREEITEM SelectScratch(const std::string& relative)
    {
        // If the walk stops early, the item returned is wherever the selection ended, not
        // necessarily the requested folder.
        m_pair.tree->SelectPath(m_scratch.Path(relative).c_str());
        return m_pair.tree->GetSelectedItem();
    }

    // Members are built in this order and destroyed in reverse. The tree and list go first, while
    // the hooks still record. Then the hooks are restored. Then the scratch tree steps out of the
    // current directory and is removed. Then the saved directory is restored, and OLE is torn down
    // last.
    shell_test::OleForTest m_ole;
    shell_test::CurrentDirectoryKeeper m_directory;
    ScratchTree m_scratch;
    ShellSeams m_seams;
    BrowsePair m_pair;
};

// Two rounds, so a refill that doubled the Desktop's children would fail in round 1.
TEST_F(ShellTreeTest, TheDesktopIsTheOnlyTopItemWithItsFoldersOnceAfterEveryRefill)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    EXPECT_STREQ("iShellTreeCtrl", tree.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(tree.IsKindOf(RUNTIME_CLASS(iTreeCtrl)));
    EXPECT_EQ(0xFFFFu, tree.GetRuntimeClass()->m_wSchema);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HTREEITEM desktop = tree.GetRootItem();
        ASSERT_NE(nullptr, desktop);
        EXPECT_EQ(nullptr, tree.GetNextSiblingItem(desktop));
        EXPECT_TRUE(tree.GetItemState(desktop, TVIS_EXPANDED) & TVIS_EXPANDED);
        // The Desktop's children must match the shell's own folder count under the tree's flags.
        EXPECT_EQ(DesktopFolderCount(tree.GetEnumFlags()), ChildCount(tree, desktop));
        const iShellTreeItem* record = tree.GetRecord(desktop);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(nullptr, record->absoluteList);
        // The Desktop's relative list is the empty ID list: its first entry's size is 0.
        EXPECT_EQ(0, record->relativeList->mkid.cb);
        tree.Refill(false);
    }
    // After refills with false, the suppress flag is not set.
    EXPECT_FALSE(tree.IsSuppressed());
}

TEST_F(ShellTreeTest, FoldersOnlyWithButtonsAsTheShellAnswersAndChildrenFilledOnce)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    HTREEITEM holiday = SelectScratch("Holiday 2004");
    // Exact equality, so the tree reports the path as written on disk.
    ASSERT_EQ(m_scratch.Path("Holiday 2004"), m_pair.SelectedPath());
    ASSERT_TRUE(tree.Expand(holiday, TVE_EXPAND));

    // Folders only, the hidden one included with the workspace's flags; files never.
    const std::vector<std::string> expected = shell_test::Sorted(
        {shell_test::ShellDisplayName(m_scratch.Path("Holiday 2004\\Day.one")),
         shell_test::ShellDisplayName(m_scratch.Path("Holiday 2004\\empty")),
         shell_test::ShellDisplayName(m_scratch.Path("Holiday 2004\\secret"))});
    EXPECT_EQ(expected, ChildTexts(tree, holiday));

    // A button where the shell says there are subfolders; one that shows none loses it.
    HTREEITEM dayOne = m_pair.ChildWithPath(holiday, m_scratch.Path("Holiday 2004\\Day.one"));
    HTREEITEM empty = m_pair.ChildWithPath(holiday, m_scratch.Path("Holiday 2004\\empty"));
    ASSERT_TRUE(dayOne && empty);
    EXPECT_TRUE(tree.ItemHasChildren(dayOne));
    // The shell's small icons, closed and open.
    TVITEMA icons = {};
    icons.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    icons.hItem = dayOne;
    ASSERT_TRUE(tree.GetItem(&icons));
    LPITEMIDLIST dayOneList = shell_test::ParsePath(m_scratch.Path("Holiday 2004\\Day.one"));
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(reinterpret_cast<LPCSTR>(dayOneList), 0, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON);
    EXPECT_EQ(info.iIcon, icons.iImage);
    ::SHGetFileInfoA(reinterpret_cast<LPCSTR>(dayOneList), 0, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_OPENICON);
    EXPECT_EQ(info.iIcon, icons.iSelectedImage);
    ::CoTaskMemFree(dayOneList);
    // The button before expansion is checked only against the shell's answer. After expanding
    // finds nothing, the button must be gone.
    EXPECT_EQ(ShellSaysHasSubfolders(m_scratch.Path("Holiday 2004\\empty")), tree.ItemHasChildren(empty) != FALSE);
    tree.Expand(empty, TVE_EXPAND);
    EXPECT_FALSE(tree.ItemHasChildren(empty));
    EXPECT_EQ(nullptr, tree.GetChildItem(empty));

    // Expanding, collapsing and expanding again enumerates once: a folder made in
    // between does not appear, and nothing appears twice.
    tree.Expand(dayOne, TVE_EXPAND);
    // One child because raw is Day.one's only folder; the two files are never shown.
    EXPECT_EQ(1, ChildCount(tree, dayOne));
    m_scratch.Folder("Holiday 2004\\Day.one\\later");
    tree.Expand(dayOne, TVE_COLLAPSE);
    tree.Expand(dayOne, TVE_EXPAND);
    // Still one: children are enumerated only on the first expansion, so "later" does not appear
    // and raw is not added twice.
    EXPECT_EQ(1, ChildCount(tree, dayOne));
    EXPECT_NE(nullptr, m_pair.ChildWithPath(dayOne, m_scratch.Path("Holiday 2004\\Day.one\\raw")));
}

TEST_F(ShellTreeTest, HiddenFoldersAppearOnlyWithTheFlagThatIncludesThem)
{
    const std::string secret = m_scratch.Path("Holiday 2004\\secret");
    // The first set lacks SHCONTF_INCLUDEHIDDEN and the workspace set includes it, so secret must
    // be absent in the first round and present in the second.
    for (DWORD flags : {static_cast<DWORD>(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), BrowsePair::kTreeFlags}) {
        SCOPED_TRACE(flags);
        m_pair.tree->SetEnumFlags(flags, true);
        // Reselected in each round because the flags were just changed with the refill flag set.
        HTREEITEM holiday = SelectScratch("Holiday 2004");
        m_pair.tree->Expand(holiday, TVE_EXPAND);
        EXPECT_EQ((flags & SHCONTF_INCLUDEHIDDEN) != 0, m_pair.ChildWithPath(holiday, secret) != nullptr);
    }
}

TEST_F(ShellTreeTest, SelectingAPathMakesTreeDirectoryAndListAgree)
{
    struct Case {
        const char* why;
        std::string typed;
        std::string selected;  // the folder that ends selected
        DWORD flags;
    };
    const std::string dayOne = m_scratch.Path("Holiday 2004\\Day.one");
    std::string otherCase = dayOne;
    // Upper-cases the whole path in place, for example "...\Day.one" to "...\DAY.ONE". The case
    // still expects the on-disk spelling, so the tree reports paths from its items, not from the
    // typed text.
    CharUpperBuffA(&otherCase[0], static_cast<DWORD>(otherCase.size()));
    const Case cases[] = {
        {"an existing folder", dayOne, dayOne, BrowsePair::kTreeFlags},
        {"with a trailing backslash", dayOne + "\\", dayOne, BrowsePair::kTreeFlags},
        {"in other letter case", otherCase, dayOne, BrowsePair::kTreeFlags},
        {"a drive root", "C:\\", "C:\\", BrowsePair::kTreeFlags},
        {"a hidden component while hidden folders are left out: the walk ends at its parent",
         m_scratch.Path("Holiday 2004\\secret\\inside"), m_scratch.Path("Holiday 2004"),
         SHCONTF_FOLDERS | SHCONTF_NONFOLDERS},
        {"the hidden component with hidden folders shown", m_scratch.Path("Holiday 2004\\secret\\inside"),
         m_scratch.Path("Holiday 2004\\secret\\inside"), BrowsePair::kTreeFlags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Setting flags with true leaves the suppress flag set, as the next line requires;
        // SelectPath must clear it.
        m_pair.tree->SetEnumFlags(c.flags, true);
        ASSERT_TRUE(m_pair.tree->IsSuppressed());
        // A fresh record, so the box check covers this case alone.
        m_seams.seen = shell_test::Recorded();
        m_pair.tree->SelectPath(c.typed.c_str());
        EXPECT_FALSE(m_pair.tree->IsSuppressed());
        EXPECT_EQ(c.selected, m_pair.SelectedPath());
        // The current directory follows the selection, compared case-insensitively.
        EXPECT_EQ(0, lstrcmpiA(c.selected.c_str(), CurrentDirectory().c_str())) << CurrentDirectory();
        EXPECT_EQ(BrowsePair::FilesOf(c.selected), shell_test::Sorted(m_pair.ListNames()));
        EXPECT_TRUE(m_seams.seen.boxTexts.empty()) << "a folder that is there is never said missing";
    }
}

// A folder on a network share is there, but the walk from My Computer's drives cannot
// reach it: nothing is said and nothing moves, and the tree follows the user's choices
// from then on. A share that is not there is said not found.
TEST_F(ShellTreeTest, AFolderOnAShareTheWalkCannotReachIsNotSaidMissing)
{
    // A share holding a nested folder. The test cannot run without it, so the share's creation is
    // asserted.
    shell_test::NetworkShare share("sorvanta-server", "photos", "2004\\summer");
    ASSERT_TRUE(share.IsMade()) << "Wine answers \\\\server\\share for a folder under dosdevices\\unc";
    struct Case {
        const char* why;
        std::string typed;
        bool isSaidNotFound;
    };
    const Case cases[] = {
        {"the share itself", share.Root(), false},
        {"the share with a trailing backslash", share.Root() + "\\", false},
        {"a folder on the share", share.Root() + "\\2004\\summer", false},
        {"a folder on the share with a trailing backslash", share.Root() + "\\2004\\", false},
        {"a share that is not there", "\\\\sorvanta-server\\gone", true},
        {"a folder the share does not hold", share.Root() + "\\1999", true},
    };
    const std::string start = m_scratch.Path("Holiday 2004");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_pair.tree->SetEnumFlags(BrowsePair::kTreeFlags, false);
        SelectScratch("Holiday 2004");
        const std::vector<std::string> shown = m_pair.ListNames();
        m_pair.tree->SetEnumFlags(BrowsePair::kTreeFlags, false);
        m_seams.seen = shell_test::Recorded();
        m_pair.tree->SelectPath(c.typed.c_str());
        EXPECT_FALSE(m_pair.tree->IsSuppressed());
        // Every case, found or not, leaves the selection at the starting folder and the list
        // unchanged.
        EXPECT_EQ(start, m_pair.SelectedPath());
        EXPECT_EQ(shown, m_pair.ListNames());
        if (c.isSaidNotFound) {
            // Exactly one box per missing path: its text is the typed path as given, and its
            // caption is "Folder not found".
            ASSERT_EQ(1u, m_seams.seen.boxTexts.size());
            EXPECT_EQ(c.typed, m_seams.seen.boxTexts[0]);
            EXPECT_EQ("Folder not found", m_seams.seen.boxCaptions[0]);
        } else {
            EXPECT_TRUE(m_seams.seen.boxTexts.empty()) << m_seams.seen.boxTexts[0];
        }
    }
}

TEST_F(ShellTreeTest, AMissingFolderIsReportedAndNothingMoves)
{
    const std::string start = m_scratch.Path("Holiday 2004");
    SelectScratch("Holiday 2004");
    const std::vector<std::string> shown = m_pair.ListNames();
    // The second path misses two components and ends in a backslash; the box must still quote it
    // as typed.
    for (const std::string& missing : {m_scratch.Path("Holiday 2004\\gone"), m_scratch.Path("nowhere\\at all\\")}) {
        SCOPED_TRACE(missing);
        m_pair.tree->SetEnumFlags(BrowsePair::kTreeFlags, false);
        m_seams.seen = shell_test::Recorded();
        m_pair.tree->SelectPath(missing.c_str());
        ASSERT_EQ(1u, m_seams.seen.boxTexts.size());
        EXPECT_EQ(missing, m_seams.seen.boxTexts[0]);
        EXPECT_EQ("Folder not found", m_seams.seen.boxCaptions[0]);
        // An error-icon box owned by the tree window.
        EXPECT_TRUE(m_seams.seen.boxStyles[0] & MB_ICONERROR);
        EXPECT_EQ(m_pair.tree->m_hWnd, m_seams.seen.boxOwners[0]);
        EXPECT_EQ(start, m_pair.SelectedPath());
        EXPECT_EQ(shown, m_pair.ListNames());
    }
    // The suppress flag is cleared all the same.
    m_pair.tree->SetEnumFlags(BrowsePair::kTreeFlags, true);
    m_pair.tree->SelectPath(m_scratch.Path("gone").c_str());
    EXPECT_FALSE(m_pair.tree->IsSuppressed());
}

TEST_F(ShellTreeTest, AfterARefillSelectionsWaitForTheFirstSelectedPath)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    SelectScratch("Holiday 2004\\Day.one");
    const std::vector<std::string> dayOneFiles = m_pair.ListNames();
    const std::string directory = CurrentDirectory();
    ASSERT_FALSE(dayOneFiles.empty());

    // The refill sets the suppress flag, so clicks are not yet followed.
    tree.SetEnumFlags(BrowsePair::kTreeFlags, true);
    // Clicking a folder: the first folder under the Desktop that has a file-system path.
    HTREEITEM clicked = nullptr;
    CString path;
    for (HTREEITEM child = tree.GetChildItem(tree.GetRootItem()); child && !clicked;
         child = tree.GetNextSiblingItem(child)) {
        // GetItemPath succeeds only for items with a file-system path, so virtual folders are
        // passed over.
        if (tree.GetItemPath(child, path))
            clicked = child;
    }
    ASSERT_NE(nullptr, clicked);
    tree.SelectItem(clicked);
    // While suppressed, the click changes neither the list nor the current directory.
    EXPECT_EQ(dayOneFiles, m_pair.ListNames());
    EXPECT_EQ(directory, CurrentDirectory());

    SelectScratch("Holiday 2004");
    EXPECT_EQ(BrowsePair::FilesOf(m_scratch.Path("Holiday 2004")), shell_test::Sorted(m_pair.ListNames()));
    tree.SelectItem(clicked);
    // After a SelectPath has cleared the flag, the same click does update the list.
    EXPECT_EQ(BrowsePair::FilesOf(std::string(path)), shell_test::Sorted(m_pair.ListNames()));
    // A special folder's path may end in a backslash; the current directory never does.
    std::string clickedPath(path);
    // The size > 3 test keeps a root such as "C:\" whole, while "C:\x\Desktop\" loses its last
    // backslash.
    if (clickedPath.size() > 3 && clickedPath.back() == '\\')
        clickedPath.pop_back();
    EXPECT_EQ(0, lstrcmpiA(clickedPath.c_str(), CurrentDirectory().c_str())) << clickedPath;
}

// The Desktop, the tree's first item, is a folder like the others: selected after another
// folder, it shows the Desktop's files in the list (the user's and those all users share),
// as a refill of it does.
TEST_F(ShellTreeTest, TheDesktopShowsTheDesktopsFiles)
{
    char prefixTemplate[8] = {};
    // Any non-empty value enables the test. A value too long for the buffer still returns a
    // non-zero size, and an unset variable returns 0.
    if (!::GetEnvironmentVariableA("SORVANTA_TEST_TEMPLATE", prefixTemplate, sizeof prefixTemplate))
        GTEST_SKIP() << "outside a test prefix of its own the Desktop is the home folder";
    char desktop[MAX_PATH] = {};
    char shared[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop)));
    ASSERT_TRUE(
        SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, shared)));
    const std::string onDesktop = std::string(desktop) + "\\on the desktop.txt";
    HANDLE file = ::CreateFileA(onDesktop.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, "x", 1, &written, nullptr);
    ::CloseHandle(file);

    SelectScratch("Holiday 2004");
    ASSERT_FALSE(m_pair.ListNames().empty());
    m_pair.tree->SelectItem(m_pair.tree->GetRootItem());
    // The Desktop shows the user's desktop files followed by those of the shared desktop.
    std::vector<std::string> expected = BrowsePair::FilesOf(desktop);
    for (const std::string& name : BrowsePair::FilesOf(shared))
        expected.push_back(name);
    const std::vector<std::string> shown = shell_test::Sorted(m_pair.ListNames());
    // The refill must give the same list the selection gave.
    m_pair.list->RefreshKeepSelection();
    const std::vector<std::string> refilled = shell_test::Sorted(m_pair.ListNames());
    ::DeleteFileA(onDesktop.c_str());
    EXPECT_EQ(shell_test::Sorted(expected), shown);
    EXPECT_EQ(refilled, shown);
}

// The tree's right click, as the control reports it, with the cursor at a point.
void RightClickAt(BrowsePair& pair, CPoint client)
{
    // NM_RCLICK carries no point, so the cursor is placed where the click should land and the tree
    // takes its position from there.
    pair.tree->ClientToScreen(&client);
    ::SetCursorPos(client.x, client.y);
    // The NMHDR fields in order: source window, control id, and the right-click code.
    NMHDR click = {pair.tree->m_hWnd, BrowsePair::kTreeId, static_cast<UINT>(NM_RCLICK)};
    pair.container.SendMessage(WM_NOTIFY, BrowsePair::kTreeId, reinterpret_cast<LPARAM>(&click));
}

TEST_F(ShellTreeTest, RightClickSelectsAndOnTheLabelShowsTheShellMenu)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    HTREEITEM holiday = SelectScratch("Holiday 2004");
    tree.Expand(holiday, TVE_EXPAND);
    HTREEITEM dayOne = m_pair.ChildWithPath(holiday, m_scratch.Path("Holiday 2004\\Day.one"));
    HTREEITEM empty = m_pair.ChildWithPath(holiday, m_scratch.Path("Holiday 2004\\empty"));
    ASSERT_TRUE(dayOne && empty);
    // Makes sure both items are scrolled into view, so their rectangles are on screen.
    tree.EnsureVisible(empty);

    CRect label;
    ASSERT_TRUE(tree.GetItemRect(dayOne, &label, TRUE));
    RightClickAt(m_pair, label.CenterPoint());
    EXPECT_EQ(dayOne, tree.GetSelectedItem());
    EXPECT_EQ(1, m_seams.seen.menusTracked);
    EXPECT_EQ(BrowsePair::FilesOf(m_scratch.Path("Holiday 2004\\Day.one")), shell_test::Sorted(m_pair.ListNames()));

    // On the icon, left of the label: selected, no menu.
    ASSERT_TRUE(tree.GetItemRect(empty, &label, TRUE));
    // 8 pixels left of the label falls on the item's icon.
    RightClickAt(m_pair, CPoint(label.left - 8, label.CenterPoint().y));
    EXPECT_EQ(empty, tree.GetSelectedItem());
    EXPECT_EQ(1, m_seams.seen.menusTracked);

    // Empty space below the items: the selection goes, the list keeps what it shows.
    const std::vector<std::string> shown = m_pair.ListNames();
    CRect client;
    tree.GetClientRect(&client);
    tree.EnsureVisible(tree.GetRootItem());
    HTREEITEM last = tree.GetRootItem();
    for (HTREEITEM next = last; next; next = tree.GetNextVisibleItem(next))
        last = next;
    CRect lastRect;
    ASSERT_TRUE(tree.GetItemRect(last, &lastRect, FALSE));
    // Only when there is free space below the last item; the click lands 2 pixels above the client
    // area's bottom edge.
    if (lastRect.bottom + 4 < client.bottom) {
        RightClickAt(m_pair, CPoint(client.CenterPoint().x, client.bottom - 2));
        EXPECT_EQ(nullptr, tree.GetSelectedItem());
        EXPECT_EQ(shown, m_pair.ListNames());
    }
    // Only the click on the label showed a menu.
    EXPECT_EQ(1, m_seams.seen.menusTracked);
}

TEST_F(ShellTreeTest, ACommandFromTheTreesMenuTellsItsParentToRefresh)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    HTREEITEM holiday = SelectScratch("Holiday 2004");
    tree.Expand(holiday, TVE_EXPAND);
    HTREEITEM dayOne = m_pair.ChildWithPath(holiday, m_scratch.Path("Holiday 2004\\Day.one"));
    ASSERT_NE(nullptr, dayOne);
    const iShellTreeItem* record = tree.GetRecord(dayOne);
    // The command id for "copy", built with the same numbering the tree's menu uses, is what the
    // tracked menu will return.
    m_seams.menuAnswer = shell_test::CommandOfVerb(record->parentFolder, record->relativeList, "copy");
    ASSERT_NE(0u, m_seams.menuAnswer);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(dayOne, &label, TRUE));
    RightClickAt(m_pair, label.CenterPoint());
    // Carrying out the command sends exactly one refresh to the container, with wParam 1.
    EXPECT_EQ(std::vector<WPARAM>{1}, m_pair.container.refreshes);
}

TEST_F(ShellTreeTest, FoldersAreFoundByTheirNamesOnDiskWhateverTheTreeShows)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    HTREEITEM holiday = SelectScratch("Holiday 2004");
    ASSERT_EQ(m_scratch.Path("Holiday 2004"), m_pair.SelectedPath());
    tree.Expand(holiday, TVE_EXPAND);
    HTREEITEM dayOne = m_pair.ChildWithPath(holiday, m_scratch.Path("Holiday 2004\\Day.one"));
    ASSERT_NE(nullptr, dayOne);
    // A folder the shell shows under a name of its own, as it shows localised folders.
    ASSERT_TRUE(tree.SetItemText(dayOne, "Erster Tag"));

    const std::string raw = m_scratch.Path("Holiday 2004\\Day.one\\raw");
    // The walk must match Day.one by its path on disk even though the item's text no longer names
    // it.
    tree.SelectPath(raw.c_str());
    EXPECT_EQ(raw, m_pair.SelectedPath()) << "the walk went on through the renamed folder";
    // The walk leaves the item's text as it was set.
    EXPECT_EQ("Erster Tag", std::string(tree.GetItemText(dayOne)));
    EXPECT_TRUE(m_seams.seen.boxTexts.empty());
}

// Passes every call to the folder it wraps and counts the folders it binds to that are
// still referenced (each a wrapper itself).
class CountingFolder final : public IShellFolder {
public:
    // The wrapper counts itself in the creator's counter when one is given, and starts with one
    // reference, owned by whoever created it.
    CountingFolder(IShellFolder* inner, int* alive) : m_inner(inner), m_alive(alive)
    {
        if (m_alive)
            ++*m_alive;
    }
    int bindings = 0;
    int boundAlive = 0;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellFolder)) {
            *object = static_cast<IShellFolder*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // At zero it uncounts itself, releases the folder it wraps, and deletes itself; the
        // destructor is private so this is the only way out.
        const ULONG left = --m_references;
        if (left == 0) {
            if (m_alive)
                --*m_alive;
            m_inner->Release();
            delete this;
        }
        return left;
    }
    STDMETHODIMP ParseDisplayName(HWND window, LPBC context, LPOLESTR name, ULONG* eaten, LPITEMIDLIST* list,
                                  ULONG* attributes) override
    {
        return m_inner->ParseDisplayName(window, context, name, eaten, list, attributes);
    }
    STDMETHODIMP EnumObjects(HWND window, SHCONTF flags, IEnumIDList** elements) override
    {
        return m_inner->EnumObjects(window, flags, elements);
    }
    // Always binds the inner folder as IShellFolder, whatever was asked for. A failure, or a
    // request for another interface, releases what was bound and returns null. A success is
    // wrapped so the folder counts in boundAlive while it lives. For example, two binds with one
    // since released give bindings 2 and boundAlive 1.
    STDMETHODIMP BindToObject(LPCITEMIDLIST list, LPBC context, REFIID riid, void** object) override
    {
        IShellFolder* bound = nullptr;
        const HRESULT result = m_inner->BindToObject(list, context, IID_IShellFolder, reinterpret_cast<void**>(&bound));
        if (FAILED(result) || !IsEqualIID(riid, IID_IShellFolder)) {
            if (bound)
                bound->Release();
            *object = nullptr;
            return FAILED(result) ? result : E_NOINTERFACE;
        }
        ++bindings;
        *object = static_cast<IShellFolder*>(new CountingFolder(bound, &boundAlive));
        return S_OK;
    }
    STDMETHODIMP BindToStorage(LPCITEMIDLIST list, LPBC context, REFIID riid, void** object) override
    {
        return m_inner->BindToStorage(list, context, riid, object);
    }
    STDMETHODIMP CompareIDs(LPARAM how, LPCITEMIDLIST first, LPCITEMIDLIST second) override
    {
        return m_inner->CompareIDs(how, first, second);
    }
    STDMETHODIMP CreateViewObject(HWND owner, REFIID riid, void** object) override
    {
        return m_inner->CreateViewObject(owner, riid, object);
    }
    STDMETHODIMP GetAttributesOf(UINT count, LPCITEMIDLIST* lists, SFGAOF* attributes) override
    {
        return m_inner->GetAttributesOf(count, lists, attributes);
    }
    STDMETHODIMP GetUIObjectOf(HWND owner, UINT count, LPCITEMIDLIST* lists, REFIID riid, UINT* reserved,
                               void** object) override
    {
        return m_inner->GetUIObjectOf(owner, count, lists, riid, reserved, object);
    }
    STDMETHODIMP GetDisplayNameOf(LPCITEMIDLIST list, SHGDNF flags, STRRET* name) override
    {
        return m_inner->GetDisplayNameOf(list, flags, name);
    }
    STDMETHODIMP SetNameOf(HWND window, LPCITEMIDLIST list, LPCOLESTR name, SHGDNF flags,
                           LPITEMIDLIST* newList) override
    {
        return m_inner->SetNameOf(window, list, name, flags, newList);
    }

private:
    ~CountingFolder() = default;
    IShellFolder* m_inner;
    int* m_alive;
    ULONG m_references = 1;
};

// The item's parent folder becomes a counting wrapper, which the record then holds.
CountingFolder* CountBindingsOf(iShellTreeCtrl& tree, HTREEITEM item)
{
    iShellTreeItem* record = tree.GetRecord(item);
    if (!record || !record->parentFolder)
        return nullptr;
    auto* counting = new CountingFolder(record->parentFolder, nullptr);
    record->parentFolder = counting;
    return counting;
}

TEST_F(ShellTreeTest, SelectingAFolderReleasesItsBoundFolderWithOrWithoutAListToShowIt)
{
    iShellTreeCtrl& tree = *m_pair.tree;
    {
        SCOPED_TRACE("no list linked");
        HTREEITEM dayOne = SelectScratch("Holiday 2004\\Day.one");
        tree.Expand(dayOne, TVE_EXPAND);
        HTREEITEM raw = m_pair.ChildWithPath(dayOne, m_scratch.Path("Holiday 2004\\Day.one\\raw"));
        ASSERT_NE(nullptr, raw);
        CountingFolder* parent = CountBindingsOf(tree, raw);
        ASSERT_NE(nullptr, parent);
        // With no list linked, the selection still binds the folder and must release it. The list
        // is relinked afterwards for the second block.
        tree.SetListCtrl(nullptr);
        tree.SelectItem(raw);
        EXPECT_GE(parent->bindings, 1) << "the selection bound the folder";
        EXPECT_EQ(0, parent->boundAlive) << "and let it go";
        tree.SetListCtrl(m_pair.list);
    }
    {
        SCOPED_TRACE("the suppress flag set");
        // With the suppress flag set, a click also binds and releases the folder.
        tree.SetEnumFlags(BrowsePair::kTreeFlags, true);
        ASSERT_TRUE(tree.IsSuppressed());
        HTREEITEM folder = nullptr;
        CString path;
        for (HTREEITEM child = tree.GetChildItem(tree.GetRootItem()); child && !folder;
             child = tree.GetNextSiblingItem(child)) {
            if (tree.GetItemPath(child, path))
                folder = child;
        }
        ASSERT_NE(nullptr, folder);
        CountingFolder* parent = CountBindingsOf(tree, folder);
        ASSERT_NE(nullptr, parent);
        tree.SelectItem(folder);
        EXPECT_GE(parent->bindings, 1);
        EXPECT_EQ(0, parent->boundAlive);
    }
}

TEST_F(ShellTreeTest, RecordsAreFreedWithTheirItemsAndTheWindow)
{
    // Registered before this pair is made, so every task-memory block the pair makes is counted.
    // The fixture's older blocks are not, and their frees are ignored by the spy.
    shell_test::AllocationCount count;
    ASSERT_TRUE(count.IsCounting());
    {
        BrowsePair pair;
        pair.tree->SelectPath(m_scratch.Path("Holiday 2004\\Day.one\\raw").c_str());
        ASSERT_EQ(m_scratch.Path("Holiday 2004\\Day.one\\raw"), pair.SelectedPath());
        pair.tree->Refill(false);
        pair.tree->SelectPath(m_scratch.Path("Holiday 2004").c_str());
    }
    // Destroying the pair, after a selection, a refill and a second selection, must free every
    // block it made.
    EXPECT_EQ(0, count.Outstanding());
}

TEST_F(ShellTreeTest, TheSystemImageListOutlivesTheTree)
{
    HIMAGELIST system = nullptr;
    {
        BrowsePair pair;
        // The tree's normal image list is the system small-icon list, so the Desktop's icon index
        // must lie within it.
        system = reinterpret_cast<HIMAGELIST>(pair.tree->SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL));
        ASSERT_NE(nullptr, system);
        HTREEITEM desktop = pair.tree->GetRootItem();
        TVITEMA item = {};
        item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.hItem = desktop;
        ASSERT_TRUE(pair.tree->GetItem(&item));
        EXPECT_LT(item.iImage, ImageList_GetImageCount(system));
    }
    // The handle still holds images after the tree is destroyed.
    EXPECT_GT(ImageList_GetImageCount(system), 0);
}

} // namespace
