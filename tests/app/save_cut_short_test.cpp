// A Save cut short leaves nothing behind. A save in a process of its own (save_probe.exe)
// is ended at several points of its write, with and without the backup, of an original
// with one name and with two, and in its backup's copy, in an ordinary folder and in
// folders too deep for a temporary's full name: the folder then holds the picture as it
// was, every other name of it as it was, no backup (the backup comes after the write) or a
// whole one of its own, and nothing else; the Files list shows no temporary, and the next
// Save leaves none. A listing or a save clears the temporaries that a power cut or a crash of the
// system left, never one that a running save holds and never a file of another name.
#include "workspace_test_support.h"

#include "app/Option.h"

#include "imaging/SaveTemporary.h"

#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "winlib/deep_folder.h"
#include "winlib/file_bytes.h"

#include "framework/process_start_test_support.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace save_cut_short_test {
namespace {

using test_files::FileBytes;
using test_files::FileIdentity;
using test_files::IdentityOf;
using test_files::WriteFileBytes;

using workspace_test::WorkspaceTest;

constexpr int kPhotoWidth = 320;
constexpr int kPhotoHeight = 240;
// A start under load takes seconds; a probe that never gets there fails the row, not the program.
constexpr DWORD kProbeWaitMs = 120000;

struct FoundFile {
    std::string name;
    DWORD attributes;
    unsigned long long bytes;
};

// Every file of the folder, hidden ones too, by name.
std::vector<FoundFile> FilesIn(const std::string& folder)
{
    std::vector<FoundFile> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back({found.cFileName, found.dwFileAttributes,
                             (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return files;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const FoundFile& file : FilesIn(folder))
        names.push_back(file.name);
    return names;
}

std::string Describe(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += " \"" + name + "\"";
    return text.empty() ? " nothing" : text;
}

bool IsBackupOf(const std::string& name, const std::string& stem, const std::string& extension)
{
    return name.size() > stem.size() + extension.size() + 1 && name.compare(0, stem.size() + 1, stem + "_") == 0 &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// save_probe.exe beside this program, in a process of its own; ended when this goes.
class SaveProbe {
public:
    SaveProbe(const std::string& arguments, const std::string& tag)
        : m_reached(CreateEventA(nullptr, TRUE, FALSE, ("save-probe-reached-" + tag).c_str())),
          m_goOn(CreateEventA(nullptr, TRUE, FALSE, ("save-probe-go-on-" + tag).c_str()))
    {
        char program[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, program, MAX_PATH);
        std::string path = program;
        path.erase(path.find_last_of('\\') + 1);
        std::string command = "\"" + path + "save_probe.exe\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        m_isStarted = test_support::StartTestProcess(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                                     &startup, &m_process) != FALSE;
    }
    ~SaveProbe()
    {
        if (m_isStarted) {
            Kill();
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
        CloseHandle(m_reached);
        CloseHandle(m_goOn);
    }
    SaveProbe(const SaveProbe&) = delete;
    SaveProbe& operator=(const SaveProbe&) = delete;

    bool IsStarted() const { return m_isStarted; }
    HANDLE Process() const { return m_process.hProcess; }
    // True once the probe's save has come to its pause; false when it ended or the time ran out first.
    bool WaitForPause() const
    {
        HANDLE pauseOrEnd[] = {m_reached, m_process.hProcess};
        return WaitForMultipleObjects(2, pauseOrEnd, FALSE, kProbeWaitMs) == WAIT_OBJECT_0;
    }
    void GoOn() const { SetEvent(m_goOn); }
    // Ends the probe as a kill does; true once it has ended.
    bool Kill() const
    {
        TerminateProcess(m_process.hProcess, 9);
        return WaitForSingleObject(m_process.hProcess, kProbeWaitMs) == WAIT_OBJECT_0;
    }
    std::optional<DWORD> WaitForEnd() const
    {
        if (WaitForSingleObject(m_process.hProcess, kProbeWaitMs) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 1;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    HANDLE m_reached;
    HANDLE m_goOn;
    PROCESS_INFORMATION m_process = {};
    bool m_isStarted = false;
};

// A save of `picture`, with or without the backup copy, in a process of its own, ended
// where it pauses at `percent` % of its write.
void EndSaveAt(const std::string& picture, bool backs, int percent, const std::string& tag)
{
    const SaveProbe probe("save \"" + picture + "\" " + (backs ? "1 " : "0 ") + std::to_string(percent) + " " + tag,
                          tag);
    ASSERT_TRUE(probe.IsStarted());
    ASSERT_TRUE(probe.WaitForPause()) << "the probe ended with " << probe.WaitForEnd().value_or(-1);
    ASSERT_TRUE(probe.Kill());
}

// What a folder holds beside its picture: the visible backups of it, each checked to hold
// the picture's old bytes, and the names of anything else.
struct LeftBeside {
    int backups = 0;
    std::vector<std::string> others;
};

LeftBeside FilesBeside(const std::string& folder, const std::string& stem, const std::string& extension,
                       const std::vector<char>& oldBytes)
{
    LeftBeside left;
    for (const FoundFile& file : FilesIn(folder)) {
        if (file.name == stem + extension)
            continue;
        if (IsBackupOf(file.name, stem, extension) && !(file.attributes & FILE_ATTRIBUTE_HIDDEN)) {
            ++left.backups;
            EXPECT_EQ(oldBytes, FileBytes(folder + "\\" + file.name)) << file.name;
        } else {
            left.others.push_back(file.name);
        }
    }
    return left;
}

class SaveCutShort : public WorkspaceTest {
protected:
    iShellListCtrl* List() const { return m_workspace->GetFileList(); }
    // The files the Files list shows after a refill, by name, sorted.
    std::vector<std::string> ListedNames() const
    {
        List()->RefreshKeepSelection();
        std::vector<std::string> names;
        for (int item = 0; item < List()->GetItemCount(); ++item) {
            const iShellListItem* record = List()->GetRecord(item);
            char path[MAX_PATH] = {};
            if (record && SHGetPathFromIDListA(record->absoluteList, path))
                names.push_back(std::string(path).substr(std::string(path).rfind('\\') + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Empties the folder but for the picture, which gets its first bytes back.
    void StartAgain(const std::string& picture, const std::vector<char>& bytes)
    {
        for (const FoundFile& file : FilesIn(m_folder.Path())) {
            SetFileAttributesA(m_folder.Path(file.name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(m_folder.Path(file.name).c_str());
        }
        WriteFileBytes(picture, bytes);
    }
    void SetBackupCopy(bool backs) { g_pOption->m_common.m_alwaysBackupCopy.Value() = backs ? 1 : 0; }
    // Opens the picture and saves it over itself as the user does; false when the save failed.
    bool SaveOver(const std::string& picture)
    {
        OpenImage(picture);
        const bool isSaved = m_workspace->SaveFile();
        m_workspace->CloseFile();
        return isSaved;
    }
};

// The probe's pause points are the library's progress reports: 0 comes before the new
// file is made, the first report above 0 once it is being written, 95 once it is written
// whole, 100 once it is on the disk beside the picture; the backup and the picture's
// replacement come after that. The original's second name stands for an album or a tool
// that keeps a hard link to the picture.
TEST_F(SaveCutShort, AProcessEndedAnywhereInItsSaveLeavesThePictureWholeAndNothingToFindOrToList)
{
    const std::string picture = MakeImage("photo.jpg", kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg, 72,
                                          [](int x, int y) { return RGB(x % 256, y % 256, (x * y) % 256); });
    const std::vector<char> oldBytes = FileBytes(picture);
    const std::string album = m_folder.Path("album.jpg");
    int row = 0;
    for (bool hasSecondName : {false, true}) {
        for (bool backs : {false, true}) {
            for (int percent : {0, 1, 50, 95, 100}) {
                SCOPED_TRACE(std::string(hasSecondName ? "two names, " : "one name, ") + (backs ? "with" : "without") +
                             " the backup, ended at " + std::to_string(percent) + " %");
                StartAgain(picture, oldBytes);
                if (hasSecondName) {
                    ASSERT_TRUE(CreateHardLinkA(album.c_str(), picture.c_str(), nullptr));
                }
                const FileIdentity before = IdentityOf(picture);
                SetBackupCopy(backs);
                ASSERT_NO_FATAL_FAILURE(EndSaveAt(picture, backs, percent, "row" + std::to_string(++row)));

                // The folder: the picture as it was, with every name it had, and nothing else.
                const LeftBeside left = FilesBeside(m_folder.Path(), "photo", ".jpg", oldBytes);
                std::vector<std::string> expectedOthers;
                if (hasSecondName)
                    expectedOthers.push_back("album.jpg");
                EXPECT_EQ(expectedOthers, left.others) << "left:" << Describe(left.others);
                EXPECT_EQ(0, left.backups) << "the backup comes after the write";
                EXPECT_EQ(oldBytes, FileBytes(picture));
                EXPECT_EQ(before.index, IdentityOf(picture).index);
                EXPECT_EQ(hasSecondName ? 2u : 1u, IdentityOf(picture).names);

                // The listing shows the picture and its other name; the next Save leaves nothing else.
                std::vector<std::string> expected = {"photo.jpg"};
                if (hasSecondName)
                    expected.insert(expected.begin(), "album.jpg");
                EXPECT_EQ(expected, ListedNames());
                ASSERT_TRUE(SaveOver(picture)) << m_boxes.Describe();
                for (const std::string& name : NamesIn(m_folder.Path()))
                    EXPECT_TRUE(name == "photo.jpg" || name == "album.jpg" || IsBackupOf(name, "photo", ".jpg"))
                        << "left: " << name;
                if (hasSecondName) {
                    EXPECT_EQ(oldBytes, FileBytes(album)) << "a save writes a new file, never into the old one";
                    ASSERT_TRUE(DeleteFileA(album.c_str()));
                }
            }
        }
    }
}

// Where the folder is too deep for a temporary's full name the save and the backup copy
// write under short names: ended part-way, they leave nothing behind either.
TEST_F(SaveCutShort, InAFolderTooDeepForTheFullNameASaveEndedPartWayLeavesNothing)
{
    struct Row {
        std::size_t targetLength;
        bool backs;
        int percent;
    };
    // 238: the backup's name (257 characters) fits too; beyond 240 it does not.
    const Row rows[] = {{238, true, 1}, {238, true, 95}, {245, false, 50}, {259, false, 1}, {259, false, 95}};
    // Made where any save works, and copied in.
    const std::string made = MakeImage("b.jpg", kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg, 72,
                                       [](int x, int y) { return RGB(x % 256, y % 256, (x * y) % 256); });
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("a target of " + std::to_string(r.targetLength) + " characters, "
                     + (r.backs ? "with" : "without") + " the backup copy, ended at " + std::to_string(r.percent)
                     + " %");
        const deep_folder::DeepFolder folder("cut" + std::to_string(++row), r.targetLength - 6);
        ASSERT_TRUE(folder.IsMade()) << folder.Path();
        const std::string picture = folder.Path("b.jpg");
        ASSERT_TRUE(CopyFileA(made.c_str(), picture.c_str(), FALSE));
        const std::vector<char> oldBytes = FileBytes(picture);
        SetBackupCopy(r.backs);
        ASSERT_NO_FATAL_FAILURE(EndSaveAt(picture, r.backs, r.percent, "deep" + std::to_string(row)));
        const LeftBeside left = FilesBeside(folder.Path(), "b", ".jpg", oldBytes);
        EXPECT_TRUE(left.others.empty()) << "left:" << Describe(left.others);
        EXPECT_EQ(0, left.backups) << "the backup comes after the write";
        EXPECT_EQ(oldBytes, FileBytes(picture));
        // The next Save there works and leaves nothing else.
        SetBackupCopy(false);
        ASSERT_TRUE(SaveOver(picture)) << m_boxes.Describe();
        for (const std::string& name : NamesIn(folder.Path()))
            EXPECT_TRUE(name == "b.jpg" || IsBackupOf(name, "b", ".jpg")) << "left: " << name;
    }
}

// The backup's copy has no progress to pause at: the test watches the folder and ends the
// probe as soon as the copy's file shows shorter than the picture, a few times over. The
// picture has a second name (an album's), so its backup is a copy, made once the new file
// is written whole.
TEST_F(SaveCutShort, ABackupCopyEndedPartWayLeavesNoBrokenBackup)
{
    // Bytes enough for the copy to take a while.
    const std::string picture = MakeImage("large.bmp", 4096, 3072);
    const std::string album = m_folder.Path("album.bmp");
    const std::vector<char> bytes = FileBytes(picture);
    int endedPartWay = 0;
    for (int attempt = 0; attempt < 8 && endedPartWay < 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        DeleteFileA(album.c_str());
        ASSERT_TRUE(CreateHardLinkA(album.c_str(), picture.c_str(), nullptr));
        const SaveProbe probe("save \"" + picture + "\" 1 101 copy" + std::to_string(attempt),
                              "copy" + std::to_string(attempt));
        ASSERT_TRUE(probe.IsStarted());
        bool isPartWay = false;
        while (!isPartWay && WaitForSingleObject(probe.Process(), 0) == WAIT_TIMEOUT) {
            for (const FoundFile& file : FilesIn(m_folder.Path()))
                isPartWay = isPartWay || (file.name.rfind("large_", 0) == 0 && file.bytes < bytes.size());
        }
        ASSERT_TRUE(probe.Kill());
        endedPartWay += isPartWay ? 1 : 0;
        EXPECT_EQ(bytes, FileBytes(album)) << "the album's name keeps the old file";
        for (const FoundFile& file : FilesIn(m_folder.Path())) {
            // An end between the temporary's making and its mark to go leaves it, empty;
            // the listing below clears it.
            if (file.name == "large.bmp" || file.name == "album.bmp" || imaging::IsSaveTemporaryName(file.name.c_str()))
                continue;
            EXPECT_TRUE(IsBackupOf(file.name, "large", ".bmp")) << "left: " << file.name;
            EXPECT_EQ(bytes.size(), file.bytes) << file.name;
        }
        ListedNames();
        for (const std::string& name : NamesIn(m_folder.Path())) {
            EXPECT_FALSE(imaging::IsSaveTemporaryName(name.c_str())) << "the listing left " << name;
            if (name != "large.bmp")
                DeleteFileA(m_folder.Path(name).c_str());
        }
    }
    if (endedPartWay == 0)
        GTEST_SKIP() << "every copy was done before the folder showed it";
}

// Names a save never gives: each stays, and shows in the list as any other file. The
// names differ from the temporaries the test leaves by more than letter case, which
// names no other file here.
const char* const kNotTemporaries[] = {
    "photo.jpg.Sorvanta-save-1111ABCD.tmp",      // capital digits
    "photo.jpg.sorvanta-save-2222abcd.tmp",      // the mark in other letters
    "photo.jpg.Sorvanta-save-3333abcd.TMP",      // the extension in capitals
    "photo.jpg.Sorvanta-save-000abcd.tmp",       // seven digits
    "photo.jpg.Sorvanta-save-0000abcdx.tmp",     // a character more
    "photo.jpg.Sorvanta-save-0000abcd.tmp.jpg",  // something after
    "photo.jpg Sorvanta-save-0000abcd.tmp",      // no dot before the mark
    "img1234.tmp",                               // a temporary of another program
};

TEST_F(SaveCutShort, AListingOrASaveClearsOnlyTheTemporariesNoRunningSaveHolds)
{
    const std::string photo = MakeImage("photo.jpg", kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg);
    const std::string other = MakeImage("other.jpg", kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg);
    const std::vector<char> otherBytes = FileBytes(other);
    // Another running copy of the program, in the middle of its save of other.jpg.
    const SaveProbe running("save \"" + other + "\" 0 50 running", "running");
    ASSERT_TRUE(running.IsStarted());
    ASSERT_TRUE(running.WaitForPause()) << "the probe ended with " << running.WaitForEnd().value_or(-1);
    std::vector<std::string> held;
    for (const std::string& name : NamesIn(m_folder.Path()))
        if (imaging::IsSaveTemporaryName(name.c_str()))
            held.push_back(name);
    ASSERT_EQ(1u, held.size()) << Describe(NamesIn(m_folder.Path()));
    EXPECT_EQ(0u, held[0].rfind("other.jpg.Sorvanta-save-", 0)) << "named from its target: " << held[0];
    EXPECT_NE(0u, GetFileAttributesA(m_folder.Path(held[0]).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // A file system that keeps no attributes shows it: the list still passes it over.
    ASSERT_TRUE(SetFileAttributesA(m_folder.Path(held[0]).c_str(), FILE_ATTRIBUTE_NORMAL));

    std::vector<std::string> shown = {"other.jpg", "photo.jpg"};
    for (const char* name : kNotTemporaries) {
        WriteFileBytes(m_folder.Path(name), {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'});
        shown.push_back(name);
    }
    std::sort(shown.begin(), shown.end());
    // What a power cut leaves: one hidden as a save makes it, one whose attributes were lost.
    const auto leaveStale = [&]() {
        const std::string hidden = imaging::SaveTemporaryPath(photo, 0x0000abcd);
        const std::string plain = imaging::SaveTemporaryPath(other, 0x12345678);
        WriteFileBytes(hidden, {'c', 'u', 't'});
        WriteFileBytes(plain, {'c', 'u', 't'});
        SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
        return std::vector<std::string>{hidden, plain};
    };

    struct Case {
        const char* why;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the Files list shows the folder", [&]() { EXPECT_EQ(shown, ListedNames()); }},
        {"a Save in the folder", [&]() { EXPECT_TRUE(SaveOver(photo)) << m_boxes.Describe(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::string> stale = leaveStale();
        c.act();
        for (const std::string& path : stale)
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << path;
        for (const char* name : kNotTemporaries)
            EXPECT_EQ(std::vector<char>({'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}), FileBytes(m_folder.Path(name)))
                << name;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_folder.Path(held[0]).c_str()))
            << "the running save's temporary";
    }

    // The running save ends as if nothing had happened beside it.
    running.GoOn();
    EXPECT_EQ(std::optional<DWORD>(0), running.WaitForEnd());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_folder.Path(held[0]).c_str()));
    imaging::FileInfo info = {};
    ASSERT_EQ(imaging::kSuccess, L_FileInfo(other.c_str(), &info, 0, nullptr));
    EXPECT_EQ(kPhotoWidth, info.width);
    EXPECT_NE(otherBytes, FileBytes(other)) << "written anew at the highest quality";
}

} // namespace
} // namespace save_cut_short_test
