// The items of one shell folder in four columns, Name, Size, Type and Modified, with the
// shell's small icons: the folder selected in a linked folder tree, optionally only the
// files of a set of extensions. It refreshes itself on g_shellRefreshMessage and can
// refill while keeping the focused item and the scroll position. A double click opens
// the file with its program or selects a folder in the tree; a right click shows the
// shell menu of the folder shown.
#pragma once

#include "lib/src/FolderChanges.h"
#include "lib/src/Win2/Wnd/iListCtrl.h"
#include "lib/src/Win2/Wnd/iShell.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"
#include "lib/src/iStringSet.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// What each list item carries as its data, allocated with the shell's task allocator.
// A file's path is SHGetPathFromIDList of its absolute list, kept in `path`.
struct iShellListItem {
    IShellFolder* parentFolder;  // the folder shown; one reference held
    LPITEMIDLIST relativeList;   // one element, relative to parentFolder; owned
    LPITEMIDLIST absoluteList;   // from the Desktop; owned
    DWORD attributes;            // GetAttributesOf with kItemAttributeMask, as answered
    const char* path;            // the file-system path, in the record's own block
    ULONGLONG shownBytes;        // the size and last-write time the row shows
    FILETIME shownWrite;
};

class iShellListCtrl : public iListCtrl {
    DECLARE_DYNAMIC(iShellListCtrl)
public:
    // The attributes asked for every item: SFGAO_LINK, SFGAO_SHARE, SFGAO_READONLY,
    // SFGAO_GHOSTED and the rest of that byte.
    static constexpr DWORD kItemAttributeMask = 0xFC000;
    enum Column { kNameColumn, kSizeColumn, kTypeColumn, kModifiedColumn };

    // The two forms of iListCtrl, with the columns inserted; the image lists are set at
    // the first show.
    iShellListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id);
    iShellListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle, LPVOID param);
    // Destroys the window while the items' records can still be freed.
    ~iShellListCtrl() override;

    virtual void InsertColumns();
    // Shows the linked tree's selected folder again.
    virtual void Refresh();
    virtual void SetTreeCtrl(iShellTreeCtrl* tree);
    // Makes the shell's small and large system image lists the list's; TRUE when both were set.
    virtual BOOL SetImageLists();
    // Adds folder's items (treeRecord is the tree item that stands for it); FALSE when a
    // shell call failed, with the items added so far kept.
    virtual BOOL FillFolder(iShellTreeItem* treeRecord, IShellFolder* folder);
    // Empties the list and fills it from folder, with drawing held back and the wait cursor.
    virtual BOOL ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder);
    // Adds the file at path (relative: a name in the tree's selected folder) at the end;
    // its index, or -1 when the file cannot be found.
    virtual int AddFileItem(const CString& path, CString displayName, BOOL relative);
    // Sorting is not offered: TRUE, nothing else.
    virtual BOOL SortItems(int column, bool ascending);

    // Refreshes, then gives the focus back to the item with the focused item's name and
    // scrolls the old top item back to the top. The selection is left alone.
    void RefreshKeepSelection();
    // Brings the rows in line with the folder shown as a refill would show them, without
    // emptying the list: a row whose file is still there keeps its place, name, icon, type,
    // focus and selection, with its size and date read again; a row whose file is gone goes;
    // a file new to the folder gets a row where the folder's order puts it; the old top item
    // stays at the top. `changed` names files the caller changed itself (a save's file and
    // backup). Where the system tells what changed in the folder since it was shown (its
    // change notification, on a volume that lists names in order), only those files and
    // `changed` are looked at, and a new row's place is found among the rows by its name:
    // what a save changes costs a few rows, not the folder. Elsewhere the shell lists the
    // folder again and the rows are compared with it. FALSE when a shell call failed, with
    // the rows updated so far kept.
    virtual BOOL UpdateRows(const std::vector<std::string>& changed = {});
    // The row of the file at path, however the path spells its name: in the row's own
    // spelling, or in any the file system takes for the file (another letter case, a trailing
    // dot, a short name). -1 when none.
    int FindFileRow(const char* path) const;
    // Filter: an empty set shows every item. A pattern adds the text after its last dot
    // ("*.jpg" adds jpg), as written; items are compared by their extension in lower case.
    // Neither refills the list.
    void ClearExtensions();
    void AddExtension(LPCSTR pattern);

    iShellListItem* GetRecord(int item) const { return reinterpret_cast<iShellListItem*>(GetItemData(item)); }
    // The call the list asks a file's size, date and attributes with (GetFileAttributesExA
    // unless replaced), so that a test can count the files it asks about. Answers the call
    // it replaces; null puts GetFileAttributesExA back.
    using FileQueryCall = BOOL(WINAPI*)(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data);
    static FileQueryCall SetFileQueryCall(FileQueryCall call);

    int m_sortColumn = -1;  // none
    bool m_sortAscending = true;
    DWORD m_enumFlags = iShellTreeCtrl::kDefaultEnumFlags;  // for EnumObjects; users set it directly

protected:
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteItem(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteAllItems(NMHDR* header, LRESULT* result);
    afx_msg void OnGetDisplayInfo(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnShellRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // The list's own double-click handling: opens the file, or selects a folder in the tree.
    void OnOpenItem(CWnd* sender, NMHDR* header, LRESULT* result);
    // The item under the cursor (client coordinates in point), or -1.
    int ItemUnderCursor(CPoint& point) const;
    // The path that opening the item uses: its own file-system path, extension included
    // whatever the shell shows.
    BOOL GetOpenPath(int item, CString& path) const;
    void Construct();

    // Holds the list's drawing for its scope, a hold within a hold included. Each row
    // inserted or deleted and each column width set draws the list and its scroll bars again
    // on the spot; held, the changes are drawn once, when the outermost hold ends. A hold
    // kWhenNeeded begins only at the first such change within its scope (HoldDrawing): the
    // hold's own end redraws the whole list, which under Wine takes longer the more rows it
    // has (15 ms for one, 38 ms for 10,000), where a changed text alone redraws its row.
    class DrawingHold {
    public:
        enum When { kNow, kWhenNeeded };
        explicit DrawingHold(iShellListCtrl& list, When when = kNow);
        ~DrawingHold();
        DrawingHold(const DrawingHold&) = delete;
        DrawingHold& operator=(const DrawingHold&) = delete;

    private:
        iShellListCtrl& m_list;
    };
    // Begins the hold a DrawingHold kWhenNeeded waits to begin, before a row is inserted or
    // deleted or a column width set; nothing outside a hold's scope.
    void HoldDrawing();

    // Told of each change to a row's Size, Type or Modified text (an empty `before` for a new
    // row, an empty `after` for one that goes), and of the list emptied at once; nothing here.
    virtual void OnRowTextChanged(int column, const CString& before, const CString& after);
    virtual void OnRowsEmptied();

    // The linked tree's selected folder, bound (the caller releases it), and its tree record;
    // null when there is none.
    IShellFolder* BindShownFolder(iShellTreeItem*& record) const;
    // The folder the rows show, whatever the tree has selected since it was shown (the
    // caller releases it), with its list from the Desktop (null for the Desktop itself):
    // the folder the list was filled from, else the tree's selected one; null when there is
    // none.
    IShellFolder* ShownFolder(LPCITEMIDLIST& folderList) const;
    // Calls visit with each of folder's items that the list shows (through the extension
    // filter, a save's temporary never), in the folder's order, with its parsing path; the
    // element lives for the call. Listing a folder first clears the temporaries that saves
    // cut short left in it. FALSE when a shell call failed or visit answered FALSE.
    BOOL ForEachListedElement(LPCITEMIDLIST folderList, IShellFolder* folder,
                              const std::function<BOOL(LPCITEMIDLIST, const char*)>& visit);
    // What InsertListedItem answers besides the new row's index.
    static constexpr int kItemNotShown = -1;  // the file cannot be found by its path
    static constexpr int kItemFailed = -2;    // a shell call or an allocation failed
    // A row at index for a listed element, carrying its record.
    int InsertListedItem(LPCITEMIDLIST folderList, IShellFolder* folder, LPCITEMIDLIST element, const char* path,
                         int index);
    // The record of a listed element whose file has that size and date; null when a shell
    // call or an allocation failed.
    iShellListItem* NewRecord(LPCITEMIDLIST folderList, IShellFolder* folder, LPCITEMIDLIST element,
                              const char* path, const WIN32_FILE_ATTRIBUTE_DATA& file);
    // The element of the folder's file of that name, as its listing gives it, with its
    // parsing path; null when the shell cannot name it. The caller frees it.
    LPITEMIDLIST ParsedElement(IShellFolder* folder, const char* name, char (&parsed)[MAX_PATH]);
    // The row whose file now has another name of the same letters (a rename of its case)
    // takes that name and a record of it, keeping its place, selection and focus; false when
    // the shell cannot name the file.
    bool RenameRow(int row, LPCITEMIDLIST folderList, IShellFolder* folder, const std::string& path);
    // The row of one enumerated item at index, as AddFileItem shows its path, from what the
    // fill already holds: the item's folder and list give its icon without a second walk
    // from the Desktop, the enumeration its display name, the file's query its size and
    // date, and type names are asked once per extension of plain files. -1 when the row
    // cannot be inserted.
    int AddEnumeratedItem(IShellFolder* folder, LPCITEMIDLIST element, const CString& path,
                          const CString& displayName, const WIN32_FILE_ATTRIBUTE_DATA& file, int index);
    // A new row at index with the file's size and date; -1 when the insertion fails.
    int InsertFileRow(int index, const CString& name, int icon, const CString& typeName,
                      const WIN32_FILE_ATTRIBUTE_DATA& file);
    // The row's size and date as the file's now are; a text that stays is not set again.
    void UpdateFileRow(int index, const WIN32_FILE_ATTRIBUTE_DATA& file);
    CString SizeText(const WIN32_FILE_ATTRIBUTE_DATA& file);
    static ULONGLONG FileBytes(const WIN32_FILE_ATTRIBUTE_DATA& file);
    // The file's size, date and attributes through the list's query call; false when it
    // cannot be found.
    static bool QueryFile(const char* path, WIN32_FILE_ATTRIBUTE_DATA& file);
    CString CachedTypeName(const CString& path, DWORD fileAttributes);
    // Whether the extension filter lets the item of that path show; a save's temporary never.
    bool IsFilteredIn(const char* path) const;
    // Whether the folder's enumeration (m_enumFlags) lists an entry of those file attributes.
    bool IsEnumerated(DWORD fileAttributes) const;

    // A row is known by its file's name as the file system gives it (FindFirstFile's), in
    // its exact letter case: a folder may hold names that differ only in case (a Unix file
    // system's, a share's), each its own file. The rows' records are kept by that name and
    // their folder, the folder in lower case, as the system compares folders.
    static std::string RecordKey(const char* path);
    // The path with its last element as the file system names the file (and its folder by its
    // long name where given by a short one); empty when no such file is there.
    static std::string FileSystemPath(const char* path);
    int FindRecordRow(const iShellListItem* record) const;
    // Watches the folder of that list from the Desktop for changes where that tells
    // UpdateRows all it needs: a file-system folder on a volume that lists names in order; otherwise watches
    // nothing.
    void WatchFolder(LPCITEMIDLIST folderList);
    void StopWatching();
    // Releases the folder the rows were filled from and stops watching it.
    void ForgetFilledFolder();
    // Whether the path names an entry of the folder itself (given with its separator).
    static bool IsDirectlyIn(const std::string& folder, const char* path);
    // UpdateRows' two ways: the files named (within the watched folder) looked at one by
    // one, and the shell's listing of the folder compared with every row.
    BOOL UpdateNamedRows(LPCITEMIDLIST folderList, IShellFolder* folder, std::vector<std::string> names);
    BOOL UpdateAllRows(LPCITEMIDLIST folderList, IShellFolder* folder);
    // Where the folder's order (names compared letter by letter, case ignored) puts a new
    // file of that name among the rows.
    int OrderedPlace(const char* name) const;

    iShell m_shell;
    iShellTreeCtrl* m_treeCtrl = nullptr;
    iStringSet m_extensions;
    // Type names by lower-case extension, kept for one fill so a changed association
    // shows at the next.
    std::map<std::string, CString> m_typeNames;

private:
    int m_drawingHolds = 0;
    // Whether a hold has the list's drawing off.
    bool m_isDrawingHeld = false;
    std::unordered_map<std::string, iShellListItem*> m_records;
    // The folder the rows were filled from (one reference held) and the list's own copy of
    // its list from the Desktop (null for the Desktop itself): the list knows the folder it
    // shows by itself, whatever the tree has selected since (nothing included), and however
    // the tree's own records come and go.
    IShellFolder* m_filledFolder = nullptr;
    LPITEMIDLIST m_filledList = nullptr;
    // The folder watched, with its separator; empty when none is.
    std::string m_watchedFolder;
    FolderChanges m_changes;
    // Set while the list is emptied at once, whose rows' texts go together.
    bool m_isEmptying = false;
};

// Frees a list item record and what it holds; null does nothing.
void FreeShellListItem(IMalloc* allocator, iShellListItem* record);
