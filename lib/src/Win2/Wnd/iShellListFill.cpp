// The shell file list's filling: the system image lists, a folder's items through the
// extension filter, and one row per file with its size, type and date. A save's
// temporary is never a row: listing a folder clears those that saves cut short left, and
// one that a save in progress holds is passed over.
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include "framework/MbcsText.h"
#include "imaging/SaveTemporary.h"

#include "lib/src/iFileName.h"

#include <shellapi.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// "C:\" stands for every drive: the system image lists are the same for all paths.
constexpr char kListImageListPath[] = "C:\\";

// Files whose icon, target or kind may be their own: their type name is always asked.
const char* const kOwnTypeExtensions[] = {"exe", "ico", "lnk", "cur", "ani", "url", "pif", "scr"};

iShellListCtrl::FileQueryCall g_fileQuery = ::GetFileAttributesExA;

} // namespace

iShellListCtrl::FileQueryCall iShellListCtrl::SetFileQueryCall(FileQueryCall call)
{
    const FileQueryCall previous = g_fileQuery;
    g_fileQuery = call ? call : ::GetFileAttributesExA;
    return previous;
}

bool iShellListCtrl::QueryFile(const char* path, WIN32_FILE_ATTRIBUTE_DATA& file)
{
    return g_fileQuery(path, GetFileExInfoStandard, &file) != FALSE;
}

void FreeShellListItem(IMalloc* allocator, iShellListItem* record)
{
    FreeShellItemRecord(allocator, record);
}

BOOL iShellListCtrl::SetImageLists()
{
    SHFILEINFOA info = {};
    auto smallList = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA(kListImageListPath, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    auto largeList =
        reinterpret_cast<HIMAGELIST>(::SHGetFileInfoA(kListImageListPath, 0, &info, sizeof info, SHGFI_SYSICONINDEX));
    if (!smallList || !largeList)
        return FALSE;
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallList));
    SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(largeList));
    return TRUE;
}

iShellListCtrl::DrawingHold::DrawingHold(iShellListCtrl& list, When when) : m_list(list)
{
    ++m_list.m_drawingHolds;
    if (when == kNow)
        m_list.HoldDrawing();
}

iShellListCtrl::DrawingHold::~DrawingHold()
{
    if (--m_list.m_drawingHolds == 0 && m_list.m_isDrawingHeld) {
        m_list.m_isDrawingHeld = false;
        m_list.SetRedraw(TRUE);
    }
}

void iShellListCtrl::HoldDrawing()
{
    if (m_drawingHolds > 0 && !m_isDrawingHeld) {
        m_isDrawingHeld = true;
        SetRedraw(FALSE);
    }
}

BOOL iShellListCtrl::ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder)
{
    const CWaitCursor wait;
    const DrawingHold held(*this);
    if (!SendMessage(LVM_GETIMAGELIST, LVSIL_NORMAL) && !SetImageLists())
        return FALSE;
    // The list's own copy of the folder's list: the tree's record may go while it shows it.
    LPCITEMIDLIST givenList = treeRecord ? treeRecord->absoluteList : nullptr;
    LPITEMIDLIST folderList = givenList ? m_shell.ConcatIDLists(nullptr, givenList) : nullptr;
    if (givenList && !folderList)
        return FALSE;
    folder->AddRef();
    ForgetFilledFolder();
    m_filledFolder = folder;
    m_filledList = folderList;
    // Watched from before the listing: what changes while it lists is looked at again.
    WatchFolder(m_filledList);
    m_isEmptying = true;
    DeleteAllItems();
    m_isEmptying = false;
    OnRowsEmptied();
    m_typeNames.clear();
    if (!FillFolder(treeRecord, folder))
        return FALSE;
    if (m_sortColumn != -1)
        SortItems(m_sortColumn, m_sortAscending);
    return TRUE;
}

BOOL iShellListCtrl::ForEachListedElement(LPCITEMIDLIST folderList, IShellFolder* folder,
                                          const std::function<BOOL(LPCITEMIDLIST, const char*)>& visit)
{
    HWND owner = ::GetParent(m_hWnd);
    ScopedShellAllocator allocator;
    if (!allocator)
        return FALSE;
    IMalloc* memory = allocator.get();
    char folderPath[MAX_PATH];
    if (folderList && ::SHGetPathFromIDListA(folderList, folderPath))
        imaging::RemoveStaleSaveTemporaries(folderPath);
    IEnumIDList* elements = nullptr;
    if (FAILED(folder->EnumObjects(owner, m_enumFlags, &elements)) || !elements)
        return TRUE;

    BOOL visited = TRUE;
    LPITEMIDLIST element = nullptr;
    ULONG fetched = 0;
    while (visited && elements->Next(1, &element, &fetched) == S_OK && element) {
        // The filter comes first: a skipped item costs no file-information call.
        char path[MAX_PATH];
        if (m_shell.GetName(folder, element, SHGDN_FORPARSING, path, sizeof path) && IsFilteredIn(path))
            visited = visit(element, path);
        memory->Free(element);
    }
    elements->Release();
    return visited;
}

bool iShellListCtrl::IsFilteredIn(const char* path) const
{
    // Hidden while written, but a file system may not keep that.
    if (imaging::IsSaveTemporaryFile(path))
        return false;
    iString extension = iFileName(path).GetExtension();
    extension.MakeLower();
    return m_extensions.empty() || m_extensions.Contains(extension);
}

BOOL iShellListCtrl::FillFolder(iShellTreeItem* treeRecord, IShellFolder* folder)
{
    LPCITEMIDLIST folderList = treeRecord ? treeRecord->absoluteList : nullptr;
    return ForEachListedElement(folderList, folder, [&](LPCITEMIDLIST element, const char* path) {
        return InsertListedItem(folderList, folder, element, path, GetItemCount()) != kItemFailed;
    });
}

int iShellListCtrl::InsertListedItem(LPCITEMIDLIST folderList, IShellFolder* folder, LPCITEMIDLIST element,
                                     const char* path, int index)
{
    // Items that cannot be found by their path (outside the file system) are not shown.
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    if (!QueryFile(path, file))
        return kItemNotShown;
    char displayName[MAX_PATH];
    if (!m_shell.GetName(folder, element, SHGDN_NORMAL, displayName, sizeof displayName))
        return kItemFailed;
    iShellListItem* record = NewRecord(folderList, folder, element, path, file);
    if (!record)
        return kItemFailed;
    const int inserted = AddEnumeratedItem(folder, element, path, displayName, file, index);
    if (inserted < 0 || !SetItem(inserted, 0, LVIF_PARAM, nullptr, 0, 0, 0, reinterpret_cast<LPARAM>(record))) {
        ScopedShellAllocator allocator;
        if (allocator)
            FreeShellListItem(allocator.get(), record);
        return kItemNotShown;
    }
    m_records[RecordKey(path)] = record;
    // Rows of several folders (the Desktop's) are more than one folder's changes tell of.
    if (!m_watchedFolder.empty() && !IsDirectlyIn(m_watchedFolder, path))
        StopWatching();
    return inserted;
}

iShellListItem* iShellListCtrl::NewRecord(LPCITEMIDLIST folderList, IShellFolder* folder, LPCITEMIDLIST element,
                                          const char* path, const WIN32_FILE_ATTRIBUTE_DATA& file)
{
    ScopedShellAllocator allocator;
    if (!allocator)
        return nullptr;
    IMalloc* memory = allocator.get();
    const std::size_t pathBytes = std::strlen(path) + 1;
    auto* record = static_cast<iShellListItem*>(memory->Alloc(sizeof(iShellListItem) + pathBytes));
    if (!record)
        return nullptr;
    char* kept = reinterpret_cast<char*>(record + 1);
    std::memcpy(kept, path, pathBytes);
    record->path = kept;
    record->shownBytes = FileBytes(file);
    record->shownWrite = file.ftLastWriteTime;
    LPCITEMIDLIST asked = element;
    SFGAOF attributes = kItemAttributeMask;
    if (FAILED(folder->GetAttributesOf(1, &asked, &attributes)))
        attributes = 0;
    record->attributes = attributes;
    record->absoluteList = m_shell.ConcatIDLists(folderList, element);
    folder->AddRef();
    record->parentFolder = folder;
    record->relativeList = m_shell.CopyItemID(memory, element);
    return record;
}

int iShellListCtrl::AddFileItem(const CString& path, CString, BOOL relative)
{
    CString fullPath = path;
    if (relative) {
        CString folder;
        if (!m_treeCtrl || !m_treeCtrl->GetSelectedPath(folder) || folder.IsEmpty())
            return -1;
        fullPath = CString(mbcs::WithSeparator(static_cast<LPCSTR>(folder)).c_str()) + path;
    }
    // The same answer as FindFirstFile on the path, without searching its folder.
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    if (!QueryFile(fullPath, file))
        return -1;
    return InsertFileRow(GetItemCount(), m_shell.GetDisplayName(fullPath),
                         m_shell.GetIconIndex(fullPath, SHGFI_SMALLICON), m_shell.GetTypeName(fullPath), file);
}

int iShellListCtrl::AddEnumeratedItem(IShellFolder* folder, LPCITEMIDLIST element, const CString& path,
                                      const CString& displayName, const WIN32_FILE_ATTRIBUTE_DATA& file, int index)
{
    // The index in the system image list, whose small and large lists share indexes.
    const int icon = ::SHMapPIDLToSystemImageListIndex(folder, element, nullptr);
    return InsertFileRow(index, displayName, icon, CachedTypeName(path, file.dwFileAttributes), file);
}

int iShellListCtrl::InsertFileRow(int index, const CString& name, int icon, const CString& typeName,
                                  const WIN32_FILE_ATTRIBUTE_DATA& file)
{
    HoldDrawing();
    const int inserted = InsertItem(LVIF_TEXT | LVIF_IMAGE, index, name, 0, 0, icon, 0);
    if (inserted < 0)
        return -1;
    // An empty file's size stays empty, set so whatever the control shows for a text never set.
    const CString texts[] = {SizeText(file), typeName, m_shell.FileTimeText(&file.ftLastWriteTime)};
    for (int column = kSizeColumn; column <= kModifiedColumn; ++column) {
        SetItemText(inserted, column, texts[column - kSizeColumn]);
        OnRowTextChanged(column, CString(), texts[column - kSizeColumn]);
    }
    return inserted;
}

void iShellListCtrl::UpdateFileRow(int index, const WIN32_FILE_ATTRIBUTE_DATA& file)
{
    iShellListItem* record = GetRecord(index);
    if (record) {
        if (record->shownBytes == FileBytes(file) && CompareFileTime(&record->shownWrite, &file.ftLastWriteTime) == 0)
            return;
        record->shownBytes = FileBytes(file);
        record->shownWrite = file.ftLastWriteTime;
    }
    const CString texts[] = {SizeText(file), m_shell.FileTimeText(&file.ftLastWriteTime)};
    const int columns[] = {kSizeColumn, kModifiedColumn};
    for (int changed = 0; changed < 2; ++changed) {
        const CString before = GetItemText(index, columns[changed]);
        if (before == texts[changed])
            continue;
        SetItemText(index, columns[changed], texts[changed]);
        OnRowTextChanged(columns[changed], before, texts[changed]);
    }
}

ULONGLONG iShellListCtrl::FileBytes(const WIN32_FILE_ATTRIBUTE_DATA& file)
{
    // All 64 bits of the size: 4 GB and more are files like any other.
    return (static_cast<ULONGLONG>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
}

CString iShellListCtrl::SizeText(const WIN32_FILE_ATTRIBUTE_DATA& file)
{
    const unsigned long long bytes = FileBytes(file);
    const std::string sizeText = std::to_string(bytes);
    return bytes != 0 ? m_shell.FileSizeText(sizeText.c_str()) : CString();
}

CString iShellListCtrl::CachedTypeName(const CString& path, DWORD fileAttributes)
{
    iString extension = iFileName(path).GetExtension();
    extension.MakeLower();
    bool cacheable = !(fileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    for (const char* own : kOwnTypeExtensions)
        cacheable = cacheable && extension != own;
    if (!cacheable)
        return m_shell.GetTypeName(path);
    const std::string key(extension);
    auto known = m_typeNames.find(key);
    if (known == m_typeNames.end())
        known = m_typeNames.emplace(key, m_shell.GetTypeName(path)).first;
    return known->second;
}

BOOL iShellListCtrl::SortItems(int, bool)
{
    return TRUE;
}
