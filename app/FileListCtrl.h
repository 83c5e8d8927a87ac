// The workspace's Files list: the shell file list with its columns fitted to the room the
// list really has, after its scroll bars, whenever its items or its size change. Size,
// Type and Modified are as wide as their widest text or heading, so that none is cut, and
// stay in view as far as the room allows once Name has half of it; Name takes the rest,
// and the list ends a longer name with "...". Which of them stay in view does not change
// with a row more or a larger file, so a Save leaves the folder's columns as they were.
#pragma once

#include "lib/src/Win2/Wnd/iShellListCtrl.h"

class FileListCtrl : public iShellListCtrl {
public:
    FileListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle, LPVOID param);
    ~FileListCtrl() override;

    BOOL ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder) override;
    void FitColumns();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    int TextWidth(const CString& text);
    // The width that shows the column's heading and every text of it whole.
    int WholeWidth(int column);

    // Set while the columns are fitted: a scroll bar that comes or goes resizes the list.
    bool m_isFitting = false;
};
