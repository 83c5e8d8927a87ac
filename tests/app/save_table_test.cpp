// The Save over the opened file however it ends, in a folder holding the picture alone and
// in a camera's folder of 2,000 pictures, with the backup off and on: a save that works, one
// the library cannot write, a read-only original, one another program holds open (sharing
// reading, or renaming too), a disk with no room for the new file or for the backup's copy,
// and an original that has a second name. After each: the original's bytes, the backup (its
// bytes, and that it is a file of its own: one name, the original's old file only where
// that had no other name), what else the folder holds, the Files list's rows as a refill
// shows them, and what the Save asked the system and the list about: only the files it
// wrote, only the rows it changed and the few a new row's place takes.
#include "list_activity.h"
#include "workspace_test_support.h"

#include "app/BackupCopy.h"
#include "app/Option.h"

#include "imaging/FileIo.h"
#include "imaging/SaveTemporary.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"

#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace save_table_test {
namespace {

using test_files::FileBytes;
using test_files::FileIdentity;
using test_files::IdentityOf;
using test_files::WriteFileBytes;
using workspace_test::FolderFiles;
using workspace_test::ListActivity;
using workspace_test::FixedBackupClock;
using workspace_test::FixedClockWorkspaceTest;

constexpr int kCameraPictures = 2000;
constexpr char kPicture[] = "IMG_1000a.bmp";
constexpr char kPng[] = "IMG_1000a.png";
constexpr char kSecondName[] = "album.bmp";
// The new file written aside to measure the room it takes.
constexpr char kMeasured[] = "measure.bmp";

// The paths the Files list asks the system about while it counts.
std::vector<std::string> g_asked;

BOOL WINAPI CountedQuery(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data)
{
    g_asked.push_back(path);
    return GetFileAttributesExA(path, level, data);
}

// Bytes the disk has room for while it is short of room; -1: as many as are written.
long long g_roomBytes = -1;

BOOL WINAPI WriteWithinRoom(HANDLE file, const void* buffer, DWORD count, DWORD* written, OVERLAPPED* overlapped)
{
    if (g_roomBytes >= 0 && count > g_roomBytes) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (g_roomBytes >= 0)
        g_roomBytes -= count;
    return WriteFile(file, buffer, count, written, overlapped);
}

enum class Ending { kSaved, kUnwritableFormat, kReadOnly, kHeld, kHeldSharingRenames, kNoRoom, kNoRoomForCopy, kSecondName };

struct Row {
    const char* why;
    Ending ending;
    bool isBackedUp;
    bool isInCameraFolder;
};

const Row kRows[] = {
    {"saved", Ending::kSaved, false, false},
    {"saved with the backup", Ending::kSaved, true, false},
    {"the library cannot write the format", Ending::kUnwritableFormat, false, false},
    {"the library cannot write the format, with the backup", Ending::kUnwritableFormat, true, false},
    {"a read-only original", Ending::kReadOnly, false, false},
    {"a read-only original, with the backup", Ending::kReadOnly, true, false},
    {"another program holds the original", Ending::kHeld, false, false},
    {"another program holds the original, with the backup", Ending::kHeld, true, false},
    {"a hold that lets the original be renamed, with the backup", Ending::kHeldSharingRenames, true, false},
    {"no room for the new file", Ending::kNoRoom, false, false},
    {"no room for the new file, with the backup", Ending::kNoRoom, true, false},
    {"no room for the backup's copy", Ending::kNoRoomForCopy, true, false},
    {"an original with a second name", Ending::kSecondName, false, false},
    {"an original with a second name, with the backup", Ending::kSecondName, true, false},
    {"saved among 2,000 pictures", Ending::kSaved, false, true},
    {"saved among 2,000 pictures, with the backup", Ending::kSaved, true, true},
    {"a second name among 2,000 pictures, with the backup", Ending::kSecondName, true, true},
    {"another program holds the original among 2,000 pictures, with the backup", Ending::kHeld, true, true},
};

bool IsSaved(Ending ending)
{
    return ending == Ending::kSaved || ending == Ending::kSecondName;
}

// Every text of every row, row by row, and the column widths.
std::string Describe(iShellListCtrl& list)
{
    std::string text;
    for (int item = 0; item < list.GetItemCount(); ++item) {
        text += "\n ";
        for (int column = iShellListCtrl::kNameColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
            text += " | " + std::string(list.GetItemText(item, column));
    }
    text += "\n  widths";
    for (int column = iShellListCtrl::kNameColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
        text += " " + std::to_string(list.GetColumnWidth(column));
    return text;
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

class SaveTable : public FixedClockWorkspaceTest {
protected:
    void SetUp() override
    {
        FixedClockWorkspaceTest::SetUp();
        m_previousQuery = iShellListCtrl::SetFileQueryCall(&CountedQuery);
        m_previousWrite = imaging::SetFileWriteCall(&WriteWithinRoom);
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        // Camera-named pictures of a camera's sizes; what they hold is never read.
        for (int picture = 1; picture <= kCameraPictures; ++picture) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", picture);
            HANDLE file = CreateFileA(m_camera.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            LARGE_INTEGER size = {};
            size.QuadPart = 2500000 + picture * 1013LL;
            ASSERT_TRUE(file != INVALID_HANDLE_VALUE && SetFilePointerEx(file, size, nullptr, FILE_BEGIN) &&
                        SetEndOfFile(file));
            CloseHandle(file);
        }
    }
    void TearDown() override
    {
        g_roomBytes = -1;
        imaging::SetFileWriteCall(m_previousWrite);
        iShellListCtrl::SetFileQueryCall(m_previousQuery);
        FixedClockWorkspaceTest::TearDown();
    }
    iShellListCtrl& List() { return *m_workspace->GetFileList(); }
    // Shows the folder in the Files list.
    void ShowFolder(const std::string& folder)
    {
        if (m_shown == folder)
            return;
        m_workspace->GetFolderTree()->SelectPath(folder.c_str());
        m_shown = folder;
    }
    // Makes the picture in the folder, selects its row as a click does, opens it and
    // enlarges it unsaved.
    std::string OpenEnlarged(const std::string& folder, const char* name)
    {
        const std::string path = folder + "\\" + name;
        if (name == std::string(kPng)) {
            WriteFileBytes(path, workspace_test::TwoByTwoPng());
        } else {
            EXPECT_EQ(imaging::kSuccess, test_images::SaveImage(path, 40, 30, imaging::kFormatBmp, 72,
                                                                test_images::Plain(RGB(200, 100, 50))));
        }
        EXPECT_TRUE(List().UpdateRows({path}));
        const int row = List().FindFileRow(path.c_str());
        EXPECT_GE(row, 0) << path;
        List().EnsureVisible(row, FALSE);
        List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(m_workspace->OpenSelectedFile()) << m_boxes.Describe();
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        EXPECT_TRUE(m_workspace->IsModified());
        return path;
    }
    // Closes the picture and takes away what the row left, the list following.
    void Clear(const std::string& folder, const std::vector<std::string>& names)
    {
        m_workspace->CloseFile();
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            paths.push_back(folder + "\\" + name);
            SetFileAttributesA(paths.back().c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(paths.back().c_str());
        }
        List().UpdateRows(paths);
    }

    test_images::ScratchFolder m_camera{"camera"};
    std::string m_shown;
    iShellListCtrl::FileQueryCall m_previousQuery = nullptr;
    imaging::FileWriteCall m_previousWrite = nullptr;
};

TEST_F(SaveTable, HoweverTheSaveEndsTheOriginalTheBackupTheFolderAndTheListAreAsTheySay)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        m_boxes.Clear();
        g_pOption->m_common.m_alwaysBackupCopy.Value() = row.isBackedUp ? 1 : 0;
        const std::string folder = row.isInCameraFolder ? m_camera.Path() : m_folder.Path();
        ASSERT_NO_FATAL_FAILURE(ShowFolder(folder));
        const std::vector<std::string> filesBefore = FolderFiles(folder);
        const char* name = row.ending == Ending::kUnwritableFormat ? kPng : kPicture;
        const std::string path = OpenEnlarged(folder, name);
        const std::string secondName = folder + "\\" + kSecondName;
        const bool hasSecondName = row.ending == Ending::kSecondName || row.ending == Ending::kNoRoomForCopy;
        if (hasSecondName) {
            ASSERT_TRUE(CreateHardLinkA(secondName.c_str(), path.c_str(), nullptr));
            List().UpdateRows({secondName});
        }
        const std::vector<char> original = FileBytes(path);
        const FileIdentity before = IdentityOf(path);
        if (row.ending == Ending::kReadOnly) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        const DWORD holdSharing = row.ending == Ending::kHeld               ? FILE_SHARE_READ
                                  : row.ending == Ending::kHeldSharingRenames ? FILE_SHARE_READ | FILE_SHARE_DELETE
                                                                             : 0;
        HANDLE hold = holdSharing ? CreateFileA(path.c_str(), GENERIC_READ, holdSharing, nullptr, OPEN_EXISTING, 0, nullptr)
                                  : INVALID_HANDLE_VALUE;
        if (row.ending == Ending::kNoRoomForCopy) {
            // Room for the new file alone: its bytes, as the library writes them.
            const std::string measure = m_folder.Path(kMeasured);
            ASSERT_EQ(imaging::kSuccess, m_workspace->GetResultPicture()->GetBitmap().Save(
                                             measure.c_str(), imaging::kFormatBmp, 0, 2, nullptr));
            g_roomBytes = static_cast<long long>(FileBytes(measure).size());
            DeleteFileA(measure.c_str());
        } else if (row.ending == Ending::kNoRoom) {
            g_roomBytes = 0;
        }
        const int topRow = List().GetTopIndex();
        const std::string topName = std::string(List().GetItemText(topRow, iShellListCtrl::kNameColumn));
        const int rowsBefore = List().GetItemCount();

        bool isSaved = false;
        int recordsRead = 0;
        std::set<int> rowsTextsRead;
        g_asked.clear();
        {
            ListActivity activity(List().m_hWnd);
            isSaved = m_workspace->SaveFile();
            recordsRead = activity.recordsRead;
            rowsTextsRead = activity.rowsTextsRead;
        }
        const std::vector<std::string> asked = g_asked;
        g_roomBytes = -1;
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

        // The original, and the boxes that say why it was kept.
        EXPECT_EQ(IsSaved(row.ending), isSaved) << m_boxes.Describe();
        if (IsSaved(row.ending)) {
            EXPECT_NE(original, FileBytes(path));
            EXPECT_TRUE(m_boxes.Texts().empty()) << m_boxes.Describe();
        } else {
            EXPECT_EQ(original, FileBytes(path));
            EXPECT_EQ(before.index, IdentityOf(path).index);
            const std::string text = m_boxes.Texts().empty() ? "" : m_boxes.Texts()[0];
            if (row.ending == Ending::kNoRoomForCopy) {
                EXPECT_EQ("Error making backup copy!", text);
            } else {
                EXPECT_EQ(0u, text.find("Error ")) << text;
            }
        }
        EXPECT_EQ(hasSecondName ? 2u : 1u, IdentityOf(path).names + (IsSaved(row.ending) && hasSecondName ? 1 : 0))
            << "the original's name leads to a file of as many names as before, or to a new file of one";
        if (hasSecondName) {
            EXPECT_EQ(original, FileBytes(secondName)) << "the second name keeps the old file";
            EXPECT_EQ(before.index, IdentityOf(secondName).index);
        }

        // The backup: only where the Save wrote the file, a file of its own holding the old bytes.
        SYSTEMTIME stamp;
        FixedBackupClock(&stamp);
        const std::string backup = static_cast<LPCSTR>(BackupFileName(path.c_str(), stamp));
        const bool hasBackup = isSaved && row.isBackedUp;
        EXPECT_EQ(hasBackup, GetFileAttributesA(backup.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (hasBackup) {
            EXPECT_EQ(original, FileBytes(backup));
            const FileIdentity backupFile = IdentityOf(backup);
            EXPECT_EQ(1u, backupFile.names) << "the backup's file has no other name";
            EXPECT_EQ(!hasSecondName, backupFile.index == before.index)
                << "the original's own file where it had one name, else a copy";
        }

        // The folder: what was there, the picture, its second name and its backup, nothing else.
        std::vector<std::string> expectedFiles = filesBefore;
        expectedFiles.push_back(name);
        if (hasSecondName)
            expectedFiles.push_back(kSecondName);
        if (hasBackup)
            expectedFiles.push_back(NameOf(backup));
        std::sort(expectedFiles.begin(), expectedFiles.end());
        std::vector<std::string> files = FolderFiles(folder);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(expectedFiles, files);

        // What the Save asked for the list: the files the folder's changes name, and their rows.
        // The folder's change notice may come late, under any load: the changes of this row's
        // making and of the last row's clearing may reach the Save's update instead of the one
        // made for them. The files changed in the folder are the picture, the PNG, the second
        // name, the backup, the copy measured for the room and the Save's temporaries; every
        // other file the list asks about is one no change named.
        std::vector<std::string> askedBeside;
        for (const std::string& askedPath : asked) {
            const std::string askedName = NameOf(askedPath);
            const bool isChangedInTheFolder = askedName == kPicture || askedName == kPng ||
                                              askedName == kSecondName || askedName == NameOf(backup) ||
                                              askedName == kMeasured || imaging::IsSaveTemporaryName(askedName.c_str());
            if (!isChangedInTheFolder)
                askedBeside.push_back(askedName);
        }
        EXPECT_TRUE(askedBeside.empty()) << askedBeside.size() << " files asked about beside the Save's own, "
                                         << askedBeside.front() << " first";
        const int savedRow = List().FindFileRow(path.c_str());
        const int backupRow = List().FindFileRow(backup.c_str());
        std::vector<int> rowsReadBeside;
        for (int read : rowsTextsRead)
            if (read != savedRow && read != backupRow)
                rowsReadBeside.push_back(read);
        EXPECT_TRUE(rowsReadBeside.empty()) << "the texts of " << rowsReadBeside.size()
                                            << " rows read beside the Save's own, row " << rowsReadBeside.front()
                                            << " first";
        // The records read: the top row's before and after the update, one for each row whose
        // file a change names (the picture's, and its second name's, which loses a name when the
        // original is replaced and which a late notice of its making names too), and a binary
        // search among the rows for the backup's place. The rows of files gone before the Save
        // are none.
        const int changedRows = 1 + (hasSecondName ? 1 : 0);
        const int placeReads = hasBackup ? static_cast<int>(std::ceil(std::log2(rowsBefore + 1))) : 0;
        EXPECT_LE(recordsRead, 2 + changedRows + placeReads);

        // The list: as a refill shows the folder, the saved row selected and focused, the top row kept.
        const std::string updated = Describe(List());
        const bool isSavedRowChosen = savedRow >= 0 && List().GetItemState(savedRow, LVIS_SELECTED) &&
                                      List().GetFocusedItem() == savedRow;
        const std::string topAfter = std::string(List().GetItemText(List().GetTopIndex(), iShellListCtrl::kNameColumn));
        List().RefreshKeepSelection();
        EXPECT_EQ(Describe(List()), updated);
        EXPECT_TRUE(isSavedRowChosen);
        EXPECT_EQ(topName, topAfter);

        Clear(folder, {name, kSecondName, NameOf(backup)});
    }
}

} // namespace
} // namespace save_table_test
