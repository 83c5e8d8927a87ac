// The Files list: fitting its columns to the list and to their texts.
#include "FileListCtrl.h"

#include <algorithm>
#include <iterator>

BEGIN_MESSAGE_MAP(FileListCtrl, iShellListCtrl)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The list view's room beside a heading's text: its margins on both sides.
constexpr int kHeadingMargins = 12;
// A scroll bar that comes or goes with a new Name width changes the room once more; the
// room settles within these rounds.
constexpr int kFittingRounds = 3;
// The size whose text Size claims at least when the columns in view are chosen: a Save
// makes a picture's file several times larger, and its longer size must not push a column
// out of view (files up to about 100 MB).
constexpr const char* kClaimedSizeBytes = "102398976";

} // namespace

FileListCtrl::FileListCtrl(CWnd* parent, const RECT& rect, DWORD style, LPCSTR text, UINT id, DWORD exStyle,
                           LPVOID param)
    : iShellListCtrl(parent, rect, style, text, id, exStyle, param)
{
    FitColumns();
}

FileListCtrl::~FileListCtrl() = default;

// The rows and the columns fitted to them are drawn once, together. A scroll bar that the
// new rows bring comes only as the hold ends, and the columns are fitted again to the
// room it leaves.
BOOL FileListCtrl::ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder)
{
    const DrawingHold held(*this);
    const BOOL shown = iShellListCtrl::ShowFolder(treeRecord, folder);
    FitColumns();
    return shown;
}

BOOL FileListCtrl::UpdateRows(const std::vector<std::string>& changed)
{
    const DrawingHold held(*this, DrawingHold::kWhenNeeded);
    const BOOL updated = iShellListCtrl::UpdateRows(changed);
    FitColumns();
    return updated;
}

bool FileListCtrl::FitInputs::operator==(const FitInputs& other) const
{
    return room == other.room && isScrolling == other.isScrolling &&
           std::equal(std::begin(widestTexts), std::end(widestTexts), std::begin(other.widestTexts)) &&
           std::equal(std::begin(widths), std::end(widths), std::begin(other.widths));
}

// The list sizes a column to its widest text: measured as the list measures a string, in
// its font, without moving a column.
FileListCtrl::FitInputs FileListCtrl::CurrentFitInputs()
{
    FitInputs inputs;
    CRect client;
    GetClientRect(&client);
    inputs.room = client.Width();
    inputs.isScrolling = (GetStyle() & WS_VSCROLL) != 0;
    for (int column = kNameColumn; column <= kModifiedColumn; ++column)
        inputs.widths[column] = GetColumnWidth(column);
    if (reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) != m_measuredFont)
        MeasureAllRows();
    for (int column = 0; column < 3; ++column)
        inputs.widestTexts[column] = m_rowsOfWidth[column].empty() ? 0 : m_rowsOfWidth[column].rbegin()->first;
    return inputs;
}

int FileListCtrl::MeasuredWidth(const CString& text)
{
    const std::string key(text);
    if (const auto known = m_textWidths.find(key); known != m_textWidths.end())
        return known->second;
    if (!m_measuringDC)
        m_measuringDC = ::CreateCompatibleDC(nullptr);
    SIZE extent = {};
    if (m_measuringDC) {
        HGDIOBJ previousFont = ::SelectObject(m_measuringDC, m_measuredFont ? m_measuredFont : ::GetStockObject(SYSTEM_FONT));
        ::GetTextExtentPoint32A(m_measuringDC, text, text.GetLength(), &extent);
        ::SelectObject(m_measuringDC, previousFont);
    }
    m_textWidths.emplace(key, extent.cx);
    return extent.cx;
}

void FileListCtrl::OnRowTextChanged(int column, const CString& before, const CString& after)
{
    if (column < kSizeColumn || column > kModifiedColumn)
        return;
    std::map<int, int>& rows = m_rowsOfWidth[column - kSizeColumn];
    if (!before.IsEmpty()) {
        const auto width = rows.find(MeasuredWidth(before));
        if (width != rows.end() && --width->second == 0)
            rows.erase(width);
    }
    if (!after.IsEmpty())
        ++rows[MeasuredWidth(after)];
}

// The rows to come are measured in the font the list has now.
void FileListCtrl::OnRowsEmptied()
{
    for (std::map<int, int>& rows : m_rowsOfWidth)
        rows.clear();
    // Texts of another folder are measured when they come.
    m_textWidths.clear();
    m_measuredFont = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
}

void FileListCtrl::MeasureAllRows()
{
    OnRowsEmptied();
    const int count = GetItemCount();
    for (int item = 0; item < count; ++item)
        for (int column = kSizeColumn; column <= kModifiedColumn; ++column)
            OnRowTextChanged(column, CString(), GetItemText(item, column));
}

int FileListCtrl::TextWidth(const CString& text)
{
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text))));
}

int FileListCtrl::WholeWidth(int column, int widestText)
{
    char heading[64] = {};
    LVCOLUMNA item = {};
    item.mask = LVCF_TEXT;
    item.pszText = heading;
    item.cchTextMax = sizeof heading;
    GetColumn(column, &item);
    // The list sizes a column to its widest text and its own margins; the margins are
    // learnt from the first sizing of a column with text, so that later fits move no column
    // to measure it. The heading is measured apart, since sizing the last column to its
    // heading fills the list instead.
    int& margins = m_textMargins[column - kSizeColumn];
    int whole = widestText + margins;
    if (margins < 0 || widestText == 0) {
        HoldDrawing();
        SetColumnWidth(column, LVSCW_AUTOSIZE);
        whole = GetColumnWidth(column);
        if (widestText > 0)
            margins = whole - widestText;
    }
    return std::max(whole, TextWidth(heading) + kHeadingMargins);
}

void FileListCtrl::SetWidth(int column, int width)
{
    if (GetColumnWidth(column) != width) {
        HoldDrawing();
        SetColumnWidth(column, width);
    }
}

void FileListCtrl::FitColumns()
{
    if (!m_hWnd || m_isFitting)
        return;
    const FitInputs inputs = CurrentFitInputs();
    if (inputs == m_lastFit)
        return;
    m_isFitting = true;
    Fit(inputs);
    m_isFitting = false;
    m_lastFit = CurrentFitInputs();
}

void FileListCtrl::Fit(const FitInputs& inputs)
{
    const int besideName[] = {WholeWidth(kSizeColumn, inputs.widestTexts[0]),
                              WholeWidth(kTypeColumn, inputs.widestTexts[1]),
                              WholeWidth(kModifiedColumn, inputs.widestTexts[2])};
    SetWidth(kSizeColumn, besideName[0]);
    SetWidth(kTypeColumn, besideName[1]);
    SetWidth(kModifiedColumn, besideName[2]);
    const int claims[] = {std::max(besideName[0], TextWidth(m_shell.FileSizeText(kClaimedSizeBytes)) + kHeadingMargins),
                          besideName[1], besideName[2]};
    for (int round = 0; round < kFittingRounds; ++round) {
        CRect client;
        GetClientRect(&client);
        const int room = client.Width();
        // Which columns show is chosen by the room the list has beside a vertical scroll
        // bar, shown or not, and by what Size claims: a folder keeps its columns when a
        // Save adds a row and makes a file larger. Name keeps at least half of that room,
        // enough to tell the files apart. The columns that fit whole in the rest show
        // beside it; the first that does not begins at the right edge, where the list
        // scrolls across to it, and no cut piece of it shows.
        const int choosingRoom = (GetStyle() & WS_VSCROLL) ? room : room - ::GetSystemMetrics(SM_CXVSCROLL);
        int inView = 0;
        int claimed = 0;
        for (int column = 0; column < 3; ++column) {
            if (choosingRoom - (claimed + claims[column]) < choosingRoom / 2)
                break;
            claimed += claims[column];
            inView += besideName[column];
        }
        const int nameWidth = room - inView;
        if (GetColumnWidth(kNameColumn) == nameWidth)
            break;
        HoldDrawing();
        SetColumnWidth(kNameColumn, nameWidth);
    }
}

void FileListCtrl::OnSize(UINT nType, int cx, int cy)
{
    iShellListCtrl::OnSize(nType, cx, cy);
    FitColumns();
}

void FileListCtrl::OnDestroy()
{
    if (m_measuringDC)
        ::DeleteDC(m_measuringDC);
    m_measuringDC = nullptr;
    iShellListCtrl::OnDestroy();
}
