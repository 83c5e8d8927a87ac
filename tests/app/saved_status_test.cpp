// After a save the status bar and the details speak of the file as written. A picture
// loaded with the warning that its file holds data that could not be read loses it once a
// Save, or a Save As under the opened file's name, has written that file anew: the status
// bar says nothing, now and after Close (the preview then shows the picture as saved, by
// each way the preview takes it: read back, shared, a copy made ahead or after), and the
// details give the file's new size and dimensions. A Save As under another name leaves the
// opened file as it was, and the status bar and details go on speaking of it.
#include "workspace_test_support.h"

#include "winlib/codec_test_files.h"
#include "winlib/file_bytes.h"

#include "lib/src/Win2/Wnd/iLBitmapCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace saved_status_test {
namespace {

using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::WorkspaceTest;

enum class SaveKind { kSave, kSaveAsOverOpened, kSaveAsElsewhere };

struct StatusCase {
    const char* why;
    int displayMode;
    const char* widthPercent;  // of the warned picture's 8 x 16
    SaveKind save;
};

const StatusCase kCases[] = {
    {"Save, a picture the preview reads back", iLBitmapCtrl::kFit, "500", SaveKind::kSave},
    {"Save, fitted: the preview's copy made ahead", iLBitmapCtrl::kFit, "5000", SaveKind::kSave},
    {"Save, at full size: the preview shares the picture", iLBitmapCtrl::kFullSize, "5000", SaveKind::kSave},
    {"Save, at a half: the preview's copy made after", iLBitmapCtrl::kHalf, "5000", SaveKind::kSave},
    {"Save As over the opened file, fitted", iLBitmapCtrl::kFit, "5000", SaveKind::kSaveAsOverOpened},
    {"Save As over the opened file, read back", iLBitmapCtrl::kFit, "500", SaveKind::kSaveAsOverOpened},
    {"Save As under another name", iLBitmapCtrl::kFit, "5000", SaveKind::kSaveAsElsewhere},
};

class SavedStatus : public WorkspaceTest {
protected:
    std::string Details() const
    {
        return Text(m_workspace->GetNameValue()) + " | " + Text(m_workspace->GetSizeValue()) + " | "
               + Text(m_workspace->GetDimensionsValue());
    }
};

TEST_F(SavedStatus, AfterASaveTheStatusBarAndTheDetailsSpeakOfTheFileAsWritten)
{
    const std::string path = m_folder.Path("warned.jpg");
    const std::string elsewhere = m_folder.Path("elsewhere.jpg");
    const std::vector<std::uint8_t> warned = test_images::JpegWithDataPastItsFrame();
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(test_images::WriteBytes(path, warned));
        m_workspace->GetPreview()->SetDisplayMode(c.displayMode);
        OpenImage(path);
        ASSERT_EQ(Workspace::kUnreadDataWarning, m_frame->loadWarning);
        const std::string openedDetails = Details();
        ASSERT_EQ("warned.jpg | " + std::to_string(warned.size()) + " b | 8 x 16 x 8b", openedDetails);
        Type(m_workspace->GetWidthEdit(), c.widthPercent);
        Type(m_workspace->GetHeightEdit(), c.widthPercent);
        Click(m_workspace->GetResizeButton());
        const int width = 8 * std::stoi(c.widthPercent) / 100, height = 16 * std::stoi(c.widthPercent) / 100;
        m_boxes.Clear();
        switch (c.save) {
        case SaveKind::kSave:
            ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
            break;
        case SaveKind::kSaveAsOverOpened:
            ExpectSaveDialog(path, -1, true);
            ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
            break;
        case SaveKind::kSaveAsElsewhere:
            ExpectSaveDialog(elsewhere, -1, true);
            ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
            break;
        }
        if (c.save == SaveKind::kSaveAsElsewhere) {
            // The opened file still holds the data that could not be read.
            EXPECT_EQ(warned, test_images::ReadBytes(path));
            EXPECT_EQ(Workspace::kUnreadDataWarning, m_frame->loadWarning);
            EXPECT_EQ(openedDetails, Details());
            m_workspace->CloseFile();
            EXPECT_EQ(Workspace::kUnreadDataWarning, m_frame->loadWarning) << "the file selected is the warned one";
            DeleteFileA(elsewhere.c_str());
            continue;
        }
        EXPECT_EQ("", m_frame->loadWarning);
        EXPECT_EQ("warned.jpg | " + std::to_string(FileBytes(path).size()) + " b | " + std::to_string(width) + " x "
                      + std::to_string(height) + " x 8b",
                  Details());
        m_workspace->CloseFile();
        EXPECT_EQ("", m_frame->loadWarning) << "the preview shows the file as written";
    }
}

} // namespace
} // namespace saved_status_test
