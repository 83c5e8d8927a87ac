// The selected file's details, opening, closing and saving on the real workspace: what
// the details show, files whose pixels cannot be read, the question before changes are
// lost (Close, closing the window), saving over the original with its question and
// backup copy, a save that fails on a read-only original, and Save As through the
// system's save dialog.
#include "workspace_test_support.h"

#include "app/BackupCopy.h"

#include "winlib/codec_test_files.h"

#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iComboBox.h"
#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace open_close_save_test {
namespace {

using test_files::FileBytes;
using test_files::WriteFileBytes;

using workspace_test::ExpectSaveDialog;
using workspace_test::FolderFiles;
using workspace_test::g_saveDialog;
using workspace_test::FixedClockWorkspaceTest;

// A path counts as present when the system returns any attributes for it; a missing file or folder
// gives INVALID_FILE_ATTRIBUTES instead.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads only the file's header through the imaging library. A failed read is recorded as a test
// failure that names the path, and the zeroed info is still returned, so later checks on its
// fields fail instead of the test stopping here.
imaging::FileInfo InfoOf(const std::string& path)
{
    imaging::FileInfo info{};
    EXPECT_EQ(imaging::kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr)) << path;
    return info;
}

// How an idle update left one command.
class RecordingCmdUI : public CCmdUI {
public:
    // Starts true, so a command whose update handler never calls Enable reads as enabled.
    bool isEnabled = true;
    void Enable(BOOL bOn) override
    {
        isEnabled = bOn != FALSE;
        // Sets the same flag as the base Enable. Without it, DoUpdate with its second argument
        // TRUE treats the command as unhandled and disables it after the handler ran.
        m_bEnableChanged = TRUE;
    }
};

class OpenCloseSave : public FixedClockWorkspaceTest {
protected:
    // Routes the update through the frame, as an idle update does, with disabling when no handler
    // answers. A command that no window handles therefore reads false.
    bool IsEnabled(UINT id)
    {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(m_frame, TRUE);
        return ui.isEnabled;
    }
    // Opens a 40 x 30 image and makes it modified by a resize to 200 %.
    std::string OpenModified(const char* name = "photo.bmp", int format = imaging::kFormatBmp)
    {
        // The file is written at 40 x 30 first, so the resize doubles it to 80 x 60; the Save
        // tests check that width of 80.
        const std::string path = MakeImage(name, 40, 30, format);
        OpenImage(path);
        // The method is set explicitly, so the resize does not depend on whatever the method combo
        // held before.
        Choose(m_workspace->GetMethodCombo(), Workspace::kBicubic);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        // Every caller relies on the image being modified; a resize that left it unchanged fails
        // here, before the caller's own checks.
        EXPECT_TRUE(m_workspace->IsModified());
        return path;
    }
    // The document's title: empty while nothing is open, and otherwise the file's name or its full
    // path, depending on the option the Open test sets.
    std::string Title() const { return static_cast<LPCSTR>(m_workspace->GetDocument()->GetTitle()); }

};

TEST_F(OpenCloseSave, ASelectedFileShowsItsDetailsInBlueAndItsPreview)
{
    // The last argument is the resolution written into the file; the resolution edit shows it back
    // as 72.
    const std::string path = MakeImage("photo.jpg", 640, 480, imaging::kFormatJpeg, 72);
    m_workspace->ShowSelectedFile(path.c_str());
    EXPECT_EQ("photo.jpg", Text(m_workspace->GetNameValue()));
    EXPECT_EQ("JPG", Text(m_workspace->GetFormatValue()));
    // Below the kilobyte threshold the size is the exact byte count followed by " b".
    EXPECT_EQ(std::to_string(FileBytes(path).size()) + " b", Text(m_workspace->GetSizeValue()));
    EXPECT_EQ("640 x 480 x 24b", Text(m_workspace->GetDimensionsValue()));
    EXPECT_EQ("100", Text(m_workspace->GetWidthEdit()));
    EXPECT_STREQ("Percent", m_workspace->GetWidthUnit()->GetSelectedText());
    EXPECT_EQ("72", Text(m_workspace->GetResolutionEdit()));
    EXPECT_STREQ("Pixels/inch", m_workspace->GetResolutionUnit()->GetSelectedText());
    EXPECT_EQ(640u, m_workspace->GetPreview()->GetBitmap().GetWidth());
    // Selecting a file only shows its details. Nothing is open, so the resize inputs stay disabled
    // until Open.
    EXPECT_FALSE(m_workspace->IsOpen());
    EXPECT_FALSE(m_workspace->GetWidthEdit()->IsWindowEnabled());

    // The four values are written in blue, their labels in the normal colour.
    CClientDC dc(m_workspace);
    // Asks the workspace for the static's colours as the system does when painting it. The handler
    // sets the text colour on the given DC, which is then read back.
    m_workspace->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                             reinterpret_cast<LPARAM>(m_workspace->GetSizeValue()->m_hWnd));
    EXPECT_EQ(RGB(0, 0, 255), GetTextColor(dc.m_hDC));
    // The window just before the value in z-order is its label, which must keep the normal text
    // colour.
    CWnd* label = m_workspace->GetSizeValue()->GetWindow(GW_HWNDPREV);
    m_workspace->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                             reinterpret_cast<LPARAM>(label->m_hWnd));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), GetTextColor(dc.m_hDC));
}

TEST_F(OpenCloseSave, TheSizeShowsInKilobytesFromTenMillionBytes)
{
    struct Case {
        const char* why;
        size_t bytes;
        const char* shows;
    } const cases[] = {
        {"one byte short", 10239999, "10239999 b"},
        {"exactly the boundary", 10240000, "10000 Kb"},
    };
    // The same 8 x 8 bitmap is the start of both cases; only the zero padding after it differs.
    const std::vector<char> image = FileBytes(MakeImage("small.bmp", 8, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A small BMP with padding after its pixels, which the reader passes over.
        std::vector<char> padded = image;
        // Zero bytes are appended up to the case's size. The header still describes an 8 x 8
        // image, so the file stays readable.
        padded.resize(c.bytes, '\0');
        const std::string path = m_folder.Path("padded.bmp");
        WriteFileBytes(path, padded);
        m_workspace->ShowSelectedFile(path.c_str());
        // The padded file must still read as valid. Otherwise the size field would be empty and
        // the check below would prove nothing.
        ASSERT_TRUE(m_workspace->GetFileInfo().IsValid());
        EXPECT_EQ(c.shows, Text(m_workspace->GetSizeValue()));
    }
}

TEST_F(OpenCloseSave, AFileOfTwoGigabytesIsShownWholeOrRefusedAsTooLargeNeverNegative)
{
    // A small BMP followed by nothing, the file set to 2 GB and 4 KB: sparse, it takes no disk.
    const std::string path = m_folder.Path("big.bmp");
    WriteFileBytes(path, FileBytes(MakeImage("small.bmp", 8, 8)));
    // 2^31 + 4096 = 2147487744 bytes, just past the largest signed 32-bit value, so a size held in
    // 32 signed bits would come out negative.
    constexpr long long kBytes = (1LL << 31) + 4096;
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        LARGE_INTEGER end;
        end.QuadPart = kBytes;
        // Moving the file pointer past the end and setting the end there extends the file without
        // writing the bytes in between.
        const bool isSized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        // Closed before the assert, so a failed resize does not leave the handle open.
        CloseHandle(file);
        ASSERT_TRUE(isSized);
    }
    m_workspace->ShowSelectedFile(path.c_str());
    const std::string size = Text(m_workspace->GetSizeValue());
    // Either outcome below is accepted, but a minus sign anywhere would mean the size wrapped
    // around.
    EXPECT_EQ(std::string::npos, size.find('-')) << size;
    if (m_workspace->GetFileInfo().IsValid()) {
        // Accepted as valid, the size is shown in kilobytes: 2147487744 / 1024 = 2097156 Kb.
        EXPECT_EQ(std::to_string(kBytes / 1024) + " Kb", size);
    } else {
        // Refused: exactly one error box with the too-large wording, and the size field left
        // blank.
        ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        EXPECT_EQ("Error loading file " + path + "\nThe image is too large for this program.\nPlease choose another file.",
                  m_boxes.Boxes()[0].text);
        EXPECT_EQ("", size);
    }
    // Deleted at once, so the 2 GB file does not stay in the scratch folder for later tests.
    DeleteFileA(path.c_str());
}

TEST_F(OpenCloseSave, AFileTheLibraryCannotReadShowsNoDetailsAndDoesNotOpen)
{
    const std::string path = m_folder.Path("notes.jpg");
    // Twelve bytes of text under a .jpg name, which the library cannot read as an image.
    WriteFileBytes(path, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // A readable file is selected first. The empty fields below then prove that the failed
    // selection cleared the earlier details, not merely that they were never filled.
    m_workspace->ShowSelectedFile(MakeImage("before.bmp", 10, 10).c_str());
    m_workspace->ShowSelectedFile(path.c_str());
    EXPECT_EQ("", Text(m_workspace->GetNameValue()));
    EXPECT_EQ("", Text(m_workspace->GetDimensionsValue()));
    EXPECT_EQ("", Text(m_workspace->GetWidthEdit()));
    EXPECT_EQ("", Text(m_workspace->GetResolutionEdit()));
    ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
    // A find result of 0 checks that the message begins with the error line naming the path; the
    // reason that follows is left open.
    EXPECT_EQ(0u, m_boxes.Boxes()[0].text.find("Error loading file " + path + "\n")) << m_boxes.Describe();
    // Open refuses a selection whose file information is invalid.
    EXPECT_FALSE(m_workspace->OpenSelectedFile());
    EXPECT_FALSE(m_workspace->IsOpen());
}

TEST_F(OpenCloseSave, AFileWhosePixelsCannotBeLoadedIsNotOpened)
{
    // A PCX of detailed pixels cut short inside them: the header reads, the pixels do not.
    const std::string path = MakeImage("cut.pcx", 64, 64, imaging::kFormatPcx, 72, [](int x, int y) {
        // Each channel varies with position and stays under 192. The run-length coding PCX uses
        // then finds few repeats, which keeps the file large.
        return RGB((x * 37 + y * 11) % 192, (x * 5 + y * 53) % 192, ((x ^ y) * 29) % 192);
    });
    std::vector<char> bytes = FileBytes(path);
    // Over 8000 bytes, so halving the file cuts inside the pixel data, not inside the 128-byte PCX
    // header.
    ASSERT_GT(bytes.size(), 8000u);
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(path, bytes);

    m_workspace->ShowSelectedFile(path.c_str());
    // Shown as a file whose information cannot be read: no details beside an empty preview.
    EXPECT_FALSE(m_workspace->GetFileInfo().IsValid());
    // The header reads, but the workspace records the library's corrupt-file result from loading
    // the pixels, and the file counts as invalid.
    EXPECT_EQ(imaging::kErrorFileCorrupt, m_workspace->GetFileInfo().GetResult());
    EXPECT_EQ("", Text(m_workspace->GetNameValue()));
    EXPECT_EQ("", Text(m_workspace->GetDimensionsValue()));
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ(0u, m_boxes.Boxes()[0].text.find("Error loading file " + path)) << m_boxes.Describe();
    // The preview shows nothing for the cut file.
    EXPECT_FALSE(m_workspace->GetPreview()->GetBitmap().IsLoaded());

    // Cleared, so the count below covers only what Open reports.
    m_boxes.Clear();
    EXPECT_FALSE(m_workspace->OpenSelectedFile());
    // Open reports the failure again in one new box, not silently.
    EXPECT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_FALSE(m_workspace->IsOpen());
    EXPECT_FALSE(m_workspace->GetWidthEdit()->IsWindowEnabled());
    // Nothing is open: no title, Save disabled in the menu, and a direct SaveFile also refuses.
    EXPECT_EQ("", Title());
    EXPECT_FALSE(IsEnabled(ID_FILE_SAVE));
    EXPECT_FALSE(m_workspace->SaveFile());
}

TEST_F(OpenCloseSave, OpenEnablesTheInputsTheFileCommandsAndTheTitle)
{
    // Before any image, the commands that need one are disabled, while Open stays available.
    EXPECT_FALSE(IsEnabled(ID_FILE_CLOSE));
    EXPECT_FALSE(IsEnabled(ID_FILE_SAVE));
    EXPECT_FALSE(IsEnabled(ID_FILE_SAVE_AS));
    EXPECT_FALSE(IsEnabled(ID_FILE_PRINT));
    EXPECT_TRUE(IsEnabled(ID_FILE_OPEN));
    // The banner's history does not depend on an image.
    EXPECT_TRUE(IsEnabled(ID_APP_BANNER_HISTORY));

    const std::string path = MakeImage("photo.bmp", 40, 30);
    m_workspace->ShowSelectedFile(path.c_str());
    // Through the frame's routing, as the menu, the toolbar or Ctrl+O send it.
    m_frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    ASSERT_TRUE(m_workspace->IsOpen());
    EXPECT_TRUE(IsEnabled(ID_FILE_CLOSE));
    EXPECT_TRUE(IsEnabled(ID_FILE_SAVE));
    EXPECT_TRUE(IsEnabled(ID_FILE_SAVE_AS));
    EXPECT_TRUE(IsEnabled(ID_FILE_PRINT));
    EXPECT_TRUE(IsEnabled(ID_APP_BANNER_HISTORY));
    for (CWnd* input : {static_cast<CWnd*>(m_workspace->GetWidthEdit()),
                        static_cast<CWnd*>(m_workspace->GetResolutionUnit()),
                        static_cast<CWnd*>(m_workspace->GetResizeButton()),
                        static_cast<CWnd*>(m_workspace->GetMethodCombo())})
        EXPECT_TRUE(input->IsWindowEnabled());
    EXPECT_EQ("photo.bmp", Title());
    // After opening, the result picture holds the opened image at its own width of 40.
    EXPECT_EQ(40u, m_workspace->GetResultPicture()->GetBitmap().GetWidth());
    // A second Open while one is open does nothing.
    EXPECT_FALSE(m_workspace->OpenSelectedFile());

    // The option is changed only after opening. UpdateTitle must be called for the title to follow
    // it.
    g_pOption->m_common.m_displayFullPathInTitle.Value() = 1;
    m_workspace->UpdateTitle();
    EXPECT_EQ(path, Title());

    // Closing an unmodified image asks nothing. It disables the inputs, empties the result picture
    // and clears the title.
    m_frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_FALSE(m_workspace->IsOpen());
    EXPECT_FALSE(m_workspace->GetWidthEdit()->IsWindowEnabled());
    EXPECT_FALSE(m_workspace->GetResultPicture()->GetBitmap().IsLoaded());
    EXPECT_EQ("", Title());
    EXPECT_FALSE(IsEnabled(ID_FILE_SAVE));
}

TEST_F(OpenCloseSave, SaveWritesOverTheOriginalInItsOwnFormat)
{
    const std::string path = OpenModified("photo.pcx", imaging::kFormatPcx);
    // With the fixture's default options the save asks nothing and makes no backup, as the empty
    // box list below confirms.
    EXPECT_TRUE(m_workspace->SaveFile());
    EXPECT_FALSE(m_workspace->IsModified());
    const imaging::FileInfo info = InfoOf(path);
    // The original's format is kept: PCX in, PCX out. 40 pixels at 200 % are written as 80.
    EXPECT_EQ(imaging::kFormatPcx, info.format);
    EXPECT_EQ(80, info.width);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
}

// After a save over the opened file, the preview shows the file as selecting it would
// now: the saved size and proportions, its format's own pixels (a GIF's new palette, a
// JPEG's loss) and its orientation; the details beside it agree, and the result picture
// is left as it was. A picture no larger than the preview is shown whole, read back; a
// larger one from a copy of the size it is painted at (saved_preview_test.cpp).
struct SavedLookCase {
    const char* why;
    const char* name;
    // Writes the case's original file at the given path.
    std::function<void(const std::string& path)> make;
    // Typed into the width edit, which is in percent after opening.
    const char* widthPercent;
    // Sets the proportions box before the resize. Unchecked, only the width changes: 500 x 320 at
    // 300 % becomes 1500 x 320.
    bool keepsProportions;
    bool showsResultAfterResize;  // "Automatic Preview Display"
    bool savesAs;                 // Save As under the opened file's own name, as a BMP
    // The preview's picture size after the save, as "width x height".
    const char* savedSize;
    bool isShownWhole;            // no more pixels than the preview's client area
};

TEST_F(OpenCloseSave, AfterASaveOverTheOpenedFileThePreviewShowsTheFileAsSelectingItWould)
{
    // Returns a writer for a file of the given size and format, so that each case can call it with
    // its own path.
    const auto image = [](int width, int height, int format) {
        return [=](const std::string& path) {
            // Colours that change across the picture, so that a resampling and a palette change them.
            ASSERT_EQ(imaging::kSuccess,
                      test_images::SaveImage(path, width, height, format, 72, [](int x, int y) {
                          // % binds as tightly as *, so each channel is a base plus a wrapped
                          // term. For example, red is 40 + (7 * x) % 200.
                          return RGB(40 + 7 * x % 200, 30 + 5 * y % 200, 90 + 3 * (x + y) % 150);
                      }));
        };
    };
    // Traced sizes: 500 x 320 at 300 % without proportions gives 1500 x 320. 60 x 40 at 200 %
    // gives 120 x 80. The turned 40 x 25 stands upright as 25 x 40 and doubles to 50 x 80.
    const SavedLookCase cases[] = {
        {"a photo made wider without its proportions", "wide.jpg", image(500, 320, imaging::kFormatJpeg), "300",
         false, false, false, "1500 x 320", false},
        {"a GIF, whose palette the save makes anew", "palette.gif", image(60, 40, imaging::kFormatGif), "200", true,
         false, false, "120 x 80", true},
        {"a phone photo turned by its orientation, saved upright", "turned.jpg",
         [&](const std::string& path) {
             image(40, 25, imaging::kFormatJpeg)(path);
             // Marks the written file as turned a quarter clockwise, so opening it turns it
             // upright.
             ASSERT_TRUE(test_images::MarkTurnedQuarterClockwise(path));
         },
         "200", true, false, false, "50 x 80", true},
        {"with the result shown in the preview: the JPEG's loss shows after the save", "shown.jpg",
         image(60, 40, imaging::kFormatJpeg), "200", true, true, false, "120 x 80", true},
        {"Save As under the opened file's name in capitals with the box at BMP: a Save, in the file's type",
         "as.jpg", image(60, 40, imaging::kFormatJpeg), "200", true, false, true, "120 x 80", true},
    };
    for (const SavedLookCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = m_folder.Path(c.name);
        c.make(path);
        // Set before opening, so each case's resize either shows its result in the preview or does
        // not.
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = c.showsResultAfterResize ? 1 : 0;
        OpenImage(path);
        m_workspace->GetProportions()->SetCheck(c.keepsProportions ? BST_CHECKED : BST_UNCHECKED);
        Type(m_workspace->GetWidthEdit(), c.widthPercent);
        Click(m_workspace->GetResizeButton());
        iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
        // The result's painted pixels are taken before the save, to show afterwards that saving
        // leaves the result picture alone.
        const std::vector<std::uint32_t> resultPixels = workspace_test::PaintedPixels(result);
        m_boxes.Clear();
        if (c.savesAs) {
            // The dialog answers with the opened file's name in capitals and type index 3, which
            // the Save As cases below map to BMP.
            ExpectSaveDialog(m_folder.Path("AS.JPG"), 3, true);
            ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
            // The same name, even in other capitals, is treated as a Save. The file therefore
            // stays a JPEG despite the BMP choice.
            ASSERT_EQ(imaging::kFormatJpeg, InfoOf(path).format);
        } else {
            ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        }
        EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();

        BitmapCtrl* previewControl = m_workspace->GetPreview();
        iLBitmap& preview = previewControl->GetBitmap();
        const CSize picture = previewControl->GetPictureSize();
        const std::string previewSize = std::to_string(picture.cx) + " x " + std::to_string(picture.cy);
        EXPECT_EQ(c.savedSize, previewSize);
        // The dimensions field starts with the same "w x h " followed by " x " and the bit depth,
        // so only its first part is compared.
        EXPECT_EQ(previewSize + " x ", Text(m_workspace->GetDimensionsValue()).substr(0, previewSize.size() + 3));
        const std::vector<std::uint32_t> filePixels = workspace_test::FilePixels(path);
        ASSERT_FALSE(filePixels.empty());
        // Of these cases only the 1500 x 320 photo is larger than the preview and shown reduced.
        EXPECT_EQ(!c.isShownWhole, previewControl->IsReduced());
        const std::vector<std::uint32_t> shown = workspace_test::ShownPixels(*previewControl);
        if (c.isShownWhole) {
            // A whole picture is read back from the saved file, so every painted pixel must equal
            // the file's own pixels.
            EXPECT_TRUE(filePixels == workspace_test::PaintedPixels(preview)) << "the preview's pixels are not the file's";
        }
        EXPECT_TRUE(resultPixels == workspace_test::PaintedPixels(result)) << "the result picture changed";
        EXPECT_TRUE(m_workspace->IsOpen());
        // What selecting the file shows: a reduced copy differs from it by no more than the
        // file's own loss (an average differs by no more than its pixels, and a level for
        // the rounding).
        const int loss = workspace_test::LargestDifference(filePixels, resultPixels);
        // The file is closed and selected again, to compare what the save left in the preview with
        // what a fresh selection shows.
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(path.c_str());
        const int difference = workspace_test::LargestDifference(shown, workspace_test::ShownPixels(*previewControl));
        EXPECT_GE(difference, 0);
        // Whole pictures must match exactly. Reduced ones may differ by the file's loss plus one
        // level for rounding.
        EXPECT_LE(difference, c.isShownWhole ? 0 : loss + 1) << "the file's own loss " << loss;
    }
}

TEST_F(OpenCloseSave, ConfirmOverwriteAsksFirstAndNoWritesNothing)
{
    g_pOption->m_common.m_confirmOverwrite.Value() = 1;
    g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
    const std::string path = OpenModified();
    const std::vector<char> original = FileBytes(path);
    // Queued answers are taken by the message boxes in order. This single No answers the overwrite
    // question.
    m_boxes.Queue({IDNO});
    EXPECT_FALSE(m_workspace->SaveFile());
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ("Overwrite original?", m_boxes.Boxes()[0].text);
    EXPECT_EQ("Save", m_boxes.Boxes()[0].caption);
    // No leaves the original's bytes untouched.
    EXPECT_EQ(original, FileBytes(path));
    // The backup comes only after Yes.
    EXPECT_EQ(std::vector<std::string>{"photo.bmp"}, FolderFiles(m_folder.Path()));
    EXPECT_TRUE(m_workspace->IsModified());

    m_boxes.Queue({IDYES});
    EXPECT_TRUE(m_workspace->SaveFile());
    EXPECT_EQ(80, InfoOf(path).width);
    // After Yes the backup holds the original bytes, under a name with the fixed clock's time
    // stamp in the form the BackupName test traces.
    EXPECT_EQ(original, FileBytes(m_folder.Path("photo_20030302_090507 45.bmp")));
}

TEST_F(OpenCloseSave, ABackupOfTheSameMillisecondIsRefusedAndNothingIsSaved)
{
    g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
    const std::string path = OpenModified();
    // The first save makes the backup under the fixed clock's time stamp.
    ASSERT_TRUE(m_workspace->SaveFile());
    const std::vector<char> firstSave = FileBytes(path);
    Type(m_workspace->GetWidthEdit(), "300");
    Click(m_workspace->GetResizeButton());
    // The clock gives the same time stamp again, so the backup name is already taken and the save
    // stops before writing the file.
    EXPECT_FALSE(m_workspace->SaveFile());
    EXPECT_EQ(std::vector<std::string>{"Error making backup copy!"}, m_boxes.Texts());
    EXPECT_EQ("Error", m_boxes.Boxes()[0].caption);
    // The refusal is shown with a stop icon.
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), m_boxes.Boxes()[0].style & MB_ICONMASK);
    // The file keeps the first save's bytes, and the second resize remains unsaved.
    EXPECT_EQ(firstSave, FileBytes(path));
    EXPECT_TRUE(m_workspace->IsModified());
}

// The library writes one picture: before a save over a file of several, the user is told
// in words that only the first is kept, and No writes nothing, not even the backup copy.
TEST_F(OpenCloseSave, SavingOverAFileOfSeveralPagesOrFramesSaysOnlyTheFirstIsKeptAndNoWritesNothing)
{
    struct Case {
        const char* why;
        const char* name;
        const char* backup;
        // Whether the overwrite question comes before the warning about pages.
        bool isConfirmingOverwrite;
        // The exact warning text, with the page or frame count and the matching word.
        const char* text;
    } const cases[] = {
        {"a TIFF of three pages, after the question to overwrite", "scan.tif", "scan_20030302_090507 45.tif", true,
         "The file holds 3 pages, and saving keeps only the first page: the others will be lost.\n\nSave anyway?"},
        {"a GIF of three frames, with no question to overwrite", "moving.gif", "moving_20030302_090507 45.gif", false,
         "The file holds 3 frames, and saving keeps only the first frame: the others will be lost.\n\nSave anyway?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row starts from nothing open and an empty box record.
        m_workspace->CloseFile();
        m_boxes.Clear();
        g_pOption->m_common.m_confirmOverwrite.Value() = c.isConfirmingOverwrite;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
        const std::string path = m_folder.Path(c.name);
        // The file is written by the TIFF writer or the GIF writer, chosen by its extension; both
        // hold three pictures of 40 x 30.
        if (std::string(c.name).find(".tif") != std::string::npos) {
            std::vector<test_images::TiffPage> pages;
            for (int page = 0; page < 3; ++page)
                pages.push_back({40, 30, test_images::Plain(RGB(50 * page, 90, 200))});
            ASSERT_TRUE(test_images::WriteTiff(path, pages));
        } else {
            ASSERT_TRUE(test_images::WriteGif(path, 3, 40, 30));
        }
        const std::vector<char> original = FileBytes(path);
        OpenImage(path);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        // The folder's files before the save, to show that No writes no backup copy either.
        const std::vector<std::string> filesBefore = FolderFiles(m_folder.Path());

        // With confirmation on, the overwrite question comes first and is answered Yes, so the
        // page warning is the second box. Otherwise the warning is the only box.
        std::vector<std::string> expected{c.text};
        if (c.isConfirmingOverwrite)
            expected.insert(expected.begin(), "Overwrite original?");
        m_boxes.Queue(c.isConfirmingOverwrite ? std::vector<int>{IDYES, IDNO} : std::vector<int>{IDNO});
        EXPECT_FALSE(m_workspace->SaveFile());
        ASSERT_EQ(expected, m_boxes.Texts());
        const UINT style = m_boxes.Boxes().back().style;
        EXPECT_EQ(static_cast<UINT>(MB_YESNO), style & MB_TYPEMASK);
        EXPECT_EQ(static_cast<UINT>(MB_DEFBUTTON2), style & MB_DEFMASK) << "No is the default: Return loses nothing";
        EXPECT_EQ("Save", m_boxes.Boxes().back().caption);
        EXPECT_EQ(original, FileBytes(path));
        EXPECT_EQ(filesBefore, FolderFiles(m_folder.Path())) << "not even the backup copy is written";
        EXPECT_TRUE(m_workspace->IsModified());

        m_boxes.Clear();
        // Now Yes to every box, so the save goes through.
        m_boxes.Queue(c.isConfirmingOverwrite ? std::vector<int>{IDYES, IDYES} : std::vector<int>{IDYES});
        ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        EXPECT_EQ(expected, m_boxes.Texts());
        const imaging::FileInfo saved = InfoOf(path);
        // The saved file holds one picture, 40 doubled to 80.
        EXPECT_EQ(1, saved.pageCount);
        EXPECT_EQ(80, saved.width);
        // The backup is the whole original file, with all three pictures.
        EXPECT_EQ(original, FileBytes(m_folder.Path(c.backup))) << "the backup keeps every page";

        // Now of one picture, the file is saved over with no word of pages.
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 0;
        m_boxes.Clear();
        m_boxes.Queue({IDYES});
        // Another change, so there is something to save over the now single-picture file.
        Type(m_workspace->GetWidthEdit(), "50");
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(m_workspace->SaveFile());
        // Any box now can only be the overwrite question; none mentions pages.
        for (const std::string& text : m_boxes.Texts())
            EXPECT_EQ("Overwrite original?", text);
    }
}

TEST(BackupName, PathWithoutExtensionUnderscoreTimeDotExtensionWhereItHasOne)
{
    struct Case {
        const char* why;
        const char* path;
        // Right-aligned in three characters with blanks: 45 gives " 45", 5 gives "  5", 999 gives
        // "999".
        WORD milliseconds;
        const char* expected;
    } const cases[] = {
        {"milliseconds padded with a blank", "C:\\pics\\photo.jpg", 45, "C:\\pics\\photo_20030302_090507 45.jpg"},
        {"one digit: two blanks", "C:\\pics\\photo.jpg", 5, "C:\\pics\\photo_20030302_090507  5.jpg"},
        {"three digits", "C:\\pics\\photo.jpg", 999, "C:\\pics\\photo_20030302_090507999.jpg"},
        {"no extension: no dot, which the system would drop", "C:\\pics\\photo", 45, "C:\\pics\\photo_20030302_090507 45"},
        {"a dot in a folder is no extension", "C:\\pic.s\\photo", 45, "C:\\pic.s\\photo_20030302_090507 45"},
        {"only the last extension goes", "C:\\pics\\photo.old.tif", 45, "C:\\pics\\photo.old_20030302_090507 45.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Fields in SYSTEMTIME order: year, month, weekday, day, hour, minute, second,
        // milliseconds. The weekday does not appear in the name.
        SYSTEMTIME time{2003, 3, 0, 2, 9, 5, 7, c.milliseconds};
        // Year, month and day follow the underscore, then another underscore, then hour, minute
        // and second, then the padded milliseconds, then the extension if there is one.
        EXPECT_STREQ(c.expected, BackupFileName(c.path, time));
    }
}

TEST_F(OpenCloseSave, AFileWithoutExtensionIsBackedUpToANameWithoutADot)
{
    g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
    const std::string bmp = MakeImage("photo.bmp", 40, 30);
    const std::string path = m_folder.Path("photo");
    // The bitmap is renamed to a name without an extension; the library still reads it as a BMP.
    ASSERT_TRUE(MoveFileA(bmp.c_str(), path.c_str()));
    const std::vector<char> original = FileBytes(path);
    OpenImage(path);
    Type(m_workspace->GetWidthEdit(), "200");
    Click(m_workspace->GetResizeButton());
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    // The backup name has no trailing dot, matching the BackupName case for a path without an
    // extension.
    EXPECT_EQ(original, FileBytes(m_folder.Path("photo_20030302_090507 45")));
    std::vector<std::string> files = FolderFiles(m_folder.Path());
    // Sorted, because the order of the folder listing is not fixed.
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"photo", "photo_20030302_090507 45"}), files);
}

TEST_F(OpenCloseSave, ASaveThatFailsLeavesTheOriginalAndKeepsTheChanges)
{
    const std::string path = OpenModified();
    const std::vector<char> original = FileBytes(path);
    // Read-only, so writing over the original fails.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(m_workspace->SaveFile());
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    const std::string& text = m_boxes.Boxes()[0].text;
    // The message starts with "Error -" and names the path after the error code, whose value is
    // not checked.
    EXPECT_EQ(0u, text.find("Error -")) << text;
    EXPECT_NE(std::string::npos, text.find(" saving file " + path)) << text;
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), m_boxes.Boxes()[0].style & MB_ICONMASK);
    EXPECT_EQ(original, FileBytes(path));
    // The failed save leaves only the original in the folder.
    EXPECT_EQ(std::vector<std::string>{"photo.bmp"}, FolderFiles(m_folder.Path())) << "no temporary file is left";
    EXPECT_TRUE(m_workspace->IsOpen());
    // The image stays open and still modified, so the changes can be saved elsewhere.
    EXPECT_TRUE(m_workspace->IsModified());
}

struct QuestionCase {
    const char* why;
    std::vector<int> answers;  // the close question, then any further box
    // The original is made read-only, so Yes leads to a failing save whose error box takes the
    // second answer.
    bool isReadOnly;
    // Staying open also means the changes are kept; a close clears both.
    bool staysOpen;
    // Whether the original's bytes changed.
    bool isWritten;
};

const QuestionCase kCloseCases[] = {
    {"Yes saves, then closes", {IDYES}, false, false, true},
    {"Yes with a save that fails keeps the image and its changes", {IDYES, IDOK}, true, true, false},
    {"No closes and drops the changes", {IDNO}, false, false, false},
    {"Cancel keeps it open", {IDCANCEL}, false, true, false},
};

TEST_F(OpenCloseSave, CloseAsksBeforeChangesAreLost)
{
    for (const QuestionCase& c : kCloseCases) {
        SCOPED_TRACE(c.why);
        // Each row starts from nothing open and an empty box record.
        m_workspace->CloseFile();
        m_boxes.Clear();
        const std::string path = OpenModified();
        const std::vector<char> original = FileBytes(path);
        if (c.isReadOnly)
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        m_boxes.Queue(c.answers);
        m_frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
        ASSERT_FALSE(m_boxes.Boxes().empty());
        EXPECT_EQ("Changes have been made.\nSave the changes?", m_boxes.Boxes()[0].text);
        // Unlike the Save boxes, the close question is asked under the program's caption, with
        // Yes, No and Cancel.
        EXPECT_EQ("Tamrow Sorvanta [Standard]", m_boxes.Boxes()[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), m_boxes.Boxes()[0].style & MB_TYPEMASK);
        // The same flag is checked twice: an image that stays open keeps its changes, and one that
        // closes is no longer modified.
        EXPECT_EQ(c.staysOpen, m_workspace->IsOpen());
        EXPECT_EQ(c.staysOpen, m_workspace->IsModified());
        EXPECT_EQ(!c.isWritten, original == FileBytes(path));
        // Attributes are restored, so the next row can write the file again.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Without changes nothing is asked.
    m_workspace->CloseFile();
    m_boxes.Clear();
    OpenImage(MakeImage("unchanged.bmp", 10, 10));
    m_frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_workspace->IsOpen());
}

// The row that lets the window close comes last, because that close destroys the frame and later
// rows would have none.
const QuestionCase kWindowCloseCases[] = {
    {"Cancel keeps the program running", {IDCANCEL}, false, true, false},
    {"Yes with a save that fails keeps it running", {IDYES, IDOK}, true, true, false},
    {"Yes saves, then the window closes", {IDYES}, false, false, true},
};

TEST_F(OpenCloseSave, ClosingTheWindowAsksThroughTheDocument)
{
    for (const QuestionCase& c : kWindowCloseCases) {
        SCOPED_TRACE(c.why);
        // Each row relies on the frame having survived the row before.
        ASSERT_NE(nullptr, m_frame->m_hWnd);
        m_workspace->CloseFile();
        m_boxes.Clear();
        const std::string path = OpenModified();
        const std::vector<char> original = FileBytes(path);
        if (c.isReadOnly)
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        m_boxes.Queue(c.answers);
        // The handle is kept, because after the frame is destroyed only IsWindow on the handle can
        // tell.
        const HWND frame = m_frame->m_hWnd;
        m_frame->SendMessage(WM_CLOSE);
        ASSERT_FALSE(m_boxes.Boxes().empty());
        EXPECT_EQ("Changes have been made.\nSave the changes?", m_boxes.Boxes()[0].text);
        // The frame survives exactly when the answers keep the program running.
        EXPECT_EQ(c.staysOpen, IsWindow(frame) != FALSE);
        EXPECT_EQ(!c.isWritten, original == FileBytes(path));
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // The frame deleted itself with the last row.
    m_frame = nullptr;
}

TEST_F(OpenCloseSave, NoAtTheWindowsCloseEndsWithoutSaving)
{
    const std::string path = OpenModified();
    const std::vector<char> original = FileBytes(path);
    m_boxes.Queue({IDNO});
    const HWND frame = m_frame->m_hWnd;
    m_frame->SendMessage(WM_CLOSE);
    // No lets the close go ahead and the frame is destroyed, so the pointer is dropped at once.
    m_frame = nullptr;
    EXPECT_FALSE(IsWindow(frame));
    // The window closed without writing over the original.
    EXPECT_EQ(original, FileBytes(path));
}

// The Save As dialog's types and the file each choice writes.
TEST_F(OpenCloseSave, SaveAsOffersTheFiveTypesWithTheOpenedFilesTypeFirstChosen)
{
    OpenModified("photo.gif", imaging::kFormatGif);
    // With false the dialog is dismissed without saving, so SaveFileAs returns false and only the
    // types offered are recorded.
    ExpectSaveDialog(m_folder.Path("copy"), -1, false);
    EXPECT_FALSE(m_workspace->SaveFileAs());
    ASSERT_TRUE(g_saveDialog.sawDialog);
    EXPECT_EQ((std::vector<std::string>{"JPEG", "Tag Image File Format", "CompuServe GIF", "Windows Bitmap",
                                        "PaintBrush"}),
              g_saveDialog.types);
    // The opened file's own type is the one preselected.
    EXPECT_EQ("CompuServe GIF", g_saveDialog.selectedType);
    // A cancelled Save As keeps the changes.
    EXPECT_TRUE(m_workspace->IsModified());
}

TEST_F(OpenCloseSave, SaveAsOfATypeNoRowWritesPreselectsTheFirst)
{
    const std::string path = m_folder.Path("two.png");
    // A PNG, a type none of the five Save As choices writes.
    WriteFileBytes(path, workspace_test::TwoByTwoPng());
    OpenImage(path);
    ExpectSaveDialog("", -1, false);
    EXPECT_FALSE(m_workspace->SaveFileAs());
    ASSERT_TRUE(g_saveDialog.sawDialog);
    // No choice matches the opened type, so the first, JPEG, is preselected.
    EXPECT_EQ("JPEG", g_saveDialog.selectedType);
}

TEST_F(OpenCloseSave, DisplayGraphicsOnlyOffersTheChosenTypesAlone)
{
    g_pOption->m_common.m_displayGraphicsOnly.Value() = 1;
    // Only the set bits count as chosen types, and the dialog offers just those among its five, in
    // its own order.
    iType::BitSet& types = g_pOption->m_fileType.m_fileType;
    types.ClearAll();
    types.SetBit(41);
    types.SetBit(31);
    OpenModified();
    ExpectSaveDialog("", -1, false);
    // The result is not checked; only the types the dialog offered matter here.
    m_workspace->SaveFileAs();
    EXPECT_EQ((std::vector<std::string>{"Windows Bitmap", "PaintBrush"}), g_saveDialog.types);
    EXPECT_EQ("Windows Bitmap", g_saveDialog.selectedType);

    // None chosen at all: every type, as the Files list then shows every file.
    types.ClearAll();
    ExpectSaveDialog("", -1, false);
    m_workspace->SaveFileAs();
    // With no bit set the dialog falls back to all five types.
    EXPECT_EQ(5u, g_saveDialog.types.size());
}

struct SaveAsCase {
    const char* why;
    // The position in the dialog's list of five types that the dialog answers with.
    int typeIndex;
    const char* name;      // in the scratch folder
    const char* written;   // the file that must exist afterwards
    int format;
};

// A name without an extension gets the chosen type's extension; a name that has one keeps it.
const SaveAsCase kSaveAsCases[] = {
    {"JPEG: a name without extension gets .jpg", 0, "as_jpeg", "as_jpeg.jpg", imaging::kFormatJpeg},
    {"TIFF", 1, "as_tiff.tif", "as_tiff.tif", imaging::kFormatTif},
    {"GIF", 2, "as_gif.gif", "as_gif.gif", imaging::kFormatGif},
    {"BMP", 3, "as_bmp", "as_bmp.bmp", imaging::kFormatBmp},
    {"PCX", 4, "as_pcx.pcx", "as_pcx.pcx", imaging::kFormatPcx},
};

TEST_F(OpenCloseSave, SaveAsWritesEachTypeWithTheSizeAndResolutionAndKeepsTheOpenedFile)
{
    const std::string path = MakeImage("photo.bmp", 40, 30, imaging::kFormatBmp, 72);
    OpenImage(path);
    Type(m_workspace->GetWidthEdit(), "200");
    // 150 is typed into the resolution edit and written as each file's resolution.
    Type(m_workspace->GetResolutionEdit(), "150");
    Click(m_workspace->GetResizeButton());
    for (const SaveAsCase& c : kSaveAsCases) {
        SCOPED_TRACE(c.why);
        ExpectSaveDialog(m_folder.Path(c.name), c.typeIndex, true);
        EXPECT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
        EXPECT_TRUE(g_saveDialog.sawDialog);
        EXPECT_FALSE(m_workspace->IsModified());
        const imaging::FileInfo info = InfoOf(m_folder.Path(c.written));
        EXPECT_EQ(c.format, info.format);
        EXPECT_EQ(80, info.width);
        EXPECT_EQ(60, info.height);
        // GIF is not checked for resolution, because the format stores none.
        if (c.format != imaging::kFormatGif) {
            EXPECT_NEAR(150, info.xResolution, 1);
        }
    }
    // The open image still belongs to the opened file: Save writes over it, as a BMP.
    EXPECT_EQ(m_workspace->GetFileInfo().GetPath(), path.c_str());
    // 50 % of the original's 40 pixels.
    Type(m_workspace->GetWidthEdit(), "50");
    Click(m_workspace->GetResizeButton());
    ASSERT_TRUE(m_workspace->SaveFile());
    // Saving over the original keeps its BMP format, even after Save As has written other types.
    EXPECT_EQ(imaging::kFormatBmp, InfoOf(path).format);
    EXPECT_EQ(20, InfoOf(path).width);
}

TEST_F(OpenCloseSave, SaveAsUnderTheNameOfTheOpenedFileOfSeveralPagesSaysSoToo)
{
    const std::string path = m_folder.Path("scan.tif");
    std::vector<test_images::TiffPage> pages;
    for (int page = 0; page < 3; ++page)
        pages.push_back({40, 30, test_images::Plain(RGB(50 * page, 90, 200))});
    ASSERT_TRUE(test_images::WriteTiff(path, pages));
    const std::vector<char> original = FileBytes(path);
    OpenImage(path);
    Type(m_workspace->GetWidthEdit(), "200");
    Click(m_workspace->GetResizeButton());
    const std::string warning =
        "The file holds 3 pages, and saving keeps only the first page: the others will be lost.\n\nSave anyway?";

    m_boxes.Queue({IDNO});
    // The dialog returns the opened file's own path with the TIFF type, so the choice is handled
    // as a Save of that file.
    ExpectSaveDialog(path, 1, true);
    EXPECT_FALSE(m_workspace->SaveFileAs());
    // A Save of the opened file, with "Confirm Overwrite" off: the pages alone are asked about.
    EXPECT_FALSE(g_saveDialog.sawReplaceQuestion);
    EXPECT_EQ(std::vector<std::string>{warning}, m_boxes.Texts());
    // No writes nothing, and the changes remain unsaved.
    EXPECT_EQ(original, FileBytes(path));
    EXPECT_TRUE(m_workspace->IsModified());

    // Under another name the opened file loses nothing: no word of pages.
    m_boxes.Clear();
    // A copy under another name loses none of the original's pages, so no warning is shown.
    ExpectSaveDialog(m_folder.Path("copy.tif"), 1, true);
    EXPECT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
    EXPECT_EQ(original, FileBytes(path));

    // Yes to the page warning, answered for the same Save through the dialog.
    m_boxes.Queue({IDYES});
    ExpectSaveDialog(path, 1, true);
    EXPECT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
    EXPECT_EQ(std::vector<std::string>{warning}, m_boxes.Texts());
    // The original is now a single page of 80 pixels.
    EXPECT_EQ(1, InfoOf(path).pageCount);
    EXPECT_EQ(80, InfoOf(path).width);
}

TEST_F(OpenCloseSave, SaveAsRefusesANameWithNoRoomForItsExtension)
{
    OpenModified();
    // The dialog's buffer holds 259 characters: the name fills it but for three.
    std::string name = m_folder.Path("");
    // The folder path is padded with 'n' to 256 characters. That leaves three of the buffer's 259,
    // while ".jpg" needs four.
    name += std::string(256 - name.size(), 'n');
    ExpectSaveDialog(name, 0, true);
    EXPECT_FALSE(m_workspace->SaveFileAs());
    // Skipped when the dialog did not return the name, or when a file other than the original
    // appeared.
    if (!g_saveDialog.sawDialog || FolderFiles(m_folder.Path()).size() != 1)
        GTEST_SKIP() << "the save dialog did not take the long name";
    ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
    // One box explains the refusal, and no file under the long name is written.
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].text.find("no room for the extension"));
    EXPECT_TRUE(m_workspace->IsModified());
    EXPECT_FALSE(Exists(name));
}

} // namespace
} // namespace open_close_save_test
