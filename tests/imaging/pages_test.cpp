// The page count of the file information: pages of a TIFF, frames of a GIF, 1 for the
// formats that hold one picture. A save over such a file keeps only the first, so the
// program must know before it writes: the load tells it. A GIF's frames lie among its
// pictures' data, which the details alone do not read: they tell 1.
#include "ImageFixtures.h"

#include "winlib/codec_test_files.h"

#include <gtest/gtest.h>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace pages_test {

namespace {

using namespace imaging;
using namespace imaging_test;

COLORREF PageColour(int page) { return RGB(40 + 60 * page, 200 - 50 * page, 90); }

test_images::TiffPage PlainPage(int page)
{
    return {6, 4, test_images::Plain(PageColour(page))};
}

// The offset of the next-directory field of the directory at `at` in a little-endian TIFF.
std::size_t NextDirectoryField(const Bytes& file, std::size_t at)
{
    return at + 2 + 12 * static_cast<std::size_t>(file[at] | file[at + 1] << 8);
}

std::uint32_t Get32(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

TEST(PageCount, EachFormatReportsItsPagesAndLoadsTheFirst)
{
    ScratchFolder folder;
    struct Case {
        const char* why;
        const char* name;
        int pages;
        int pagesInDetails;
    } const cases[] = {
        {"a TIFF of three pages", "three.tif", 3, 3},
        {"a TIFF of one page", "one.tif", 1, 1},
        {"a GIF of three frames", "three.gif", 3, 1},
        {"a GIF of one frame", "one.gif", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path(c.name);
        if (std::string(c.name).find(".tif") != std::string::npos) {
            std::vector<test_images::TiffPage> pages;
            for (int i = 0; i < c.pages; ++i)
                pages.push_back(PlainPage(i));
            ASSERT_TRUE(test_images::WriteTiff(path, pages));
        } else {
            ASSERT_TRUE(test_images::WriteGif(path, c.pages, 5, 3));
        }
        FileInfo info{};
        ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
        EXPECT_EQ(c.pagesInDetails, info.pageCount);

        FileInfo loadInfo{};
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 24, kColorOrderBgr, nullptr, &loadInfo));
        EXPECT_EQ(c.pages, loadInfo.pageCount);
        if (std::string(c.name).find(".tif") != std::string::npos)
            EXPECT_EQ((Colour{40, 200, 90}), PixelAt(bitmap.handle, 5, 3)) << "the first page";
        else
            EXPECT_EQ((Colour{0, 255, 90}), PixelAt(bitmap.handle, 4, 2)) << "the first frame";
    }
}

TEST(PageCount, FormatsOfOnePictureReportOne)
{
    ScratchFolder folder;
    for (const int format : {kFormatJpeg, kFormatBmp, kFormatPcx}) {
        SCOPED_TRACE(format);
        const std::string path = folder.Path("picture");
        ASSERT_EQ(kSuccess, test_images::SaveImage(path, 8, 8, format, 72, test_images::Plain(RGB(1, 2, 3))));
        FileInfo info{};
        info.pageCount = -1;
        ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
        EXPECT_EQ(1, info.pageCount);
    }
}

TEST(PageCount, DirectoriesThatLoopBackAreCountedOnceAndTheFileLoads)
{
    ScratchFolder folder;
    const std::string path = folder.Path("loop.tif");
    ASSERT_TRUE(test_images::WriteTiff(path, {PlainPage(0), PlainPage(1)}));
    Bytes file = ReadBytes(path);
    ASSERT_EQ('I', file[0]);
    const std::uint32_t first = Get32(file, 4);
    const std::uint32_t second = Get32(file, NextDirectoryField(file, first));
    ASSERT_NE(0u, second);
    ASSERT_EQ(0u, Get32(file, NextDirectoryField(file, second)));
    // The second page's next directory is the first again.
    Put32(file, NextDirectoryField(file, second), first);
    WriteBytes(path, file);

    FileInfo info{};
    ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
    EXPECT_EQ(2, info.pageCount);
    TestBitmap bitmap;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ((Colour{40, 200, 90}), PixelAt(bitmap.handle, 0, 0));
}

} // namespace

} // namespace pages_test
