// From a selected file to its details and preview: the file's information, the details
// in "Original Image", the new-size inputs reset to the file, the preview with the
// result's frame, the title, and the options that shape the preview.
#include "Workspace.h"

#include "Document.h"
#include "LoadErrorReason.h"
#include "Option.h"
#include "ReducedAhead.h"

#include "lib/src/MsgBox.h"
#include "lib/src/Win2/Wnd/ImageFormatTables.h"
#include "lib/src/Win2/Wnd/iComboBox.h"
#include "lib/src/Win2/Wnd/iEdit.h"
#include "lib/src/Win2/Wnd/iStatic.h"

namespace {

// Files this size and larger show their size in kilobytes.
constexpr long long kKilobyteSizeFrom = 10240000;

// The file's size as the file system has it, in 64 bits: the library's record holds 32,
// which would show a file of 2 GB or more as a negative number. The record's size,
// read as unsigned, when the file cannot be asked.
long long FileSizeOnDisk(const char* path, int recordedBytes)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return static_cast<unsigned>(recordedBytes);
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The file's state as the file system has it now; all zero when it cannot be asked.
WIN32_FILE_ATTRIBUTE_DATA FileStateOf(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA state = {};
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &state))
        return WIN32_FILE_ATTRIBUTE_DATA{};
    return state;
}

// Whether nothing was written to the file between the two states; a state that could not
// be asked matches none.
bool IsUnwrittenBetween(const WIN32_FILE_ATTRIBUTE_DATA& before, const WIN32_FILE_ATTRIBUTE_DATA& after)
{
    const FILETIME& written = before.ftLastWriteTime;
    return (written.dwLowDateTime != 0 || written.dwHighDateTime != 0)
           && CompareFileTime(&written, &after.ftLastWriteTime) == 0 && before.nFileSizeLow == after.nFileSizeLow
           && before.nFileSizeHigh == after.nFileSizeHigh;
}

} // namespace

void Workspace::ShowSelectedFile(const char* path)
{
    m_result->Free(true);
    m_fileInfo.Read(path, 0, nullptr);
    ShowFileInfo();
    if (m_fileInfo.IsValid()) {
        LoadPreview();
        ShowLoadWarning();
        return;
    }
    // The previous file's picture must not stay, looking like this file's content; the
    // user is told why there is none.
    m_preview->Free(true);
    m_preview->CopyViewFrom(*m_result);
    ShowLoadError(path, m_fileInfo.GetResult());
}

void Workspace::ShowFileInfo()
{
    if (!m_fileInfo.IsValid()) {
        for (CWnd* value : {static_cast<CWnd*>(m_nameValue), static_cast<CWnd*>(m_formatValue),
                            static_cast<CWnd*>(m_sizeValue), static_cast<CWnd*>(m_dimensionsValue),
                            static_cast<CWnd*>(m_widthEdit), static_cast<CWnd*>(m_heightEdit),
                            static_cast<CWnd*>(m_resolutionEdit)})
            value->SetWindowText("");
        return;
    }
    const imaging::FileInfo& info = m_fileInfo.GetInfo();
    m_nameValue->SetWindowText(m_fileInfo.GetFileName());
    const char* format = FileFormatName(FileFormatGroupOf(static_cast<unsigned>(info.format)));
    m_formatValue->SetWindowText(format ? format : "");
    CString size;
    const long long bytes = FileSizeOnDisk(m_fileInfo.GetPath(), info.sizeDisk);
    if (bytes < kKilobyteSizeFrom)
        size.Format("%lld %s", bytes, "b");
    else
        size.Format("%lld %s", bytes / 1024, "Kb");
    m_sizeValue->SetWindowText(size);
    CString dimensions;
    dimensions.Format("%d x %d x %db", info.width, info.height, info.bitsPerPixel);
    m_dimensionsValue->SetWindowText(dimensions);

    m_newWidth = {static_cast<double>(info.width), 1};
    m_newHeight = {static_cast<double>(info.height), 1};
    m_isDimensionGuarded = true;
    m_widthUnit->SelectByData(kPercent);
    m_heightUnit->SelectByData(kPercent);
    m_widthEdit->SetInt(100, 10);
    m_heightEdit->SetInt(100, 10);
    m_isDimensionGuarded = false;

    m_newResolution = {static_cast<double>(GetFileResolution()), 1};
    KeepPrintedSize(info.width, info.height);
    m_isResolutionGuarded = false;
    m_resolutionUnit->SelectByData(kPixelsPerInch);
    // Read back unchanged by the resolution handler.
    m_resolutionEdit->SetInt(GetFileResolution(), 10);
}

int Workspace::GetFileResolution() const
{
    if (!m_fileInfo.IsValid())
        return kFallbackResolution;
    return m_fileInfo.GetInfo().xResolution;
}

void Workspace::LoadPreview()
{
    if (!m_fileInfo.IsValid())
        return;
    m_preview->Free(true);
    m_previewFileState = FileStateOf(m_fileInfo.GetPath());
    if (!m_preview->Load(m_fileInfo.GetPath(), true)) {
        // Headers intact but pixels not (a JPEG cut in its scan): shown as a file whose
        // information cannot be read, so that no details stand beside an empty preview.
        m_fileInfo.SetUnreadable(m_preview->GetBitmap().GetStatus());
        ShowFileInfo();
        ShowLoadError(m_fileInfo.GetPath(), m_fileInfo.GetResult());
    }
    m_preview->CopyViewFrom(*m_result);
}

bool Workspace::LoadResult(iString path)
{
    m_result->Free(true);
    iLFileInfo loaded;
    const bool isLoaded = m_result->Load(path, true, &loaded) != 0;
    m_fileInfo = loaded;
    ShowFileInfo();
    if (!isLoaded) {
        // Gone, emptied or spoilt since it was read: nothing of it may stay on screen.
        m_preview->Free(true);
        m_preview->CopyViewFrom(*m_result);
        ShowLoadError(path, m_fileInfo.GetResult());
        return false;
    }
    // A copy only for a file written since the preview was loaded: the ordinary open
    // finds the preview showing this very picture, whole or, after a save, reduced.
    const iLBitmap& picture = m_result->GetBitmap();
    const iLBitmap& shown = m_preview->GetBitmap();
    const WIN32_FILE_ATTRIBUTE_DATA now = FileStateOf(path);
    const CSize pictureSize(static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight()));
    if (!shown.IsLoaded() || !IsUnwrittenBetween(m_previewFileState, now) || m_preview->GetPictureSize() != pictureSize
        || shown.GetBitsPerPixel() != picture.GetBitsPerPixel()) {
        m_preview->ShowCopy(picture, true);
        m_previewFileState = now;
    }
    return true;
}

bool Workspace::IsPreviewSized(const iLBitmap& picture) const
{
    const CRect& client = m_preview->GetClientRectAsMeasured();
    return static_cast<long long>(picture.GetWidth()) * picture.GetHeight()
           <= static_cast<long long>(client.Width()) * client.Height();
}

void Workspace::ShowSavedPicture(ReducedAhead* reducedAhead)
{
    iLBitmap& saved = m_result->GetBitmap();
    if (IsPreviewSized(saved)) {
        LoadPreview();
        return;
    }
    const CSize size(static_cast<int>(saved.GetWidth()), static_cast<int>(saved.GetHeight()));
    iLBitmap shownBefore;
    if (m_preview->CopySizeWorthHolding(saved.GetWidth(), saved.GetHeight()).cx == 0) {
        m_preview->ShowShared(saved, shownBefore, true);
    } else {
        iLBitmap* reduced = reducedAhead ? &reducedAhead->Wait() : nullptr;
        // Made from the picture before it was written, with the warning of its load.
        if (reduced)
            reduced->ClearLoadWarning();
        if (reduced && m_preview->ShowReducedCopy(*reduced, size, true))
            shownBefore.Swap(*reduced);
        else
            m_preview->ShowReduced(saved, true);
    }
    if (reducedAhead)
        reducedAhead->FreeAside(shownBefore);
    m_previewFileState = FileStateOf(m_fileInfo.GetPath());
    m_preview->CopyViewFrom(*m_result);
}

void Workspace::ShowLoadWarning()
{
    const iLBitmap& shown = m_result->GetBitmap().IsLoaded() ? m_result->GetBitmap() : m_preview->GetBitmap();
    if (auto* target = dynamic_cast<LoadWarningTarget*>(GetParent()))
        target->ShowLoadWarning(shown.GetLoadWarning() != imaging::kLoadWarningNone ? kUnreadDataWarning : "");
}

void Workspace::ShowLoadError(const char* path, int result)
{
    ShowLoadWarning();
    MsgBox(MB_OK, "Error", m_hWnd, "Error loading file %s\n%s\nPlease choose another file.", path,
           LoadErrorReason(result));
}

void Workspace::RefreshPreview()
{
    m_preview->CopyViewFrom(*m_result);
    m_preview->Invalidate(TRUE);
    m_preview->UpdateWindow();
}

void Workspace::OnResultViewChanged(CWnd*)
{
    RefreshPreview();
}

void Workspace::UpdateTitle()
{
    CDocument* document = GetDocument();
    if (!document)
        return;
    if (!m_isOpen)
        document->SetTitle("");
    else if (g_pOption->m_common.m_displayFullPathInTitle.Value())
        document->SetTitle(m_fileInfo.GetPath());
    else
        document->SetTitle(m_fileInfo.GetFileName());
}

void Workspace::ApplyOptions(bool refresh)
{
    ApplyFileTypeFilter(refresh);
    ShowStartFolder();
    const int displayMode = static_cast<int>(g_pOption->m_common.m_displaySize.Value());
    // A reduced copy was made for the mode it has: in another it is read from the file again.
    const bool isShownAgain = m_preview->IsReduced() && displayMode != m_preview->GetDisplayMode();
    m_preview->SetDisplayMode(displayMode);
    if (isShownAgain)
        LoadPreview();
    if (refresh) {
        m_preview->RecalcLayout();
        m_preview->Invalidate(TRUE);
        m_preview->UpdateWindow();
    }
    UpdateTitle();
}
