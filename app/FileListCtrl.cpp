// The Files list: fitting its Name column to the list and to its names.
#include "FileListCtrl.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(FileListCtrl, iShellListCtrl)
    ON_WM_SIZE()
END_MESSAGE_MAP()

FileListCtrl::FileListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle,
                           LPVOID param)
    : iShellListCtrl(parent, rect, style, text, id, exStyle, param)
{
    FitNameColumn();
}

FileListCtrl::~FileListCtrl() = default;

BOOL FileListCtrl::ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder)
{
    const BOOL shown = iShellListCtrl::ShowFolder(treeRecord, folder);
    FitNameColumn();
    return shown;
}

void FileListCtrl::FitNameColumn()
{
    if (!m_hWnd || m_isFitting)
        return;
    m_isFitting = true;
    // The list measures its names itself, icon and margins included.
    SetColumnWidth(kNameColumn, LVSCW_AUTOSIZE);
    const int longestName = GetColumnWidth(kNameColumn);
    CRect client;
    GetClientRect(&client);
    const int besideSize = client.Width() - GetColumnWidth(kSizeColumn);
    SetColumnWidth(kNameColumn, std::max(longestName, besideSize));
    m_isFitting = false;
}

void FileListCtrl::OnSize(UINT nType, int cx, int cy)
{
    iShellListCtrl::OnSize(nType, cx, cy);
    FitNameColumn();
}
