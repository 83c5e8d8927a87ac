// Every question on the way to a save has the answer that loses nothing as its default
// button, the one Return presses: each is met here and answered by its default, and the
// files, the open image and its changes are all still there afterwards.
#include "workspace_test_support.h"

#include "app/Option.h"
#include "imaging/ImageFileBytes.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "winlib/codec_test_files.h"
#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace question_defaults_test {
namespace {

using test_files::FileBytes;
using workspace_test::BoxAnswers;
using workspace_test::ExpectSaveDialog;
using workspace_test::FolderFiles;
using workspace_test::WorkspaceTest;

// Size of every image the cases make, apart from the 10 x 10 other.jpg. The 200 typed by
// OpenModified turns the 40-pixel width into the 80 that the loop checks afterwards.
constexpr int kWidth = 40, kHeight = 30;

// Adds one helper to the workspace fixture: it leaves an open image with unsaved changes, the
// state in which every question below is asked.
class QuestionDefaults : public WorkspaceTest {
protected:
    // Opens the file and doubles its width: the image has changes to lose.
    void OpenModified(const std::string& path)
    {
        OpenImage(path);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        // Without a change to lose, "Save the changes?" would have no reason to appear, and a
        // default that drops the changes could go unnoticed.
        ASSERT_TRUE(m_workspace->IsModified());
    }
};

// One row of the table: how the file to open is made, which action raises the question, and text
// that the last box shown must contain.
struct QuestionCase {
    // Shown through SCOPED_TRACE, so a failure names its row.
    const char* why;
    // Makes the opened file in the folder; answers its path.
    std::function<std::string(QuestionDefaults&, test_images::ScratchFolder&)> make;
    // What asks the question.
    std::function<void(QuestionDefaults&, Workspace&, test_images::ScratchFolder&)> ask;
    // Found with a substring search in the last recorded box's text, so the wording around it may
    // change.
    const char* question;  // a part of the question's text
};

std::string PlainBmp(QuestionDefaults&, test_images::ScratchFolder& folder)
{
    const std::string path = folder.Path("photo.bmp");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_EQ(imaging::kSuccess, test_images::SaveImage(path, kWidth, kHeight, imaging::kFormatBmp, 72,
                                                        test_images::Plain(RGB(200, 100, 50))));
    return path;
}

// Three pages, so saving over the file as one picture is what raises the question about the first
// page.
std::string ThreePageTiff(QuestionDefaults&, test_images::ScratchFolder& folder)
{
    const std::string path = folder.Path("scan.tif");
    std::vector<test_images::TiffPage> pages;
    for (int page = 0; page < 3; ++page)
        pages.push_back({kWidth, kHeight, test_images::Plain(RGB(50 * page, 90, 200))});
    EXPECT_TRUE(test_images::WriteTiff(path, pages));
    return path;
}

// Every other pixel's alpha 0: transparent however transparency is judged.
std::string HalfTransparentTiff(QuestionDefaults&, test_images::ScratchFolder& folder)
{
    // Four samples a pixel in red, green, blue, alpha order. Even pixels get alpha 0 and odd ones
    // 255: pixel 0 is transparent and pixel 1 opaque.
    imaging_test::Bytes samples;
    for (int i = 0; i < kWidth * kHeight; ++i)
        samples.insert(samples.end(), {200, 100, 50, static_cast<std::uint8_t>(i % 2 ? 255 : 0)});
    const imaging_test::Bytes bytes = imaging_test::RgbaTiff(kWidth, kHeight, samples, 2);
    const std::string path = folder.Path("alpha.tif");
    // The bytes are copied into chars because that is the type WriteFileBytes takes.
    test_files::WriteFileBytes(path, std::vector<char>(bytes.begin(), bytes.end()));
    return path;
}

// A plain save. The loop sets overwrite confirmation to 0 first, so any question must come from
// the file's content.
void Save(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder&)
{
    workspace.SaveFile();
}

void SaveWithConfirmOverwrite(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder&)
{
    // Only this case turns the confirmation on. The loop sets it back to 0 at the start of each
    // case, so the setting does not reach the rows after it.
    g_pOption->m_common.m_confirmOverwrite.Value() = 1;
    workspace.SaveFile();
}

// Save As onto another file of the folder.
void SaveAsOverAnother(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder& folder)
{
    // Answers the coming Save As dialog with other.jpg, which the loop has just written, so the
    // save aims at a file that is there.
    ExpectSaveDialog(folder.Path("other.jpg"), 0, true);
    workspace.SaveFileAs();
}

void SaveAsNew(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder& folder)
{
    // new.jpg does not exist, so the question comes from the picture's transparency, not from a
    // file in the way.
    ExpectSaveDialog(folder.Path("new.jpg"), 0, true);
    workspace.SaveFileAs();
}

void SelectAnother(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder& folder)
{
    iShellListCtrl& list = *workspace.GetFileList();
    // other.jpg is written anew in each case before this runs, so the rows are refreshed before
    // the path is looked up.
    list.UpdateRows();
    const int other = list.FindFileRow(folder.Path("other.jpg").c_str());
    // FindFileRow gives a negative row when the path is not listed.
    ASSERT_GE(other, 0);
    // Selecting and focusing another row is what prompts the workspace to ask about the unsaved
    // changes.
    list.SetItemState(other, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CloseCommand(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder&)
{
    // SendMessage is synchronous, so the question has been shown and answered by the time ask
    // returns.
    workspace.GetParent()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
}

void CloseWindow(QuestionDefaults&, Workspace& workspace, test_images::ScratchFolder&)
{
    // If the default answer let the close go ahead, the frame would be destroyed, which the check
    // after the question catches.
    workspace.GetParent()->SendMessage(WM_CLOSE);
}

const QuestionCase kQuestions[] = {
    {"Save asks \"Overwrite original?\"", PlainBmp, SaveWithConfirmOverwrite, "Overwrite original?"},
    {"Save over a file of three pages", ThreePageTiff, Save, "keeps only the first page"},
    {"Save of a picture with transparent pixels", HalfTransparentTiff, Save, "transparent"},
    {"Save As of a picture with transparent pixels", HalfTransparentTiff, SaveAsNew, "transparent"},
    {"Save As onto a file that is there", PlainBmp, SaveAsOverAnother, "already exists"},
    {"another file selected while the image has changes", PlainBmp, SelectAnother, "Save the changes?"},
    {"File > Close while the image has changes", PlainBmp, CloseCommand, "Save the changes?"},
    {"the window closed while the image has changes", PlainBmp, CloseWindow, "Save the changes?"},
};

TEST_F(QuestionDefaults, EveryQuestionOnTheWayToASaveLosesNothingByItsDefault)
{
    for (const QuestionCase& c : kQuestions) {
        SCOPED_TRACE(c.why);
        // Every case starts with the confirmation off; only SaveWithConfirmOverwrite sets it.
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        // Empties the folder so that each case holds exactly the two files counted afterwards.
        for (const std::string& file : FolderFiles(m_folder.Path()))
            DeleteFileA(m_folder.Path(file.c_str()).c_str());
        const std::string opened = c.make(*this, m_folder);
        const std::string other = MakeImage("other.jpg", 10, 10, imaging::kFormatJpeg);
        // Snapshots taken before anything is asked; both files must come through byte for byte.
        const std::vector<char> openedBytes = FileBytes(opened);
        const std::vector<char> otherBytes = FileBytes(other);
        OpenModified(opened);
        // The handle is kept before the question because the frame object may not survive it.
        const HWND frame = m_frame->m_hWnd;
        m_boxes.Clear();
        // Each box is answered with its own default button, the one Return would press.
        m_boxes.AnswerEvery(BoxAnswers::kDefaultButton);
        c.ask(*this, *m_workspace, m_folder);
        // Boxes after the question, such as any raised by the CloseFile at the end of the case,
        // get IDOK instead.
        m_boxes.AnswerEvery(IDOK);

        const std::vector<BoxAnswers::Box>& boxes = m_boxes.Boxes();
        EXPECT_FALSE(boxes.empty()) << "no question";
        if (!boxes.empty()) {
            EXPECT_NE(std::string::npos, boxes.back().text.find(c.question)) << m_boxes.Describe();
        }
        // A single box: the default answer must end the way to the save, not lead to a further
        // question.
        EXPECT_EQ(1u, boxes.size()) << "the default ends the way to the save:\n" << m_boxes.Describe();
        EXPECT_TRUE(IsWindow(frame)) << "the window stays";
        EXPECT_TRUE(m_workspace->IsOpen());
        EXPECT_TRUE(m_workspace->IsModified());
        // 80 = the 40-pixel width at the 200 typed by OpenModified.
        EXPECT_EQ(80u, m_workspace->GetResultPicture()->GetBitmap().GetWidth()) << "the changes stay";
        EXPECT_EQ(openedBytes, FileBytes(opened));
        EXPECT_EQ(otherBytes, FileBytes(other));
        // Two files: the opened one and other.jpg. A new.jpg or a backup would make three.
        EXPECT_EQ(2u, FolderFiles(m_folder.Path()).size()) << "no file more, no backup";
        if (!IsWindow(frame)) {
            m_frame = nullptr;  // gone with its window
            // The rows after this one need the window, so the loop stops; the failure has already
            // been reported by the IsWindow check.
            break;
        }
        // Closes the image so the next case can open a file made from scratch.
        m_workspace->CloseFile();
    }
}

} // namespace
} // namespace question_defaults_test
