// Save As onto another name of the opened file, each way Wine lets two names lead to one
// file: a second name (a hard link) beside it or in another folder, a Unix symbolic link to
// it or from it, and a path through another drive. Each is a Save of the opened file, with
// its question and backup, after which the name typed and the opened name both hold what
// was written, as one file, as they were one before.
#include "file_format_support.h"
#include "workspace_test_support.h"

#include "app/BackupCopy.h"
#include "app/Option.h"
#include "framework/event_wait_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace save_as_other_name_test {
namespace {

using file_format_test::kBoxTypes;
using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::FixedClockWorkspaceTest;

// How the name typed comes to lead to the opened file.
enum class Way { kSecondName, kSecondNameElsewhere, kLinkToOpened, kOpenedIsLink, kOtherDrive };

struct Row {
    const char* why;
    Way way;
};

const Row kRows[] = {
    {"a second name of the file beside it", Way::kSecondName},
    {"a second name of the file in another folder", Way::kSecondNameElsewhere},
    {"a Unix symbolic link to the opened name", Way::kLinkToOpened},
    {"the opened name a Unix symbolic link, the file's own name typed", Way::kOpenedIsLink},
    {"the opened file's path through the drive of the Unix root", Way::kOtherDrive},
};

// The file's Unix path, as Wine gives it; empty where it gives none.
std::string UnixPath(const std::string& path)
{
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH] = {};
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return std::string();
    char* name = unixName(wide);
    if (!name)
        return std::string();
    const std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

constexpr int kLinkWaitTickMs = 20;

// A Unix symbolic link named `link` in the folder to the file `target` beside it, made by
// the system's own ln.
bool MakeUnixLink(const std::string& folder, const std::string& target, const std::string& link)
{
    std::string command = "Z:\\bin\\ln -s " + target + " " + link;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A Unix program's end does not reach its Windows handle: the link is waited for.
    const std::string path = folder + "\\" + link;
    for (int tick = 0; tick < test_support::EventWaitTicks(kLinkWaitTickMs); ++tick) {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(kLinkWaitTickMs);
    }
    return false;
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

// The path of the same file through Z:, the Unix root, where C: is the prefix's drive_c
// (Wine names it through dosdevices\c:, whose colon no name in a path may hold).
std::string OtherDrivePath(const std::string& path)
{
    std::string unixPath = UnixPath(path);
    const std::string throughDevice = "/dosdevices/c:/";
    const std::size_t device = unixPath.find(throughDevice);
    if (device != std::string::npos)
        unixPath.replace(device, throughDevice.size(), "/drive_c/");
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    return unixPath.empty() ? std::string() : "Z:" + unixPath;
}

// The file's identity: two names of one file give the same.
std::string Identity(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "none";
    BY_HANDLE_FILE_INFORMATION details = {};
    GetFileInformationByHandle(file, &details);
    CloseHandle(file);
    return std::to_string(details.dwVolumeSerialNumber) + ":" + std::to_string(details.nFileIndexHigh) + ":" +
           std::to_string(details.nFileIndexLow);
}

// "80 x 60": the picture a name holds; "nothing" where none.
std::string PictureOf(const std::string& path)
{
    imaging::FileInfo info = {};
    if (L_FileInfo(path.c_str(), &info, 0, nullptr) != imaging::kSuccess)
        return "nothing";
    return std::to_string(info.width) + " x " + std::to_string(info.height);
}

class SaveAsOtherName : public FixedClockWorkspaceTest {
protected:
    void SetUp() override
    {
        FixedClockWorkspaceTest::SetUp();
        g_pOption->m_common.m_confirmOverwrite.Value() = 1;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 1;
    }

    test_images::ScratchFolder m_elsewhere{"workspace-elsewhere"};
};

TEST_F(SaveAsOtherName, TheNameTypedAndTheOpenedNameHoldWhatWasWrittenAsOneFile)
{
    const int bmpBox = static_cast<int>(
        std::find_if(std::begin(kBoxTypes), std::end(kBoxTypes),
                     [](const auto& type) { return type.format == imaging::kFormatBmp; }) -
        std::begin(kBoxTypes));
    SYSTEMTIME stamp = {};
    workspace_test::FixedBackupClock(&stamp);
    int made = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        m_workspace->CloseFile();
        const std::string file = MakeImage(("file" + std::to_string(made) + ".bmp").c_str(), 40, 30);
        const std::vector<char> before = FileBytes(file);
        std::string opened = file, typed;
        switch (row.way) {
        case Way::kSecondName:
            typed = m_folder.Path("second" + std::to_string(made) + ".bmp");
            ASSERT_TRUE(CreateHardLinkA(typed.c_str(), file.c_str(), nullptr));
            break;
        case Way::kSecondNameElsewhere:
            typed = m_elsewhere.Path("second" + std::to_string(made) + ".bmp");
            ASSERT_TRUE(CreateHardLinkA(typed.c_str(), file.c_str(), nullptr));
            break;
        case Way::kLinkToOpened:
            typed = m_folder.Path("link" + std::to_string(made) + ".bmp");
            ASSERT_TRUE(MakeUnixLink(m_folder.Path(), NameOf(file), NameOf(typed)));
            break;
        case Way::kOpenedIsLink:
            opened = m_folder.Path("link" + std::to_string(made) + ".bmp");
            typed = file;
            ASSERT_TRUE(MakeUnixLink(m_folder.Path(), NameOf(file), NameOf(opened)));
            break;
        case Way::kOtherDrive:
            typed = OtherDrivePath(file);
            ASSERT_FALSE(typed.empty());
            break;
        }
        ++made;
        ASSERT_EQ(Identity(opened), Identity(typed)) << "one file before the save";
        OpenImage(opened);
        Choose(m_workspace->GetWidthUnit(), Workspace::kPercent);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());

        m_boxes.Clear();
        m_boxes.AnswerEvery(IDYES);
        ExpectSaveDialog(typed, bmpBox, true);
        EXPECT_TRUE(m_workspace->SaveFileAs());
        EXPECT_EQ(std::vector<std::string>{"Overwrite original?"}, m_boxes.Texts());
        EXPECT_FALSE(m_workspace->IsModified());
        EXPECT_EQ("80 x 60", PictureOf(typed)) << "the name typed";
        EXPECT_EQ("80 x 60", PictureOf(opened)) << "the opened name";
        EXPECT_EQ(Identity(opened), Identity(typed)) << "one file after the save";
        const std::string backup = static_cast<LPCSTR>(BackupFileName(opened.c_str(), stamp));
        EXPECT_TRUE(before == FileBytes(backup)) << "the backup holds the file as it was";
        EXPECT_NE(Identity(opened), Identity(backup));
    }
}

// A second name another program holds open, letting no one delete or rename it: Wine keeps
// the sharing by the file, so the opened name cannot be replaced either. The save fails,
// is said, and leaves both names with the picture as it was, no backup and no temporary.
TEST_F(SaveAsOtherName, ASecondNameHeldOpenLeavesBothAsTheyWere)
{
    const std::string file = MakeImage("file.bmp", 40, 30);
    const std::string typed = m_folder.Path("second.bmp");
    ASSERT_TRUE(CreateHardLinkA(typed.c_str(), file.c_str(), nullptr));
    OpenImage(file);
    Choose(m_workspace->GetWidthUnit(), Workspace::kPercent);
    Type(m_workspace->GetWidthEdit(), "200");
    Click(m_workspace->GetResizeButton());
    HANDLE held = CreateFileA(typed.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    m_boxes.AnswerEvery(IDYES);
    ExpectSaveDialog(typed, 3, true);
    EXPECT_FALSE(m_workspace->SaveFileAs());
    CloseHandle(held);
    const std::vector<std::string> boxes = m_boxes.Texts();
    ASSERT_EQ(2u, boxes.size()) << m_boxes.Describe();
    EXPECT_EQ("Overwrite original?", boxes[0]);
    EXPECT_EQ(0u, boxes[1].find("Error ")) << boxes[1];
    EXPECT_EQ("40 x 30", PictureOf(file));
    EXPECT_EQ("40 x 30", PictureOf(typed));
    EXPECT_EQ(Identity(file), Identity(typed));
    EXPECT_EQ(2u, workspace_test::FolderFiles(m_folder.Path()).size()) << "no backup, no temporary";
    EXPECT_TRUE(m_workspace->IsModified());
}

} // namespace
} // namespace save_as_other_name_test
