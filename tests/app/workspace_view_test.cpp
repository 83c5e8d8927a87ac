// The workspace view as it starts and as its window grows: the state of its inputs, the
// choices its combo boxes start at, its font and background, and the controls that grow
// with the window while the panels stay.
#include "workspace_test_support.h"

#include "framework/paper_canvas.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace workspace_view_test {
namespace {

using workspace_test::WorkspaceTest;

class WorkspaceView : public WorkspaceTest {
protected:
    // The control's rectangle in the view's client coordinates.
    CRect RectOf(CWnd* control) const
    {
        CRect rect;
        control->GetWindowRect(&rect);
        m_workspace->ScreenToClient(&rect);
        return rect;
    }
    // The view's child windows in creation order.
    std::vector<HWND> Children() const
    {
        std::vector<HWND> children;
        for (HWND child = GetWindow(m_workspace->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        return children;
    }
    CWnd* ChildWithText(const char* text) const
    {
        for (HWND child : Children()) {
            char found[64] = {};
            GetWindowTextA(child, found, sizeof found);
            if (std::string(found) == text)
                return CWnd::FromHandle(child);
        }
        return nullptr;
    }
};

TEST_F(WorkspaceView, StartsWithItsInputsDisabledAndTheirFirstChoices)
{
    // The fourteen inputs from the width label to the method combo box, in creation order.
    const std::vector<HWND> children = Children();
    ASSERT_GE(children.size(), 15u);
    for (size_t i = 1; i <= 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(IsWindowEnabled(children[i]));
        EXPECT_EQ(-1, GetDlgCtrlID(children[i]));
    }
    EXPECT_STREQ("Tamrow Progressive", m_workspace->GetMethodCombo()->GetSelectedText());
    EXPECT_STREQ("Percent", m_workspace->GetWidthUnit()->GetSelectedText());
    EXPECT_STREQ("Percent", m_workspace->GetHeightUnit()->GetSelectedText());
    EXPECT_EQ(CB_ERR, m_workspace->GetResolutionUnit()->GetCurSel());
    EXPECT_EQ(BST_CHECKED, m_workspace->GetProportions()->GetCheck());
    EXPECT_FALSE(m_workspace->IsOpen());
    EXPECT_FALSE(m_workspace->IsModified());
    EXPECT_EQ("", std::string(m_workspace->GetDocument()->GetTitle()));
    // The units carry their item data in a list order of their own.
    iComboBox* unit = m_workspace->GetWidthUnit();
    const DWORD_PTR data[] = {0, 2, 1, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(data[i], unit->GetItemData(i)) << i;
}

TEST_F(WorkspaceView, EveryControlWritesInTheViewsSmallFont)
{
    const HFONT font = reinterpret_cast<HFONT>(m_workspace->SendMessage(WM_GETFONT));
    ASSERT_NE(nullptr, font);
    LOGFONTA description = {};
    ASSERT_NE(0, GetObjectA(font, sizeof description, &description));
    EXPECT_EQ(6, description.lfHeight);
    EXPECT_EQ(FW_NORMAL, description.lfWeight);
    EXPECT_STREQ("MS Sans Serif", description.lfFaceName);
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), m_workspace->GetWidthEdit()->SendMessage(WM_GETFONT));
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), m_workspace->GetResultPicture()->SendMessage(WM_GETFONT));
}

TEST_F(WorkspaceView, HasNoSunkenEdgeAndErasesToTheButtonFace)
{
    EXPECT_EQ(0u, static_cast<DWORD>(m_workspace->GetExStyle()) & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE));
    test_support::PaperCanvas canvas(20, 20);
    EXPECT_EQ(TRUE, m_workspace->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.get())));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), canvas.At(10, 10));
}

TEST_F(WorkspaceView, GrowingTheWindowLengthensTheColumnsAndKeepsThePanels)
{
    CWnd* explorer = ChildWithText("Explorer");
    CWnd* files = ChildWithText("Files");
    CWnd* result = ChildWithText("Result");
    CWnd* dimensions = ChildWithText("New Dimensions");
    CWnd* original = ChildWithText("Original Image");
    ASSERT_TRUE(explorer && files && result && dimensions && original);
    const CRect preview = RectOf(m_workspace->GetPreview());

    m_frame->MoveWindow(0, 0, 900, 800);
    CRect client;
    m_workspace->GetClientRect(&client);
    EXPECT_EQ(CRect(5, 200, 245, client.bottom - 70), RectOf(explorer));
    EXPECT_EQ(CRect(10, 215, 240, client.bottom - 75), RectOf(m_workspace->GetFolderTree()));
    EXPECT_EQ(CRect(250, 320, 473, client.bottom - 70), RectOf(files));
    EXPECT_EQ(CRect(255, 335, 468, client.bottom - 75), RectOf(m_workspace->GetFileList()));
    EXPECT_EQ(CRect(478, 5, client.right - 5, client.bottom - 5), RectOf(result));
    EXPECT_EQ(CRect(483, 20, client.right - 10, client.bottom - 12), RectOf(m_workspace->GetResultPicture()));
    EXPECT_EQ(CRect(5, 5, 245, 195), RectOf(dimensions));
    EXPECT_EQ(CRect(250, 200, 473, 315), RectOf(original));
    EXPECT_EQ(preview, RectOf(m_workspace->GetPreview()));
    // The result picture's view follows its new client area.
    const CRect pictureClient = m_workspace->GetResultPicture()->GetClientRectAsMeasured();
    CRect actual;
    m_workspace->GetResultPicture()->GetClientRect(&actual);
    EXPECT_EQ(actual, pictureClient);
}

// The width the text takes in the control's font.
int TextWidth(HWND control, const std::string& text)
{
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size.cx;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

int ClientWidth(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return client.right;
}

TEST_F(WorkspaceView, EveryTextShowsWholeAtTheDefaultSize)
{
    // What a button, a check box and a group box draw besides their text.
    constexpr int kButtonEdges = 8;
    constexpr int kCheckMark = 13 + 6;
    constexpr int kGroupIndent = 16;
    // A combo box's item leaves a little room on each side of its text.
    constexpr int kItemInset = 4;
    // "Resolution" shows "Pixels/inch" once a file is shown.
    MakeImage("any.bmp", 8, 8);
    m_workspace->ShowSelectedFile(m_folder.Path("any.bmp").c_str());
    for (HWND child : Children()) {
        char text[128] = {};
        GetWindowTextA(child, text, sizeof text);
        const std::string className = ClassOf(child);
        SCOPED_TRACE(className + " \"" + text + "\"");
        const int width = ClientWidth(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (className == "Static" && *text) {
            EXPECT_LE(TextWidth(child, text), width);
        } else if (className == "Button" && *text) {
            const LONG kind = style & BS_TYPEMASK;
            const int besides = kind == BS_GROUPBOX ? kGroupIndent : kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX
                                                                         ? kCheckMark
                                                                         : kButtonEdges;
            EXPECT_LE(TextWidth(child, text) + besides, width);
        } else if (className == "ComboBox") {
            COMBOBOXINFO info = {};
            info.cbSize = sizeof info;
            ASSERT_TRUE(GetComboBoxInfo(child, &info));
            const int itemWidth = info.rcItem.right - info.rcItem.left;
            const int count = static_cast<int>(SendMessageA(child, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char item[64] = {};
                SendMessageA(child, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                EXPECT_LE(TextWidth(child, item) + kItemInset, itemWidth) << item;
            }
        }
    }
}

// The Files list's columns fit the room the list has after its scroll bars, whenever its
// items or its size change: Size, Type and Modified are never cut and stay in view as far
// as the room allows once Name has half of it; no cut piece of a column shows at the right
// edge; Name takes the rest, however long a name (the list ends it with "...").
TEST_F(WorkspaceView, TheFilesListsColumnsFitTheRoomTheListHasAfterItsScrollBars)
{
    iShellListCtrl* list = m_workspace->GetFileList();
    HWND header = reinterpret_cast<HWND>(list->SendMessage(LVM_GETHEADER));
    const auto width = [list](int column) { return list->GetColumnWidth(column); };
    const auto hasVerticalScrollBar = [list] { return (list->GetStyle() & WS_VSCROLL) != 0; };
    const auto textWidth = [list](const CString& text) {
        return static_cast<int>(list->SendMessage(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(
                                                                             static_cast<LPCSTR>(text))));
    };
    // The list's room around a text in a column, and beside a heading.
    constexpr int kTextMargins = 12;
    const auto expectFitted = [&] {
        const int room = ClientWidth(list->m_hWnd);
        const char* const headings[] = {"Name", "Size", "Type", "Modified"};
        for (int column : {iShellListCtrl::kSizeColumn, iShellListCtrl::kTypeColumn,
                           iShellListCtrl::kModifiedColumn}) {
            EXPECT_LE(TextWidth(header, headings[column]) + kTextMargins, width(column)) << headings[column];
            for (int item = 0; item < list->GetItemCount(); ++item)
                EXPECT_LE(textWidth(list->GetItemText(item, column)) + kTextMargins, width(column))
                    << headings[column] << " of item " << item << " is cut";
        }
        EXPECT_LE(width(iShellListCtrl::kNameColumn) + width(iShellListCtrl::kSizeColumn), room)
            << "Size in view, beside the scroll bar";
        EXPECT_GE(width(iShellListCtrl::kNameColumn) * 2, room) << "Name keeps half the room";
        // A column begins at the right edge: what shows of the columns ends there.
        int edge = 0;
        bool isAtRightEdge = false;
        for (int column = 0; column < 4 && edge <= room; ++column) {
            edge += width(column);
            isAtRightEdge = isAtRightEdge || edge == room;
        }
        EXPECT_TRUE(isAtRightEdge) << "a cut piece of a column shows at the edge, " << room << " wide";
    };

    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        MakeImage(name, 4, 4);
    list->Refresh();
    ASSERT_EQ(3, list->GetItemCount());
    {
        SCOPED_TRACE("three short names");
        EXPECT_FALSE(hasVerticalScrollBar());
        expectFitted();
    }

    for (int i = 0; i < 9; ++i)
        MakeImage(("more" + std::to_string(i) + ".bmp").c_str(), 4, 4);
    list->Refresh();
    {
        SCOPED_TRACE("more names than rows: the vertical scroll bar takes its room");
        EXPECT_TRUE(hasVerticalScrollBar());
        expectFitted();
    }

    m_frame->MoveWindow(0, 0, 900, 900);
    {
        SCOPED_TRACE("the window made taller: every row shows and the scroll bar goes");
        EXPECT_FALSE(hasVerticalScrollBar());
        expectFitted();
    }

    const char* longName = "harbour at dusk, the whole bay from the lighthouse, panorama 6000x4000.bmp";
    MakeImage(longName, 4, 4);
    list->Refresh();
    {
        SCOPED_TRACE("a name longer than the list");
        EXPECT_LT(width(iShellListCtrl::kNameColumn), textWidth(longName)) << "Name pushes nothing out";
        expectFitted();
    }

    // The backup's time-stamped name comes with the refill after the save.
    m_frame->MoveWindow(0, 0, 720, 620);
    g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
    OpenImage(m_folder.Path("a.bmp"));
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    ASSERT_EQ(14, list->GetItemCount());
    {
        SCOPED_TRACE("a Save added its backup");
        EXPECT_TRUE(hasVerticalScrollBar());
        expectFitted();
    }
}

TEST_F(WorkspaceView, ThePreviewsFrameFollowsTheResultsView)
{
    OpenImage(MakeImage("large.bmp", 600, 800));
    EXPECT_EQ(m_workspace->GetResultPicture()->GetViewRect(), m_workspace->GetPreview()->GetCopiedView());
    // A drag of the result moves the frame when it ends.
    BitmapCtrl* result = m_workspace->GetResultPicture();
    result->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    result->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 40));
    EXPECT_EQ(CPoint(0, 0), m_workspace->GetPreview()->GetCopiedView().TopLeft());
    result->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 40));
    EXPECT_EQ(CPoint(50, 60), m_workspace->GetPreview()->GetCopiedView().TopLeft());

    m_workspace->CloseFile();
    EXPECT_TRUE(m_workspace->GetPreview()->GetCopiedView().IsRectNull());
}

} // namespace
} // namespace workspace_view_test
