// Ends Sorvanta.exe at random moments of a Save over a 24-megapixel JPEG and counts what
// each end leaves behind (a measurement, not a test): the files the save had in the folder
// beside the picture and its backups just before the end (its temporaries while it
// writes), the save's temporaries on disk after the end, those the next start's Files list
// shows, and those on disk after the next Save there; the picture is checked whole (its old
// bytes, or a complete new file) and every backup against the old bytes and for a file of
// its own (no second name, none of the picture's). Half the ends with "Always Backup Copy",
// half without.
//   save_kill_table [ends] [seed]
// Runs in the tests' Wine prefix with the program built beside it, and ends the program as
// kill -9 does, with TerminateProcess.
#include "program_driver.h"
#include "program_settings.h"

#include "winlib/file_bytes.h"
#include "winlib/scratch_folder.h"
#include "winlib/test_images.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using end_to_end::kProgramKey;
using end_to_end::WriteFlag;
using end_to_end::WriteText;

constexpr UINT kOpenCommand = 57601;
constexpr UINT kSaveCommand = 57603;
constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr const char* kPhotoName = "photo.jpg";

// Detail everywhere, as a camera's picture has: a JPEG of several megabytes.
COLORREF CameraLike(int x, int y)
{
    unsigned seed = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    seed ^= seed >> 13;
    seed *= 0x5bd1e995u;
    const int grain = static_cast<int>(seed & 0x3F);
    return RGB((x / 23 + grain) % 256, (y / 17 + grain) % 256, ((x + y) / 31 + grain) % 256);
}

bool IsBackupName(const std::string& name)
{
    return name.rfind("photo_", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
}

// What a folder holds after a save was ended: the picture as it was or complete and new,
// whole backups, and anything else (the save's temporaries).
struct FolderCount {
    bool isPictureOld = false;
    bool isPictureWhole = false;
    int backups = 0;
    int brokenBackups = 0;
    int sharedBackups = 0;  // a file with another name too
    int others = 0;
    std::string otherNames;
};

FolderCount CountFolder(const std::string& folder, const std::vector<char>& oldBytes)
{
    FolderCount count;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return count;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string name = found.cFileName;
        const std::string path = folder + "\\" + name;
        if (name == kPhotoName) {
            imaging::FileInfo info = {};
            count.isPictureOld = test_files::FileBytes(path) == oldBytes;
            count.isPictureWhole = count.isPictureOld ||
                                   (L_FileInfo(path.c_str(), &info, 0, nullptr) == imaging::kSuccess &&
                                    info.width == kPhotoWidth && info.height == kPhotoHeight);
        } else if (IsBackupName(name)) {
            ++count.backups;
            if (test_files::FileBytes(path) != oldBytes)
                ++count.brokenBackups;
            if (test_files::IdentityOf(path).names != 1)
                ++count.sharedBackups;
        } else {
            ++count.others;
            count.otherNames += " \"" + name + "\"" + (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN ? " (hidden)" : "");
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

// The files beside the picture and its backups, by name only: what a save under way has
// there (hidden ones too), looked at without delaying the end.
int FilesOfTheSave(const std::string& folder)
{
    int files = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != kPhotoName && !IsBackupName(name))
            ++files;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

// Starts the program on the folder's picture and opens it; false when something did not come.
bool StartAndOpen(end_to_end::ProgramDriver& program)
{
    return program.Start("/NoSplash") && program.SelectFile(kPhotoName) == kPhotoName &&
           program.Command(kOpenCommand);
}

void EndProgram(end_to_end::ProgramDriver& program)
{
    program.PostClose();
    if (program.WaitForExit(20000) == STILL_ACTIVE)
        program.Kill();
}

} // namespace

int main(int argc, char** argv)
{
    const int ends = argc > 1 ? std::atoi(argv[1]) : 20;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string base = std::string(temp) + "save_kill_table";
    shell_test::RemoveTree(base);
    CreateDirectoryA(base.c_str(), nullptr);
    const std::string source = base + "\\source.jpg";
    if (test_images::SaveImage(source, kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg, 300, CameraLike) !=
        imaging::kSuccess) {
        std::printf("the picture could not be made\n");
        return 1;
    }
    const std::vector<char> oldBytes = test_files::FileBytes(source);
    RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
    WriteFlag("Confirm Overwrite", 0);
    WriteFlag("Display Graphics Only", 0);

    // One whole save first: the ends come within twice its time, some after its end.
    const std::string timed = base + "\\timed";
    CreateDirectoryA(timed.c_str(), nullptr);
    CopyFileA(source.c_str(), (timed + "\\" + kPhotoName).c_str(), FALSE);
    WriteText("Default Open In", timed);
    WriteFlag("Always Backup Copy", 0);
    DWORD saveMs = 0;
    {
        end_to_end::ProgramDriver program;
        if (!StartAndOpen(program)) {
            std::printf("the program did not start and open the picture\n");
            return 1;
        }
        const ULONGLONG started = GetTickCount64();
        program.Command(kSaveCommand);
        saveMs = static_cast<DWORD>(GetTickCount64() - started);
        EndProgram(program);
    }
    std::printf("%d x %d JPEG of %zu bytes; a whole Save takes %lu ms; the ends come within twice that\n\n", kPhotoWidth, kPhotoHeight,
                oldBytes.size(), saveMs);
    std::printf("end  backup  after ms  save's files at the end  left by the end  shown by the next list  "
                "left after the next Save  picture  backups\n");

    std::mt19937 random(seed);
    std::uniform_int_distribution<DWORD> moment(0, 2 * saveMs);
    int totalLeft = 0, totalShown = 0, totalAfter = 0, endsLeaving = 0, endsWriting = 0;
    for (int end = 1; end <= ends; ++end) {
        const bool backs = end <= (ends + 1) / 2;
        const std::string folder = base + "\\end_" + std::to_string(end);
        CreateDirectoryA(folder.c_str(), nullptr);
        CopyFileA(source.c_str(), (folder + "\\" + kPhotoName).c_str(), FALSE);
        WriteText("Default Open In", folder);
        WriteFlag("Always Backup Copy", backs ? 1 : 0);
        const DWORD afterMs = moment(random);

        FolderCount ended;
        int writing = 0;
        {
            end_to_end::ProgramDriver program;
            if (!StartAndOpen(program)) {
                std::printf("%3d  the program did not start and open the picture\n", end);
                continue;
            }
            program.PostCommand(kSaveCommand);
            Sleep(afterMs);
            writing = FilesOfTheSave(folder);
            program.Kill();
            ended = CountFolder(folder, oldBytes);
        }
        int shown = -1;
        FolderCount after;
        {
            end_to_end::ProgramDriver program;
            if (program.Start("/NoSplash")) {
                const LRESULT items = SendMessageA(program.Control(WC_LISTVIEWA, 0), LVM_GETITEMCOUNT, 0, 0);
                // Every other row is the picture or a backup.
                shown = static_cast<int>(items) - 1 - ended.backups;
                if (program.SelectFile(kPhotoName) == kPhotoName && program.Command(kOpenCommand))
                    program.Command(kSaveCommand);
                EndProgram(program);
            }
            after = CountFolder(folder, oldBytes);
        }
        totalLeft += ended.others;
        totalShown += shown > 0 ? shown : 0;
        totalAfter += after.others;
        endsLeaving += ended.others > 0 ? 1 : 0;
        endsWriting += writing > 0 ? 1 : 0;
        std::printf("%3d  %-6s  %8lu  %22d  %15d  %22d  %24d  %-7s  %d whole, %d broken, %d sharing a file\n", end,
                    backs ? "on" : "off", afterMs, writing, ended.others, shown, after.others,
                    !ended.isPictureWhole ? "BROKEN" : ended.isPictureOld ? "old" : "new",
                    ended.backups - ended.brokenBackups, ended.brokenBackups, ended.sharedBackups);
        if (ended.others > 0)
            std::printf("     left:%s\n", ended.otherNames.c_str());
    }
    std::printf("\n%d of %d ends came while the save had files in the folder; %d left temporaries (%d files); the "
                "next lists showed %d; %d were left after the next Saves\n",
                endsWriting, ends, endsLeaving, totalLeft, totalShown, totalAfter);
    RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
    // A gigabyte of pictures in the prefix's temporary folder would slow every test that lists it.
    shell_test::RemoveTree(base);
    return 0;
}
