// Watches a list view while it lives: the rows it tells its parent it inserts and deletes,
// the column widths set on it, the rows inserted or deleted and widths set while its drawing
// is not held (each draws the list and its scroll bars again on the spot; a changed text
// only marks its row to be drawn), the times its drawing comes back, and the rows whose
// record or texts are read from it. The window procedures of the list and its parent are wrapped.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <set>

namespace workspace_test {

class ListActivity {
public:
    explicit ListActivity(HWND list) : m_list(list), m_parent(::GetParent(list))
    {
        s_current = this;
        m_listProc = Wrap(m_list, &ListProc);
        m_parentProc = Wrap(m_parent, &ParentProc);
    }
    ~ListActivity()
    {
        SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_listProc));
        SetWindowLongPtrA(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_parentProc));
        s_current = nullptr;
    }
    ListActivity(const ListActivity&) = delete;
    ListActivity& operator=(const ListActivity&) = delete;

    int inserted = 0;
    int deleted = 0;  // an emptying of the whole list counts each row
    int widthsSet = 0;
    int changesDrawnAtOnce = 0;
    int drawingsResumed = 0;
    int recordsRead = 0;         // LVM_GETITEM: a row's record (or state) asked
    std::set<int> rowsTextsRead;  // rows whose text was asked (LVM_GETITEMTEXT)

private:
    static WNDPROC Wrap(HWND window, WNDPROC proc)
    {
        return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    }
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ListActivity& watch = *s_current;
        if (message == LVM_SETCOLUMNWIDTH)
            ++watch.widthsSet;
        if (message == WM_SETREDRAW) {
            watch.m_isHeld = wParam == FALSE;
            watch.drawingsResumed += wParam != FALSE;
        }
        if (message == LVM_GETITEMA)
            ++watch.recordsRead;
        if (message == LVM_GETITEMTEXTA)
            watch.rowsTextsRead.insert(static_cast<int>(wParam));
        const bool isChange =
            message == LVM_SETCOLUMNWIDTH || message == LVM_INSERTITEMA || message == LVM_DELETEITEM;
        if (isChange && !watch.m_isHeld)
            ++watch.changesDrawnAtOnce;
        return CallWindowProcA(watch.m_listProc, window, message, wParam, lParam);
    }
    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ListActivity& watch = *s_current;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (message == WM_NOTIFY && header && header->hwndFrom == watch.m_list) {
            if (header->code == LVN_INSERTITEM)
                ++watch.inserted;
            else if (header->code == LVN_DELETEITEM)
                ++watch.deleted;
            else if (header->code == LVN_DELETEALLITEMS)
                watch.deleted += static_cast<int>(SendMessageA(watch.m_list, LVM_GETITEMCOUNT, 0, 0));
        }
        return CallWindowProcA(watch.m_parentProc, window, message, wParam, lParam);
    }

    inline static ListActivity* s_current = nullptr;
    HWND m_list;
    HWND m_parent;
    WNDPROC m_listProc = nullptr;
    WNDPROC m_parentProc = nullptr;
    bool m_isHeld = false;
};

} // namespace workspace_test
