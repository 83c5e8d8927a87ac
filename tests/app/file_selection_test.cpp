// The folder tree and the Files list on the real workspace: the start folder, the
// file-type filter, selecting a file as a click does (with the question about the open
// image's changes, and the open image kept when its save fails), opening by double
// click and Return, and refills after saving and after a shell command.
#include "workspace_test_support.h"

#include "app/BackupCopy.h"
#include "app/Option.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"
#include "winlib/file_bytes.h"
#include "winlib/network_share.h"
#include "winlib/scratch_folder.h"

#include "framework/event_wait_test_support.h"
#include "framework/process_start_test_support.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace file_selection_test {
namespace {

using test_files::FileBytes;

using workspace_test::WorkspaceTest;

class FileSelection : public WorkspaceTest {
protected:
    iShellListCtrl* List() const { return m_workspace->GetFileList(); }
    std::string ItemPath(int item) const
    {
        const iShellListItem* record = List()->GetRecord(item);
        char path[MAX_PATH] = {};
        if (!record || !SHGetPathFromIDListA(record->absoluteList, path))
            return "";
        return path;
    }
    int ItemOf(const std::string& path) const
    {
        for (int item = 0; item < List()->GetItemCount(); ++item)
            if (lstrcmpiA(ItemPath(item).c_str(), path.c_str()) == 0)
                return item;
        return -1;
    }
    // The files the list shows, by name, sorted.
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (int item = 0; item < List()->GetItemCount(); ++item) {
            const std::string path = ItemPath(item);
            names.push_back(path.substr(path.rfind('\\') + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    int SelectedItem() const { return List()->GetNextItem(-1, LVNI_SELECTED); }
    // Selects the file's item as a click does; the list shows the folder's files anew first.
    void SelectInList(const std::string& path)
    {
        List()->Refresh();
        const int item = ItemOf(path);
        ASSERT_GE(item, 0) << path;
        List()->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Sends the list's notification to the view as the list does.
    void Notify(UINT code)
    {
        NMITEMACTIVATE activate = {};
        activate.hdr.hwndFrom = List()->m_hWnd;
        activate.hdr.idFrom = static_cast<UINT_PTR>(List()->GetDlgCtrlID());
        activate.hdr.code = code;
        activate.iItem = SelectedItem();
        m_workspace->SendMessage(WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
    }
    // Opens first.bmp, resizes it (modified), and leaves second.bmp beside it.
    void OpenModifiedWithSecondFile()
    {
        m_first = MakeImage("first.bmp", 40, 30);
        m_second = MakeImage("second.bmp", 20, 10);
        SelectInList(m_first);
        ASSERT_TRUE(m_workspace->OpenSelectedFile());
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(m_workspace->IsModified());
        m_firstBytes = FileBytes(m_first);
    }

    std::string m_first;
    std::string m_second;
    std::vector<char> m_firstBytes;
};

TEST_F(FileSelection, TheTreeStartsInTheDefaultFolderAndTheListShowsItsFiles)
{
    CString folder;
    ASSERT_TRUE(m_workspace->GetFolderTree()->GetSelectedPath(folder));
    EXPECT_EQ(0, folder.CompareNoCase(m_folder.Path().c_str())) << static_cast<LPCSTR>(folder);
    MakeImage("a.bmp", 4, 4);
    MakeImage("b.pcx", 4, 4, imaging::kFormatPcx);
    List()->Refresh();
    EXPECT_EQ((std::vector<std::string>{"a.bmp", "b.pcx"}), ListedNames());
}

TEST_F(FileSelection, AClickOnAFileShowsItsDetailsAndPreviewButDoesNotOpenIt)
{
    const std::string path = MakeImage("photo.bmp", 64, 48);
    SelectInList(path);
    EXPECT_EQ("photo.bmp", Text(m_workspace->GetNameValue()));
    EXPECT_EQ("64 x 48 x 24b", Text(m_workspace->GetDimensionsValue()));
    EXPECT_EQ(64u, m_workspace->GetPreview()->GetBitmap().GetWidth());
    EXPECT_FALSE(m_workspace->IsOpen());

    Notify(NM_DBLCLK);
    EXPECT_TRUE(m_workspace->IsOpen());
    m_workspace->CloseFile();
    Notify(NM_RETURN);
    EXPECT_TRUE(m_workspace->IsOpen());
}

TEST_F(FileSelection, DisplayGraphicsOnlyListsTheChosenTypesOrEverythingWhenNoneIs)
{
    for (const char* name : {"a.jpg", "b.jpeg", "c.jtf", "d.bmp", "notes.txt"}) {
        std::ofstream out(m_folder.Path(name));
        out << "x";
    }
    g_pOption->m_common.m_displayGraphicsOnly.Value() = 1;
    iType::BitSet& types = g_pOption->m_fileType.m_fileType;
    types.ClearAll();
    types.SetBit(2);
    m_workspace->ApplyFileTypeFilter(true);
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "b.jpeg", "c.jtf"}), ListedNames());

    types.ClearAll();
    m_workspace->ApplyFileTypeFilter(true);
    EXPECT_EQ(5u, ListedNames().size());

    g_pOption->m_common.m_displayGraphicsOnly.Value() = 0;
    types.SetBit(2);
    m_workspace->ApplyFileTypeFilter(true);
    EXPECT_EQ(5u, ListedNames().size());
}

TEST_F(FileSelection, AShortStartFolderLeavesTheTreeWhereItIs)
{
    g_pOption->m_common.m_defaultOpenIn.SetText("C:");
    m_workspace->ApplyOptions(true);
    CString folder;
    ASSERT_TRUE(m_workspace->GetFolderTree()->GetSelectedPath(folder));
    EXPECT_EQ(0, folder.CompareNoCase(m_folder.Path().c_str()));
}

// Folders made inside the scratch folder for one test, removed with their files.
class Subfolders {
public:
    explicit Subfolders(std::string root) : m_root(std::move(root)) {}
    ~Subfolders()
    {
        // The tree made one of them the current directory, which could not be removed.
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        SetCurrentDirectoryA(temp);
        for (auto folder = m_made.rbegin(); folder != m_made.rend(); ++folder) {
            WIN32_FIND_DATAA found;
            HANDLE search = FindFirstFileA((*folder + "\\*.*").c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                do {
                    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                        DeleteFileA((*folder + "\\" + found.cFileName).c_str());
                } while (FindNextFileA(search, &found));
                FindClose(search);
            }
            RemoveDirectoryA(folder->c_str());
        }
    }
    Subfolders(const Subfolders&) = delete;
    Subfolders& operator=(const Subfolders&) = delete;

    std::string Make(const std::string& name)
    {
        const std::string path = m_root + "\\" + name;
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
        m_made.push_back(path);
        return path;
    }

private:
    std::string m_root;
    std::vector<std::string> m_made;
};

class StartFolder : public FileSelection {
protected:
    iShellTreeCtrl* Tree() const { return m_workspace->GetFolderTree(); }
    std::string SelectedFolder() const
    {
        CString folder;
        return Tree()->GetSelectedPath(folder) ? static_cast<LPCSTR>(folder) : "";
    }
    // Whether the selected folder's name starts inside the tree's window, with the tree
    // scrolled sideways no further than that needs.
    bool IsSelectionInView() const
    {
        CRect name;
        CRect client;
        Tree()->GetClientRect(&client);
        if (!Tree()->GetItemRect(Tree()->GetSelectedItem(), &name, TRUE))
            return false;
        const int sideways = ::GetScrollPos(Tree()->m_hWnd, SB_HORZ);
        return name.top >= client.top && name.bottom <= client.bottom && name.left >= client.left &&
               name.left < client.right && (sideways == 0 || name.left + sideways >= client.right);
    }
    void ApplyStartFolder(const std::string& folder)
    {
        g_pOption->m_common.m_defaultOpenIn.SetText(folder.c_str());
        m_workspace->ApplyOptions(true);
    }
    Subfolders m_subfolders{m_folder.Path()};
};

TEST_F(StartFolder, TheTreeShowsTheFolderTheOptionsNameAndTheListItsFiles)
{
    // More folders side by side than the tree has lines: the last and the first each
    // need the tree scrolled to them.
    std::vector<std::string> folders;
    for (int i = 0; i < 40; ++i)
        folders.push_back(m_subfolders.Make("folder" + std::to_string(100 + i)));
    // So deep that its name starts beyond the tree's right edge when scrolled to the left.
    std::string deep = "folder100";
    for (const char* below : {"one", "two", "three", "four", "five", "six", "seven"})
        m_subfolders.Make(deep += std::string("\\") + below);
    MakeImage("folder139\\last.bmp", 4, 4);
    MakeImage("folder100\\first.bmp", 4, 4);
    MakeImage((deep + "\\deep.bmp").c_str(), 4, 4);
    const struct {
        std::string folder;
        const char* file;
    } steps[] = {{folders.back(), "last.bmp"},
                 {folders.front(), "first.bmp"},
                 {m_folder.Path(deep), "deep.bmp"},
                 {folders.back(), "last.bmp"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.folder);
        ApplyStartFolder(step.folder);
        EXPECT_EQ(0, lstrcmpiA(step.folder.c_str(), SelectedFolder().c_str())) << SelectedFolder();
        EXPECT_TRUE(IsSelectionInView());
        EXPECT_EQ(std::vector<std::string>{step.file}, ListedNames());
    }
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
}

struct MissingCase {
    const char* why;
    const char* missing;       // below the scratch folder, or a whole path when it has a drive
    bool showsScratchFolder;   // else the user's documents
};

const MissingCase kMissingCases[] = {
    {"a folder that was removed: its parent", "gone", true},
    {"two levels gone: the nearest that is left", "gone\\deeper", true},
    {"a drive that is not there: the user's documents", "Q:\\Photos\\2004", false},
};

TEST_F(StartFolder, AMissingFolderIsSaidSoAndTheNearestThatExistsIsShown)
{
    MakeImage("left.bmp", 4, 4);
    char documents[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)));
    for (const MissingCase& c : kMissingCases) {
        SCOPED_TRACE(c.why);
        m_boxes.Clear();
        const std::string missing = c.missing[1] == ':' ? c.missing : m_folder.Path(c.missing);
        const std::string instead = c.showsScratchFolder ? m_folder.Path() : documents;
        ApplyStartFolder(missing);
        ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        const auto& box = m_boxes.Boxes()[0];
        EXPECT_EQ("Folder not found", box.caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.style & MB_ICONMASK);
        EXPECT_EQ("The folder " + missing + ", set as \"Default open in\" under Extra > Options, was not found.\n"
                  "The program shows the folder " + instead + " instead.",
                  box.text);
        EXPECT_EQ(0, lstrcmpiA(instead.c_str(), SelectedFolder().c_str())) << SelectedFolder();
        if (c.showsScratchFolder) {
            EXPECT_EQ(std::vector<std::string>{"left.bmp"}, ListedNames());
        }
    }
}

// A folder gone from a share is said so; the share above it is there, but the tree shows
// no folder of a share, so the user's documents are shown instead.
TEST_F(StartFolder, AFolderGoneFromAShareIsSaidSoAndTheDocumentsShown)
{
    shell_test::NetworkShare share("sorvanta-gone", "pictures");
    ASSERT_TRUE(share.IsMade());
    char documents[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)));
    const std::string missing = share.Root() + "\\Photos\\2004";
    ApplyStartFolder(missing);
    ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
    EXPECT_EQ("Folder not found", m_boxes.Boxes()[0].caption);
    EXPECT_EQ("The folder " + missing + ", set as \"Default open in\" under Extra > Options, was not found.\n"
              "The program shows the folder " + documents + " instead.",
              m_boxes.Boxes()[0].text);
    EXPECT_EQ(0, lstrcmpiA(documents, SelectedFolder().c_str())) << SelectedFolder();
}

// A start folder too short to name one leaves the tree as it was filled; the Files list
// must still follow the folders the user picks in it.
class ShortStartFolder : public StartFolder {
protected:
    void SetUp() override
    {
        m_startFolder = "C:";
        StartFolder::SetUp();
    }
    // Selects the folder's item as a click does, opening the folders above it on the way.
    void ClickFolder(const std::string& folder)
    {
        HTREEITEM item = FindFolder(Tree()->GetRootItem(), folder);
        ASSERT_NE(nullptr, item) << folder;
        Tree()->SelectItem(item);
    }

private:
    HTREEITEM FindFolder(HTREEITEM parent, const std::string& folder)
    {
        Tree()->Expand(parent, TVE_EXPAND);
        for (HTREEITEM child = Tree()->GetChildItem(parent); child; child = Tree()->GetNextSiblingItem(child)) {
            CString path;
            if (!Tree()->GetItemPath(child, path)) {
                // My Computer and its kind hold the drives: looked into below the Desktop only.
                if (parent == Tree()->GetRootItem())
                    if (HTREEITEM found = FindFolder(child, folder))
                        return found;
                continue;
            }
            std::string above = static_cast<LPCSTR>(path);
            if (lstrcmpiA(above.c_str(), folder.c_str()) == 0)
                return child;
            if (above.back() != '\\')
                above += '\\';
            if (above.size() < folder.size() && lstrcmpiA(above.c_str(), folder.substr(0, above.size()).c_str()) == 0)
                return FindFolder(child, folder);
        }
        return nullptr;
    }
};

TEST_F(ShortStartFolder, TheListFollowsTheFoldersPickedInTheTree)
{
    const std::string one = m_subfolders.Make("one");
    const std::string two = m_subfolders.Make("two");
    MakeImage("one\\a.bmp", 4, 4);
    MakeImage("two\\b.bmp", 4, 4);
    MakeImage("two\\c.bmp", 4, 4);
    for (int round = 0; round < 2; ++round) {
        ClickFolder(one);
        EXPECT_EQ(std::vector<std::string>{"a.bmp"}, ListedNames());
        ClickFolder(two);
        EXPECT_EQ((std::vector<std::string>{"b.bmp", "c.bmp"}), ListedNames());
    }
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
}

TEST_F(FileSelection, NoAtTheQuestionDropsTheChangesAndShowsTheNewFile)
{
    OpenModifiedWithSecondFile();
    m_boxes.Queue({IDNO});
    SelectInList(m_second);
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ("Changes have been made.\nSave the changes?", m_boxes.Boxes()[0].text);
    EXPECT_EQ("Tamrow Sorvanta [Standard]", m_boxes.Boxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), m_boxes.Boxes()[0].style & MB_TYPEMASK);
    EXPECT_FALSE(m_workspace->IsOpen());
    EXPECT_FALSE(m_workspace->IsModified());
    EXPECT_EQ(m_firstBytes, FileBytes(m_first));
    EXPECT_EQ("second.bmp", Text(m_workspace->GetNameValue()));
}

TEST_F(FileSelection, YesSavesOverTheOriginalThenShowsTheNewFile)
{
    OpenModifiedWithSecondFile();
    m_boxes.Queue({IDYES});
    SelectInList(m_second);
    EXPECT_FALSE(m_workspace->IsOpen());
    imaging::FileInfo info{};
    ASSERT_EQ(imaging::kSuccess, L_FileInfo(m_first.c_str(), &info, 0, nullptr));
    EXPECT_EQ(80, info.width);
    EXPECT_EQ("second.bmp", Text(m_workspace->GetNameValue()));
    EXPECT_EQ(ItemOf(m_second), SelectedItem());
}

struct KeptCase {
    const char* why;
    std::vector<int> answers;  // the question, then any further box
    bool confirmOverwrite;
    bool isReadOnly;
};

const KeptCase kKeptCases[] = {
    {"Yes, and the save fails on a read-only original", {IDYES, IDOK}, false, true},
    {"Yes, then No to overwriting the original", {IDYES, IDNO}, true, false},
    {"Cancel, the question's default", {IDCANCEL}, false, false},
};

TEST_F(FileSelection, AFailedDeclinedOrCancelledSaveKeepsTheOpenImageAndItsSelection)
{
    for (const KeptCase& c : kKeptCases) {
        SCOPED_TRACE(c.why);
        m_workspace->CloseFile();
        m_boxes.Clear();
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        OpenModifiedWithSecondFile();
        g_pOption->m_common.m_confirmOverwrite.Value() = c.confirmOverwrite ? 1 : 0;
        if (c.isReadOnly)
            SetFileAttributesA(m_first.c_str(), FILE_ATTRIBUTE_READONLY);
        m_boxes.Queue(c.answers);
        SelectInList(m_second);
        EXPECT_EQ(c.answers.size(), m_boxes.Boxes().size()) << m_boxes.Describe();
        EXPECT_TRUE(m_workspace->IsOpen());
        EXPECT_TRUE(m_workspace->IsModified());
        EXPECT_EQ(80u, m_workspace->GetResultPicture()->GetBitmap().GetWidth());
        EXPECT_EQ(m_firstBytes, FileBytes(m_first));
        // Details, preview and the list's selection still name the open file.
        EXPECT_EQ("first.bmp", Text(m_workspace->GetNameValue()));
        EXPECT_EQ(m_first, std::string(m_workspace->GetFileInfo().GetPath()));
        EXPECT_EQ(40u, m_workspace->GetPreview()->GetBitmap().GetWidth());
        EXPECT_EQ(ItemOf(m_first), SelectedItem());
        SetFileAttributesA(m_first.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(FileSelection, AFileTheLibraryCannotReadEmptiesBothPicturesAndSaysWhy)
{
    for (const test_images::UnreadableFile& file : test_images::kUnreadableFiles) {
        SCOPED_TRACE(file.name);
        const std::string path = m_folder.Path(file.name);
        ASSERT_TRUE(test_images::MakeUnreadable(path, file.kind));
        // Another file shown and open first: its pictures must not stay, looking like this file's.
        const std::string before = MakeImage("before.bmp", 40, 30);
        SelectInList(before);
        ASSERT_TRUE(m_workspace->OpenSelectedFile());
        ASSERT_TRUE(m_workspace->GetPreview()->GetBitmap().IsLoaded());
        m_boxes.Clear();

        SelectInList(path);
        ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        const workspace_test::BoxAnswers::Box box = m_boxes.Boxes()[0];
        EXPECT_EQ("Error", box.caption);
        EXPECT_EQ(static_cast<UINT>(MB_OK), box.style & MB_TYPEMASK);
        EXPECT_EQ("Error loading file " + path + "\n" + file.reason + "\nPlease choose another file.", box.text);
        EXPECT_FALSE(m_workspace->GetPreview()->GetBitmap().IsLoaded());
        EXPECT_FALSE(m_workspace->GetResultPicture()->GetBitmap().IsLoaded());
        EXPECT_FALSE(m_workspace->IsOpen());
        EXPECT_EQ("", Text(m_workspace->GetNameValue())) << "no details beside the empty preview";

        // Open tells the user again instead of doing nothing.
        m_boxes.Clear();
        EXPECT_FALSE(m_workspace->OpenSelectedFile());
        EXPECT_EQ((std::vector<std::string>{box.text}), m_boxes.Texts());
        EXPECT_FALSE(m_workspace->IsOpen());
        DeleteFileA(path.c_str());
    }
}

TEST_F(FileSelection, SavingAndShellCommandsRefillTheList)
{
    g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
    OpenModifiedWithSecondFile();
    ASSERT_EQ(2, List()->GetItemCount());
    ASSERT_TRUE(m_workspace->SaveFile());
    // The backup copy now shows beside the two.
    EXPECT_EQ(3, List()->GetItemCount());

    MakeImage("third.bmp", 4, 4);
    m_workspace->SendMessage(g_shellRefreshMessage, 1, 0);
    EXPECT_EQ(4, List()->GetItemCount());
}

// A chain of folders below under whose whole path has exactly length characters, its
// components cut in turn from pattern repeated, none longer than longest; empty when the
// system would not make it.
std::string MakeChain(const std::string& under, std::size_t length, std::size_t longest, const std::string& pattern)
{
    std::string path = under;
    std::size_t next = 0;
    while (path.size() < length) {
        const std::size_t left = length - path.size() - 1;
        // The last component is never shorter than two characters.
        const std::size_t take = left <= longest ? left : (left - longest >= 3 ? longest : left - 3);
        std::string name;
        while (name.size() < take)
            name += pattern[next++ % pattern.size()];
        // The system drops a name's trailing dots and blanks.
        if (name.back() == '.' || name.back() == ' ')
            name.back() = 'x';
        path += "\\" + name;
        if (!CreateDirectoryA(path.c_str(), nullptr))
            return "";
    }
    return path;
}

// A folder of exactly the name of path, beside one whose name differs only in letter case,
// as a case-sensitive file system holds them; false where the system cannot make it. Every
// Windows call folds case, so under Wine the host's own mkdir makes it.
bool MakeFolderOfExactName(const std::string& path)
{
    using UnixName = char*(CDECL*)(LPCWSTR);
    const FARPROC exported = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(exported));
    const std::size_t split = path.rfind('\\');
    const std::string parent = path.substr(0, split);
    char* unixParent = unixName ? unixName(std::wstring(parent.begin(), parent.end()).c_str()) : nullptr;
    if (!unixParent)
        return false;
    // The names it is given have no blanks: the host's mkdir takes them unquoted.
    std::string command = "Z:\\bin\\mkdir " + std::string(unixParent) + "/" + path.substr(split + 1);
    HeapFree(GetProcessHeap(), 0, unixParent);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!test_support::StartTestProcess(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine's handle on a host program neither waits for it nor hands its exit code on: the
    // folder is looked for until it comes, however long a busy machine takes to start the
    // program (only a hang takes the event wait).
    const std::string name = path.substr(split + 1);
    const ULONGLONG end = GetTickCount64() + test_support::kEventWaitMs;
    while (GetTickCount64() < end) {
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((parent + "\\*").c_str(), &entry);
        bool isMade = false;
        if (search != INVALID_HANDLE_VALUE) {
            do
                isMade = isMade || name == entry.cFileName;
            while (FindNextFileA(search, &entry));
            FindClose(search);
        }
        if (isMade)
            return true;
        Sleep(50);
    }
    return false;
}

// How a start folder is made and written in "Default open in".
struct StartFolderShape {
    const char* shape;
    std::size_t longest;  // characters of a component
    const char* pattern;
    std::vector<std::size_t> lengths;
    std::function<std::string(const std::string& folder)> typed;
};

// Every folder the tree reaches by clicking is selected at start, whatever its length (to
// the 259 characters a path may have), the length and number of its components, their
// blanks and dots, the letter case, short names and trailing backslash it is written with,
// and folders beside it whose names differ from its own only in letter case (a Unix file
// system holds such, and lists them in an order of its own). A folder that is there but
// that the tree does not reach is never said missing: one made after the tree filled the
// folder above it ends the walk there, and one on a network share (not under My Computer)
// leaves the tree where it was.
TEST_F(StartFolder, EveryFolderTheTreeReachesIsSelectedAtStartAndNoFolderThatIsThereIsSaidMissing)
{
    // At the drive's root, so that the walk to each folder passes no folder of many files.
    const std::string root = "C:\\start_folders";
    shell_test::RemoveTree(root);
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)) << root;
    const auto asMade = [](const std::string& folder) { return folder; };
    const auto upper = [](std::string folder) {
        CharUpperBuffA(&folder[0], static_cast<DWORD>(folder.size()));
        return folder;
    };
    const auto shortName = [](const std::string& folder) {
        char typed[MAX_PATH] = {};
        const DWORD length = GetShortPathNameA(folder.c_str(), typed, sizeof typed);
        if (length == 0 || length >= folder.size())
            ADD_FAILURE() << "no short name for " << folder;
        return std::string(typed);
    };
    const StartFolderShape shapes[] = {
        {"few long components", 100, "f", {180, 188, 199, 232, 244, 249, 251, 253, 256, 257, 259}, asMade},
        {"many short components", 16, "many", {199, 259}, asMade},
        {"names with blanks and dots", 40, "Holiday 2004.raw v", {199, 253, 259}, asMade},
        {"written in capitals", 100, "case", {199, 259}, upper},
        {"written with a trailing backslash", 60, "t", {199, 259},
         [](const std::string& folder) { return folder + "\\"; }},
        {"written with short names", 40, "Holiday 2004.raw v", {199, 259}, shortName},
    };
    struct Row {
        std::string what;
        std::string folder;
        std::string typed;
    };
    std::vector<Row> rows;
    for (const StartFolderShape& shape : shapes) {
        for (std::size_t length : shape.lengths) {
            const std::string under = root + "\\" + std::to_string(rows.size());
            ASSERT_TRUE(CreateDirectoryA(under.c_str(), nullptr));
            const std::string folder = MakeChain(under, length, shape.longest, shape.pattern);
            ASSERT_EQ(length, folder.size()) << shape.shape;
            rows.push_back({std::to_string(length) + ", " + shape.shape, folder, shape.typed(folder)});
        }
    }
    // Beside the chain's first folder, one whose name differs only in letter case: the walk
    // takes the folder of the very name, in whichever order the tree lists the two.
    for (std::size_t length : {199, 253}) {
        for (const bool isTwinInCapitals : {true, false}) {
            const std::string under = root + "\\" + std::to_string(rows.size());
            ASSERT_TRUE(CreateDirectoryA(under.c_str(), nullptr));
            const std::string folder = MakeChain(under, length, 100, isTwinInCapitals ? "twin" : "TWIN");
            ASSERT_EQ(length, folder.size());
            std::string twin = folder.substr(0, folder.find('\\', under.size() + 1));
            for (std::size_t at = under.size() + 1; at < twin.size(); ++at)
                twin[at] = static_cast<char>(isTwinInCapitals ? toupper(twin[at]) : tolower(twin[at]));
            ASSERT_TRUE(MakeFolderOfExactName(twin)) << twin;
            rows.push_back({std::to_string(length) + ", beside a folder of its name in " +
                                (isTwinInCapitals ? "capitals" : "small letters"),
                            folder, folder});
        }
    }
    // As the program starts: the tree filled with every folder there.
    Tree()->SetEnumFlags(Tree()->GetEnumFlags(), true);
    std::vector<std::string> expected, seen;
    // row.folder is the folder that ends selected; every row is said nothing of.
    const auto look = [&](const Row& row) {
        m_boxes.Clear();
        ApplyStartFolder(row.typed);
        const std::string selected = SelectedFolder();
        expected.push_back(row.what + ": " + row.folder + " selected, nothing said");
        seen.push_back(row.what + ": " + (lstrcmpiA(selected.c_str(), row.folder.c_str()) == 0 ? row.folder : selected)
                       + " selected, " + (m_boxes.Boxes().empty() ? "nothing said" : m_boxes.Describe()));
    };
    for (const Row& row : rows)
        look(row);
    // The tree fills a folder once: one made in it afterwards is not among its items.
    const std::string late = root + "\\late";
    ASSERT_TRUE(CreateDirectoryA(late.c_str(), nullptr));
    look({"made after the tree was filled: the walk ends above it", root, late});
    // Wine answers \\server\share for a folder under the prefix's dosdevices\unc.
    shell_test::NetworkShare share("sorvanta-start", "pictures", "Photos");
    ASSERT_TRUE(share.IsMade());
    for (const std::string& typed : {share.Root(), share.Root() + "\\", share.Root() + "\\Photos"})
        look({"on a share, " + typed + ": the tree stays where it was", root, typed});
    // The tree made a folder of the chain the current directory, which could not be removed.
    SetCurrentDirectoryA(shell_test::LongTempFolder().c_str());
    shell_test::RemoveTree(root);

    std::string table;
    for (std::size_t row = 0; row < seen.size(); ++row)
        table += "\n  " + seen[row];
    EXPECT_EQ(expected, seen) << table;
}

} // namespace
} // namespace file_selection_test
