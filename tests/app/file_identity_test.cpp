// Whether two names lead to one file: by the number the file system gives a file, and where
// it gives every file 0 (some shares and file systems), by the full long names, compared as
// the system compares names. A Save As that took another file for the opened one would
// write over the opened file and leave the chosen name unwritten.
#include "app/FileIdentity.h"

#include "winlib/test_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace file_identity_test {
namespace {

struct OneFileCase {
    const char* why;
    FileIdentity one;
    FileIdentity other;
    bool isOneFile;
};

const OneFileCase kOneFileCases[] = {
    {"a second name of the file: its number", {7, 0, 42, "C:\\pictures\\a.bmp"}, {7, 0, 42, "C:\\pictures\\b.bmp"},
     true},
    {"names alike but for case, two numbers: twins of a volume that tells case apart",
     {7, 0, 42, "C:\\pictures\\a.bmp"}, {7, 0, 43, "C:\\pictures\\A.bmp"}, false},
    {"the high half of the number differs", {7, 1, 42, "C:\\pictures\\a.bmp"}, {7, 2, 42, "C:\\pictures\\a.bmp"},
     false},
    {"a number in its high half alone is a number", {7, 1, 0, "C:\\pictures\\a.bmp"},
     {7, 1, 0, "C:\\pictures\\b.bmp"}, true},
    {"one number on two volumes", {7, 0, 42, "C:\\pictures\\a.bmp"}, {8, 0, 42, "D:\\pictures\\a.bmp"}, false},
    {"unnumbered: two files of the volume", {7, 0, 0, "\\\\server\\share\\opened.bmp"},
     {7, 0, 0, "\\\\server\\share\\other name.bmp"}, false},
    {"unnumbered: the same name", {7, 0, 0, "\\\\server\\share\\opened.bmp"},
     {7, 0, 0, "\\\\server\\share\\opened.bmp"}, true},
    {"unnumbered: the name in capitals", {7, 0, 0, "\\\\server\\share\\opened.bmp"},
     {7, 0, 0, "\\\\SERVER\\Share\\OPENED.BMP"}, true},
    {"unnumbered: the same name in another folder", {7, 0, 0, "\\\\server\\share\\one\\opened.bmp"},
     {7, 0, 0, "\\\\server\\share\\two\\opened.bmp"}, false},
    // Under the system's code page for Western languages: \xDF is sharp s, \xE6 ae, \xC4 and
    // \xE4 A and a with umlaut.
    {"unnumbered: sharp s and ss, alike to a language's ordering, not to the file system",
     {7, 0, 0, "\\\\server\\share\\stra\xDF" "e.bmp"}, {7, 0, 0, "\\\\server\\share\\strasse.bmp"}, false},
    {"unnumbered: ae as one letter and as two", {7, 0, 0, "\\\\server\\share\\\xE6" "ther.bmp"},
     {7, 0, 0, "\\\\server\\share\\aether.bmp"}, false},
    {"unnumbered: a letter with umlaut in capitals", {7, 0, 0, "\\\\server\\share\\\xC4rger.bmp"},
     {7, 0, 0, "\\\\server\\share\\\xE4rger.bmp"}, true},
    {"unnumbered: one name a part of the other", {7, 0, 0, "\\\\server\\share\\opened.bmp"},
     {7, 0, 0, "\\\\server\\share\\opened.bmp.bmp"}, false},
    {"one numbered, one not: the names decide", {7, 0, 42, "\\\\server\\share\\opened.bmp"},
     {7, 0, 0, "\\\\server\\share\\other.bmp"}, false},
    {"one numbered, one not, by the same name", {7, 0, 42, "\\\\server\\share\\opened.bmp"},
     {7, 0, 0, "\\\\server\\share\\Opened.bmp"}, true},
    {"unnumbered on two volumes", {7, 0, 0, "\\\\server\\share\\opened.bmp"},
     {8, 0, 0, "\\\\server\\share\\opened.bmp"}, false},
    {"unnumbered, names that could not be resolved", {7, 0, 0, ""}, {7, 0, 0, ""}, false},
};

TEST(SameFile, TheNumberDecidesAndWhereEveryFileIsNumberedZeroTheNames)
{
    for (const OneFileCase& c : kOneFileCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.isOneFile, IsOneFile(c.one, c.other));
        EXPECT_EQ(c.isOneFile, IsOneFile(c.other, c.one)) << "either way round";
    }
}

// The identity as a file system that numbers every file 0 gives it: only the name the path
// resolves to is left.
FileIdentity Unnumbered(FileIdentity identity, const std::string& path)
{
    identity.indexHigh = 0;
    identity.indexLow = 0;
    identity.fullName = FullLongName(path.c_str());
    return identity;
}

// Each spelling of a file names it by its number and, unnumbered, by its full long name; no
// other file of the folder does either way.
TEST(SameFile, EverySpellingOfAFileResolvesToItsFullLongName)
{
    test_images::ScratchFolder folder("identity");
    const std::string opened = folder.Path("opened picture.bmp");
    for (const char* name : {"opened picture.bmp", "another picture.bmp", "opened picture.bmp.bmp"})
        ASSERT_TRUE(test_images::WriteBytes(folder.Path(name), {'B', 'M'})) << name;
    char shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameA(opened.c_str(), shortPath, MAX_PATH));
    ASSERT_NE(opened, shortPath) << "the file has a short name of its own";
    char current[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, current));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));

    std::string slashes = opened;
    for (char& c : slashes)
        if (c == '\\')
            c = '/';
    const std::string folderName = folder.Path().substr(folder.Path().find_last_of('\\') + 1);
    struct Spelling {
        const char* why;
        std::string path;
        bool isOpened;
    };
    const Spelling spellings[] = {
        {"its name", opened, true},
        {"in capitals", folder.Path("OPENED PICTURE.BMP"), true},
        {"with a trailing dot", opened + ".", true},
        {"with trailing blanks", opened + "  ", true},
        {"its short name", shortPath, true},
        {"relative to the current folder", "opened picture.bmp", true},
        {"through the folder above", "..\\" + folderName + "\\opened picture.bmp", true},
        {"with forward slashes", slashes, true},
        {"another file", folder.Path("another picture.bmp"), false},
        {"a file whose name goes on past it", folder.Path("opened picture.bmp.bmp"), false},
    };
    FileIdentity openedIdentity;
    ASSERT_TRUE(ReadFileIdentity(opened.c_str(), openedIdentity));
    EXPECT_EQ("", openedIdentity.fullName) << "a numbered file's name is not looked up";
    EXPECT_EQ(opened, FullLongName(opened.c_str()));
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(std::string(spelling.why) + ": " + spelling.path);
        FileIdentity identity;
        ASSERT_TRUE(ReadFileIdentity(spelling.path.c_str(), identity));
        EXPECT_EQ(spelling.isOpened, IsOneFile(openedIdentity, identity)) << "by number";
        EXPECT_EQ(spelling.isOpened,
                  IsOneFile(Unnumbered(openedIdentity, opened), Unnumbered(identity, spelling.path)))
            << "by name: " << FullLongName(spelling.path.c_str());
    }
    FileIdentity none;
    EXPECT_FALSE(ReadFileIdentity(folder.Path("no such picture.bmp").c_str(), none));
    SetCurrentDirectoryA(current);
}

} // namespace
} // namespace file_identity_test
