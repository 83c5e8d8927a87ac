// The format of every file a save writes is the one its name says: Save over the original
// writes the type the original's name says, its own format where the name says none; Save
// As names the file for a type the box offers (the table of names is save_as_table_test).
// Each file's format is read from its first bytes, not asked of the library. The warning of
// a save that keeps one page, and the finding that a Save As name is the opened file's,
// follow the name as it is resolved.
#include "file_format_support.h"
#include "workspace_test_support.h"

#include "winlib/codec_test_files.h"
#include "winlib/file_bytes.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace save_format_test {
namespace {

using file_format_test::FormatName;
using file_format_test::FormatOfBytes;
using file_format_test::kBoxTypes;
using file_format_test::kNamedTypes;
using file_format_test::NamedType;
using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::FolderFiles;
using workspace_test::g_saveDialog;
using workspace_test::WorkspaceTest;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A typed extension: one of the types', in one case; none; or one no type the program writes has.
struct TypedName {
    std::string extension;  // empty: none
    int format;             // 0: the box's type
};

// Each type's extensions in lower and upper case and mixed, none, and two of no type the
// program writes.
std::vector<TypedName> TypedNames()
{
    std::vector<TypedName> names = {{"", 0}, {"png", 0}, {"Xyz", 0}, {"Jpeg", imaging::kFormatJpeg},
                                    {"tIf", imaging::kFormatTif}};
    for (const NamedType& named : kNamedTypes) {
        names.push_back({named.extension, named.format});
        names.push_back({Upper(named.extension), named.format});
    }
    return names;
}

class SaveFormat : public WorkspaceTest {
protected:
    // Opens a 40 x 30 picture saved in the format under the name, and makes it modified.
    std::string OpenModified(const char* name, int format)
    {
        const std::string path = MakeImage(name, 40, 30, format);
        OpenImage(path);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        return path;
    }
};

// With "Display Graphics Only" the box offers the chosen types alone: a name of another type
// the program writes is no type the box offers, and gets the chosen type's extension, so
// that the file shows in the Files list, which lists the chosen types alone.
TEST_F(SaveFormat, SaveAsNamesTheFileForTheChosenTypeWhereTheBoxDoesNotOfferTheNamedOne)
{
    g_pOption->m_common.m_displayGraphicsOnly.Value() = 1;
    iType::BitSet& types = g_pOption->m_fileType.m_fileType;
    types.ClearAll();
    types.SetBit(41);  // BMP alone
    OpenModified("opened.bmp", imaging::kFormatBmp);
    ExpectSaveDialog(m_folder.Path("photo.jpg"), 0, true);
    ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
    EXPECT_EQ(std::vector<std::string>{"Windows Bitmap"}, g_saveDialog.types);
    const std::string path = m_folder.Path("photo.jpg.bmp");
    EXPECT_STREQ("BMP", FormatName(FormatOfBytes(path)));
    EXPECT_GE(m_workspace->GetFileList()->FindFileRow(path.c_str()), 0);
}

TEST_F(SaveFormat, SaveWritesTheTypeTheOriginalsNameSaysElseItsOwnFormat)
{
    const int kContents[] = {imaging::kFormatJpeg, imaging::kFormatTif, imaging::kFormatGif, imaging::kFormatBmp,
                             imaging::kFormatPcx};
    int row = 0;
    for (const int content : kContents) {
        for (const TypedName& named : TypedNames()) {
            const std::string base = "o" + std::to_string(row++);
            const std::string name = named.extension.empty() ? base : base + "." + named.extension;
            const int format = named.format != 0 ? named.format : content;
            SCOPED_TRACE(std::string(FormatName(content)) + " bytes named \"" + name + "\"");
            const std::string path = OpenModified(name.c_str(), content);
            ASSERT_EQ(content, FormatOfBytes(path));
            m_boxes.Clear();
            ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
            EXPECT_STREQ(FormatName(format), FormatName(FormatOfBytes(path)));
            // The details speak of the file as written.
            EXPECT_EQ(80, m_workspace->GetFileInfo().GetInfo().width);
            EXPECT_EQ(format, m_workspace->GetFileInfo().GetInfo().format);
            m_workspace->CloseFile();
            DeleteFileA(path.c_str());
        }
    }
}

// Over a TIFF of three pages: a name that leads to the opened file, as typed or once given
// the chosen type's extension, asks before the pages go and writes the type the name says;
// one that leads elsewhere asks nothing and leaves the opened file alone.
TEST_F(SaveFormat, TheQuestionOfPagesFollowsTheNameAsResolved)
{
    const std::string opened = m_folder.Path("scan.tif");
    std::vector<test_images::TiffPage> pages;
    for (int page = 0; page < 3; ++page)
        pages.push_back({40, 30, test_images::Plain(RGB(50 * page, 90, 200))});
    ASSERT_TRUE(test_images::WriteTiff(opened, pages));
    const std::vector<char> original = FileBytes(opened);
    const std::string warning =
        "The file holds 3 pages, and saving keeps only the first page: the others will be lost.\n\nSave anyway?";
    struct Case {
        const char* typed;
        int box;
        const char* written;
        bool isOverOpened;
        int format;
    };
    const Case kCases[] = {
        {"scan.tif", 1, "scan.tif", true, imaging::kFormatTif},
        {"SCAN.TIF", 0, "scan.tif", true, imaging::kFormatTif},   // the box at JPEG
        {"Scan.Tif", 3, "scan.tif", true, imaging::kFormatTif},   // the box at BMP
        {"scan", 1, "scan.tif", true, imaging::kFormatTif},       // given the box's extension
        {"scan", 0, "scan.jpg", false, imaging::kFormatJpeg},
        {"scan.tiff", 1, "scan.tiff", false, imaging::kFormatTif},  // another file
        {"scan.bmp", 1, "scan.bmp", false, imaging::kFormatBmp},
        {"scan.gif", 4, "scan.gif", false, imaging::kFormatGif},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\" with the box at " + FormatName(kBoxTypes[c.box].format));
        test_files::WriteFileBytes(opened, original);
        OpenImage(opened);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        const std::string path = m_folder.Path(c.written);
        for (const int answer : {IDNO, IDYES}) {
            if (answer == IDNO && !c.isOverOpened)
                continue;
            m_boxes.Clear();
            m_boxes.Queue({answer});
            ExpectSaveDialog(m_folder.Path(c.typed), c.box, true);
            EXPECT_EQ(answer == IDYES, m_workspace->SaveFileAs()) << m_boxes.Describe();
            EXPECT_EQ(c.isOverOpened ? std::vector<std::string>{warning} : std::vector<std::string>{},
                      m_boxes.Texts());
            if (answer == IDNO) {
                EXPECT_EQ(original, FileBytes(opened));
                EXPECT_EQ(1u, FolderFiles(m_folder.Path()).size());
                EXPECT_TRUE(m_workspace->IsModified());
            }
        }
        EXPECT_STREQ(FormatName(c.format), FormatName(FormatOfBytes(path)));
        if (c.isOverOpened)
            EXPECT_EQ(1u, FolderFiles(m_folder.Path()).size());
        else
            EXPECT_EQ(original, FileBytes(opened));
        m_workspace->CloseFile();
        if (!c.isOverOpened)
            DeleteFileA(path.c_str());
    }
}

} // namespace
} // namespace save_format_test
