// The workspace view: its controls, painting, layout and the state it starts in.
#include "Workspace.h"

#include "AppCommands.h"
#include "BackgroundThread.h"
#include "Document.h"
#include "FileListCtrl.h"
#include "Option.h"
#include "WebEndpoint.h"

#include "banner/AffiliateLink.h"

#include "database/mGrovePlus.h"

#include "lib/src/ReplaceableValue.h"
#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iCheckBox.h"
#include "lib/src/Win2/Wnd/iComboBox.h"
#include "lib/src/Win2/Wnd/iEdit.h"
#include "lib/src/Win2/Wnd/iFont.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iStatic.h"

// Lets the framework create the view at run time through its document template; the message map
// below routes the whole File range, including the recent-file entries, and the whole Extra range
// to one handler each.
IMPLEMENT_DYNCREATE(Workspace, iView)

BEGIN_MESSAGE_MAP(Workspace, iView)
    ON_WM_CTLCOLOR()
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_COMMAND_RANGE(ID_FILE_NEW, ID_FILE_MRU_LAST, OnFileCommand)
    ON_COMMAND_RANGE(ID_EXTRA_FIRST, ID_EXTRA_LAST, OnExtraCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_NEW, ID_FILE_MRU_LAST, OnUpdateFileCommand)
    ON_COMMAND(ID_APP_BANNER_HISTORY, OnBannerHistory)
    ON_UPDATE_COMMAND_UI(ID_APP_BANNER_HISTORY, OnUpdateBannerHistory)
    ON_REGISTERED_MESSAGE(g_shellRefreshMessage, OnShellRefresh)
END_MESSAGE_MAP()

namespace {

// Every control of the view has this id: they report through connectors, not ids.
constexpr UINT kControlId = static_cast<UINT>(-1);
// The inputs start disabled: OpenSelectedFile enables them through EnableInputs once a file has
// loaded, and CloseFile disables them again.
constexpr DWORD kInput = WS_VISIBLE | WS_DISABLED;
// The inputs Tab reaches; their labels are passed over.
constexpr DWORD kTabInput = kInput | WS_TABSTOP;
// Applied in OnCtlColor, only to the four value fields of "Original Image".
constexpr COLORREF kDetailTextColour = RGB(0, 0, 255);

// The controls that grow with the window keep their left and top; the rest never move.
constexpr int kGroupBottomMargin = 70;
// Five pixels more than the group margin keeps the tree and the list inside their groups' bottom
// edges: with a client bottom of 500, the groups end at 430 and the tree and list at 425.
constexpr int kBrowserBottomMargin = 75;
// Folders of the tree: SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN | SHCONTF_INIT_ON_FIRST_NEXT.
constexpr DWORD kTreeEnumFlags = 0xE0;
// Files only: SHCONTF_NONFOLDERS.
constexpr DWORD kListEnumFlags = 0x40;
// With an 800 x 500 client, the Result group ends at 795, 495 and its picture at 790, 488, inside
// the group's frame.
constexpr int kResultGroupMargin = 5;
constexpr int kResultRightMargin = 10;
constexpr int kResultBottomMargin = 12;
// The banner cache's engine: buffers, files and sectors.
constexpr int kEngineBuffers = 16;
constexpr int kEngineFiles = 16;
constexpr int kEngineSectors = 32;

// The caller owns the engine: the view keeps it in m_engine and deletes it in its destructor once
// the banner's worker has ended.
iDBEngine* MakeCacheEngine()
{
    return new mGrovePlus(kEngineBuffers, kEngineFiles, kEngineSectors);
}

// The initial value of EngineMakerInForce, which stays in force until SetEngineMaker replaces it.
Workspace::EngineMaker FirstEngineMaker()
{
    return MakeCacheEngine;
}

using EngineMakerInForce = ReplaceableValue<Workspace::EngineMaker, FirstEngineMaker>;

// GetWindowRect gives screen coordinates, so the rectangle is turned into the parent's client
// coordinates before MoveWindow, which expects them. Left and top always stay.
void MoveEdges(CWnd* control, int right, int bottom)
{
    if (!control || !control->m_hWnd)
        return;
    CRect rect;
    control->GetWindowRect(&rect);
    control->GetParent()->ScreenToClient(&rect);
    // A negative edge leaves that side where it is; OnSize passes -1 to change only the bottom.
    if (right >= 0)
        rect.right = right;
    if (bottom >= 0)
        rect.bottom = bottom;
    control->MoveWindow(&rect, TRUE);
}

// Keeps the control's left and height, with its bottom at bottom.
void MoveToBottom(CWnd* control, int bottom)
{
    if (!control || !control->m_hWnd)
        return;
    CRect rect;
    control->GetWindowRect(&rect);
    control->GetParent()->ScreenToClient(&rect);
    // Keeps the height: a strip from 365 to 427 with a target bottom of 495 moves down by 68, to
    // 433 through 495.
    rect.OffsetRect(0, bottom - rect.bottom);
    control->MoveWindow(&rect, TRUE);
}

} // namespace

PassCountTarget::~PassCountTarget() = default;
LoadWarningTarget::~LoadWarningTarget() = default;

// Only views whose CreateControls runs afterwards use the new maker, since the maker is read once
// there; a view already made keeps its engine.
Workspace::EngineMaker Workspace::SetEngineMaker(EngineMaker maker)
{
    return EngineMakerInForce::Replace(maker);
}

// Only the background thread object exists here; the windows, the font, the engine and the banner
// come in OnCreate.
Workspace::Workspace() : m_backgroundThread(std::make_unique<BackgroundThread>()) {}

Workspace::~Workspace()
{
    // The banner's worker reads and writes its cache through the engine until its own
    // clean-up is done: the strip waits for it, and only then does the engine go. A worker
    // that did not end in time keeps its engine, which is then never deleted.
    const bool workerEnded = !m_banner || m_banner->StopAndWait();
    // The strip goes before the engine in every case, so nothing left in the view uses the engine
    // once it is deleted.
    delete m_banner;
    m_banner = nullptr;
    if (workerEnded)
        delete m_engine;
    else
        OutputDebugStringA("workspace: the banner's worker is still running; its database engine is kept\n");
    // Cleared on both paths, so no later code in the view sees a deleted or abandoned engine.
    m_engine = nullptr;
    delete m_font;
}

Document* Workspace::GetDocument() const
{
    // Assumes the attached document is a Document; the result is null while the view has no
    // document, which OnInitialUpdate checks.
    return static_cast<Document*>(m_pDocument);
}

BOOL Workspace::PreCreateWindow(CREATESTRUCT& cs)
{
    // If the base refuses the creation parameters, the window is not created.
    if (!iView::PreCreateWindow(cs))
        return FALSE;
    // The view has no sunken edge of its own.
    cs.dwExStyle &= ~(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
    return TRUE;
}

int Workspace::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (iView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Made before any control, so a WM_GETFONT sent to the view from here on answers a real handle
    // and not null.
    m_font = new iFont(6, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    // The banner and the engine exist only after this call, and Start below needs both, so this
    // order is required.
    CreateControls();
    const WebEndpoint endpoint = GetWebEndpoint();
    m_banner->Start(endpoint.host, m_engine, endpoint.port);
    // A new view starts with no image open and nothing to save.
    m_isOpen = false;
    m_isModified = false;
    // Runs after the controls exist, since the options act on the Files list and the tree.
    ApplyOptions(true);
    return 0;
}

void Workspace::CreateControls()
{
    // Positions are fixed client pixels; OnSize later moves only the bottom or right edges of the
    // browsers, the banner and the Result group.
    m_dimensionsGroup = new iGroupBox(this, CRect(5, 5, 245, 195), WS_VISIBLE, "New Dimensions", kControlId);
    m_widthLabel = new iStatic(this, CRect(12, 20, 62, 41), kInput | SS_RIGHT, "Width", kControlId);
    m_widthEdit = new iEdit(this, CRect(70, 20, 135, 41), kTabInput | ES_NUMBER | ES_RIGHT, "", kControlId);
    m_widthUnit = new iComboBox(this, CRect(145, 20, 240, 145), kTabInput | CBS_DROPDOWNLIST, "", kControlId);
    m_heightLabel = new iStatic(this, CRect(12, 45, 62, 66), kInput | SS_RIGHT, "Height", kControlId);
    m_heightEdit = new iEdit(this, CRect(70, 45, 135, 66), kTabInput | ES_NUMBER | ES_RIGHT, "", kControlId);
    m_heightUnit = new iComboBox(this, CRect(145, 45, 240, 170), kTabInput | CBS_DROPDOWNLIST, "", kControlId);
    m_resolutionLabel = new iStatic(this, CRect(12, 70, 62, 91), kInput | SS_RIGHT, "Resolution", kControlId);
    m_resolutionEdit = new iEdit(this, CRect(70, 70, 135, 91), kTabInput | ES_NUMBER | ES_RIGHT, "", kControlId);
    m_resolutionUnit = new iComboBox(this, CRect(145, 70, 240, 195), kTabInput | CBS_DROPDOWNLIST, "", kControlId);
    m_resizeButton = new iPushButton(this, CRect(70, 100, 135, 121), kTabInput, "Resize", kControlId);
    m_resetButton = new iPushButton(this, CRect(145, 100, 220, 121), kTabInput, "Reset", kControlId);
    m_proportions = new iCheckBox(this, CRect(12, 130, 212, 151), kTabInput, "Contrain Proportions", kControlId);
    m_methodLabel = new iStatic(this, CRect(12, 160, 102, 181), kInput | SS_RIGHT, "Resample Method", kControlId);
    m_method = new iComboBox(this, CRect(110, 160, 240, 285), kTabInput | CBS_DROPDOWNLIST, "", kControlId);
    m_explorerGroup = new iGroupBox(this, CRect(5, 200, 245, 350), WS_VISIBLE, "Explorer", kControlId);
    m_folderTree = new iShellTreeCtrl(this, CRect(10, 215, 240, 345),
                                      WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                          TVS_SHOWSELALWAYS,
                                      "", kControlId,
                                      WS_EX_CLIENTEDGE, nullptr);
    m_previewGroup = new iGroupBox(this, CRect(250, 5, 473, 195), WS_VISIBLE, "Preview", kControlId);
    m_preview = new BitmapCtrl(this, CRect(255, 20, 468, 187), WS_VISIBLE, "", kControlId, WS_EX_CLIENTEDGE, nullptr);
    m_originalGroup = new iGroupBox(this, CRect(250, 200, 473, 315), WS_VISIBLE, "Original Image", kControlId);
    // The captions are not kept in members: nothing changes them after creation, unlike the value
    // fields beside them.
    new iStatic(this, CRect(257, 215, 312, 233), WS_VISIBLE | SS_RIGHT, "Name", kControlId);
    m_nameValue = new iStatic(this, CRect(320, 215, 463, 229), WS_VISIBLE, "", kControlId);
    new iStatic(this, CRect(257, 235, 312, 253), WS_VISIBLE | SS_RIGHT, "Format", kControlId);
    m_formatValue = new iStatic(this, CRect(320, 235, 463, 249), WS_VISIBLE, "", kControlId);
    new iStatic(this, CRect(257, 255, 312, 273), WS_VISIBLE | SS_RIGHT, "Size", kControlId);
    m_sizeValue = new iStatic(this, CRect(320, 255, 463, 269), WS_VISIBLE, "", kControlId);
    new iStatic(this, CRect(257, 275, 312, 293), WS_VISIBLE | SS_RIGHT, "Dimensions", kControlId);
    m_dimensionsValue = new iStatic(this, CRect(320, 275, 463, 289), WS_VISIBLE, "", kControlId);
    m_filesGroup = new iGroupBox(this, CRect(250, 320, 473, 365), WS_VISIBLE, "Files", kControlId);
    m_fileList = new FileListCtrl(this, CRect(255, 335, 468, 360),
                                  WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, "", kControlId,
                                  WS_EX_CLIENTEDGE, nullptr);
    m_resultGroup = new iGroupBox(this, CRect(478, 5, 635, 365), WS_VISIBLE, "Result", kControlId);
    m_result = new BitmapCtrl(this, CRect(483, 20, 630, 357), WS_VISIBLE, "", kControlId, WS_EX_CLIENTEDGE, nullptr);
    // Made before the banner, whose worker is started with it in OnCreate.
    m_engine = EngineMakerInForce::Get()();
    // The strip's text names the web host its pages come from.
    m_banner = new AffiliateLink(this, kBannerRect, WS_VISIBLE, GetWebEndpoint().host, kControlId);

    // Both size edits share one handler each for change and for leaving; the sender tells which
    // edit fired.
    m_widthEdit->SetOnChange(iConnector(this, &Workspace::OnDimensionChanged));
    m_heightEdit->SetOnChange(iConnector(this, &Workspace::OnDimensionChanged));
    m_widthEdit->SetOnKillFocus(iConnector(this, &Workspace::OnSizeEditLeft));
    m_heightEdit->SetOnKillFocus(iConnector(this, &Workspace::OnSizeEditLeft));
    const struct {
        SizeUnit unit;
        const char* text;
    } sizeUnits[] = {{kPixels, "Pixels"}, {kCentimetre, "cm"},  {kInch, "Inch"},
                     {kPercent, "Percent"}, {kPicas, "Picas"}, {kPoints, "Points"}};
    for (iComboBox* unit : {m_widthUnit, m_heightUnit}) {
        for (const auto& entry : sizeUnits)
            unit->AddItem(entry.unit, entry.text);
        // Index 3 is the fourth entry added, "Percent", so both sides start in percent.
        unit->SetCurSel(3);
        unit->SetOnSelChange(iConnector(this, &Workspace::OnDimensionUnitChanged));
    }
    m_resolutionEdit->SetOnChange(iConnector(this, &Workspace::OnResolutionChanged));
    m_resolutionUnit->AddItem(kPixelsPerInch, "Pixels/inch");
    m_resolutionUnit->AddItem(kPixelsPerCentimetre, "Pixels/cm");
    m_resolutionUnit->SetOnSelChange(iConnector(this, &Workspace::OnResolutionUnitChanged));
    m_resizeButton->SetOnClicked(iConnector(this, &Workspace::OnResize));
    m_resetButton->SetOnClicked(iConnector(this, &Workspace::OnReset));
    m_method->AddItem(kNormal, "Normal");
    m_method->AddItem(kBilinear, "Bilinear");
    m_method->AddItem(kBicubic, "Bicubic");
    m_method->AddItem(kTamrow, "Tamrow");
    m_method->AddItem(kTamrowProgressive, "Tamrow Progressive");
    // Selected by item data, not index, so the default stays "Tamrow Progressive" whatever its
    // position.
    m_method->SelectByData(kTamrowProgressive);
    m_proportions->SetCheck(BST_CHECKED);
    // The tree and the list are linked both ways, each told of the other.
    m_folderTree->SetListCtrl(m_fileList);
    m_fileList->SetTreeCtrl(m_folderTree);
    m_folderTree->SetEnumFlags(kTreeEnumFlags, true);
    m_fileList->SetFullRowSelect(TRUE);
    m_fileList->SetOnItemChanged(this, &Workspace::OnFileItemChanged);
    m_fileList->SetOnDblClk(iNotifyConnector(this, &Workspace::OnFileDoubleClick));
    m_fileList->SetOnReturn(iNotifyConnector(this, &Workspace::OnFileReturn));
    // Set directly on the member, not through SetEnumFlags as for the tree: the list shows files
    // only.
    m_fileList->m_enumFlags = kListEnumFlags;
    // The preview's frame follows the result's view, so the end of a pan in the result refreshes
    // it.
    m_result->SetOnPanEnd(iConnector(this, &Workspace::OnResultViewChanged));
}

void Workspace::OnInitialUpdate()
{
    iView::OnInitialUpdate();
    // The title is emptied at the start; the view sets its caption text in UpdateTitle.
    if (CDocument* document = GetDocument())
        document->SetTitle("");
}

void Workspace::OnDraw(CDC*) {}

BOOL Workspace::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

HBRUSH Workspace::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = iView::OnCtlColor(pDC, pWnd, nCtlColor);
    // Only the four value fields get the detail colour; the base brush is returned unchanged for
    // every control.
    if (pWnd && (pWnd == m_nameValue || pWnd == m_formatValue || pWnd == m_sizeValue || pWnd == m_dimensionsValue))
        pDC->SetTextColor(kDetailTextColour);
    return brush;
}

LRESULT Workspace::OnGetFont(WPARAM, LPARAM)
{
    // Answers null before OnCreate has made the font.
    return reinterpret_cast<LRESULT>(m_font ? m_font->m_hObject : nullptr);
}

void Workspace::OnSize(UINT nType, int cx, int cy)
{
    iView::OnSize(nType, cx, cy);
    // Sizes sent while the view is being created find no controls yet.
    if (!m_folderTree || !m_result)
        return;
    CRect client;
    GetClientRect(&client);
    // Each control's left and top stay; only bottoms move, and for the Result group and its
    // picture the right edges too.
    MoveEdges(m_explorerGroup, -1, client.bottom - kGroupBottomMargin);
    MoveEdges(m_folderTree, -1, client.bottom - kBrowserBottomMargin);
    MoveEdges(m_filesGroup, -1, client.bottom - kGroupBottomMargin);
    MoveEdges(m_fileList, -1, client.bottom - kBrowserBottomMargin);
    MoveToBottom(m_banner, client.bottom - kBannerBottomMargin);
    MoveEdges(m_resultGroup, client.right - kResultGroupMargin, client.bottom - kResultGroupMargin);
    MoveEdges(m_result, client.right - kResultRightMargin, client.bottom - kResultBottomMargin);
    // The result's layout is recomputed after its window has its new size, and the preview, whose
    // frame follows the result's view, is refreshed after that.
    m_result->RecalcLayout();
    RefreshPreview();
}
