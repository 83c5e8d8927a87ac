// Save in folders near the 259 characters a path may have: a Save works wherever the
// target's own path fits, and with "Always Backup Copy" the backup is made wherever the
// backup's own name fits; where it does not, the user is told and nothing is written.
// Either way the folder is left with the picture and its backup alone.
#include "workspace_test_support.h"

#include "app/Option.h"

#include "winlib/deep_folder.h"
#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace deep_folder_save_test {
namespace {

using deep_folder::DeepFolder;
using test_files::FileBytes;
using workspace_test::FolderFiles;
using workspace_test::WorkspaceTest;

// The backup's name adds "_", the 18 characters of the time and nothing else to the
// target's: "b.jpg" becomes "b_20030302_090507 45.jpg".
constexpr std::size_t kBackupAdds = 19;

class DeepFolderSave : public WorkspaceTest {
protected:
    // Opens the picture, enlarges it to 200 % and saves it over itself; what came of it:
    // "saved", or the box the user was shown.
    std::string SaveEnlarged(const std::string& path)
    {
        m_boxes.Clear();
        OpenImage(path);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        const bool isSaved = m_workspace->SaveFile();
        m_workspace->CloseFile();
        if (isSaved)
            return "saved";
        return m_boxes.Boxes().empty() ? "not saved, nothing said" : m_boxes.Boxes()[0].text;
    }
};

TEST_F(DeepFolderSave, ASaveWorksWhereTheTargetFitsAndABackupWhereItsNameFits)
{
    const std::string name = "b.jpg";
    // Made where any save works, and copied in.
    const std::string made = MakeImage(name.c_str(), 40, 30, imaging::kFormatJpeg);
    std::vector<std::string> expected, seen;
    for (std::size_t targetLength : std::vector<std::size_t>{200, 232, 237, 238, 240, 241, 245, 251, 255, 259}) {
        const DeepFolder folder("save" + std::to_string(targetLength), targetLength - name.size() - 1);
        ASSERT_TRUE(folder.IsMade()) << folder.Path();
        const std::string path = folder.Path(name);
        ASSERT_EQ(targetLength, path.size());
        std::string row = std::to_string(targetLength) + " characters:";
        std::string expectedRow = row;
        for (bool backs : {false, true}) {
            ASSERT_TRUE(CopyFileA(made.c_str(), path.c_str(), FALSE));
            const std::vector<char> before = FileBytes(path);
            g_pOption->m_common.m_alwaysBackupCopy.Value() = backs ? 1 : 0;
            const bool backupFits = !backs || targetLength + kBackupAdds <= MAX_PATH - 1;
            const std::string outcome = SaveEnlarged(path);
            imaging::FileInfo info = {};
            L_FileInfo(path.c_str(), &info, 0, nullptr);
            const std::vector<std::string> files = FolderFiles(folder.Path());
            const std::size_t backups = files.size() - 1;
            row += std::string(backs ? " with backup " : " save ") + outcome + ", " + std::to_string(info.width)
                   + " wide, " + std::to_string(backups) + " backup(s);";
            expectedRow += std::string(backs ? " with backup " : " save ")
                           + (backupFits ? "saved, 80 wide, " : "Error making backup copy!, 40 wide, ")
                           + (backs && backupFits ? "1" : "0") + " backup(s);";
            if (outcome != "saved") {
                EXPECT_EQ(before, FileBytes(path)) << row;
            }
            // Only the picture and its backup: no temporary is left, hidden or not.
            for (const std::string& file : files) {
                if (file != name) {
                    EXPECT_EQ(0u, file.rfind("b_", 0)) << "left: " << file;
                }
            }
            for (const std::string& file : files)
                if (file != name)
                    DeleteFileA(folder.Path(file).c_str());
        }
        expected.push_back(expectedRow);
        seen.push_back(row);
    }
    EXPECT_EQ(expected, seen);
}

} // namespace
} // namespace deep_folder_save_test
