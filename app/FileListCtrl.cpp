// The Files list: fitting its columns to the list and to their texts.
#include "FileListCtrl.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(FileListCtrl, iShellListCtrl)
    ON_WM_SIZE()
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

BOOL FileListCtrl::ShowFolder(iShellTreeItem* treeRecord, IShellFolder* folder)
{
    const BOOL shown = iShellListCtrl::ShowFolder(treeRecord, folder);
    FitColumns();
    return shown;
}

int FileListCtrl::TextWidth(const CString& text)
{
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text))));
}

int FileListCtrl::WholeWidth(int column)
{
    char heading[64] = {};
    LVCOLUMNA item = {};
    item.mask = LVCF_TEXT;
    item.pszText = heading;
    item.cchTextMax = sizeof heading;
    GetColumn(column, &item);
    // The list measures its texts itself, margins included; the heading is measured apart,
    // since sizing the last column to its heading fills the list instead.
    SetColumnWidth(column, LVSCW_AUTOSIZE);
    return std::max(GetColumnWidth(column), TextWidth(heading) + kHeadingMargins);
}

void FileListCtrl::FitColumns()
{
    if (!m_hWnd || m_isFitting)
        return;
    m_isFitting = true;
    const int besideName[] = {WholeWidth(kSizeColumn), WholeWidth(kTypeColumn), WholeWidth(kModifiedColumn)};
    SetColumnWidth(kSizeColumn, besideName[0]);
    SetColumnWidth(kTypeColumn, besideName[1]);
    SetColumnWidth(kModifiedColumn, besideName[2]);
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
        SetColumnWidth(kNameColumn, nameWidth);
    }
    m_isFitting = false;
}

void FileListCtrl::OnSize(UINT nType, int cx, int cy)
{
    iShellListCtrl::OnSize(nType, cx, cy);
    FitColumns();
}
