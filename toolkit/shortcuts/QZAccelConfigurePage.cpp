// "Configure Shortcuts": a command chosen from its category, its shortcuts listed, a key
// combination typed into the capturing edit assigned to it (asking before taking one from
// another command), one of its shortcuts removed, or every shortcut reset to the defaults.
#include "toolkit/shortcuts/QZAccelSheet.h"

#include "framework/AfxMessageBox.h"
#include "framework/DataExchange.h"
#include "toolkit/res/ToolkitResources.h"
#include "toolkit/shortcuts/QZAccelManager.h"

namespace {

// An assignments-box entry's data: fVirt in the high word, the key in the low word.
DWORD_PTR PackShortcut(BYTE fVirt, WORD key)
{
    // For example, Ctrl+A from OnAssign has fVirt FVIRTKEY|FNOINVERT|FCONTROL = 0x0B and key 0x41,
    // which packs to 0x000B0041. OnRemove splits the value back with >>16 and &0xFFFF.
    return (static_cast<DWORD_PTR>(fVirt) << 16) | key;
}

// (1, 0, 1, 0): these follow the page's right edge.
constexpr UINT kRightColumnControls[] = {IDC_QZ_ACCEL_ASSIGNMENTS, IDC_QZ_ACCEL_ASSIGN,    IDC_QZ_ACCEL_REMOVE,
                                         IDC_QZ_ACCEL_RESET_ALL,   IDC_QZ_ACCEL_KEY_LABEL, IDC_QZ_ACCEL_ASSIGNMENTS_LABEL,
                                         IDC_QZ_ACCEL_KEY};

} // namespace

// Dynamic creation lets the sheet build this page from its runtime class. The map below sends the
// category combo, the command list and the three buttons to their handlers.
IMPLEMENT_DYNCREATE(CQZAccelPropertyPage2, CQZResizePropertyPage)

BEGIN_MESSAGE_MAP(CQZAccelPropertyPage2, CQZResizePropertyPage)
    ON_CBN_SELCHANGE(IDC_QZ_ACCEL_CATEGORY, OnSelChangeCategory)
    ON_LBN_SELCHANGE(IDC_QZ_ACCEL_COMMANDS, OnSelChangeCommandsBox)
    ON_BN_CLICKED(IDC_QZ_ACCEL_ASSIGN, OnAssign)
    ON_BN_CLICKED(IDC_QZ_ACCEL_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_QZ_ACCEL_RESET_ALL, OnResetAll)
END_MESSAGE_MAP()

CQZAccelPropertyPage2::CQZAccelPropertyPage2()
    : CQZResizePropertyPage(IDD_QZ_ACCEL_CONFIGURE), m_nCategory(0), m_pManager(nullptr), m_pFont(nullptr)
{
}

// DDX_CBIndex moves the combo's selected index to and from m_nCategory. The DDX_Text lines move
// the heading and description strings.
void CQZAccelPropertyPage2::DoDataExchange(CDataExchange* pDX)
{
    CQZResizePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_QZ_ACCEL_KEY, m_edKey);
    DDX_Control(pDX, IDC_QZ_ACCEL_ASSIGNMENTS, m_lbAssignments);
    DDX_Control(pDX, IDC_QZ_ACCEL_COMMANDS, m_lbCommands);
    DDX_Control(pDX, IDC_QZ_ACCEL_CATEGORY, m_cbCategory);
    DDX_Text(pDX, IDC_QZ_ACCEL_HEADING, m_strHeading);
    DDX_Text(pDX, IDC_QZ_ACCEL_DESCRIPTION, m_strDescription);
    DDX_CBIndex(pDX, IDC_QZ_ACCEL_CATEGORY, m_nCategory);
}

BOOL CQZAccelPropertyPage2::OnInitDialog()
{
    CQZResizePropertyPage::OnInitDialog();
    SetResize(IDC_QZ_ACCEL_COMMANDS, nullptr, CQZFloatRect(0, 0, 1, 1));
    SetResize(IDC_QZ_ACCEL_DESCRIPTION, nullptr, CQZFloatRect(0, 1, 1, 1));
    SetResize(IDC_QZ_ACCEL_DESCRIPTION_LABEL, nullptr, CQZFloatRect(0, 1, 0, 1));
    for (UINT id : kRightColumnControls)
        SetResize(id, nullptr, CQZFloatRect(1, 0, 1, 0));
    // m_pManager is dereferenced here without a check, so it must be set before the dialog is
    // created. OnSelChangeCategory then fills the commands for the first category and the
    // shortcuts of the first command.
    QZAccelFillCategories(m_cbCategory, m_pManager);
    OnSelChangeCategory();
    m_strHeading = m_pManager->GetTitle();
    UpdateData(FALSE);
    // The heading may reach the right column's edge.
    CRect column;
    m_lbAssignments.GetWindowRect(&column);
    ScreenToClient(&column);
    QZAccelFitHeading(this, m_pFont, column.right);
    return TRUE;
}

// The list is rebuilt from the combo's current category. Each item's data is its command ID, which
// every other handler reads back. It does not refresh the assignments box, so callers follow it
// with OnSelChangeCommands.
void CQZAccelPropertyPage2::FillCommands()
{
    m_lbCommands.ResetContent();
    for (const QZAccelShownCommand& command : QZAccelShownCommands(m_cbCategory, m_pManager)) {
        const int index = m_lbCommands.AddString(command.strName);
        m_lbCommands.SetItemData(index, command.nCmdID);
    }
    if (m_lbCommands.GetCount() > 0)
        m_lbCommands.SetCurSel(0);
}

void CQZAccelPropertyPage2::OnSelChangeCategory()
{
    // This keeps m_nCategory in step with the combo; OnSetActive takes its copy of the category
    // from the first page's m_nCategory.
    UpdateData(TRUE);
    FillCommands();
    OnSelChangeCommands();
}

void CQZAccelPropertyPage2::OnSelChangeCommandsBox()
{
    OnSelChangeCommands();
}

// pos is a cursor that GetNextShortcut advances through the command's shortcuts until it returns
// false. When no command is selected, the box stays empty and the description keeps its old text.
void CQZAccelPropertyPage2::OnSelChangeCommands()
{
    m_lbAssignments.ResetContent();
    const int selected = m_lbCommands.GetCurSel();
    if (selected == LB_ERR)
        return;
    const UINT cmdID = static_cast<UINT>(m_lbCommands.GetItemData(selected));
    int pos = 0;
    CString text;
    BYTE fVirt = 0;
    WORD key = 0;
    while (m_pManager->GetNextShortcut(pos, cmdID, text, fVirt, key)) {
        const int index = m_lbAssignments.AddString(text);
        m_lbAssignments.SetItemData(index, PackShortcut(fVirt, key));
    }
    m_strDescription = QZAccelDescription(cmdID);
    UpdateData(FALSE);
}

void CQZAccelPropertyPage2::OnAssign()
{
    const int selected = m_lbCommands.GetCurSel();
    if (selected == LB_ERR)
        return;
    const UINT cmdID = static_cast<UINT>(m_lbCommands.GetItemData(selected));
    WORD key = 0;
    BOOL ctrl = FALSE;
    BOOL alt = FALSE;
    BOOL shift = FALSE;
    // When the capturing edit reports no key, nothing is assigned.
    if (!m_edKey.GetKey(key, ctrl, alt, shift))
        return;
    // FVIRTKEY marks key as a virtual-key code. For example, Ctrl+Shift+F5 gives
    // FVIRTKEY|FNOINVERT|FCONTROL|FSHIFT.
    BYTE fVirt = FVIRTKEY | FNOINVERT;
    if (ctrl)
        fVirt |= FCONTROL;
    if (alt)
        fVirt |= FALT;
    if (shift)
        fVirt |= FSHIFT;

    UINT owner = 0;
    // FindShortcut names in owner the command that already holds this combination.
    if (m_pManager->FindShortcut(fVirt, key, owner)) {
        CString ownerName;
        m_pManager->GetCommandName(owner, ownerName);
        CString question;
        CString format;
        format.LoadString(IDS_QZ_ACCEL_REASSIGN);
        question.Format(format, static_cast<LPCSTR>(ownerName));
        // No, the default, keeps the shortcut where it is.
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return;
        // The combination is taken from its old command before AddShortcut, so two commands never
        // hold it at once.
        m_pManager->RemoveShortcut(owner, fVirt, key);
    }
    // The box is refreshed only when the manager accepted the shortcut.
    if (m_pManager->AddShortcut(cmdID, fVirt, key))
        OnSelChangeCommands();
}

void CQZAccelPropertyPage2::OnRemove()
{
    const int entry = m_lbAssignments.GetCurSel();
    const int command = m_lbCommands.GetCurSel();
    if (entry == LB_ERR || command == LB_ERR)
        return;
    const DWORD_PTR packed = m_lbAssignments.GetItemData(entry);
    const BYTE fVirt = static_cast<BYTE>(packed >> 16);
    const WORD key = static_cast<WORD>(packed & 0xFFFF);
    // The box lists the selected command's shortcuts: its own record goes, never another
    // command's on the same keys.
    const UINT cmdID = static_cast<UINT>(m_lbCommands.GetItemData(command));
    if (m_pManager->RemoveShortcut(cmdID, fVirt, key))
        m_lbAssignments.DeleteString(static_cast<UINT>(entry));
}

void CQZAccelPropertyPage2::OnResetAll()
{
    m_pManager->ResetToDefaults();
    // Refilling from the category also moves the selection back to the category's first command.
    OnSelChangeCategory();
}

// The page takes the first page's category and, when that page has a row selected, the same
// command. It falls back to the first command when the list has no item with that ID.
BOOL CQZAccelPropertyPage2::OnSetActive()
{
    CQZAccelPropertySheet* sheet = QZAccelSheetOf(this);
    CQZAccelPropertyPage1* other = sheet ? &sheet->m_page1 : nullptr;
    if (other)
        m_nCategory = other->m_nCategory;
    // The category must reach the combo before FillCommands reads it from there.
    UpdateData(FALSE);
    FillCommands();
    if (other && other->m_lcCommands.m_hWnd) {
        const int row = other->m_lcCommands.GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0) {
            // Rows are matched by command ID, the item data both lists carry, not by their
            // position.
            const DWORD_PTR cmdID = other->m_lcCommands.GetItemData(row);
            for (int i = 0; i < m_lbCommands.GetCount(); ++i) {
                if (m_lbCommands.GetItemData(i) == cmdID) {
                    m_lbCommands.SetCurSel(i);
                    break;
                }
            }
            OnSelChangeCommands();
        }
    }
    return CQZResizePropertyPage::OnSetActive();
}
