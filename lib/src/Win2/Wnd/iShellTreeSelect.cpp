// The shell folder tree's paths: the path of an item or of the selection, and selecting
// a folder by its path, one component at a time from the drive under My Computer. Only a
// folder that does not exist is said not found; where the walk cannot go (a share, a
// folder the tree leaves out) it stops without a word.
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"

#include "framework/MbcsText.h"

namespace {

// Drive roots such as "C:\" are accepted without the existence test, which cannot find them.
constexpr int kDriveRootLength = 3;
constexpr int kMatchDrive = 0;
constexpr int kMatchName = 1;

// Where the component that starts at `at` ends: at the next separator or the path's end.
int ComponentEnd(const CString& path, int at)
{
    const size_t end = mbcs::FindOneOf(path, static_cast<size_t>(path.GetLength()), mbcs::kSeparators,
                                       static_cast<size_t>(at));
    return end == mbcs::npos ? path.GetLength() : static_cast<int>(end);
}

// Upper case as the system folds file names, not only ASCII.
CString UpperCase(CString text)
{
    if (!text.IsEmpty())
        ::CharUpperBuffA(text.GetBuffer(text.GetLength()), static_cast<DWORD>(text.GetLength()));
    text.ReleaseBuffer();
    return text;
}

// "\\server\share", with or without separators after it: the root of a share, which
// FindFirstFile does not find any more than a drive's root.
bool IsShareRoot(const CString& path)
{
    const int length = path.GetLength();
    if (length < 2 || !mbcs::IsSeparator(path[0]) || !mbcs::IsSeparator(path[1]))
        return false;
    int at = 2;
    for (int part = 0; part < 2; ++part) {
        const int start = at;
        at = ComponentEnd(path, at);
        if (at == start)
            return false;
        if (part == 0)
            ++at;
    }
    return mbcs::TrimmedLength(path, static_cast<size_t>(length), mbcs::kSeparators) <= static_cast<size_t>(at);
}

// Whether the system answers the path's attributes as a folder's.
bool IsFolderThere(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString WithoutTrailingSeparators(CString path)
{
    return path.Left(static_cast<int>(mbcs::TrimmedLength(path, static_cast<size_t>(path.GetLength()), mbcs::kSeparators)));
}

// The name a folder has on disk: the last component of its path.
CString LastComponent(const CString& path)
{
    const CString trimmed = WithoutTrailingSeparators(path);
    return trimmed.Mid(static_cast<int>(mbcs::NameStart(trimmed, static_cast<size_t>(trimmed.GetLength()))));
}

// The folder as the file system names it, which is how the tree's items name it: whole
// (no "." or ".." component, no doubled or forward separator, no trailing dot or blank)
// and each component by its long name, since a short (8.3) name matches no item. The
// path as given when it cannot be had so.
CString FolderPathOnDisk(const CString& path)
{
    char full[MAX_PATH];
    const DWORD fullLength = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    if (fullLength == 0 || fullLength >= sizeof full)
        return path;
    char longPath[MAX_PATH];
    const DWORD longLength = ::GetLongPathNameA(full, longPath, sizeof longPath);
    if (longLength == 0 || longLength >= sizeof longPath)
        return full;
    return longPath;
}

} // namespace

BOOL iShellTreeCtrl::PathWithAttribute(HTREEITEM item, SFGAOF attribute, CString& path)
{
    const iShellTreeItem* record = item ? GetRecord(item) : nullptr;
    IShellFolder* folder = BindItemFolder(record);
    if (!folder)
        return FALSE;
    folder->Release();
    LPCITEMIDLIST relative = record->relativeList;
    SFGAOF attributes = attribute;
    if (FAILED(record->parentFolder->GetAttributesOf(1, &relative, &attributes)) || !(attributes & attribute))
        return FALSE;
    char found[MAX_PATH];
    if (!record->absoluteList || !::SHGetPathFromIDListA(record->absoluteList, found))
        return FALSE;
    path = found;
    return TRUE;
}

BOOL iShellTreeCtrl::GetSelectedPath(CString& path)
{
    return PathWithAttribute(GetNextItem(nullptr, TVGN_CARET), SFGAO_FOLDER, path);
}

BOOL iShellTreeCtrl::GetItemPath(HTREEITEM item, CString& path)
{
    return PathWithAttribute(item, SFGAO_FILESYSTEM, path);
}

// Names are compared with what the folder is called on disk, not with the text the tree
// shows: a folder with a display name of its own (a localised name) must not stop a walk.
// A name is looked for in its own letter case before in any other: a case-sensitive file
// system (a Unix one under Wine) may hold folders whose names differ only in case, and the
// one the path names is the one of that exact name.
BOOL iShellTreeCtrl::SelectChild(HTREEITEM first, CString name, int mode)
{
    const CString wanted = UpperCase(name);
    for (const bool isExactCase : {true, false}) {
        for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
            // Items the parent cannot bind to, and items outside the file system, are passed over.
            CString path;
            if (!PathWithAttribute(item, SFGAO_FILESYSTEM, path))
                continue;
            CString text;
            if (mode == kMatchDrive) {
                char drive[_MAX_DRIVE], directory[_MAX_DIR], title[_MAX_FNAME], extension[_MAX_EXT];
                m_shell.SplitPath(path, drive, directory, title, extension);
                text = drive;
            } else {
                text = LastComponent(path);
            }
            if (isExactCase ? text == name : UpperCase(text) == wanted) {
                EnsureVisible(item);
                SelectItem(item);
                return TRUE;
            }
        }
    }
    return FALSE;
}

void iShellTreeCtrl::SelectPath(CString path)
{
    m_suppress = false;
    // Tested without its trailing separators, which FindFirstFile does not take; a share's
    // root, which it does not find, by the folder's attributes.
    const CString trimmed = WithoutTrailingSeparators(path);
    const bool isThere = path.GetLength() == kDriveRootLength
                         || (IsShareRoot(path) ? IsFolderThere(trimmed) : m_shell.Exists(trimmed) != FALSE);
    if (!isThere) {
        MessageBox(path, "Folder not found", MB_ICONERROR);
        return;
    }
    // A folder that is there but that the walk cannot reach (on a share, which is not under
    // My Computer, or one the tree leaves out, such as a hidden folder) is not missing: the
    // walk ends where it stops, the deepest folder it found selected.
    WalkToFolder(FolderPathOnDisk(path));
}

void iShellTreeCtrl::WalkToFolder(const CString& folder)
{
    // Only a drive's folders are under My Computer.
    if (folder.GetLength() < kDriveRootLength - 1 || folder[1] != ':')
        return;
    // My Computer: the Desktop's child that the shell says is CSIDL_DRIVES.
    LPITEMIDLIST drives = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(m_hWnd, CSIDL_DRIVES, &drives)) || !drives)
        return;
    HTREEITEM computer = nullptr;
    for (HTREEITEM child = GetChildItem(GetRootItem()); child && !computer; child = GetNextSiblingItem(child)) {
        const iShellTreeItem* record = GetRecord(child);
        if (record && record->parentFolder && record->relativeList) {
            const HRESULT order = record->parentFolder->CompareIDs(0, record->relativeList, drives);
            if (SUCCEEDED(order) && HRESULT_CODE(order) == 0)
                computer = child;
        }
    }
    ::CoTaskMemFree(drives);
    if (!computer)
        return;
    // An item expanded before answers the expansion with failure; its children count.
    Expand(computer, TVE_EXPAND);
    HTREEITEM firstDrive = GetChildItem(computer);
    if (!firstDrive || !SelectChild(firstDrive, folder.Left(kDriveRootLength - 1), kMatchDrive))
        return;

    // Each component as it comes in the whole path: no buffer of its own limits how long
    // the folders above it may be.
    SetRedraw(FALSE);
    bool isReached = true;
    int start = kDriveRootLength - 1;
    while (isReached && start < folder.GetLength()) {
        const int end = ComponentEnd(folder, start);
        const CString component = folder.Mid(start, end - start);
        start = end + 1;
        if (component.IsEmpty())
            continue;
        HTREEITEM selected = GetSelectedItem();
        Expand(selected, TVE_EXPAND);
        HTREEITEM firstChild = GetChildItem(selected);
        isReached = firstChild && SelectChild(firstChild, component, kMatchName);
    }
    SetRedraw(TRUE);
    ShowSelectionFromTheLeft();
}

// Making a long name visible scrolls the tree sideways until the folders above it, and
// its own icon, are out of sight: the tree goes back to its left edge, unless the name
// would then start beyond the right one.
void iShellTreeCtrl::ShowSelectionFromTheLeft()
{
    HTREEITEM selected = GetSelectedItem();
    if (!selected)
        return;
    EnsureVisible(selected);
    SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0));
    CRect name;
    CRect client;
    GetClientRect(&client);
    if (GetItemRect(selected, &name, TRUE) && name.left >= client.right)
        EnsureVisible(selected);
}
