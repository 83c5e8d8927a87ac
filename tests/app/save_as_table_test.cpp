// Save As over the names users type: no extension, each of the box's types' extensions, one
// of no type the program writes, a date, version or scale with dots, a trailing blank or dot,
// the opened file's name and other names of it (capitals, its short name, a second name of
// the file, its name without the extension); over what the folder holds under the name the
// file will have (nothing, a file of the type written, a file of another type, the opened
// file itself, a folder); with the box at each type. Each row: the questions asked (No
// first, writing nothing, where one is asked), the file written and its format by its first
// bytes, the backup, and the Files list's rows beside the folder's files.
#include "file_format_support.h"
#include "workspace_test_support.h"

#include "app/Option.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

namespace save_as_table_test {
namespace {

using file_format_test::FormatName;
using file_format_test::FormatOfBytes;
using file_format_test::kBoxTypes;
using file_format_test::kNamedTypes;
using file_format_test::NamedType;
using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::FixedClockWorkspaceTest;
using workspace_test::FolderFiles;
using workspace_test::g_saveDialog;

constexpr const char* kOpened = "opened picture.bmp";
constexpr const char* kSecondName = "second name.bmp";
// The backup of the opened file at the fixed clock's time.
constexpr const char* kBackup = "opened picture_20030302_090507 45.bmp";
constexpr const char* kOverwrite = "Overwrite original?";

// What the folder holds under the name the file will have.
enum class There { kNothing, kSameType, kOtherType, kOpened, kFolder };

const char* Describe(There there)
{
    switch (there) {
    case There::kNothing: return "nothing there";
    case There::kSameType: return "a file of the type written there";
    case There::kOtherType: return "a file of another type there";
    case There::kFolder: return "a folder there";
    default: return "the opened file there";
    }
}

// A kind of name: what follows a stem of the row's own ("n7" + ".jpg").
struct NameKind {
    const char* why;
    const char* ending;
};
const NameKind kNameKinds[] = {
    {"no extension", ""},
    {"JPEG's", ".jpg"},
    {"JPEG's second", ".jpeg"},
    {"JPEG's third", ".jtf"},
    {"TIFF's", ".tif"},
    {"TIFF's second", ".tiff"},
    {"GIF's", ".gif"},
    {"BMP's", ".bmp"},
    {"PCX's", ".pcx"},
    {"in capitals", ".JPEG"},
    {"in mixed case", ".Tif"},
    {"PNG's, no type the program writes", ".png"},
    {"no type's at all", ".xyz"},
    {"a date with dots", " 14.12.2026"},
    {"a version with dots", " v1.2"},
    {"a scale with a dot", " 1.5x"},
    {"a trailing blank", ".bmp "},
    {"a trailing dot", ".jpg."},
    {"a dot alone", "."},
};

// Names that lead to the opened file whatever the box shows; empty: made in the row.
struct OpenedName {
    const char* why;
    const char* name;
};
const OpenedName kOpenedNames[] = {
    {"its name", kOpened},
    {"its name in capitals", "OPENED PICTURE.BMP"},
    {"its name with a trailing dot", "opened picture.bmp."},
    {"its name with a trailing blank", "opened picture.bmp "},
    {"its short name", ""},
    {"a second name of the file", kSecondName},
};

// The name as the file system stores it: the dots and blanks that end it are dropped.
std::string Stored(std::string name)
{
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    return name;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The type whose extension ends the name, in any case; null for none.
const NamedType* TypeNamed(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    const std::string extension = Lower(name.substr(dot + 1));
    for (const NamedType& type : kNamedTypes)
        if (extension == type.extension)
            return &type;
    return nullptr;
}

struct Row {
    std::string why;
    std::string typed;
    int box;
    There there;
    bool isAnsweredNoFirst;
};

// What a row leaves, in words, so that a failing row shows all of it beside what it should.
struct Outcome {
    std::vector<std::string> questions;
    std::string written;  // the file that holds the enlarged picture; empty for none
    std::string format;
    bool isBackedUp = false;
    std::vector<std::string> files;  // the folder's
    std::vector<std::string> rows;   // the Files list's

    std::string Text() const
    {
        std::string text = "asked:";
        for (const std::string& question : questions)
            text += " [" + question + "]";
        text += "\nwritten: " + (written.empty() ? std::string("nothing") : written + " (" + format + ")");
        text += std::string("\nbackup: ") + (isBackedUp ? "made" : "none");
        text += "\nfiles:";
        for (const std::string& file : files)
            text += " [" + file + "]";
        text += "\nrows:";
        for (const std::string& row : rows)
            text += " [" + row + "]";
        return text;
    }
};

std::string ReplaceQuestion(const std::string& name)
{
    return name + " already exists.\nDo you want to replace it?";
}

std::string FolderRefusal(const std::string& name)
{
    return name + " is a folder. Please choose another name.";
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    return names;
}

class SaveAsTable : public FixedClockWorkspaceTest {
protected:
    void SetUp() override
    {
        FixedClockWorkspaceTest::SetUp();
        // A Save over the opened file asks and keeps a backup: its questions and backup show.
        g_pOption->m_common.m_confirmOverwrite.Value() = 1;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
        m_opened = MakeImage(kOpened, 40, 30, imaging::kFormatBmp);
        m_openedBytes = FileBytes(m_opened);
        OpenImage(m_opened);
    }

    iShellListCtrl& List() { return *m_workspace->GetFileList(); }

    // The names of the files the Files list's rows stand for.
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (int item = 0; item < List().GetItemCount(); ++item) {
            const iShellListItem* record = List().GetRecord(item);
            const std::string path = record && record->path ? record->path : "";
            names.push_back(path.substr(path.find_last_of('\\') + 1));
        }
        return Sorted(names);
    }

    // The folder as the row starts: the opened file as it was, open and enlarged to 80 x 60,
    // and nothing else but what the row puts there.
    void StartRow()
    {
        for (const std::string& file : FolderFiles(m_folder.Path()))
            if (file != kOpened)
                DeleteFileA(m_folder.Path(file.c_str()).c_str());
        if (FileBytes(m_opened) != m_openedBytes)
            test_files::WriteFileBytes(m_opened, m_openedBytes);
        if (!m_workspace->IsModified()) {
            Click(m_workspace->GetResetButton());
            Choose(m_workspace->GetWidthUnit(), Workspace::kPercent);
            Type(m_workspace->GetWidthEdit(), "200");
            Click(m_workspace->GetResizeButton());
        }
        ASSERT_TRUE(m_workspace->IsModified());
    }

    // One Save As through the system's dialog with the name typed and the box's type chosen,
    // the program's questions answered as given.
    Outcome SaveAs(const Row& row, int answer, const std::string& written)
    {
        m_boxes.Clear();
        m_boxes.AnswerEvery(answer);
        ExpectSaveDialog(m_folder.Path(row.typed.c_str()), row.box, true);
        m_workspace->SaveFileAs();
        Outcome outcome;
        outcome.questions = m_boxes.Texts();
        if (g_saveDialog.sawReplaceQuestion)
            outcome.questions.push_back("the system's question whether to replace the file");
        const std::vector<std::string> files = FolderFiles(m_folder.Path());
        outcome.files = Sorted(files);
        outcome.rows = RowNames();
        outcome.isBackedUp = std::find(files.begin(), files.end(), kBackup) != files.end();
        // The file that holds the enlarged picture now: the one the row should write, else any.
        std::vector<std::string> candidates = {written};
        candidates.insert(candidates.end(), files.begin(), files.end());
        for (const std::string& file : candidates) {
            imaging::FileInfo info = {};
            const std::string path = m_folder.Path(file.c_str());
            if (file != kBackup && L_FileInfo(path.c_str(), &info, 0, nullptr) == imaging::kSuccess &&
                info.width == 80) {
                outcome.written = Stored(file);
                outcome.format = FormatName(FormatOfBytes(path));
                break;
            }
        }
        return outcome;
    }

    std::string m_opened;
    std::vector<char> m_openedBytes;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    int stem = 0;
    int turn = 0;
    const int boxCount = static_cast<int>(std::size(kBoxTypes));
    for (const NameKind& kind : kNameKinds) {
        for (const There there : {There::kNothing, There::kSameType, There::kOtherType}) {
            for (int box = 0; box < boxCount; ++box) {
                const std::string typed = "n" + std::to_string(stem++) + kind.ending;
                // No is answered first once a kind and a case, the box taking turns.
                rows.push_back({std::string("typed ") + kind.why, typed, box, there,
                                there != There::kNothing && box == turn % boxCount});
            }
            ++turn;
        }
        // A folder of the name the file will have. Only where that is not the name typed: a
        // typed name that is a folder's opens the folder in the dialog.
        if (!TypeNamed(Stored(std::string("n") + kind.ending))) {
            for (int box = 0; box < boxCount; ++box)
                rows.push_back({std::string("typed ") + kind.why, "n" + std::to_string(stem++) + kind.ending, box,
                                There::kFolder, false});
        }
    }
    for (const OpenedName& opened : kOpenedNames) {
        for (int box = 0; box < boxCount; ++box)
            rows.push_back({std::string("typed ") + opened.why, opened.name, box, There::kOpened,
                            box == turn % boxCount});
        ++turn;
    }
    // Its name without the extension, as names are usually typed, with the box at its type:
    // the name the file will have is the opened file's. (At another type it is a new file.)
    const int openedBox = static_cast<int>(
        std::find_if(std::begin(kBoxTypes), std::end(kBoxTypes),
                     [](const auto& type) { return type.format == imaging::kFormatBmp; }) -
        std::begin(kBoxTypes));
    const std::string opened = kOpened;
    rows.push_back({"typed its name without the extension", opened.substr(0, opened.rfind('.')), openedBox,
                    There::kOpened, true});
    return rows;
}

TEST_F(SaveAsTable, EveryFileIsNamedForItsFormatAndNothingIsReplacedUnasked)
{
    char shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameA(m_opened.c_str(), shortPath, MAX_PATH));
    const std::string shortName = std::string(shortPath).substr(std::string(shortPath).find_last_of('\\') + 1);
    ASSERT_NE(kOpened, shortName) << "the file has a short name of its own";
    const std::string backupPath = m_folder.Path(kBackup);
    for (Row row : Rows()) {
        if (row.there == There::kOpened && row.typed.empty())
            row.typed = shortName;
        SCOPED_TRACE(row.why + " \"" + row.typed + "\", " + Describe(row.there) + ", the box at " +
                     FormatName(kBoxTypes[row.box].format));
        StartRow();
        if (row.typed == kSecondName) {
            ASSERT_TRUE(CreateHardLinkA(m_folder.Path(kSecondName).c_str(), m_opened.c_str(), nullptr));
        }

        // What the row should do, by the rule: a name ending in one of the box's types'
        // extensions (as the file system stores it) is that type's file; any other gets the
        // box's type's extension. A name of the opened file makes a Save of it.
        const NamedType* named = TypeNamed(Stored(row.typed));
        const bool isOverOpened = row.there == There::kOpened;
        const std::string written = isOverOpened ? kOpened
                                    : named      ? Stored(row.typed)
                                                 : Stored(row.typed) + "." + kBoxTypes[row.box].extension;
        const int format = isOverOpened ? imaging::kFormatBmp : named ? named->format : kBoxTypes[row.box].format;
        std::vector<std::string> before = FolderFiles(m_folder.Path());
        std::vector<char> thereBytes;
        if (row.there == There::kSameType || row.there == There::kOtherType) {
            const int thereFormat = row.there == There::kSameType ? format
                                    : format == imaging::kFormatJpeg ? imaging::kFormatBmp
                                                                      : imaging::kFormatJpeg;
            MakeImage(written.c_str(), 10, 10, thereFormat);
            thereBytes = FileBytes(m_folder.Path(written.c_str()));
            before.push_back(written);
        }
        if (row.there == There::kFolder) {
            ASSERT_TRUE(CreateDirectoryA(m_folder.Path(written.c_str()).c_str(), nullptr));
        }
        // The rows show the folder as the row starts.
        ASSERT_TRUE(List().UpdateRows());
        ASSERT_EQ(Sorted(before), RowNames());
        if (row.there == There::kFolder) {
            // Told, not asked; nothing written, the changes kept.
            Outcome expected;
            expected.questions = {FolderRefusal(written)};
            expected.files = Sorted(before);
            expected.rows = Sorted(before);
            const Outcome outcome = SaveAs(row, IDYES, written);
            EXPECT_EQ(expected.Text(), outcome.Text());
            EXPECT_TRUE(m_workspace->IsModified());
            EXPECT_EQ(m_openedBytes, FileBytes(m_opened));
            EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY),
                      GetFileAttributesA(m_folder.Path(written.c_str()).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
            ASSERT_TRUE(RemoveDirectoryA(m_folder.Path(written.c_str()).c_str())) << "the folder is left empty";
            continue;
        }
        const std::vector<std::string> asked = isOverOpened          ? std::vector<std::string>{kOverwrite}
                                               : thereBytes.empty() ? std::vector<std::string>{}
                                                                     : std::vector<std::string>{ReplaceQuestion(written)};

        if (row.isAnsweredNoFirst) {
            Outcome expected;
            expected.questions = asked;
            expected.files = Sorted(before);
            expected.rows = Sorted(before);
            const Outcome outcome = SaveAs(row, IDNO, written);
            EXPECT_EQ(expected.Text(), outcome.Text()) << "after No";
            EXPECT_TRUE(m_workspace->IsModified());
            EXPECT_EQ(m_openedBytes, FileBytes(m_opened)) << "after No";
            if (!thereBytes.empty()) {
                EXPECT_EQ(thereBytes, FileBytes(m_folder.Path(written.c_str()))) << "after No";
            }
        }

        Outcome expected;
        expected.questions = asked;
        expected.written = written;
        expected.format = FormatName(format);
        expected.isBackedUp = isOverOpened;
        std::vector<std::string> after = before;
        if (std::find(after.begin(), after.end(), written) == after.end())
            after.push_back(written);
        if (isOverOpened)
            after.push_back(kBackup);
        expected.files = Sorted(after);
        expected.rows = Sorted(after);
        const Outcome outcome = SaveAs(row, IDYES, written);
        EXPECT_EQ(expected.Text(), outcome.Text());
        EXPECT_FALSE(m_workspace->IsModified());
        if (isOverOpened)
            EXPECT_EQ(m_openedBytes, FileBytes(backupPath)) << "the backup holds the file as it was";
        else
            EXPECT_EQ(m_openedBytes, FileBytes(m_opened)) << "the opened file is left alone";
    }
}

} // namespace
} // namespace save_as_table_test
