// The temporary a save writes: named from its target so that a user who finds it knows
// whose it is and what it stands for, hidden while written, and cleared by the next save
// in its folder unless a running save still holds it; a file of any other name is never
// touched.
#include "HeldFile.h"
#include "ImageFixtures.h"
#include "winlib/deep_folder.h"

#include "imaging/SaveTemporary.h"

#include <windows.h>

#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace save_temporary_test {

using namespace imaging;
using namespace imaging_test;

namespace {

TEST(SaveTemporaryNames, AreTheTargetsNameTheOwnersMarkANumberAndTmp)
{
    const std::string folder = "C:\\Pictures\\";
    struct Case {
        const char* why;
        std::string target;
        unsigned unique;
        std::string expected;
    };
    const std::string longName(240, 'n');
    const Case cases[] = {
        {"a picture in a folder", folder + "photo.jpg", 0x0c41a7e2u, folder + "photo.jpg.Sorvanta-save-0c41a7e2.tmp"},
        {"the number in eight digits", folder + "a.bmp", 7u, folder + "a.bmp.Sorvanta-save-00000007.tmp"},
        {"a picture at a drive's root", "C:\\photo.jpg", 0xffffffffu, "C:\\photo.jpg.Sorvanta-save-ffffffff.tmp"},
        // 12 + 27 characters of the 259 a path may have: 220 of the name are left.
        {"a long name cut from its end", folder + longName, 1u,
         folder + longName.substr(0, 220) + ".Sorvanta-save-00000001.tmp"},
        {"a folder that leaves one character", std::string(230, 'f') + "\\x.jpg", 1u,
         std::string(230, 'f') + "\\x.Sorvanta-save-00000001.tmp"},
        // Deeper, the short name: "~" and the number's last digits, as many as fit.
        {"a folder that leaves no room for the full name", std::string(231, 'f') + "\\x.jpg", 0x0c41a7e2u,
         std::string(231, 'f') + "\\~0c41a7e2"},
        {"a folder that leaves nine characters", std::string(249, 'f') + "\\photo.jpg", 0x0c41a7e2u,
         std::string(249, 'f') + "\\~0c41a7e2"},
        {"a folder that leaves five characters", std::string(253, 'f') + "\\b.jpg", 0x0c41a7e2u,
         std::string(253, 'f') + "\\~a7e2"},
        {"a folder that leaves two characters", std::string(256, 'f') + "\\xy", 0x0c41a7e2u,
         std::string(256, 'f') + "\\~2"},
        {"a folder that leaves one character for a one-character name", std::string(257, 'f') + "\\x", 1u, ""},
        {"no name", folder, 1u, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = SaveTemporaryPath(c.target, c.unique);
        EXPECT_EQ(c.expected, path);
        EXPECT_LT(path.size(), static_cast<std::size_t>(MAX_PATH));
        if (!path.empty()) {
            const std::size_t slash = path.find_last_of('\\');
            EXPECT_TRUE(IsSaveTemporary(path.substr(0, slash), path.c_str() + slash + 1, FILE_ATTRIBUTE_HIDDEN));
        }
    }
}

TEST(SaveTemporaryNames, OnlyTheNamesASaveGivesAreRecognised)
{
    struct Case {
        const char* name;
        bool isTemporary;
    };
    const Case cases[] = {
        {"photo.jpg.Sorvanta-save-0c41a7e2.tmp", true},
        {"x.Sorvanta-save-00000000.tmp", true},
        {".Sorvanta-save-0c41a7e2.tmp", false},           // no target's name
        {"photo.jpg.Sorvanta-save-0C41A7E2.tmp", false},  // capital digits
        {"photo.jpg.sorvanta-save-0c41a7e2.tmp", false},  // the mark in other letters
        {"photo.jpg.Sorvanta-save-0c41a7e2.TMP", false},
        {"photo.jpg.Sorvanta-save-0c41a7e.tmp", false},   // seven digits
        {"photo.jpg.Sorvanta-save-0c41a7e2x.tmp", false},
        {"photo.jpg.Sorvanta-save-0c41a7g2.tmp", false},  // not a hexadecimal digit
        {"photo.jpg.Sorvanta-save-0c41a7e2.tmp.jpg", false},
        {"photo.jpgSorvanta-save-0c41a7e2.tmp", false},
        {"img12AB.tmp", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.isTemporary, IsSaveTemporaryName(c.name));
    }
}

// A short name carries no owner's mark: it counts only where saves give it, with the
// digits they give there, and only while hidden.
TEST(SaveTemporaryNames, AShortNameCountsOnlyInAFolderThatTakesItAndOnlyHidden)
{
    const std::string deep(240, 'f');     // leaves 18 characters: eight digits
    const std::string deeper(253, 'f');   // leaves 5: four digits
    const std::string ordinary(200, 'f');
    const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    struct Case {
        const std::string& folder;
        const char* name;
        DWORD attributes;
        bool isTemporary;
    };
    const Case cases[] = {
        {deep, "~0c41a7e2", hidden, true},
        {deep, "~0c41a7e2", FILE_ATTRIBUTE_ARCHIVE, false},  // shown: a user's file
        {deep, "~0c41a7e2", hidden | FILE_ATTRIBUTE_DIRECTORY, false},
        {deep, "~0c41a7e", hidden, false},                   // seven digits where saves give eight
        {deep, "~0c41a7e2a", hidden, false},
        {deep, "~0C41A7E2", hidden, false},
        {deep, "~0c41a7g2", hidden, false},
        {deep, "0c41a7e2~", hidden, false},
        {deep, "~0c41a7e2.tmp", hidden, false},
        {deeper, "~a7e2", hidden, true},
        {deeper, "~0c41a7e2", hidden, false},
        {ordinary, "~0c41a7e2", hidden, false},              // saves there give full names
        // A full name counts anywhere, whatever its attributes.
        {deep, "photo.jpg.Sorvanta-save-0c41a7e2.tmp", FILE_ATTRIBUTE_ARCHIVE, true},
        {ordinary, "photo.jpg.Sorvanta-save-0c41a7e2.tmp", FILE_ATTRIBUTE_ARCHIVE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder.size()) + " characters of folder, " + c.name + ", attributes "
                     + std::to_string(c.attributes));
        EXPECT_EQ(c.isTemporary, IsSaveTemporary(c.folder, c.name, c.attributes));
        EXPECT_EQ(c.isTemporary, IsSaveTemporary(c.folder + "\\", c.name, c.attributes));
    }
}

// What the save writes while its status reports come: the temporary's name and attributes.
struct SeenWhileWritten {
    std::string folder;
    std::vector<std::string> names;
    std::vector<DWORD> attributes;
};

int LookInTheFolder(int percent, void* userData)
{
    auto* seen = static_cast<SeenWhileWritten*>(userData);
    // Between the first report and 95 the new file is being written.
    if (percent > 0 && percent < 95 && seen->names.empty()) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((seen->folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    seen->names.push_back(found.cFileName);
                    seen->attributes.push_back(found.dwFileAttributes);
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
    }
    return 1;
}

TEST(SaveTemporaries, AreNamedFromTheTargetAndHiddenWhileWrittenAndGoneOnceSaved)
{
    TestBitmap image;
    MakeBitmap(image, 200, 150, 24, PhotoLike);
    ScratchFolder folder;
    const std::string path = folder.Path("photo.jpg");
    SeenWhileWritten seen;
    seen.folder = path.substr(0, path.find_last_of('\\'));
    const StatusCallback previous = L_SetStatusCallBack(LookInTheFolder, &seen);
    const int result = L_SaveBitmap(path.c_str(), &image.handle, kFormatJpeg, 0, 0, nullptr);
    L_SetStatusCallBack(previous, nullptr);
    ASSERT_EQ(kSuccess, result);
    ASSERT_EQ(1u, seen.names.size());
    EXPECT_EQ(0u, seen.names[0].rfind("photo.jpg.Sorvanta-save-", 0)) << seen.names[0];
    EXPECT_TRUE(IsSaveTemporaryName(seen.names[0].c_str())) << seen.names[0];
    EXPECT_NE(0u, seen.attributes[0] & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(std::vector<std::string>{"photo.jpg"}, folder.FileNames());
    EXPECT_EQ(0u, GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "the saved file shows";
}

TEST(SaveTemporaries, ASaveClearsThoseNoSaveHoldsAndNothingElse)
{
    TestBitmap image;
    MakeBitmap(image, 40, 30, 24, PhotoLike);
    ScratchFolder folder;
    const std::string target = folder.Path("photo.bmp");
    const std::string stale = SaveTemporaryPath(target, 1);
    const std::string staleOfAnother = SaveTemporaryPath(folder.Path("other.gif"), 2);
    const std::string running = SaveTemporaryPath(folder.Path("other.gif"), 3);
    WriteBytes(stale, {'c', 'u', 't'});
    WriteBytes(staleOfAnother, {'c', 'u', 't'});
    SetFileAttributesA(stale.c_str(), FILE_ATTRIBUTE_HIDDEN);
    const Bytes notOurs{'k', 'e', 'p', 't'};
    for (const char* name : {"photo.bmp.Sorvanta-save-1.tmp", "img1A2B.tmp", "photo.bmp.tmp"})
        WriteBytes(folder.Path(name), notOurs);
    // A handle open without sharing is what a running save holds on its temporary.
    const HeldFile held(CreateFileA(running.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    ASSERT_TRUE(held.IsOpen());

    ASSERT_EQ(kSuccess, L_SaveBitmap(target.c_str(), &image.handle, kFormatBmp, 0, 0, nullptr));
    EXPECT_FALSE(FileExists(stale));
    EXPECT_FALSE(FileExists(staleOfAnother));
    EXPECT_TRUE(FileExists(running)) << "a running save's temporary";
    for (const char* name : {"photo.bmp.Sorvanta-save-1.tmp", "img1A2B.tmp", "photo.bmp.tmp"})
        EXPECT_EQ(notOurs, ReadBytes(folder.Path(name))) << name;
}

// Wherever the target's own path fits, a save works and leaves the target alone in its
// folder, its temporary named as that folder allows: the full name up to a folder of 230
// characters (a target of 236 here), the short one deeper.
TEST(SaveTemporaries, ASaveWorksWhereverTheTargetsOwnPathFits)
{
    TestBitmap image;
    MakeBitmap(image, 40, 30, 24, PhotoLike);
    for (std::size_t targetLength : std::vector<std::size_t>{200, 232, 236, 237, 245, 251, 255, 259}) {
        SCOPED_TRACE("a target of " + std::to_string(targetLength) + " characters");
        const std::string name = "b.jpg";
        const deep_folder::DeepFolder folder("save_" + std::to_string(targetLength), targetLength - name.size() - 1);
        ASSERT_TRUE(folder.IsMade()) << folder.Path();
        const std::string target = folder.Path(name);
        ASSERT_EQ(targetLength, target.size());
        SeenWhileWritten seen;
        seen.folder = folder.Path();
        const StatusCallback previous = L_SetStatusCallBack(LookInTheFolder, &seen);
        const int result = L_SaveBitmap(target.c_str(), &image.handle, kFormatJpeg, 0, 0, nullptr);
        L_SetStatusCallBack(previous, nullptr);
        ASSERT_EQ(kSuccess, result);
        ASSERT_EQ(1u, seen.names.size());
        EXPECT_TRUE(IsSaveTemporary(folder.Path(), seen.names[0].c_str(), seen.attributes[0])) << seen.names[0];
        FileInfo info = {};
        ASSERT_EQ(kSuccess, L_FileInfo(target.c_str(), &info, 0, nullptr));
        EXPECT_EQ(40, info.width);
        // Nothing but the target is left, hidden or not.
        WIN32_FIND_DATAA found;
        std::vector<std::string> left;
        const HANDLE search = FindFirstFileA((folder.Path() + "\\*").c_str(), &found);
        ASSERT_NE(INVALID_HANDLE_VALUE, search);
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                left.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        EXPECT_EQ(std::vector<std::string>{name}, left);
    }
}

// In a folder that takes short names, a save and the sweep clear the hidden short names no
// save holds, and leave a running save's, a shown one of the same name and every name a
// save there does not give.
TEST(SaveTemporaries, InADeepFolderASaveClearsOnlyTheShortNamesNoSaveHolds)
{
    TestBitmap image;
    MakeBitmap(image, 40, 30, 24, PhotoLike);
    const deep_folder::DeepFolder folder("sweep", 240);
    ASSERT_TRUE(folder.IsMade());
    const std::string target = folder.Path("b.bmp");
    const std::string stale = SaveTemporaryPath(target, 0x11111111u);
    const std::string running = SaveTemporaryPath(target, 0x22222222u);
    ASSERT_EQ(folder.Path("~11111111"), stale);
    WriteBytes(stale, {'c', 'u', 't'});
    ASSERT_TRUE(SetFileAttributesA(stale.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const Bytes notOurs{'k', 'e', 'p', 't'};
    // Shown, or of a length no save here gives.
    const char* const kept[] = {"~33333333", "~4444444", "~555555555", "~6666666g"};
    for (const char* name : kept) {
        WriteBytes(folder.Path(name), notOurs);
        if (std::string(name) != "~33333333")
            SetFileAttributesA(folder.Path(name).c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    const HeldFile held(CreateFileA(running.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    ASSERT_TRUE(held.IsOpen());
    EXPECT_TRUE(IsSaveTemporaryFile(stale.c_str()));
    EXPECT_FALSE(IsSaveTemporaryFile(folder.Path("~33333333").c_str()));

    ASSERT_EQ(kSuccess, L_SaveBitmap(target.c_str(), &image.handle, kFormatBmp, 0, 0, nullptr));
    EXPECT_FALSE(FileExists(stale));
    EXPECT_TRUE(FileExists(running)) << "a running save's temporary";
    for (const char* name : kept)
        EXPECT_EQ(notOurs, ReadBytes(folder.Path(name))) << name;
    EXPECT_EQ(0, RemoveStaleSaveTemporaries(folder.Path()));
}

} // namespace

} // namespace save_temporary_test
