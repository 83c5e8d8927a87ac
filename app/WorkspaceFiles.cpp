// The folder tree and the Files list: selecting a file (after the question about the
// open image's changes), opening it by double click or Return, the file-type filter,
// refills that keep the list where it was, and the rows following a save.
#include "Workspace.h"

#include "FileTypeTable.h"
#include "Option.h"

#include "lib/src/MsgBox.h"
#include "lib/src/Win2/Wnd/ImageFormatTables.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

void Workspace::OnFileItemChanged(CWnd* sender, NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    if (sender != m_fileList || !header || header->code != LVN_ITEMCHANGED || m_isReselecting)
        return;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (change->uNewState == change->uOldState || !(change->uNewState & LVIS_SELECTED))
        return;
    // Taken now: saving the open image may move the list's rows.
    const iString path = GetItemPath(change->iItem);
    if (m_isOpen) {
        if (m_isModified) {
            // Cancel, the default, loses nothing: the open image keeps its changes, and the
            // list's selection goes back to it. Yes writes over the file, No drops the changes.
            const int answer = MsgBoxQuestion(MB_YESNOCANCEL | MB_DEFBUTTON3, kCaption, m_hWnd,
                                              "Changes have been made.\nSave the changes?");
            if (answer == IDYES) {
                // The user has seen why it failed (the error, or their own No to the
                // overwrite): the changes stay, and so does what shows them. The file
                // chosen next takes the details and the preview, so the saved one is not
                // loaded again for them, unless nothing is to be shown instead.
                std::vector<std::string> written;
                const bool isSaved = path.IsEmpty() ? SaveFile() : WriteOverOriginal(written);
                if (!isSaved) {
                    SelectListItem(m_fileInfo.GetPath(), change->iItem);
                    return;
                }
                if (!path.IsEmpty())
                    UpdateFileList(written);  // as SaveFile does itself
                // The save may have moved the rows: the new choice is selected again.
                SelectListItem(path, -1);
            } else if (answer == IDNO) {
                m_isModified = false;
            } else {
                SelectListItem(m_fileInfo.GetPath(), change->iItem);
                return;
            }
        }
        CloseFile();
    }
    if (path.IsEmpty())
        return;
    ShowSelectedFile(path);
}

void Workspace::OnFileDoubleClick(CWnd*, NMHDR*, LRESULT*)
{
    OpenSelectedFile();
}

void Workspace::OnFileReturn(CWnd*, NMHDR*, LRESULT*)
{
    OpenSelectedFile();
}

iString Workspace::GetItemPath(int item) const
{
    const iShellListItem* record = item >= 0 ? m_fileList->GetRecord(item) : nullptr;
    return record && record->path ? iString(record->path) : iString();
}

void Workspace::SelectListItem(const iString& path, int itemToClear)
{
    m_isReselecting = true;
    const int found = m_fileList->FindFileRow(path);
    if (found >= 0) {
        m_fileList->SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_fileList->EnsureVisible(found, FALSE);
    } else if (itemToClear >= 0) {
        m_fileList->SetItemState(itemToClear, 0, LVIS_SELECTED);
    }
    m_isReselecting = false;
}

void Workspace::RefreshFileList()
{
    m_fileList->RefreshKeepSelection();
}

void Workspace::UpdateFileList(const std::vector<std::string>& written)
{
    m_fileList->UpdateRows(written);
}

LRESULT Workspace::OnShellRefresh(WPARAM, LPARAM)
{
    RefreshFileList();
    return 0;
}

void Workspace::ApplyFileTypeFilter(bool refresh)
{
    m_fileList->ClearExtensions();
    if (g_pOption->m_common.m_displayGraphicsOnly.Value()) {
        for (const FileTypeRow& type : FileTypeTable) {
            if (!g_pOption->m_fileType.m_fileType.TestBit(type.fileType))
                continue;
            // "*.jpg;*.jpeg;*.jtf": each pattern adds its extension.
            const CString patterns = FileFormatPattern(type.fileType);
            for (int start = 0; start < patterns.GetLength();) {
                int end = patterns.Find(';', start);
                if (end < 0)
                    end = patterns.GetLength();
                m_fileList->AddExtension(patterns.Mid(start, end - start));
                start = end + 1;
            }
        }
    }
    if (refresh)
        RefreshFileList();
}
