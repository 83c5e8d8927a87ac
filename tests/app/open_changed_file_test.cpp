// Open and Reset work on the file as it is when they load it: a file replaced by another
// picture (of the same size or not) or format, turned by its orientation, emptied or
// deleted after it was chosen shows the details, new-size inputs and preview of what is on
// disk then, and its Resize and Save make that picture larger in its own proportions, in
// the type the file's name says; one
// that cannot be loaded any more says why and leaves nothing of it on screen.
#include "workspace_test_support.h"

#include "lib/src/Win2/Wnd/iComboBox.h"
#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace open_changed_file_test {
namespace {

using test_files::WriteFileBytes;
using workspace_test::WorkspaceTest;

constexpr int kChosenWidth = 400;
constexpr int kChosenHeight = 250;
// The preview shows the pixels of the file on disk, not only a picture of its size.
constexpr char kFilesPixels[] = ", the file's pixels";

// What the user sees once the picture is loaded and enlarged to 200 % with proportions
// kept, and what the Save leaves on disk; empty texts where nothing was loaded.
struct Seen {
    std::string details;  // the "Original Image" dimensions and format
    std::string fields;   // the new size the dimension fields give, in pixels
    std::string preview;  // the size of the picture the preview shows, and whose pixels
    std::string result;   // the result after Resize, and the file after Save
    bool operator==(const Seen& other) const
    {
        return details == other.details && fields == other.fields && preview == other.preview
               && result == other.result;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "details \"" << seen.details << "\", fields \"" << seen.fields << "\", preview \"" << seen.preview
               << "\", result \"" << seen.result << "\"";
}

std::string SizeText(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// A JPEG stored width x height whose EXIF Orientation says its rows are the picture's
// columns (6: turned a quarter clockwise to be upright).
void WriteTurnedJpeg(const std::string& path, int width, int height)
{
    ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(path, width, height, imaging::kFormatJpeg, 72,
                                                        test_images::Plain(RGB(30, 90, 200))));
    ASSERT_TRUE(test_images::MarkTurnedQuarterClockwise(path));
}

// What the file on disk would show: its upright size and format, or nothing when it
// cannot be read. A Save writes the type its name (b.jpg) says, whatever it held.
Seen ExpectedFor(const std::string& path)
{
    imaging::FileInfo info = {};
    if (L_FileInfo(path.c_str(), &info, 0, nullptr) != imaging::kSuccess)
        return {};
    const char* format = info.format == imaging::kFormatJpeg ? "JPG" : info.format == imaging::kFormatBmp ? "BMP" : "?";
    return {SizeText(info.width, info.height) + " x 24b " + format, SizeText(2 * info.width, 2 * info.height),
            SizeText(info.width, info.height) + kFilesPixels,
            SizeText(2 * info.width, 2 * info.height) + ", saved " + SizeText(2 * info.width, 2 * info.height)
                + " JPG"};
}

struct Change {
    const char* what;
    std::function<void(const std::string& path)> make;
};

class OpenChangedFile : public WorkspaceTest {
protected:
    // After the load: the details, the fields at 200 % wide, then Resize and Save.
    Seen Look(const std::string& path)
    {
        Seen seen;
        if (!m_workspace->IsOpen() || !m_workspace->GetResultPicture()->GetBitmap().IsLoaded()) {
            seen.details = Text(m_workspace->GetDimensionsValue());
            const iLBitmap& preview = m_workspace->GetPreview()->GetBitmap();
            if (preview.IsLoaded())
                seen.preview = SizeText(preview.GetWidth(), preview.GetHeight());
            return seen;
        }
        seen.details = Text(m_workspace->GetDimensionsValue()) + " " + Text(m_workspace->GetFormatValue());
        iLBitmap& preview = m_workspace->GetPreview()->GetBitmap();
        seen.preview = SizeText(preview.GetWidth(), preview.GetHeight())
                       + (workspace_test::PaintedPixels(preview) == workspace_test::FilePixels(path) ? kFilesPixels
                                                                                                   : ", other pixels");
        Choose(m_workspace->GetWidthUnit(), Workspace::kPercent);
        Type(m_workspace->GetWidthEdit(), "200");
        seen.fields = SizeText(static_cast<long long>(m_workspace->GetNewWidth() + 0.5),
                               static_cast<long long>(m_workspace->GetNewHeight() + 0.5));
        Click(m_workspace->GetResizeButton());
        const iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
        seen.result = SizeText(result.GetWidth(), result.GetHeight());
        EXPECT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        imaging::FileInfo saved = {};
        EXPECT_EQ(imaging::kSuccess, L_FileInfo(path.c_str(), &saved, 0, nullptr));
        seen.result += ", saved " + SizeText(saved.width, saved.height) + " "
                       + (saved.format == imaging::kFormatJpeg ? "JPG" : saved.format == imaging::kFormatBmp ? "BMP" : "?");
        return seen;
    }

    std::vector<Change> Changes() const
    {
        const auto jpeg = [](int width, int height) {
            return [width, height](const std::string& path) {
                ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(path, width, height, imaging::kFormatJpeg, 72,
                                                                    test_images::Plain(RGB(90, 160, 40))));
            };
        };
        return {
            {"nothing", [](const std::string&) {}},
            {"another size, larger", jpeg(960, 300)},
            {"another size, smaller", jpeg(120, 90)},
            {"another picture of the same size", jpeg(kChosenWidth, kChosenHeight)},
            {"another format", [](const std::string& path) {
                 ASSERT_EQ(imaging::kSuccess, test_images::SaveImage(path, 300, 200, imaging::kFormatBmp, 72,
                                                                     test_images::Plain(RGB(10, 10, 10))));
             }},
            {"another orientation", [](const std::string& path) { WriteTurnedJpeg(path, 400, 250); }},
            {"emptied", [](const std::string& path) { WriteFileBytes(path, {}); }},
            {"deleted", [](const std::string& path) { ASSERT_TRUE(DeleteFileA(path.c_str())); }},
        };
    }

    std::string MakeChosen()
    {
        return MakeImage("b.jpg", kChosenWidth, kChosenHeight, imaging::kFormatJpeg, 72,
                         test_images::Plain(RGB(200, 100, 50)));
    }
};

std::string Describe(const std::vector<std::string>& whats, const std::vector<Seen>& rows)
{
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::ostringstream line;
        line << "\n  " << whats[row] << ": " << rows[row];
        text += line.str();
    }
    return text;
}

TEST_F(OpenChangedFile, OpenShowsAndEnlargesTheFileAsItIsWhenOpened)
{
    std::vector<std::string> whats;
    std::vector<Seen> expected, seen;
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.what);
        const std::string path = MakeChosen();
        m_workspace->ShowSelectedFile(path.c_str());
        ASSERT_EQ("400 x 250 x 24b", Text(m_workspace->GetDimensionsValue()));
        change.make(path);
        m_boxes.Clear();
        const bool isOpened = m_workspace->OpenSelectedFile();
        whats.push_back(change.what);
        expected.push_back(ExpectedFor(path));
        seen.push_back(Look(path));
        // One that cannot be loaded says why, once, and stays closed.
        EXPECT_EQ(!expected.back().details.empty(), isOpened);
        EXPECT_EQ(isOpened ? 0u : 1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        m_workspace->CloseFile();
        DeleteFileA(path.c_str());
    }
    EXPECT_EQ(expected, seen) << "expected:" << Describe(whats, expected) << "\nseen:" << Describe(whats, seen);
}

TEST_F(OpenChangedFile, ResetShowsAndEnlargesTheFileAsItIsWhenReset)
{
    std::vector<std::string> whats;
    std::vector<Seen> expected, seen;
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.what);
        const std::string path = MakeChosen();
        OpenImage(path);
        change.make(path);
        m_boxes.Clear();
        Click(m_workspace->GetResetButton());
        whats.push_back(change.what);
        expected.push_back(ExpectedFor(path));
        seen.push_back(Look(path));
        EXPECT_EQ(!expected.back().details.empty(), m_workspace->IsOpen());
        EXPECT_EQ(m_workspace->IsOpen() ? 0u : 1u, m_boxes.Boxes().size()) << m_boxes.Describe();
        m_workspace->CloseFile();
        DeleteFileA(path.c_str());
    }
    EXPECT_EQ(expected, seen) << "expected:" << Describe(whats, expected) << "\nseen:" << Describe(whats, seen);
}

} // namespace
} // namespace open_changed_file_test
