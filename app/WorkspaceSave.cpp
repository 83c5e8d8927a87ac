// Saving the result: over the opened file (after the optional question and the warning for
// a file of several pages or frames: the new file written beside it, then the backup, then
// the replacement, BackupCopy.h), in the type its name's extension says (FileTypeOfName),
// else in its own format; or under a name chosen as one of the types the Save As box offers,
// the name made to end in its type's extension, and asked about before a file of that name
// is replaced (a folder of that name is refused). A name that leads to the opened file,
// however spelt, makes a Save, after which both the opened name and the one typed hold
// the saved file: a second name of the file (a hard link), which the replacement would
// leave with the old picture, is made a name of the new file, as the two were one before.
// A name the system cannot give to a file (RefusedName.h) is said so, and nothing written.
// The imaging library writes beside the target and replaces it only once the new file is
// complete, so a failed save leaves the original as it was.
#include "Workspace.h"

#include "BackupCopy.h"
#include "FileIdentity.h"
#include "FileTypeTable.h"
#include "Option.h"
#include "ReducedAhead.h"
#include "RefusedName.h"

#include "framework/MbcsText.h"
#include "lib/src/MsgBox.h"
#include "lib/src/Win2/Wnd/ImageFormatTables.h"
#include "lib/src/Win2/Wnd/iFileNameDialog.h"
#include "lib/src/iFileName.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The save dialog's file types: description and pattern pairs ending in a second null,
// and the table row each entry stands for.
struct SaveAsFilter {
    std::string text;
    std::vector<int> rows;
    int initial = 0;  // zero-based entry
};

bool IsOffered(const FileTypeRow& type, bool graphicsOnly)
{
    return (type.flags & kFileTypeSaveAs) &&
           (!graphicsOnly || g_pOption->m_fileType.m_fileType.TestBit(type.fileType));
}

SaveAsFilter BuildSaveAsFilter(int openedFormat)
{
    SaveAsFilter filter;
    bool graphicsOnly = g_pOption->m_common.m_displayGraphicsOnly.Value() != 0;
    // With no type chosen at all, every type is offered, as the Files list then shows every file.
    bool anyOffered = false;
    for (const FileTypeRow& type : FileTypeTable)
        anyOffered = anyOffered || IsOffered(type, graphicsOnly);
    if (!anyOffered)
        graphicsOnly = false;
    const int openedGroup = FileFormatGroupOf(static_cast<unsigned>(openedFormat));
    for (int row = 0; row < kFileTypeCount; ++row) {
        const FileTypeRow& type = FileTypeTable[row];
        if (!IsOffered(type, graphicsOnly))
            continue;
        if (type.fileType == openedGroup)
            filter.initial = static_cast<int>(filter.rows.size());
        filter.text += FileFormatDescription(type.fileType);
        filter.text += '\0';
        filter.text += FileFormatPattern(type.fileType);
        filter.text += '\0';
        filter.rows.push_back(row);
    }
    filter.text += '\0';
    return filter;
}

// Whether the user goes on after being told what a save over the file loses: the library
// writes one picture, so of a TIFF of several pages or a GIF of several frames only the
// first is kept.
bool MayKeepOnlyFirstPicture(HWND owner, const imaging::FileInfo& info)
{
    if (info.pageCount <= 1)
        return true;
    const char* picture = info.format == imaging::kFormatGif ? "frame" : "page";
    return MsgBoxQuestion(MB_YESNO | MB_DEFBUTTON2, "Save", owner,
                          "The file holds %d %ss, and saving keeps only the first %s: the others will be lost.\n\n"
                          "Save anyway?",
                          info.pageCount, picture, picture) == IDYES;
}

// Whether the user goes on after being told that the picture's transparent areas will be
// lost: the library loads no transparency, so no save keeps any, and the areas show the
// colour stored in them (often black) for good. `info` is as the picture's load told it: a
// pixel not fully opaque, not what the headers declare.
bool MayDropTransparency(HWND owner, const imaging::FileInfo& info)
{
    if (info.transparency == imaging::kTransparencyNone)
        return true;
    const char* kept = info.transparency == imaging::kTransparentColour ? "transparent colour" : "alpha channel";
    return MsgBoxQuestion(MB_YESNO | MB_DEFBUTTON2, "Save", owner,
                          "The picture's transparent areas (the file's %s) will be lost: saving keeps no "
                          "transparency, and they will show the colour stored in them.\n\nSave anyway?",
                          kept) == IDYES;
}

// Whether the user goes on after being told what the save loses of what the opened file
// holds: its later pages where it is written over, its transparency wherever it is written.
// "No" to either leaves every file as it was.
bool MaySaveLosing(HWND owner, const imaging::FileInfo& info, bool isOverOpened)
{
    return (!isOverOpened || MayKeepOnlyFirstPicture(owner, info)) && MayDropTransparency(owner, info);
}

// Whether the save may write under the name the file will have, whatever was typed: where
// nothing has the name, or a file the user lets it replace. A folder of the name is never
// replaced: the user is told so and asked nothing.
bool MayWriteUnder(HWND owner, const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    const char* name = path + mbcs::NameStart(path, std::strlen(path));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        MsgBoxExclamation(MB_OK, "Save As", owner, "%s is a folder. Please choose another name.", name);
        return false;
    }
    return MsgBoxQuestion(MB_YESNO | MB_DEFBUTTON2, "Save As", owner, "%s already exists.\nDo you want to replace it?",
                          name) == IDYES;
}

} // namespace

bool Workspace::SaveFile()
{
    return SaveOverOpened(nullptr);
}

bool Workspace::SaveOverOpened(const char* otherName)
{
    // The preview's copy of the result, where it holds one, is made while the user answers
    // and the library writes.
    std::optional<ReducedAhead> preview;
    const iLBitmap& result = m_result->GetBitmap();
    if (m_isOpen && !IsPreviewSized(result))
        preview.emplace(*m_backgroundThread, result,
                        m_preview->CopySizeWorthHolding(result.GetWidth(), result.GetHeight()));
    std::vector<std::string> written;
    if (!WriteOverOriginal(written, otherName))
        return false;
    // The preview first: the thread frees the picture it showed while the rows are updated.
    ShowFileAsSaved(preview ? &*preview : nullptr);
    UpdateFileList(written);
    return true;
}

bool Workspace::WriteOverOriginal(std::vector<std::string>& written, const char* otherName)
{
    if (!m_isOpen)
        return false;
    const Option::Common& options = g_pOption->m_common;
    if (options.m_confirmOverwrite.Value() &&
        MsgBoxQuestion(MB_YESNO | MB_DEFBUTTON2, "Save", m_hWnd, "Overwrite original?") != IDYES)
        return false;
    if (!MaySaveLosing(m_hWnd, m_fileInfo.GetInfo(), true))
        return false;
    const iString& path = m_fileInfo.GetPath();
    // The type the name says, as for Save As; a name that says none keeps the file's own format.
    const FileTypeRow* named = FileTypeOfName(path);
    const int format = named ? named->imagingFormat : m_fileInfo.GetInfo().format;
    const OriginalSave saved =
        SaveOverOriginal(m_result->GetBitmap(), path, format, options.m_alwaysBackupCopy.Value() != 0, otherName);
    if (saved.isBackupRefused) {
        MsgBoxStop(MB_OK, "Error", m_hWnd, "Error making backup copy!");
        return false;
    }
    if (saved.result != imaging::kSuccess) {
        MsgBoxStop(MB_OK, "Error", m_hWnd, "Error %d saving file %s", saved.result, static_cast<LPCSTR>(path));
        return false;
    }
    written.push_back(static_cast<LPCSTR>(path));
    if (!saved.backup.empty())
        written.push_back(saved.backup);
    m_isModified = false;
    if (otherName) {
        written.push_back(otherName);
        if (saved.isOtherNameLeft)
            MsgBoxExclamation(MB_OK, "Save As", m_hWnd,
                              "The picture was saved as %s, but %s, another name of that file, could not be given "
                              "to the saved file: it still holds the picture as it was.",
                              static_cast<LPCSTR>(path), otherName);
    }
    return true;
}

// The file now holds the result as its format keeps it (a GIF's palette, a JPEG's loss,
// orientation 1): its details, Reset and the percentages start from it, the preview shows
// it, not the picture it held before, and the status bar tells of it.
void Workspace::ShowFileAsSaved(ReducedAhead* reducedAhead)
{
    // The file as written holds nothing a load could not read: the load's warning, said of
    // the file as it was, goes with it.
    m_result->GetBitmap().ClearLoadWarning();
    if (RereadFileInfo() == imaging::kSuccess) {
        ShowFileInfo();
        ShowSavedPicture(reducedAhead);
    }
    ShowLoadWarning();
}

int Workspace::RereadFileInfo()
{
    const iString path = m_fileInfo.GetPath();
    iLFileInfo fresh;
    if (!fresh.Read(path, 0, nullptr))
        return fresh.GetResult();
    m_fileInfo = fresh;
    return imaging::kSuccess;
}

bool Workspace::SaveFileAs()
{
    if (!m_isOpen)
        return false;
    const SaveAsFilter filter = BuildSaveAsFilter(m_fileInfo.GetInfo().format);
    // No system question about replacing a file: it would be asked of the name as typed,
    // not of the one the file is written under.
    iFileNameDialog dialog(m_hWnd, filter.text.c_str(), nullptr, static_cast<DWORD>(filter.initial + 1),
                           m_fileInfo.GetPath(), nullptr, g_pOption->m_common.m_defaultSaveIn.GetText(), nullptr,
                           OFN_HIDEREADONLY, nullptr);
    if (!dialog.DoSave()) {
        // Confirmed, but longer than any path the system takes: said, where the dialog is silent.
        if (dialog.GetTooLongPathLength())
            MsgBoxExclamation(MB_OK, "Save As", m_hWnd, "%s",
                              TooLongPathText(dialog.GetTooLongPathLength()).c_str());
        return false;
    }
    const DWORD chosen = dialog.m_ofn.nFilterIndex;
    if (chosen < 1 || chosen > filter.rows.size())
        return false;
    if (!dialog.NameForChosenType()) {
        // Saved without its extension the file could not be told for what it is.
        MsgBox(MB_OK, "Error", m_hWnd, "The name %s leaves no room for the extension of the chosen type.",
               dialog.m_fileBuffer);
        return false;
    }
    const char* path = dialog.m_fileBuffer;
    // A name the system cannot give to a file is said so before anything is asked or written.
    const std::string refusal = RefusedNameText(path);
    if (!refusal.empty()) {
        MsgBoxExclamation(MB_OK, "Save As", m_hWnd, "%s", refusal.c_str());
        return false;
    }
    // Onto the opened file, by whatever name leads to it, it is a Save: the same questions,
    // backup and replacement, and then the name typed names the saved file too.
    if (IsSameFile(path, m_fileInfo.GetPath()))
        return SaveOverOpened(path);
    if (!MayWriteUnder(m_hWnd, path) || !MaySaveLosing(m_hWnd, m_fileInfo.GetInfo(), false))
        return false;
    const FileTypeRow& type = FileTypeTable[filter.rows[dialog.m_ofn.nFilterIndex - 1]];
    const int result = m_result->GetBitmap().Save(path, type.imagingFormat, 0, type.quality, nullptr);
    if (result != imaging::kSuccess) {
        MsgBox(MB_OK, "Error", m_hWnd, "Error %d", result);
        return false;
    }
    m_isModified = false;
    UpdateFileList({path});
    return true;
}
