// The preview after a Save over the opened file, for a picture larger than the preview: it
// shows the file as selecting it would, without loading the file a second time or holding
// a second copy of the picture beside the result, in every format the program saves over,
// colour and grey, at every display size: fitted from a copy of the size it paints made on
// the workspace's background thread, at full size and at a fraction from the result
// itself. No copy of the picture is made on the user-interface thread.
#include "workspace_test_support.h"

#include "app/BackgroundThread.h"

#include "imaging/BitmapStorage.h"
#include "imaging/CommittedMemory.h"
#include "imaging/CopyCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace saved_preview_test {
namespace {

using workspace_test::LargestDifference;
using workspace_test::ShownPixels;
using workspace_test::WorkspaceTest;

// How long the test keeps the workspace's background thread busy before the Save's copy.
constexpr DWORD kBusyMs = 500;

// Counts the library operations that report progress while it lives (a load, a save, a
// resize, a sharpen: each ends with one final 100), passing every report on to the
// callback it replaced.
class OperationCount {
public:
    OperationCount() : m_previous(L_SetStatusCallBack(&Heard, this)) {}
    ~OperationCount() { L_SetStatusCallBack(m_previous, m_previousData); }
    OperationCount(const OperationCount&) = delete;
    OperationCount& operator=(const OperationCount&) = delete;
    int Operations() const { return m_operations; }

private:
    static int Heard(int percent, void* userData)
    {
        auto* count = static_cast<OperationCount*>(userData);
        if (percent == 100)
            ++count->m_operations;
        return count->m_previous ? count->m_previous(percent, count->m_previousData) : 1;
    }

    imaging::StatusCallback m_previous;
    void* m_previousData = nullptr;
    int m_operations = 0;
};

// A width x height picture of the depth in the format: colours (or grey levels) that change
// across it, so that an enlargement, a palette and a JPEG's loss each change them.
int SavePicture(const std::string& path, int width, int height, int bitsPerPixel, int format)
{
    imaging::OwnedBitmap image;
    const int allocated = image.Allocate(width, height, bitsPerPixel, imaging::kViewTopDown);
    if (allocated != imaging::kSuccess)
        return allocated;
    const imaging::PixelBuffer rows = imaging::TopDownView(image.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < rows.channels; ++c)
                rows.data[y * rows.stride + x * rows.channels + c] =
                    static_cast<std::uint8_t>((x * (3 + c) + y * (5 - c) + (x * y) % 23) % 256);
    image.get().xResolution = image.get().yResolution = 72;
    return L_SaveBitmap(path.c_str(), &image.get(), format, 0, 0, nullptr);
}

struct FormatRow {
    const char* name;
    int format;
};

const FormatRow kFormats[] = {
    {"JPEG", imaging::kFormatJpeg}, {"TIFF", imaging::kFormatTif}, {"GIF", imaging::kFormatGif},
    {"BMP", imaging::kFormatBmp},   {"PCX", imaging::kFormatPcx},
};

const char* ExtensionOf(int format)
{
    switch (format) {
    case imaging::kFormatJpeg: return "jpg";
    case imaging::kFormatTif: return "tif";
    case imaging::kFormatGif: return "gif";
    case imaging::kFormatBmp: return "bmp";
    default: return "pcx";
    }
}

struct DisplayRow {
    const char* name;
    int mode;
};

// Every display size: "Complete", "Automatic", "1/2", "1/4" and "1/8".
const DisplayRow kDisplays[] = {
    {"fitted", iLBitmapCtrl::kFit},    {"at full size", iLBitmapCtrl::kFullSize}, {"at a half", iLBitmapCtrl::kHalf},
    {"at a quarter", iLBitmapCtrl::kQuarter}, {"at an eighth", iLBitmapCtrl::kEighth},
};

class SavedPreview : public WorkspaceTest {
protected:
    // Opens the picture and enlarges it 400 % ("Bicubic"), unsaved.
    void OpenEnlarged(const std::string& path)
    {
        OpenImage(path);
        Choose(m_workspace->GetMethodCombo(), Workspace::kBicubic);
        Type(m_workspace->GetWidthEdit(), "400");
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(m_workspace->IsModified());
    }
    // What the preview shows once the file is selected anew, as a user would after the Save;
    // the open image is closed first, as a selection does.
    std::vector<std::uint32_t> ShownOnSelection(const std::string& path)
    {
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(path.c_str());
        return ShownPixels(*m_workspace->GetPreview());
    }
    long long HeldPixels() const
    {
        const iLBitmap& held = m_workspace->GetPreview()->GetBitmap();
        return static_cast<long long>(held.GetWidth()) * held.GetHeight();
    }
    long long ClientPixels() const
    {
        const CRect& client = m_workspace->GetPreview()->GetClientRectAsMeasured();
        return static_cast<long long>(client.Width()) * client.Height();
    }
};

// Every format the program saves over, colour and grey, at every display size: the Save
// makes one library operation, the save itself (loading the file again would be a second),
// and no copy of the picture on this thread; fitted, it leaves the preview holding a copy of
// the size it paints the picture at (no more memory held than before but that copy), and
// elsewhere the result itself (no more memory held than before);
// the preview then shows what selecting the file shows, exactly where the format keeps the
// result's pixels, and within the format's own loss where it does not (a JPEG's, a
// palette's: an average differs by no more than its pixels do, and a level for the rounding).
TEST_F(SavedPreview, ASaveLoadsNothingAgainAndShowsALargePictureFromACopyOfTheSizeItPaints)
{
    std::vector<std::string> failures;
    for (const FormatRow& format : kFormats) {
        for (int bitsPerPixel : {24, 8}) {
            for (const DisplayRow& display : kDisplays) {
                const std::string row =
                    std::string(format.name) + ", " + std::to_string(bitsPerPixel) + "-bit, " + display.name;
                SCOPED_TRACE(row);
                const std::string path = m_folder.Path(std::string("large.") + ExtensionOf(format.format));
                ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, bitsPerPixel, format.format));
                BitmapCtrl* preview = m_workspace->GetPreview();
                preview->SetDisplayMode(display.mode);
                OpenEnlarged(path);
                iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
                ASSERT_EQ(1600u, result.GetWidth());

                const std::size_t committedBefore = imaging_test::CommittedPrivateBytes();
                const std::size_t copiesBefore = imaging::CopiesMadeOnThisThread();
                int operations = 0;
                {
                    OperationCount count;
                    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
                    operations = count.Operations();
                }
                const std::size_t copiesHere = imaging::CopiesMadeOnThisThread() - copiesBefore;
                const long long committedGrowth = static_cast<long long>(imaging_test::CommittedPrivateBytes())
                                                  - static_cast<long long>(committedBefore);
                const long long heldPixels = HeldPixels();
                // Fitted, the picture within the preview's client area, at the size it paints
                // it; elsewhere the result itself, of which each paint reads the part in view.
                const bool isItselfShown = display.mode != iLBitmapCtrl::kFit;
                const long long paintedPixels = isItselfShown ? 1600LL * 1200 : ClientPixels();
                // Held beside what was before: a copy of the size painted, or nothing but the result.
                const long long allowedBytes = isItselfShown ? 0 : paintedPixels * bitsPerPixel / 8;
                const CSize picture = preview->GetPictureSize();
                const bool isResultItself = preview->GetBitmap().IsShared() && result.IsShared();
                const std::vector<std::uint32_t> shown = ShownPixels(*preview);
                const int loss = LargestDifference(workspace_test::FilePixels(path), workspace_test::PaintedPixels(result));

                const int difference = LargestDifference(shown, ShownOnSelection(path));
                if (operations != 1)
                    failures.push_back(row + ": " + std::to_string(operations) + " library operations, not the save alone");
                if (copiesHere != 0)
                    failures.push_back(row + ": " + std::to_string(copiesHere) + " copies made on this thread");
                if (heldPixels > paintedPixels)
                    failures.push_back(row + ": the preview holds " + std::to_string(heldPixels) + " pixels where it paints "
                                       + std::to_string(paintedPixels));
                if (isItselfShown != isResultItself)
                    failures.push_back(row + (isItselfShown ? ": the preview shows a copy of the result"
                                                      : ": the preview holds the result itself"));
                if (committedGrowth > allowedBytes)
                    failures.push_back(row + ": " + std::to_string(committedGrowth) + " bytes more held, "
                                       + std::to_string(allowedBytes) + " allowed");
                if (picture != CSize(1600, 1200))
                    failures.push_back(row + ": the preview stands for " + std::to_string(picture.cx) + " x "
                                       + std::to_string(picture.cy));
                if (difference < 0 || difference > (loss == 0 ? 0 : loss + 1))
                    failures.push_back(row + ": shown with a difference of " + std::to_string(difference)
                                       + " from a selection, the file's own loss " + std::to_string(loss));
                m_workspace->CloseFile();
            }
        }
    }
    std::string table;
    for (const std::string& f : failures)
        table += "\n  " + f;
    EXPECT_TRUE(failures.empty()) << table;
}

// Shown at full size, the saved picture is the result itself until the result changes: a
// resize makes the result new pixels and leaves the preview's as they were, with no copy
// taken; a close leaves the preview showing the file. Nothing of it is then read again.
TEST_F(SavedPreview, AtFullSizeThePreviewKeepsTheSavedPictureWhenTheResultMovesOn)
{
    const std::string path = m_folder.Path("large.bmp");
    ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, 24, imaging::kFormatBmp));
    BitmapCtrl* preview = m_workspace->GetPreview();
    preview->SetDisplayMode(iLBitmapCtrl::kFullSize);
    OpenEnlarged(path);
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    const std::vector<std::uint32_t> saved = ShownPixels(*preview);
    const std::size_t copiesBefore = imaging::CopiesMadeOnThisThread();
    Type(m_workspace->GetWidthEdit(), "50");
    Click(m_workspace->GetResizeButton());
    EXPECT_EQ(800u, m_workspace->GetResultPicture()->GetBitmap().GetWidth());
    EXPECT_EQ(CSize(1600, 1200), preview->GetPictureSize());
    EXPECT_EQ(0, LargestDifference(saved, ShownPixels(*preview)));
    m_workspace->CloseFile();
    EXPECT_EQ(0, LargestDifference(saved, ShownPixels(*preview)));
    EXPECT_EQ(0u, imaging::CopiesMadeOnThisThread() - copiesBefore);
    EXPECT_EQ(0, LargestDifference(saved, ShownOnSelection(path)));
}

// Shown at full size, the saved picture is the result's own pixels, held by both. Once the
// result has new pixels of its own, the preview is the saved ones' last holder, and their
// memory goes when it lets go of them: at the next Save, which shows the new result, and at
// the selection of another file, after the close has let go of the result.
TEST_F(SavedPreview, ThePixelsThePreviewSharedWithTheResultGoWhenItLetsGoOfThem)
{
    const std::string path = m_folder.Path("large.bmp");
    ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, 24, imaging::kFormatBmp));
    const std::string other = m_folder.Path("small.bmp");
    ASSERT_EQ(imaging::kSuccess, SavePicture(other, 40, 30, 24, imaging::kFormatBmp));
    BitmapCtrl* preview = m_workspace->GetPreview();
    preview->SetDisplayMode(iLBitmapCtrl::kFullSize);
    OpenEnlarged(path);
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    ASSERT_TRUE(preview->GetBitmap().IsShared());
    const long long savedBytes = 1600LL * 1200 * 3;
    const long long halfBytes = 800LL * 600 * 3;
    // What else a step may hold or free: far less than either picture.
    const long long slackBytes = 256 * 1024;
    const auto committed = [] { return static_cast<long long>(imaging_test::CommittedPrivateBytes()); };

    Type(m_workspace->GetWidthEdit(), "50");
    Click(m_workspace->GetResizeButton());
    ASSERT_EQ(800u, m_workspace->GetResultPicture()->GetBitmap().GetWidth());
    const long long resized = committed();
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    const long long savedAgain = committed();
    EXPECT_LE(savedAgain, resized - savedBytes + slackBytes) << "the first saved picture went with the preview";

    m_workspace->CloseFile();
    m_workspace->ShowSelectedFile(other.c_str());
    EXPECT_EQ(CSize(40, 30), preview->GetPictureSize());
    EXPECT_LE(committed(), savedAgain - halfBytes + slackBytes) << "the second saved picture went with its last holder";
}

// Save As under the opened file's own name is a Save, and shows the file the same way:
// nothing loaded again, a copy of the size the preview paints it.
TEST_F(SavedPreview, SaveAsUnderTheOpenedFilesNameLoadsNothingAgainEither)
{
    const std::string path = m_folder.Path("large.bmp");
    ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, 24, imaging::kFormatBmp));
    OpenEnlarged(path);
    // Another spelling of its name, the box at JPEG: a Save of the BMP.
    workspace_test::ExpectSaveDialog(m_folder.Path("LARGE.BMP"), 0, true);
    int operations = 0;
    {
        OperationCount count;
        ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
        operations = count.Operations();
    }
    EXPECT_EQ(1, operations) << "the save alone";
    EXPECT_LE(HeldPixels(), ClientPixels());
    EXPECT_EQ(CSize(1600, 1200), m_workspace->GetPreview()->GetPictureSize());
    const std::vector<std::uint32_t> shown = ShownPixels(*m_workspace->GetPreview());
    EXPECT_EQ(0, LargestDifference(shown, ShownOnSelection(path))) << "a BMP keeps the result's pixels";
}

// A copy made for one display size shows the picture at that size only: another size
// reads the file again, as a selection does, and shows what a selection shows.
TEST_F(SavedPreview, AnotherDisplaySizeAfterTheSaveShowsTheFileAsASelectionDoes)
{
    const std::string path = m_folder.Path("large.bmp");
    ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, 24, imaging::kFormatBmp));
    m_workspace->GetPreview()->SetDisplayMode(iLBitmapCtrl::kFit);
    OpenEnlarged(path);
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    ASSERT_LE(HeldPixels(), ClientPixels());
    for (int mode : {iLBitmapCtrl::kQuarter, iLBitmapCtrl::kFullSize, iLBitmapCtrl::kFit}) {
        SCOPED_TRACE(mode);
        g_pOption->m_common.m_displaySize.Value() = mode;
        m_workspace->ApplyOptions(true);
        EXPECT_EQ(CSize(1600, 1200), m_workspace->GetPreview()->GetPictureSize());
        const std::vector<std::uint32_t> shown = ShownPixels(*m_workspace->GetPreview());
        const bool isOpen = m_workspace->IsOpen();
        EXPECT_EQ(0, LargestDifference(shown, ShownOnSelection(path)));
        if (isOpen)
            OpenImage(path);
    }
}

// With "Confirm Overwrite" the preview's copy of the result is made while the question
// waits: No leaves the preview showing the file as it is, Yes shows the copy, which is
// exactly the one the preview makes of the result itself, and no copy is made on this
// thread after the Yes, even where the background thread comes to the copy only after the
// save has written the file. A copy of a size the preview would not paint the picture at is
// refused and changes nothing.
TEST_F(SavedPreview, TheCopyMadeWhileTheQuestionWaitsIsShownAfterYesAlone)
{
    g_pOption->m_common.m_confirmOverwrite.Value() = 1;
    const std::string path = m_folder.Path("large.jpg");
    ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, 24, imaging::kFormatJpeg));
    BitmapCtrl* preview = m_workspace->GetPreview();
    preview->SetDisplayMode(iLBitmapCtrl::kFit);
    OpenEnlarged(path);
    const std::vector<std::uint32_t> before = ShownPixels(*preview);

    m_boxes.Queue({IDNO});
    EXPECT_FALSE(m_workspace->SaveFile());
    EXPECT_EQ(CSize(400, 300), preview->GetPictureSize());
    EXPECT_EQ(0, LargestDifference(before, ShownPixels(*preview)));

    // The thread is kept busy for a while first: a Save that did not wait for the copy would
    // find none and make its own here.
    HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_workspace->GetBackgroundThread()->Run([never] { WaitForSingleObject(never, kBusyMs); });
    const std::size_t copiesBefore = imaging::CopiesMadeOnThisThread();
    m_boxes.Queue({IDYES});
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    CloseHandle(never);
    EXPECT_EQ(0u, imaging::CopiesMadeOnThisThread() - copiesBefore) << "copies made on this thread after the Yes";
    EXPECT_EQ(CSize(1600, 1200), preview->GetPictureSize());
    const std::vector<std::uint32_t> saved = ShownPixels(*preview);
    const iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
    ASSERT_EQ(imaging::kSuccess, preview->ShowReduced(result, true));
    EXPECT_EQ(0, LargestDifference(saved, ShownPixels(*preview)));

    iLBitmap wrongSize;
    ASSERT_EQ(imaging::kSuccess, wrongSize.CopyReduced(result, 100, 75));
    EXPECT_FALSE(preview->ShowReducedCopy(wrongSize, CSize(1600, 1200), true));
    EXPECT_EQ(0, LargestDifference(saved, ShownPixels(*preview)));
}

// Reset after a Save reloads the result from the file and finds the preview already
// showing that file: no copy of the whole picture is taken for it.
TEST_F(SavedPreview, ResetAfterTheSaveKeepsThePreviewsCopy)
{
    const std::string path = m_folder.Path("large.jpg");
    ASSERT_EQ(imaging::kSuccess, SavePicture(path, 400, 300, 24, imaging::kFormatJpeg));
    OpenEnlarged(path);
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
    const long long held = HeldPixels();
    ASSERT_LE(held, ClientPixels());
    Click(m_workspace->GetResetButton());
    EXPECT_EQ(1600u, m_workspace->GetResultPicture()->GetBitmap().GetWidth());
    EXPECT_FALSE(m_workspace->IsModified());
    EXPECT_EQ(held, HeldPixels());
    EXPECT_EQ(CSize(1600, 1200), m_workspace->GetPreview()->GetPictureSize());
}

} // namespace
} // namespace saved_preview_test
