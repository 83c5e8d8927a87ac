// The format of every file a save writes is the one its name says: Save As writes the type
// the typed name's extension names whatever the box shows, the chosen type for a name
// without one (given its extension) or with one of no type the program writes; Save over
// the original writes the type the original's name says, its own format where the name
// says none. Each file's format is read from its first bytes, not asked of the library.
// The warning of a save that keeps one page, and the finding that a Save As name is the
// opened file's, follow the name as it is resolved.
#include "workspace_test_support.h"

#include "winlib/file_bytes.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace save_format_test {
namespace {

using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::FolderFiles;
using workspace_test::g_saveDialog;
using workspace_test::WorkspaceTest;

// The format its signature says, as a program that reads the bytes finds it; 0 for none.
int FormatOfBytes(const std::string& path)
{
    const std::vector<char> bytes = FileBytes(path);
    const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF)
        return imaging::kFormatJpeg;
    if ((at(0) == 'I' && at(1) == 'I' && at(2) == 42 && at(3) == 0) || (at(0) == 'M' && at(1) == 'M' && at(2) == 0 && at(3) == 42))
        return imaging::kFormatTif;
    if (at(0) == 'G' && at(1) == 'I' && at(2) == 'F' && at(3) == '8')
        return imaging::kFormatGif;
    if (at(0) == 'B' && at(1) == 'M')
        return imaging::kFormatBmp;
    // Manufacturer 10, a version of 0 to 5, run-length coding 1.
    if (at(0) == 0x0A && at(1) >= 0 && at(1) <= 5 && at(2) == 1)
        return imaging::kFormatPcx;
    return 0;
}

const char* FormatName(int format)
{
    switch (format) {
    case imaging::kFormatJpeg: return "JPEG";
    case imaging::kFormatTif: return "TIFF";
    case imaging::kFormatGif: return "GIF";
    case imaging::kFormatBmp: return "BMP";
    case imaging::kFormatPcx: return "PCX";
    default: return "none";
    }
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The Save As dialog's types in the order it offers them, with the extension a name
// without one is given.
struct BoxType {
    int format;
    const char* extension;
};
const BoxType kBoxTypes[] = {
    {imaging::kFormatJpeg, "jpg"}, {imaging::kFormatTif, "tif"}, {imaging::kFormatGif, "gif"},
    {imaging::kFormatBmp, "bmp"},  {imaging::kFormatPcx, "pcx"},
};

// Every extension of the five types, as users type them.
struct NamedType {
    const char* extension;
    int format;
};
const NamedType kNamedTypes[] = {
    {"jpg", imaging::kFormatJpeg}, {"jpeg", imaging::kFormatJpeg}, {"jtf", imaging::kFormatJpeg},
    {"tif", imaging::kFormatTif},  {"tiff", imaging::kFormatTif},  {"gif", imaging::kFormatGif},
    {"bmp", imaging::kFormatBmp},  {"pcx", imaging::kFormatPcx},
};

// A typed extension: one of the types', in one case; none; or one no type the program writes has.
struct TypedName {
    std::string extension;  // empty: none
    int format;             // 0: the box's type
};

// Each type's extensions in lower and upper case, none, and one of a type the program does
// not write; with mixed case and another unknown one where a row costs no dialog.
std::vector<TypedName> TypedNames(bool isWide)
{
    std::vector<TypedName> names = {{"", 0}, {"png", 0}};
    for (const NamedType& named : kNamedTypes) {
        names.push_back({named.extension, named.format});
        names.push_back({Upper(named.extension), named.format});
    }
    if (isWide) {
        names.push_back({"Xyz", 0});
        names.push_back({"Jpeg", imaging::kFormatJpeg});
        names.push_back({"tIf", imaging::kFormatTif});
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

// Every typed extension in lower case, none and an unknown one, with the box at each type;
// upper case with the box at one type in turn (a save dialog costs 0.4 s).
TEST_F(SaveFormat, SaveAsWritesTheTypeTheTypedNameSaysWhateverTheBoxShows)
{
    const std::string opened = OpenModified("opened.bmp", imaging::kFormatBmp);
    const std::vector<char> openedBytes = FileBytes(opened);
    const int boxCount = static_cast<int>(std::size(kBoxTypes));
    int row = 0;
    int turn = 0;
    for (const TypedName& typed : TypedNames(false)) {
        const bool isUpper = typed.extension != "" && typed.extension == Upper(typed.extension);
        const int turnBox = turn++ % boxCount;
        for (int box = 0; box < boxCount; ++box) {
            if (isUpper && box != turnBox)
                continue;
            const std::string base = "n" + std::to_string(row++);
            const std::string name = typed.extension.empty() ? base : base + "." + typed.extension;
            const std::string written =
                typed.extension.empty() ? base + "." + kBoxTypes[box].extension : name;
            const int format = typed.format != 0 ? typed.format : kBoxTypes[box].format;
            SCOPED_TRACE("typed \"" + name + "\" with the box at " + FormatName(kBoxTypes[box].format));
            m_boxes.Clear();
            ExpectSaveDialog(m_folder.Path(name), box, true);
            ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
            ASSERT_TRUE(g_saveDialog.sawDialog);
            EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
            const std::string path = m_folder.Path(written);
            EXPECT_STREQ(FormatName(format), FormatName(FormatOfBytes(path))) << written;
            EXPECT_GE(m_workspace->GetFileList()->FindFileRow(path.c_str()), 0) << "no row for " << written;
            EXPECT_EQ(2u, FolderFiles(m_folder.Path()).size()) << "a file other than " << written;
            DeleteFileA(path.c_str());
        }
    }
    EXPECT_EQ(openedBytes, FileBytes(opened));
}

// With "Display Graphics Only" the box offers the chosen types alone; a name of another type
// the program writes is still that type's file.
TEST_F(SaveFormat, SaveAsWritesTheTypeTheNameSaysWhereTheBoxDoesNotOfferIt)
{
    g_pOption->m_common.m_displayGraphicsOnly.Value() = 1;
    iType::BitSet& types = g_pOption->m_fileType.m_fileType;
    types.ClearAll();
    types.SetBit(41);  // BMP alone
    OpenModified("opened.bmp", imaging::kFormatBmp);
    const std::string path = m_folder.Path("photo.jpg");
    ExpectSaveDialog(path, 0, true);
    ASSERT_TRUE(m_workspace->SaveFileAs()) << m_boxes.Describe();
    EXPECT_EQ(std::vector<std::string>{"Windows Bitmap"}, g_saveDialog.types);
    EXPECT_STREQ("JPEG", FormatName(FormatOfBytes(path)));
}

TEST_F(SaveFormat, SaveWritesTheTypeTheOriginalsNameSaysElseItsOwnFormat)
{
    const int kContents[] = {imaging::kFormatJpeg, imaging::kFormatTif, imaging::kFormatGif, imaging::kFormatBmp,
                             imaging::kFormatPcx};
    int row = 0;
    for (const int content : kContents) {
        for (const TypedName& named : TypedNames(true)) {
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
