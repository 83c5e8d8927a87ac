// Save As through the system's dialog with names the system cannot give to a file: a path
// past the length the dialog and the system take, the name of a device. Each is said so in
// one box, nothing is written and the changes are kept; a path of the most characters the
// system takes is written.
#include "file_format_support.h"
#include "workspace_test_support.h"

#include "app/RefusedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace save_as_refused_name_test {
namespace {

using file_format_test::kBoxTypes;
using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::FolderFiles;
using workspace_test::WorkspaceTest;

constexpr int kJpegBox = 0;
constexpr int kBmpBox = 3;

class SaveAsRefusedName : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        ASSERT_EQ(imaging::kFormatJpeg, kBoxTypes[kJpegBox].format);
        ASSERT_EQ(imaging::kFormatBmp, kBoxTypes[kBmpBox].format);
        m_opened = MakeImage("opened.bmp", 40, 30);
        OpenImage(m_opened);
        Choose(m_workspace->GetWidthUnit(), Workspace::kPercent);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
    }

    // A path in the scratch folder of that many characters, ending in ".jpg".
    std::string PathOf(std::size_t characters) const
    {
        const std::string folder = m_folder.Path() + "\\";
        return folder + std::string(characters - folder.size() - 4, 'n') + ".jpg";
    }

    std::string m_opened;
};

TEST_F(SaveAsRefusedName, EachIsSaidAndNothingIsWritten)
{
    struct Case {
        std::string why;
        std::string typed;
        int box;
        std::string said;
    };
    const std::string tooLong = PathOf(263);
    const Case cases[] = {
        {"263 characters, past the dialog's buffer", tooLong, kJpegBox, TooLongPathText(263)},
        {"260 characters, one past", PathOf(260), kJpegBox, TooLongPathText(260)},
        {"a device's name with an extension", m_folder.Path("con.jpg"), kJpegBox,
         RefusedNameText(m_folder.Path("con.jpg").c_str())},
        {"a device's name, given the box's extension", m_folder.Path("NUL"), kBmpBox,
         RefusedNameText(m_folder.Path("NUL.bmp").c_str())},
        {"a device's name with another extension", m_folder.Path("aux.txt"), kJpegBox,
         RefusedNameText(m_folder.Path("aux.txt.jpg").c_str())},
    };
    const std::vector<char> openedBytes = FileBytes(m_opened);
    const std::vector<std::string> files = FolderFiles(m_folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_FALSE(c.said.empty());
        m_boxes.Clear();
        m_boxes.AnswerEvery(IDYES);
        ExpectSaveDialog(c.typed, c.box, true);
        EXPECT_FALSE(m_workspace->SaveFileAs());
        EXPECT_EQ(std::vector<std::string>{c.said}, m_boxes.Texts());
        EXPECT_EQ(files, FolderFiles(m_folder.Path())) << "nothing written";
        EXPECT_TRUE(openedBytes == FileBytes(m_opened));
        EXPECT_TRUE(m_workspace->IsModified()) << "the changes kept";
    }
}

TEST_F(SaveAsRefusedName, APathOfTheMostCharactersIsWritten)
{
    const std::string path = PathOf(259);
    m_boxes.AnswerEvery(IDYES);
    ExpectSaveDialog(path, kJpegBox, true);
    EXPECT_TRUE(m_workspace->SaveFileAs());
    EXPECT_TRUE(m_boxes.Texts().empty()) << m_boxes.Describe();
    imaging::FileInfo info = {};
    ASSERT_EQ(imaging::kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
    EXPECT_EQ(80, info.width);
    EXPECT_FALSE(m_workspace->IsModified());
}

} // namespace
} // namespace save_as_refused_name_test
