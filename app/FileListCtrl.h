// The workspace's Files list: the shell file list, its Name column fitted to the list
// after every fill and every change of size. The list is narrower than its columns, so
// it scrolls across in any case: Name shows its longest name whole, and while the names
// are short it fills what Size leaves, so that no cut-off piece of Type shows at the edge.
#pragma once

#include "lib/src/Win2/Wnd/iShellListCtrl.h"

class FileListCtrl : public iShellListCtrl {
public:
    FileListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle, LPVOID param);
    ~FileListCtrl() override;

    BOOL ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder) override;
    // Name as wide as the longest name, and at least as wide as the client area leaves
    // beside Size (without the vertical scroll bar while it shows).
    void FitNameColumn();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Set while the columns are fitted: a scroll bar that comes or goes resizes the list.
    bool m_isFitting = false;
};
