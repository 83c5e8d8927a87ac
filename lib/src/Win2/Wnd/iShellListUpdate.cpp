// The shell file list's rows brought in line with its folder after a change, as a refill
// would show them: by the files the folder's change notification and the caller name, or
// by the shell's listing of the whole folder where the notification cannot tell.
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include "framework/MbcsText.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Volumes whose folders list their names in order: NTFS and ReFS keep them so on the disk.
// Elsewhere (FAT on a camera's card) a new file's place is where the folder had room.
const char* const kOrderedFileSystems[] = {"NTFS", "ReFS"};

bool IsOrderedVolume(const char* path)
{
    char volume[MAX_PATH] = {};
    char fileSystem[MAX_PATH] = {};
    if (!::GetVolumePathNameA(path, volume, MAX_PATH) ||
        !::GetVolumeInformationA(volume, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH))
        return false;
    for (const char* ordered : kOrderedFileSystems)
        if (lstrcmpiA(fileSystem, ordered) == 0)
            return true;
    return false;
}

std::wstring Wide(const char* text)
{
    const int characters = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (characters <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(characters), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], characters);
    wide.resize(static_cast<std::size_t>(characters - 1));
    return wide;
}

const char* NameOf(const char* path)
{
    return path + mbcs::NameStart(path, std::strlen(path));
}

} // namespace

bool iShellListCtrl::IsDirectlyIn(const std::string& folder, const char* path)
{
    const std::size_t length = std::strlen(path);
    return length > folder.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, folder.c_str(),
                                                    static_cast<int>(folder.size()), path,
                                                    static_cast<int>(folder.size())) == CSTR_EQUAL &&
           mbcs::NameStart(path, length) <= folder.size();
}

void iShellListCtrl::WatchFolder(LPCITEMIDLIST folderList)
{
    StopWatching();
    char folder[MAX_PATH] = {};
    if (!folderList || !::SHGetPathFromIDListA(folderList, folder) ||
        !IsOrderedVolume(folder) || !m_changes.Watch(folder))
        return;
    m_watchedFolder = mbcs::WithSeparator(folder);
}

void iShellListCtrl::StopWatching()
{
    m_changes.Stop();
    m_watchedFolder.clear();
}

bool iShellListCtrl::IsEnumerated(DWORD fileAttributes) const
{
    if ((fileAttributes & FILE_ATTRIBUTE_HIDDEN) && !(m_enumFlags & SHCONTF_INCLUDEHIDDEN))
        return false;
    return (m_enumFlags & ((fileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) != 0;
}

int iShellListCtrl::OrderedPlace(const char* name) const
{
    const std::wstring wide = Wide(name);
    int first = 0;
    int end = GetItemCount();
    while (first < end) {
        const int middle = first + (end - first) / 2;
        const iShellListItem* record = GetRecord(middle);
        const std::wstring rowName = Wide(record && record->path ? NameOf(record->path)
                                                                  : static_cast<LPCSTR>(GetItemText(middle, kNameColumn)));
        if (CompareStringOrdinal(rowName.c_str(), -1, wide.c_str(), -1, TRUE) == CSTR_GREATER_THAN)
            end = middle;
        else
            first = middle + 1;
    }
    return first;
}

BOOL iShellListCtrl::UpdateRows(const std::vector<std::string>& changed)
{
    LPCITEMIDLIST folderList = nullptr;
    IShellFolder* folder = ShownFolder(folderList);
    if (!folder)
        return FALSE;
    const DrawingHold held(*this, DrawingHold::kWhenNeeded);
    const int topIndex = GetTopIndex();
    const iShellListItem* topRecord = topIndex >= 0 && topIndex < GetItemCount() ? GetRecord(topIndex) : nullptr;
    const std::string topPath = topRecord && topRecord->path ? topRecord->path : "";
    std::vector<std::string> names;
    BOOL isUpdated = FALSE;
    if (!m_watchedFolder.empty() && m_changes.TakeChanged(names)) {
        for (const std::string& path : changed)
            if (IsDirectlyIn(m_watchedFolder, path.c_str()))
                names.push_back(path.substr(m_watchedFolder.size()));
        isUpdated = UpdateNamedRows(folderList, folder, std::move(names));
    } else {
        // Watched again from before the listing, which looks at everything until then.
        WatchFolder(folderList);
        isUpdated = UpdateAllRows(folderList, folder);
    }
    folder->Release();
    // The old top item stays at the top, as after a refill; it is looked for only where a
    // row came or went before it.
    if (topIndex < GetItemCount() && GetRecord(topIndex) == topRecord)
        return isUpdated;
    const int top = topPath.empty() ? -1 : FindFileRow(topPath.c_str());
    CRect bounds;
    if (top >= 0 && GetItemRect(0, &bounds, LVIR_BOUNDS)) {
        HoldDrawing();
        Scroll(CSize(0, bounds.Height() * (top - GetTopIndex())));
    }
    return isUpdated;
}

BOOL iShellListCtrl::UpdateNamedRows(LPCITEMIDLIST folderList, IShellFolder* folder, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Each file once, by the name the file system gives it, however it was named (a trailing
    // dot, another letter case). A row under a name its file no longer has takes the name the
    // file has now, unless that has a row of its own; a row whose file is gone goes. Only a
    // file that is there is asked its name.
    std::map<std::string, WIN32_FILE_ATTRIBUTE_DATA> files;
    for (const std::string& name : names) {
        const std::string path = m_watchedFolder + name;
        WIN32_FILE_ATTRIBUTE_DATA file = {};
        const std::string named = QueryFile(path.c_str(), file) ? FileSystemPath(path.c_str()) : std::string();
        if (!named.empty())
            files.emplace(named, file);
        const auto spelt = named == path ? m_records.end() : m_records.find(RecordKey(path.c_str()));
        if (spelt == m_records.end())
            continue;
        const int row = FindRecordRow(spelt->second);
        if (named.empty() || m_records.count(RecordKey(named.c_str())) || !RenameRow(row, folderList, folder, named)) {
            HoldDrawing();
            DeleteItem(row);
        }
    }
    BOOL isUpdated = TRUE;
    for (const auto& [path, file] : files) {
        const bool isListed = IsEnumerated(file.dwFileAttributes) && IsFilteredIn(path.c_str());
        const auto known = m_records.find(RecordKey(path.c_str()));
        const int row = known == m_records.end() ? -1 : FindRecordRow(known->second);
        if (row >= 0 && !isListed) {
            HoldDrawing();
            DeleteItem(row);
        } else if (row >= 0) {
            UpdateFileRow(row, file);
        } else if (isListed) {
            // The row carries the shell's own element and parsing path, as a listing's would.
            const char* name = path.c_str() + m_watchedFolder.size();
            char parsed[MAX_PATH];
            LPITEMIDLIST element = ParsedElement(folder, name, parsed);
            if (!element || InsertListedItem(folderList, folder, element, parsed, OrderedPlace(name)) == kItemFailed)
                isUpdated = FALSE;
            ::CoTaskMemFree(element);
        }
    }
    return isUpdated;
}

LPITEMIDLIST iShellListCtrl::ParsedElement(IShellFolder* folder, const char* name, char (&parsed)[MAX_PATH])
{
    LPITEMIDLIST element = nullptr;
    std::wstring wide = Wide(name);
    if (FAILED(folder->ParseDisplayName(::GetParent(m_hWnd), nullptr, &wide[0], nullptr, &element, nullptr)) ||
        !element)
        return nullptr;
    if (!m_shell.GetName(folder, element, SHGDN_FORPARSING, parsed, sizeof parsed)) {
        ::CoTaskMemFree(element);
        return nullptr;
    }
    return element;
}

bool iShellListCtrl::RenameRow(int row, LPCITEMIDLIST folderList, IShellFolder* folder, const std::string& path)
{
    iShellListItem* old = GetRecord(row);
    char parsed[MAX_PATH];
    LPITEMIDLIST element = ParsedElement(folder, path.c_str() + m_watchedFolder.size(), parsed);
    char displayName[MAX_PATH];
    iShellListItem* record = nullptr;
    if (element && old && m_shell.GetName(folder, element, SHGDN_NORMAL, displayName, sizeof displayName)) {
        WIN32_FILE_ATTRIBUTE_DATA shown = {};
        shown.nFileSizeHigh = static_cast<DWORD>(old->shownBytes >> 32);
        shown.nFileSizeLow = static_cast<DWORD>(old->shownBytes);
        shown.ftLastWriteTime = old->shownWrite;
        record = NewRecord(folderList, folder, element, parsed, shown);
    }
    ::CoTaskMemFree(element);
    if (!record)
        return false;
    // Text and record change together; the selection and focus, untouched, stay.
    if (!SetItem(row, 0, LVIF_TEXT | LVIF_PARAM, displayName, 0, 0, 0, reinterpret_cast<LPARAM>(record))) {
        ScopedShellAllocator allocator;
        if (allocator)
            FreeShellListItem(allocator.get(), record);
        return false;
    }
    m_records.erase(RecordKey(old->path));
    m_records[RecordKey(record->path)] = record;
    ScopedShellAllocator allocator;
    if (allocator)
        FreeShellListItem(allocator.get(), old);
    return true;
}

BOOL iShellListCtrl::UpdateAllRows(LPCITEMIDLIST folderList, IShellFolder* folder)
{
    ScopedShellAllocator allocator;
    if (!allocator)
        return FALSE;
    IMalloc* memory = allocator.get();
    // What the folder lists now, in its order, by path.
    struct Listed {
        LPITEMIDLIST element;
        std::string path;
    };
    std::vector<Listed> listed;
    std::unordered_map<std::string, size_t> places;
    const BOOL isEnumerated = ForEachListedElement(folderList, folder, [&](LPCITEMIDLIST element, const char* path) {
        places.emplace(RecordKey(path), listed.size());
        listed.push_back({m_shell.CopyItemID(memory, element), path});
        return TRUE;
    });

    // The rows whose file is gone go; the others are the folder's items in its order.
    std::vector<size_t> kept;
    for (int row = 0; isEnumerated && row < GetItemCount();) {
        const iShellListItem* record = GetRecord(row);
        const auto place = record && record->path ? places.find(RecordKey(record->path)) : places.end();
        if (place == places.end() || (!kept.empty() && place->second <= kept.back())) {
            HoldDrawing();
            DeleteItem(row);
            continue;
        }
        kept.push_back(place->second);
        ++row;
    }
    BOOL isUpdated = isEnumerated;
    int row = 0;
    size_t nextKept = 0;
    for (size_t item = 0; isUpdated && item < listed.size(); ++item) {
        if (nextKept < kept.size() && kept[nextKept] == item) {
            WIN32_FILE_ATTRIBUTE_DATA file = {};
            if (QueryFile(listed[item].path.c_str(), file))
                UpdateFileRow(row, file);
            ++nextKept;
            ++row;
            continue;
        }
        const int inserted =
            InsertListedItem(folderList, folder, listed[item].element, listed[item].path.c_str(), row);
        if (inserted == kItemFailed)
            isUpdated = FALSE;
        else if (inserted >= 0)
            ++row;
    }
    for (Listed& item : listed)
        memory->Free(item.element);
    return isUpdated;
}
