// The shell file list's rows brought in line with its folder after a change, as a refill
// would show them: by the files the folder's change notification and the caller name, or
// by the shell's listing of the whole folder where the notification cannot tell.
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <algorithm>
#include <cstring>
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
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    return name;
}

} // namespace

bool iShellListCtrl::IsDirectlyIn(const std::string& folder, const char* path)
{
    const std::size_t length = std::strlen(path);
    return length > folder.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, folder.c_str(),
                                                    static_cast<int>(folder.size()), path,
                                                    static_cast<int>(folder.size())) == CSTR_EQUAL &&
           std::strpbrk(path + folder.size(), "\\/") == nullptr;
}

void iShellListCtrl::WatchFolder(const iShellTreeItem* treeRecord)
{
    StopWatching();
    char folder[MAX_PATH] = {};
    if (!treeRecord || !treeRecord->absoluteList || !::SHGetPathFromIDListA(treeRecord->absoluteList, folder) ||
        !IsOrderedVolume(folder) || !m_changes.Watch(folder))
        return;
    m_watchedFolder = folder;
    if (m_watchedFolder.back() != '\\')
        m_watchedFolder += '\\';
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
    iShellTreeItem* treeRecord = nullptr;
    IShellFolder* folder = ShownFolder(treeRecord);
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
        isUpdated = UpdateNamedRows(treeRecord, folder, std::move(names));
    } else {
        // Watched again from before the listing, which looks at everything until then.
        WatchFolder(treeRecord);
        isUpdated = UpdateAllRows(treeRecord, folder);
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

BOOL iShellListCtrl::UpdateNamedRows(iShellTreeItem* treeRecord, IShellFolder* folder, std::vector<std::string> names)
{
    // Each file once, whatever the case it was named in.
    std::sort(names.begin(), names.end(),
              [](const std::string& one, const std::string& other) { return PathKey(one.c_str()) < PathKey(other.c_str()); });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& one, const std::string& other) {
                                return PathKey(one.c_str()) == PathKey(other.c_str());
                            }),
                names.end());
    BOOL isUpdated = TRUE;
    for (const std::string& name : names) {
        const std::string path = m_watchedFolder + name;
        WIN32_FILE_ATTRIBUTE_DATA file = {};
        const bool isListed = QueryFile(path.c_str(), file) && IsEnumerated(file.dwFileAttributes) &&
                              IsFilteredIn(path.c_str());
        const int row = FindFileRow(path.c_str());
        if (row >= 0 && !isListed) {
            HoldDrawing();
            DeleteItem(row);
        } else if (row >= 0) {
            UpdateFileRow(row, file);
        } else if (isListed) {
            // The row carries the shell's own element and parsing path, as a listing's would.
            LPITEMIDLIST element = nullptr;
            std::wstring wide = Wide(name.c_str());
            char parsed[MAX_PATH];
            if (FAILED(folder->ParseDisplayName(::GetParent(m_hWnd), nullptr, &wide[0], nullptr, &element, nullptr)) ||
                !element || !m_shell.GetName(folder, element, SHGDN_FORPARSING, parsed, sizeof parsed) ||
                InsertListedItem(treeRecord, folder, element, parsed, OrderedPlace(name.c_str())) == kItemFailed)
                isUpdated = FALSE;
            ::CoTaskMemFree(element);
        }
    }
    return isUpdated;
}

BOOL iShellListCtrl::UpdateAllRows(iShellTreeItem* treeRecord, IShellFolder* folder)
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
    const BOOL isEnumerated = ForEachListedElement(treeRecord, folder, [&](LPCITEMIDLIST element, const char* path) {
        places.emplace(PathKey(path), listed.size());
        listed.push_back({m_shell.CopyItemID(memory, element), path});
        return TRUE;
    });

    // The rows whose file is gone go; the others are the folder's items in its order.
    std::vector<size_t> kept;
    for (int row = 0; isEnumerated && row < GetItemCount();) {
        const iShellListItem* record = GetRecord(row);
        const auto place = record && record->path ? places.find(PathKey(record->path)) : places.end();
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
            InsertListedItem(treeRecord, folder, listed[item].element, listed[item].path.c_str(), row);
        if (inserted == kItemFailed)
            isUpdated = FALSE;
        else if (inserted >= 0)
            ++row;
    }
    for (Listed& item : listed)
        memory->Free(item.element);
    return isUpdated;
}
