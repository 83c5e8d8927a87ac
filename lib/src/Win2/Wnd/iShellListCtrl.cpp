// The shell file list: construction and columns, the extension filter, refreshing with
// and without the kept focus, and the notifications it answers itself.
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include "framework/MbcsText.h"

#include <cstring>

namespace {

struct ColumnSpec {
    LPCSTR heading;
    int format;
    int widthPx;
};

const ColumnSpec kShellListColumns[] = {
    {"Name", LVCFMT_LEFT, 150},
    {"Size", LVCFMT_RIGHT, 80},
    {"Type", LVCFMT_LEFT, 80},
    {"Modified", LVCFMT_LEFT, 80},
};

// The shortcut arrow among the system's overlay images.
constexpr int kShortcutOverlay = 2;

} // namespace

IMPLEMENT_DYNAMIC(iShellListCtrl, iListCtrl)

BEGIN_MESSAGE_MAP(iShellListCtrl, iListCtrl)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteItem)
    ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDisplayInfo)
    ON_REGISTERED_MESSAGE(g_shellRefreshMessage, OnShellRefresh)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

iShellListCtrl::iShellListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id)
    : iListCtrl(parent, rect, style, text, id)
{
    Construct();
}

iShellListCtrl::iShellListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle,
                               LPVOID param)
    : iListCtrl(parent, rect, style, text, id, exStyle, param)
{
    Construct();
}

// The window goes here, while the handlers that free the records are still this class's.
iShellListCtrl::~iShellListCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

void iShellListCtrl::Construct()
{
    if (m_hWnd)
        InsertColumns();
    SetOnDblClk(iNotifyConnector(this, &iShellListCtrl::OnOpenItem));
}

void iShellListCtrl::InsertColumns()
{
    int column = 0;
    for (const ColumnSpec& spec : kShellListColumns) {
        InsertColumn(column, spec.heading, spec.format, spec.widthPx, column);
        ++column;
    }
}

void iShellListCtrl::SetTreeCtrl(iShellTreeCtrl* tree)
{
    m_treeCtrl = tree;
}

void iShellListCtrl::ClearExtensions()
{
    m_extensions.clear();
}

void iShellListCtrl::AddExtension(LPCSTR pattern)
{
    const std::size_t dot = mbcs::ExtensionDot(pattern, std::strlen(pattern));
    m_extensions.Insert(dot == mbcs::npos ? pattern : pattern + dot + 1);
}

IShellFolder* iShellListCtrl::BindShownFolder(iShellTreeItem*& record) const
{
    record = nullptr;
    if (!m_treeCtrl || !m_treeCtrl->GetSafeHwnd())
        return nullptr;
    HTREEITEM selected = m_treeCtrl->GetNextItem(nullptr, TVGN_CARET);
    record = selected ? m_treeCtrl->GetRecord(selected) : nullptr;
    return m_treeCtrl->BindItemFolder(record);
}

IShellFolder* iShellListCtrl::ShownFolder(LPCITEMIDLIST& folderList) const
{
    folderList = nullptr;
    if (!m_filledFolder) {
        iShellTreeItem* record = nullptr;
        IShellFolder* folder = BindShownFolder(record);
        folderList = record ? record->absoluteList : nullptr;
        return folder;
    }
    folderList = m_filledList;
    m_filledFolder->AddRef();
    return m_filledFolder;
}

std::string iShellListCtrl::RecordKey(const char* path)
{
    std::string key(path ? path : "");
    const std::size_t nameStart = mbcs::NameStart(key);
    if (nameStart > 0)
        CharLowerBuffA(&key[0], static_cast<DWORD>(nameStart));
    return key;
}

// FindFirstFile answers the name the folder holds: the long name of a short one, without
// the trailing dots and blanks the system drops, in the letter case the file has (the one
// of that exact case first, where the folder holds several).
std::string iShellListCtrl::FileSystemPath(const char* path)
{
    const std::string given(path ? path : "");
    const std::size_t nameStart = mbcs::NameStart(given);
    // A wildcard would search, not name.
    if (nameStart >= given.size() || mbcs::FindOneOf(given.data(), given.size(), "*?", nameStart) != mbcs::npos)
        return std::string();
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(given.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::string();
    ::FindClose(search);
    // A folder given by a short name (which has a tilde) by its long one, as the rows name it.
    std::string folder = given.substr(0, nameStart);
    char longFolder[MAX_PATH];
    const DWORD longLength = folder.find('~') == std::string::npos
                                 ? 0
                                 : ::GetLongPathNameA(folder.c_str(), longFolder, sizeof longFolder);
    if (longLength > 0 && longLength < sizeof longFolder)
        folder = mbcs::WithSeparator(longFolder);
    return folder + found.cFileName;
}

int iShellListCtrl::FindRecordRow(const iShellListItem* record) const
{
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(record);
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

int iShellListCtrl::FindFileRow(const char* path) const
{
    // A path as its row spells it is found without asking the system.
    auto found = m_records.find(RecordKey(path));
    if (found == m_records.end()) {
        const std::string named = FileSystemPath(path);
        if (!named.empty())
            found = m_records.find(RecordKey(named.c_str()));
    }
    return found == m_records.end() ? -1 : FindRecordRow(found->second);
}

void iShellListCtrl::OnRowTextChanged(int, const CString&, const CString&) {}

void iShellListCtrl::OnRowsEmptied() {}

void iShellListCtrl::Refresh()
{
    iShellTreeItem* record = nullptr;
    IShellFolder* folder = BindShownFolder(record);
    // With no folder selected in the tree, the one the list shows, standing for its record
    // with a copy of its list: showing it lets go of the list's own.
    iShellTreeItem shown = {nullptr, nullptr, nullptr};
    if (!folder && m_filledFolder) {
        shown.absoluteList = m_filledList ? m_shell.ConcatIDLists(nullptr, m_filledList) : nullptr;
        if (m_filledList && !shown.absoluteList)
            return;
        folder = m_filledFolder;
        folder->AddRef();
        record = &shown;
    }
    if (!folder)
        return;
    ShowFolder(record, folder);
    folder->Release();
    ::CoTaskMemFree(shown.absoluteList);
}

// The old top item is found by its name, like the focused one: a file added before it
// moves it down, and the top index alone would then show the file before it. The focus
// goes first: a list may scroll to the item that takes it.
void iShellListCtrl::RefreshKeepSelection()
{
    const int topIndex = GetTopIndex();
    const CString topName = topIndex >= 0 && topIndex < GetItemCount() ? GetItemText(topIndex, kNameColumn) : CString();
    const int focused = GetFocusedItem();
    const CString focusedName = focused >= 0 ? GetItemText(focused, kNameColumn) : CString();
    Refresh();
    const int found = focusedName.IsEmpty() ? -1 : FindItemByText(-1, focusedName);
    if (found >= 0)
        SetItemFocus(found, TRUE);
    int top = topName.IsEmpty() ? -1 : FindItemByText(-1, topName);
    if (top < 0)
        top = topIndex;
    CRect bounds;
    if (top >= 0 && GetItemCount() > 0 && GetItemRect(0, &bounds, LVIR_BOUNDS))
        Scroll(CSize(0, bounds.Height() * (top - GetTopIndex())));
}

LRESULT iShellListCtrl::OnShellRefresh(WPARAM wParam, LPARAM)
{
    if (wParam == 1)
        Refresh();
    return 0;
}

int iShellListCtrl::ItemUnderCursor(CPoint& point) const
{
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    LVHITTESTINFO hit = {};
    hit.pt = point;
    const int item = HitTest(&hit);
    return (hit.flags & LVHT_ONITEM) ? item : -1;
}

BOOL iShellListCtrl::GetOpenPath(int item, CString& path) const
{
    const iShellListItem* record = GetRecord(item);
    char found[MAX_PATH];
    if (!record || !record->absoluteList || !::SHGetPathFromIDListA(record->absoluteList, found))
        return FALSE;
    path = found;
    return TRUE;
}

// The path comes from the item's own identifier list: its shown name may lack the extension.
void iShellListCtrl::OnOpenItem(CWnd*, NMHDR*, LRESULT* result)
{
    *result = 0;
    CPoint point;
    const int item = ItemUnderCursor(point);
    CString path;
    if (item < 0 || !GetOpenPath(item, path))
        return;
    if (GetRecord(item)->attributes & SFGAO_FOLDER) {
        if (m_treeCtrl)
            m_treeCtrl->SelectPath(path);
    } else {
        m_shell.OpenURL(path, SW_SHOW);
    }
}

// The menu is the shown folder's; a command from it may change the folder, so the list
// follows at once, keeping its place.
void iShellListCtrl::OnRightClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    CPoint point;
    const int item = ItemUnderCursor(point);
    if (item < 0)
        return;
    ClientToScreen(&point);
    LVITEMA data = {};
    data.mask = LVIF_PARAM;
    data.iItem = item;
    char folder[MAX_PATH];
    if (!GetItem(&data) || !m_filledList || !::SHGetPathFromIDListA(m_filledList, folder))
        return;
    if (m_shell.DoContextMenuForPath(m_hWnd, folder, point.x, point.y))
        RefreshKeepSelection();
}

// The row is still there while this is told of its going.
void iShellListCtrl::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* deleted = reinterpret_cast<const NMLISTVIEW*>(header);
    if (!m_isEmptying) {
        for (int column = kSizeColumn; column <= kModifiedColumn; ++column)
            OnRowTextChanged(column, GetItemText(deleted->iItem, column), CString());
    }
    auto* record = reinterpret_cast<iShellListItem*>(deleted->lParam);
    if (!record)
        return;
    const auto known = m_records.find(RecordKey(record->path));
    if (known != m_records.end() && known->second == record)
        m_records.erase(known);
    ScopedShellAllocator allocator;
    if (allocator)
        FreeShellListItem(allocator.get(), record);
}

// Rows are inserted with their text and image; this answers the rare request for them
// from the item's own identifier lists.
void iShellListCtrl::OnGetDisplayInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* request = reinterpret_cast<NMLVDISPINFOA*>(header);
    const iShellListItem* record = reinterpret_cast<const iShellListItem*>(request->item.lParam);
    if (!record)
        return;
    if ((request->item.mask & LVIF_IMAGE) && record->absoluteList) {
        request->item.iImage =
            m_shell.GetFileInfoIcon(record->absoluteList, SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON);
        if (record->attributes & SFGAO_LINK) {
            request->item.mask |= LVIF_STATE;
            request->item.state = INDEXTOOVERLAYMASK(kShortcutOverlay);
            request->item.stateMask = LVIS_OVERLAYMASK;
        }
    }
    if ((request->item.mask & LVIF_TEXT) && request->item.pszText && request->item.cchTextMax > 0) {
        char name[MAX_PATH];
        if (record->parentFolder && record->relativeList &&
            m_shell.GetName(record->parentFolder, record->relativeList, SHGDN_NORMAL, name, sizeof name))
            lstrcpynA(request->item.pszText, name, request->item.cchTextMax);
    }
}

// Emptied by its caller, the list shows no folder: it lets go of the one it was filled
// from, and a later UpdateRows lists the folder whole.
void iShellListCtrl::OnDeleteAllItems(NMHDR*, LRESULT* result)
{
    *result = FALSE;  // each row is still told of its going, which frees its record
    if (!m_isEmptying)
        ForgetFilledFolder();
}

void iShellListCtrl::ForgetFilledFolder()
{
    StopWatching();
    if (m_filledFolder)
        m_filledFolder->Release();
    m_filledFolder = nullptr;
    ::CoTaskMemFree(m_filledList);
    m_filledList = nullptr;
}

void iShellListCtrl::OnDestroy()
{
    // Records are freed here, whoever receives the deletions the window sends as it goes.
    ScopedShellAllocator allocator;
    if (allocator) {
        const int count = GetItemCount();
        for (int item = 0; item < count; ++item) {
            if (iShellListItem* record = GetRecord(item)) {
                FreeShellListItem(allocator.get(), record);
                SetItemData(item, 0);
            }
        }
    }
    m_records.clear();
    ForgetFilledFolder();
    // The system image lists are the shell's: the list must not destroy them with itself.
    SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    CWnd::OnDestroy();
}
