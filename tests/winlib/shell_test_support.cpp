// Scratch trees, recorders and the shell's own answers for the shell browsing tests.
#include "shell_test_support.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <fstream>

namespace shell_test {

namespace {

// The ShellSeams object whose hooks are installed. Its constructor sets it and its destructor
// clears it. The Record functions below dereference it without a check, so they may only run while
// a ShellSeams exists.
ShellSeams* g_seams = nullptr;

// Replaces the shell-execute call. It records the file, with null recorded as an empty string, and
// returns openAnswer cast to an HINSTANCE, so the test decides what the code under test sees as
// the call's result.
HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    g_seams->seen.opened.push_back(file ? file : "");
    return reinterpret_cast<HINSTANCE>(g_seams->openAnswer);
}

// Hands out two fresh event handles as the process's, so a test can see them closed.
BOOL WINAPI RecordStart(LPCSTR, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
                        LPCSTR, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)
{
    // Fails the test unless the caller filled cb with the ANSI STARTUPINFO size before starting
    // the process.
    EXPECT_EQ(sizeof(STARTUPINFOA), startup->cb);
    g_seams->seen.started.push_back(commandLine ? commandLine : "");
    // The command line is recorded first, so a failed start still shows what was attempted; on
    // failure info is left untouched.
    if (!g_seams->startSucceeds)
        return FALSE;
    // Manual-reset, unsignalled events are real handles, so CloseHandle by the code under test
    // succeeds and the test can match them against startedProcess and startedThread.
    info->hProcess = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    info->hThread = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A small value: cut to an int it would read as failure.
    info->dwProcessId = 4;
    info->dwThreadId = 8;
    // Kept so a test can check that exactly these two handles were closed.
    g_seams->seen.startedProcess = info->hProcess;
    g_seams->seen.startedThread = info->hThread;
    return TRUE;
}

// Replaces popup-menu tracking. TPM_RETURNCMD is required because menuAnswer comes back as the
// chosen command id rather than being posted; 0 means no command was chosen. An empty menu fails
// the test.
BOOL WINAPI RecordTrack(HMENU menu, UINT flags, int, int, int, HWND, const RECT*)
{
    ++g_seams->seen.menusTracked;
    EXPECT_TRUE(flags & TPM_RETURNCMD);
    EXPECT_GT(::GetMenuItemCount(menu), 0);
    return static_cast<BOOL>(g_seams->menuAnswer);
}

// The four fields go into parallel vectors, so index i of each describes the i-th box. The hook
// always returns IDOK, so every box reads as confirmed.
int RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    g_seams->seen.boxTexts.push_back(text ? text : "");
    g_seams->seen.boxCaptions.push_back(caption ? caption : "");
    g_seams->seen.boxStyles.push_back(style);
    g_seams->seen.boxOwners.push_back(owner);
    return IDOK;
}

// Counts blocks through the allocator's spy interface; the frees it counts are those of
// blocks it saw made.
class CountingSpy : public IMallocSpy {
public:
    // Atomic because the task allocator may be called on any thread while the spy is registered.
    std::atomic<long> outstanding{0};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IMallocSpy)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts because the spy is a static object that is never deleted; COM's references to
    // it need no bookkeeping.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The size passes through unchanged, with no header added, so PostAlloc receives the caller's
    // own block.
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T request) override { return request; }
    void* STDMETHODCALLTYPE PostAlloc(void* actual) override
    {
        // A failed allocation returns null and is not counted.
        if (actual)
            ++outstanding;
        return actual;
    }
    void* STDMETHODCALLTYPE PreFree(void* request, BOOL spied) override
    {
        // spied is false for blocks allocated before the spy was registered. Counting only spied
        // frees keeps earlier blocks, such as the fixture's own, from driving the count below
        // zero.
        if (request && spied)
            --outstanding;
        return request;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    // A reallocation neither adds nor removes a block, so the count is unchanged.
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override
    {
        *newRequest = request;
        return size;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return actual; }
    void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

// One spy for the whole process, so every AllocationCount reads and resets the same counter.
CountingSpy g_spy;

} // namespace

// The root name combines the process id with a per-process serial, so parallel test processes and
// successive trees in one process never share a folder. For example, the second tree in process
// 1234 ends in "shell scratch 1234.2". A leftover folder from an earlier process with the same id
// is removed first so CreateDirectory succeeds.
ScratchTree::ScratchTree()
{
    static int serial = 0;
    m_root = LongTempFolder() + "shell scratch " + std::to_string(::GetCurrentProcessId()) + "." +
             std::to_string(++serial);
    RemoveTree(m_root);
    EXPECT_TRUE(::CreateDirectoryA(m_root.c_str(), nullptr)) << m_root;
}

ScratchTree::~ScratchTree()
{
    // Selecting a folder makes it the current directory, and a current directory cannot be
    // removed: step out of the tree first, or its folders stay behind in the temporary folder.
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof current, current);
    // A case-insensitive prefix test, so the current directory counts as inside the tree whether
    // it is the root or any folder below it.
    if (_strnicmp(current, m_root.c_str(), m_root.size()) == 0)
        ::SetCurrentDirectoryA(LongTempFolder().c_str());
    RemoveTree(m_root);
    // The tree must be gone entirely; anything left is named in the failure.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_root.c_str())) << "left behind: " << m_root;
}

std::string ScratchTree::Path(const std::string& relative) const
{
    // An empty relative path gives the root itself, with no trailing backslash.
    return relative.empty() ? m_root : m_root + "\\" + relative;
}

void ScratchTree::Folder(const std::string& relative) const
{
    // The parent must already exist, and an existing folder fails the test, so the tests create
    // folders top-down.
    EXPECT_TRUE(::CreateDirectoryA(Path(relative).c_str(), nullptr)) << relative;
}

void ScratchTree::File(const std::string& relative, size_t bytes) const
{
    std::ofstream out(Path(relative), std::ios::binary);
    // Binary mode keeps the size exact: the file holds exactly bytes copies of 'x'.
    out << std::string(bytes, 'x');
    EXPECT_TRUE(out.good()) << relative;
}

void ScratchTree::SparseFile(const std::string& relative, unsigned long long bytes) const
{
    HANDLE file = ::CreateFileA(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // In a void function, ASSERT returns early, so an unopened file is never written.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << relative;
    // The sparse request's result is not checked. The length below is set either way, without
    // writing any data.
    DWORD returned = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(bytes);
    EXPECT_TRUE(::SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    // Moving the pointer to bytes and then setting the end gives the file that length, for example
    // 5 GB with nothing written.
    EXPECT_TRUE(::SetEndOfFile(file));
    ::CloseHandle(file);
}

void ScratchTree::Hide(const std::string& relative) const
{
    const std::string path = Path(relative);
    // The existing attributes are kept, and only the hidden bit is added.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    EXPECT_TRUE(::SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN));
    // Reads the attribute back, because setting it can succeed on a file system that then drops
    // it.
    EXPECT_TRUE(::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "the file system keeps no hidden flag";
}

void ScratchTree::SetWriteTime(const std::string& relative, const FILETIME& time) const
{
    const std::string path = Path(relative);
    // FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened, so folders get their write time set
    // too. FILE_WRITE_ATTRIBUTES is the only access SetFileTime needs.
    HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << relative;
    // Only the last-write time changes; creation and access times are passed as null and keep
    // their values.
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
    ::CloseHandle(file);
}

// Saves the current directory on construction and restores it on destruction, because selecting a
// folder in the tree moves the process's current directory.
CurrentDirectoryKeeper::CurrentDirectoryKeeper()
{
    ::GetCurrentDirectoryA(sizeof m_directory, m_directory);
}

CurrentDirectoryKeeper::~CurrentDirectoryKeeper()
{
    ::SetCurrentDirectoryA(m_directory);
}

// g_seams is set before any hook is installed, so no hook can run while it is still null. Each
// hook's previous function is saved so the destructor can put it back.
ShellSeams::ShellSeams()
{
    g_seams = this;
    m_previousOpen = SetShellExecuteFunction(&RecordOpen);
    m_previousStart = SetProcessStartFunction(&RecordStart);
    m_previousTrack = SetMenuTrackFunction(&RecordTrack);
    m_previousBox = AfxSetMessageBoxFunction(&RecordBox);
}

// Restores the four hooks before clearing g_seams, so no hook runs against a null pointer during
// teardown.
ShellSeams::~ShellSeams()
{
    SetShellExecuteFunction(m_previousOpen);
    SetProcessStartFunction(m_previousStart);
    SetMenuTrackFunction(m_previousTrack);
    AfxSetMessageBoxFunction(m_previousBox);
    g_seams = nullptr;
}

// The counter is reset before registering, so Outstanding counts only blocks made from now on.
// m_registered stays false if another spy is already registered.
AllocationCount::AllocationCount()
{
    g_spy.outstanding = 0;
    m_registered = SUCCEEDED(::CoRegisterMallocSpy(&g_spy));
}

AllocationCount::~AllocationCount()
{
    // Revokes only a spy this object registered.
    if (m_registered)
        ::CoRevokeMallocSpy();
}

long AllocationCount::Outstanding() const
{
    return g_spy.outstanding;
}

// Converts through the ANSI code page. A path that does not fit in MAX_PATH wide characters, or
// that the shell cannot parse, gives null. A non-null result must be freed with CoTaskMemFree.
LPITEMIDLIST ParsePath(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    if (!::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return nullptr;
    LPITEMIDLIST list = nullptr;
    if (FAILED(::SHParseDisplayName(wide, nullptr, &list, 0, nullptr)))
        return nullptr;
    return list;
}

std::string PathOfList(LPCITEMIDLIST list)
{
    char path[MAX_PATH] = {};
    // Empty for a null list and for items with no file-system path, such as the Desktop's virtual
    // folders.
    return list && ::SHGetPathFromIDListA(list, path) ? path : "";
}

std::string ShellDisplayName(const std::string& path)
{
    // A zeroed SHFILEINFOA makes a failed call return an empty name.
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

std::string ShellTypeName(const std::string& path)
{
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME);
    return info.szTypeName;
}

int ShellSmallIconIndex(const std::string& path)
{
    // A failed call leaves iIcon at 0.
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    return info.iIcon;
}

// Converts UTC to local time, then formats a short date and a time without seconds, joined by one
// space. Returns an empty string if either conversion fails.
std::string LocaleDateTime(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME system;
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &system))
        return "";
    char date[128] = {};
    char time[128] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, date, sizeof date);
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &system, nullptr, time, sizeof time);
    return std::string(date) + " " + time;
}

// The fields are taken as they stand, with no time-zone conversion, and seconds and milliseconds
// are 0. An invalid date, such as month 13, fails the test and returns a zero FILETIME.
FILETIME FileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME system = {};
    system.wYear = year;
    system.wMonth = month;
    system.wDay = day;
    system.wHour = hour;
    system.wMinute = minute;
    FILETIME time = {};
    EXPECT_TRUE(::SystemTimeToFileTime(&system, &time));
    return time;
}

// Builds the item's context menu with ids starting at 1, so an item's id minus 1 is the offset
// GetCommandString expects. For example, the item at offset 4 has id 5. Returns the id of the
// first item whose verb matches case-insensitively, which is what a menu tracked with
// TPM_RETURNCMD returns for it; 0 means no match or no menu.
UINT CommandOfVerb(IShellFolder* folder, LPCITEMIDLIST item, const char* verb)
{
    IContextMenu* menu = nullptr;
    if (FAILED(folder->GetUIObjectOf(nullptr, 1, &item, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu))))
        return 0;
    HMENU popup = ::CreatePopupMenu();
    UINT command = 0;
    if (SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE))) {
        const int count = ::GetMenuItemCount(popup);
        for (int position = 0; position < count && !command; ++position) {
            const UINT id = ::GetMenuItemID(popup, position);
            char name[64] = {};
            // Id 0 (separators) and -1 (submenus) carry no verb and are skipped.
            if (id != 0 && id != static_cast<UINT>(-1) &&
                SUCCEEDED(menu->GetCommandString(id - 1, GCS_VERBA, nullptr, name, sizeof name)) &&
                lstrcmpiA(name, verb) == 0)
                command = id;
        }
    }
    ::DestroyMenu(popup);
    // The menu is released only after the popup is destroyed, so every path through the function
    // releases it once.
    menu->Release();
    return command;
}

// On success returns the parent folder and sets relative to the last item, which points into
// absolute. The caller must keep absolute alive while using relative and must free it with
// CoTaskMemFree even when null is returned, because absolute may already hold a parsed list.
IShellFolder* ParentFolderOf(const std::string& path, LPITEMIDLIST* absolute, LPCITEMIDLIST* relative)
{
    *absolute = ParsePath(path);
    if (!*absolute)
        return nullptr;
    IShellFolder* parent = nullptr;
    if (FAILED(::SHBindToParent(*absolute, IID_IShellFolder, reinterpret_cast<void**>(&parent), relative)))
        return nullptr;
    return parent;
}

// Routes the registered refresh message to OnShellRefresh, so a test can see each refresh the tree
// asks of its parent.
BEGIN_MESSAGE_MAP(BrowseContainer, iWnd)
    ON_REGISTERED_MESSAGE(g_shellRefreshMessage, OnShellRefresh)
END_MESSAGE_MAP()

BrowseContainer::BrowseContainer()
    : iWnd(nullptr, CRect(0, 0, 720, 420), WS_OVERLAPPEDWINDOW, "shell browsing", 0, 0, nullptr)
{
}

LRESULT BrowseContainer::OnShellRefresh(WPARAM wParam, LPARAM)
{
    // Keeps every wParam in arrival order, so a test checks both how many refreshes came and what
    // each carried.
    refreshes.push_back(wParam);
    return 0;
}

BrowsePair::BrowsePair()
{
    // The tree and the list are children of the same container, side by side, and each is linked
    // to the other.
    tree = new iShellTreeCtrl(&container, CRect(0, 0, 260, 400),
                              WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, nullptr, kTreeId,
                              WS_EX_CLIENTEDGE, nullptr);
    list = new iShellListCtrl(&container, CRect(270, 0, 710, 200), WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                              nullptr, kListId, WS_EX_CLIENTEDGE, nullptr);
    tree->SetListCtrl(list);
    tree->SetEnumFlags(kTreeFlags, true);
    list->SetTreeCtrl(tree);
    list->SetFullRowSelect(TRUE);
    // The list enumerates files only; the tree shows the folders.
    list->m_enumFlags = SHCONTF_NONFOLDERS;
    list->SetOnItemChanged(this, &BrowsePair::OnItemChanged);
}

BrowsePair::~BrowsePair()
{
    delete list;
    delete tree;
}

void BrowsePair::OnItemChanged(CWnd*, NMHDR* header, LRESULT*)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // XOR isolates the state bits that changed, so only a change of the selected bit counts. Old 0
    // and new LVIS_SELECTED|LVIS_FOCUSED counts; a change of focus alone does not.
    if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
        ++selectionChanges;
}

// Column 0 texts in the list's own order, unsorted.
std::vector<std::string> BrowsePair::ListNames() const
{
    std::vector<std::string> names;
    for (int item = 0; item < list->GetItemCount(); ++item)
        names.push_back(std::string(list->GetItemText(item, 0)));
    return names;
}

// Gives what the list should show for a folder: non-directories, hidden ones only when withHidden
// is set, by their shell display names, sorted. A missing folder gives an empty list.
std::vector<std::string> BrowsePair::FilesOf(const std::string& folder, bool withHidden)
{
    std::vector<std::string> names;
    // A root such as "C:\" already ends in a backslash, so no second one is added.
    const std::string base = folder.back() == '\\' ? folder : folder + "\\";
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((base + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !withHidden)
            continue;
        names.push_back(ShellDisplayName(base + found.cFileName));
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return Sorted(names);
}

std::string BrowsePair::SelectedPath() const
{
    CString path;
    // Empty when nothing is selected or the selected item has no file-system path.
    return tree->GetSelectedPath(path) ? std::string(path) : std::string();
}

// Searches direct children only, comparing file-system paths case-insensitively. An item without a
// path yields "", so it never matches a non-empty path.
HTREEITEM BrowsePair::ChildWithPath(HTREEITEM parent, const std::string& path) const
{
    for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child)) {
        const iShellTreeItem* record = tree->GetRecord(child);
        if (record && lstrcmpiA(PathOfList(record->absoluteList).c_str(), path.c_str()) == 0)
            return child;
    }
    return nullptr;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    // Takes the vector by value and returns it sorted byte-wise, leaving the caller's copy
    // untouched.
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace shell_test
