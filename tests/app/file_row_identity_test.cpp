// The Files list knows a row by its file's name as the file system gives it, however the
// program spells the path: after a Save, with the backup off and on, of a picture named
// without an extension, given with a trailing dot, in other letter case or by its short
// name, renamed in case alone by another program, beside a twin whose name differs only in
// case, or with a second name, each file of the folder has one row, under its own name,
// showing its own size, as a refill shows them.
#include "workspace_test_support.h"

#include "app/Option.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace file_row_identity_test {
namespace {

using workspace_test::FolderFiles;
using workspace_test::FixedClockWorkspaceTest;

const std::string kLongName = std::string(150, 'l') + ".bmp";

enum class Beside { kNothing, kCaseTwin, kSecondName, kCaseRename };
enum class Spelling { kAsIs, kTrailingDot, kOtherCase, kShortName };

struct Shape {
    const char* why;
    std::string file;   // the picture as the folder holds it before the Save
    Spelling spelling;  // how the program is given its path
    Beside beside;
};

const Shape kShapes[] = {
    {"a name without an extension", "photo", Spelling::kAsIs, Beside::kNothing},
    {"the path given with a trailing dot", "photo.bmp", Spelling::kTrailingDot, Beside::kNothing},
    {"the path given in other letter case", "photo.bmp", Spelling::kOtherCase, Beside::kNothing},
    {"another program renames the file in case alone", "photo.bmp", Spelling::kAsIs, Beside::kCaseRename},
    {"a twin whose name differs only in case", "twin.bmp", Spelling::kAsIs, Beside::kCaseTwin},
    {"a twin, the saved one in capitals", "TWIN.bmp", Spelling::kAsIs, Beside::kCaseTwin},
    {"a second name of the file", "photo.bmp", Spelling::kAsIs, Beside::kSecondName},
    {"a long name", kLongName, Spelling::kAsIs, Beside::kNothing},
    {"a long name given by its short name", kLongName, Spelling::kShortName, Beside::kNothing},
};

// The name with its small letters in capitals and its capitals small.
std::string OtherCase(std::string name)
{
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// Under Wine, the Unix path of the file (Wine's own call); empty elsewhere.
std::string UnixPath(const std::string& path)
{
    using UnixNameCall = char*(CDECL*)(LPCWSTR dosPath);
    const auto unixName = reinterpret_cast<UnixNameCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH] = {};
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return std::string();
    char* named = unixName(wide);
    const std::string unixPath = named ? named : "";
    HeapFree(GetProcessHeap(), 0, named);
    return unixPath;
}

// Under Wine, runs a program of the Unix system it runs on and waits for its end: a Unix
// file system holds names that differ only in case, which Wine's own calls, matching names
// in any case, cannot make. False where there is none.
bool RunUnixProgram(std::vector<std::string> arguments)
{
    using SpawnCall = LONG(CDECL*)(char* const* argv, int wait);
    const auto spawn = reinterpret_cast<SpawnCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "__wine_unix_spawnvp")));
    if (!spawn)
        return false;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    return spawn(argv.data(), 1) == 0;
}

// Moves the file `from` to the name `to` in the folder as the Unix system does, keeping to
// the letter case of the name given.
bool MoveByUnixName(const std::string& from, const std::string& folder, const std::string& to)
{
    const std::string unixFrom = UnixPath(from);
    const std::string unixFolder = UnixPath(folder);
    return !unixFrom.empty() && !unixFolder.empty() && RunUnixProgram({"/bin/mv", unixFrom, unixFolder + "/" + to});
}

// The size of the file of exactly that name in the folder; -1 when it holds none.
long long ExactFileBytes(const std::string& folder, const std::string& name)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    long long bytes = -1;
    if (search == INVALID_HANDLE_VALUE)
        return bytes;
    do {
        if (name == found.cFileName)
            bytes = static_cast<long long>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return bytes;
}

std::string NameOf(const char* path)
{
    const std::string whole(path ? path : "");
    return whole.substr(whole.find_last_of('\\') + 1);
}

// Every row's record name and texts, for a failure's message and for the refill's comparison.
std::string Describe(iShellListCtrl& list)
{
    std::string text;
    for (int item = 0; item < list.GetItemCount(); ++item) {
        const iShellListItem* record = list.GetRecord(item);
        text += "\n  [" + NameOf(record ? record->path : nullptr) + "]";
        for (int column = iShellListCtrl::kNameColumn; column <= iShellListCtrl::kModifiedColumn; ++column)
            text += " | " + std::string(list.GetItemText(item, column));
    }
    return text;
}

class FileRowIdentity : public FixedClockWorkspaceTest {
protected:
    void SetUp() override
    {
        FixedClockWorkspaceTest::SetUp();
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
    }
    iShellListCtrl& List() { return *m_workspace->GetFileList(); }
    void EmptyFolder()
    {
        m_workspace->CloseFile();
        for (const std::string& name : FolderFiles(m_folder.Path()))
            DeleteFileA(m_folder.Path(name).c_str());
        List().RefreshKeepSelection();
    }

    // Saves the picture of the shape and compares the rows with the folder and a refill.
    void SaveAndCompare(const Shape& shape, bool isBackedUp);

};

TEST_F(FileRowIdentity, EachFileHasOneRowUnderItsOwnNameWithItsOwnSizeAfterASave)
{
    for (const Shape& shape : kShapes) {
        for (const bool isBackedUp : {false, true}) {
            SCOPED_TRACE(std::string(shape.why) + (isBackedUp ? ", with the backup" : ""));
            // A row that fails ends alone; the table goes on.
            SaveAndCompare(shape, isBackedUp);
        }
    }
}

void FileRowIdentity::SaveAndCompare(const Shape& shape, bool isBackedUp)
{
    ASSERT_NO_FATAL_FAILURE(EmptyFolder());
    g_pOption->m_common.m_alwaysBackupCopy.Value() = isBackedUp ? 1 : 0;
    const std::string path = MakeImage(shape.file.c_str(), 30, 20);
    if (shape.beside == Beside::kCaseTwin) {
        // The twin is another picture, of another size.
        const std::string other = MakeImage("other.bmp", 50, 40);
        ASSERT_TRUE(MoveByUnixName(other, m_folder.Path(), OtherCase(shape.file)));
        ASSERT_EQ(2u, FolderFiles(m_folder.Path()).size()) << "the folder holds both twins";
    } else if (shape.beside == Beside::kSecondName) {
        ASSERT_TRUE(CreateHardLinkA(m_folder.Path("album.bmp").c_str(), path.c_str(), nullptr));
    }
    List().RefreshKeepSelection();

    std::string opened = path;
    if (shape.spelling == Spelling::kTrailingDot) {
        opened += ".";
    } else if (shape.spelling == Spelling::kOtherCase) {
        opened = m_folder.Path(OtherCase(shape.file));
    } else if (shape.spelling == Spelling::kShortName) {
        char shortPath[MAX_PATH] = {};
        ASSERT_NE(0u, GetShortPathNameA(path.c_str(), shortPath, MAX_PATH));
        opened = shortPath;
        ASSERT_NE(NameOf(path.c_str()), NameOf(shortPath)) << "the system gives the file a short name";
    }
    ASSERT_NO_FATAL_FAILURE(OpenImage(opened));
    Type(m_workspace->GetWidthEdit(), "200");
    Click(m_workspace->GetResizeButton());
    if (shape.beside == Beside::kCaseRename) {
        ASSERT_TRUE(MoveByUnixName(path, m_folder.Path(), "Photo.bmp"));
        ASSERT_EQ(std::vector<std::string>{"Photo.bmp"}, FolderFiles(m_folder.Path()));
    }
    ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();

    // One row for each file, keyed by the file's own name, showing its own size.
    // The saved file's name as the folder holds it: the name the Save wrote over.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(opened.c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    FindClose(search);
    const std::string savedName = found.cFileName;
    std::vector<std::string> files = FolderFiles(m_folder.Path());
    std::sort(files.begin(), files.end());
    const std::size_t besides = shape.beside == Beside::kCaseTwin || shape.beside == Beside::kSecondName ? 1 : 0;
    EXPECT_EQ(1 + besides + (isBackedUp ? 1 : 0), files.size()) << "the picture, its backup and its neighbour";
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), savedName));
    std::vector<std::string> rowNames;
    for (int item = 0; item < List().GetItemCount(); ++item)
        rowNames.push_back(NameOf(List().GetRecord(item)->path));
    std::sort(rowNames.begin(), rowNames.end());
    EXPECT_EQ(files, rowNames) << Describe(List());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const int row = List().FindFileRow(m_folder.Path(file).c_str());
        ASSERT_GE(row, 0);
        EXPECT_EQ(file, NameOf(List().GetRecord(row)->path));
        EXPECT_EQ(ExactFileBytes(m_folder.Path(), file), static_cast<long long>(List().GetRecord(row)->shownBytes));
    }
    // The saved picture's row is found by the path the program has for it.
    const int savedRow = List().FindFileRow(opened.c_str());
    ASSERT_GE(savedRow, 0);
    EXPECT_EQ(savedName, NameOf(List().GetRecord(savedRow)->path));
    const std::string updated = Describe(List());
    List().RefreshKeepSelection();
    EXPECT_EQ(Describe(List()), updated);
}

} // namespace
} // namespace file_row_identity_test
