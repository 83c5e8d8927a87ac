// The workspace's Files list: the shell file list with its columns fitted to the room the
// list really has, after its scroll bars, whenever its items or its size change. Size,
// Type and Modified are as wide as their widest text or heading, so that none is cut, and
// stay in view as far as the room allows once Name has half of it; Name takes the rest,
// and the list ends a longer name with "...". Which of them stay in view does not change
// with a row more or a larger file, so a Save leaves the folder's columns as they were.
// The widest texts are kept up to date as rows change, each new text measured once, so
// that a fit after a Save measures the texts it changed, not every row's.
#pragma once

#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <map>
#include <string>
#include <unordered_map>

class FileListCtrl : public iShellListCtrl {
public:
    FileListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle, LPVOID param);
    ~FileListCtrl() override;

    BOOL ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder) override;
    BOOL UpdateRows(const std::vector<std::string>& changed = {}) override;
    // Fits the columns, unless nothing they are fitted by changed since the last fit.
    void FitColumns();

protected:
    void OnRowTextChanged(int column, const CString& before, const CString& after) override;
    void OnRowsEmptied() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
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
    // The text's width in the list's font, as the list measures a string; measured once.
    int MeasuredWidth(const CString& text);
    // Measures every row's texts again, for a font other than the one they were measured in.
    void MeasureAllRows();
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
    // For Size, Type and Modified: how many rows have a text of each width.
    std::map<int, int> m_rowsOfWidth[3];
    // The widths of the texts measured, in m_measuredFont, and the context measured in.
    std::unordered_map<std::string, int> m_textWidths;
    HFONT m_measuredFont = nullptr;
    HDC m_measuringDC = nullptr;
};
