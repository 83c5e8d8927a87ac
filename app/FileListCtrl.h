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
    BOOL UpdateRows() override;
    // Fits the columns, unless nothing they are fitted by changed since the last fit.
    void FitColumns();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // What a fit depends on: the room, the vertical scroll bar, the widest text of each
    // column beside Name and the widths the columns have. Each change to a width moves the
    // list's columns on screen, so a fit that would give the same widths is not made.
    struct FitInputs {
        int room = -1;
        bool isScrolling = false;
        int widestTexts[3] = {};
        int widths[4] = {};
        bool operator==(const FitInputs& other) const;
    };
    FitInputs CurrentFitInputs();
    void Fit(const FitInputs& inputs);
    int TextWidth(const CString& text);
    // The width that shows the column's heading and every text of it whole.
    int WholeWidth(int column, int widestText);
    // Sets the column's width unless it has it already.
    void SetWidth(int column, int width);

    // Set while the columns are fitted: a scroll bar that comes or goes resizes the list.
    bool m_isFitting = false;
    FitInputs m_lastFit;
    // What the list adds to a column's widest text when it sizes the column to its texts,
    // for Size, Type and Modified; -1 until learnt.
    int m_textMargins[3] = {-1, -1, -1};
};
