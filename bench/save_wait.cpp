// Times the program's Save over a file on disk as a user meets it, in the real program:
// Sorvanta.exe started on a folder holding a 6000 x 4000 camera-like JPEG, the file
// selected, opened and enlarged ("Bicubic") by each percentage, then File > Save and Yes
// to "Overwrite original?": the wait from the Yes until the program takes messages again,
// and when the file was replaced within it, with "Always Backup Copy" off and on. Beside
// it, each run taking turns with it, the library's own save of the same enlargement to the
// same file and a copy of the photo (what the backup does). Also the program's committed
// memory before the Save and once it is idle again. Under a display it shows the real window; under the
// null driver it runs the same way; bench/save_wait.sh runs it on a private Xvfb.
//
//   save_wait.exe [runs] [percent...]      (default 3 runs of 200 and 400)
#include "bench/bench_files.h"
#include "bench/bench_timing.h"
#include "bench/detailed_image.h"

#include "tests/app/end_to_end/program_driver.h"
#include "tests/app/end_to_end/program_settings.h"

#include "imaging/ImagingApi.h"

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using end_to_end::ProgramDriver;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr UINT kSaveCommand = 57603;  // File > Save
constexpr LPARAM kPercent = 3;        // item data of the width unit
constexpr LPARAM kBicubic = 4;        // item data of the method
constexpr int kSaveQuality = 2;       // the quality Save writes a JPEG with

struct Sample {
    double waitMs = 0;
    double replacedMs = 0;  // from the Yes until the file had its new contents
    double heldBeforeMb = 0;
    double heldAfterMb = 0;
};

double CommittedMb(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(process, &counters, sizeof counters))
        return -1;
    return counters.PagefileUsage / (1024.0 * 1024.0);
}

ULONGLONG WriteTimeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

class SaveWait {
public:
    explicit SaveWait(int runs) : m_runs(runs)
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "save_wait";
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_pristine = std::string(temp) + "save_wait_photo.jpg";
        m_photo = m_folder + "\\photo.jpg";
    }

    ~SaveWait()
    {
        EmptyFolder();
        RemoveDirectoryA(m_folder.c_str());
        DeleteFileA(m_pristine.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, end_to_end::kProgramKey);
    }

    bool Prepare()
    {
        return bench::SaveDetailedImage(m_pristine, kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg) ==
                   imaging::kSuccess &&
               end_to_end::WriteText("Default Open In", m_folder) && end_to_end::WriteFlag("Confirm Overwrite", 1) &&
               end_to_end::WriteFlag("Display Graphics Only", 0);
    }

    // The library's save of the enlargement to the same file and a copy of the photo (what
    // the backup does), then the program's Save, each run in a program of its own started
    // on the photo as it came: the two sides take turns, so that both meet the machine as
    // it is at that moment.
    bool Measure(int percent, bool isBackedUp, std::vector<Sample>& samples, std::vector<double>& saves,
                 std::vector<double>& copies)
    {
        if (!end_to_end::WriteFlag("Always Backup Copy", isBackedUp ? 1 : 0))
            return false;
        RestorePhoto();
        imaging::BitmapHandle picture = {};
        if (L_LoadBitmap(m_photo.c_str(), &picture, 0, imaging::kColorOrderBgr, nullptr, nullptr) != imaging::kSuccess ||
            L_SizeBitmap(&picture, kPhotoWidth * percent / 100, kPhotoHeight * percent / 100, imaging::kSizeBicubic) !=
                imaging::kSuccess)
            return false;
        bool isDone = true;
        for (int run = 0; run < m_runs && isDone; ++run) {
            RestorePhoto();
            const std::string copy = m_folder + "\\photo_copy.jpg";
            copies.push_back(bench::TimeMs([&] { CopyFileA(m_photo.c_str(), copy.c_str(), TRUE); }));
            DeleteFileA(copy.c_str());
            saves.push_back(bench::TimeMs(
                [&] { L_SaveBitmap(m_photo.c_str(), &picture, imaging::kFormatJpeg, 0, kSaveQuality, nullptr); }));
            Sample sample;
            isDone = ProgramSaveOnce(percent, sample);
            samples.push_back(sample);
        }
        L_FreeBitmap(&picture);
        return isDone;
    }

private:
    bool ProgramSaveOnce(int percent, Sample& sample)
    {
        EmptyFolder();
        RestorePhoto();
        ProgramDriver program;
        if (!program.Start("/NoSplash") || program.SelectFile("photo.jpg") != "photo.jpg") {
            std::printf("the program did not start or show the photo\n");
            return false;
        }
        program.Command(57601);  // File > Open
        program.Choose(program.Control("ComboBox", 0), kPercent);
        program.Choose(program.Control("ComboBox", 3), kBicubic);
        program.Type(program.Control("Edit", 0), std::to_string(percent).c_str());
        if (!program.Click(program.ControlWithText("Button", "Resize")) || program.IsBoxShown()) {
            std::printf("the resize did not end without a box\n");
            return false;
        }
        DWORD processId = 0;
        GetWindowThreadProcessId(program.MainWindow(), &processId);
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
        sample.heldBeforeMb = CommittedMb(process);

        program.PostCommand(kSaveCommand);
        if (!ProgramDriver::WaitUntil([&] { return program.IsBoxShown(); })) {
            CloseHandle(process);
            return false;
        }
        // When the file takes its new contents, seen from beside the program.
        const ULONGLONG writtenBefore = WriteTimeOf(m_photo);
        std::atomic<bool> isWatching{true};
        std::atomic<double> replacedAt{0};
        std::thread watcher([&] {
            while (isWatching && WriteTimeOf(m_photo) == writtenBefore)
                Sleep(2);
            replacedAt = bench::NowMs();
        });
        const double yesAt = bench::NowMs();
        const std::string question = program.AnswerBox(IDYES);
        const double idleAt = bench::NowMs();
        sample.waitMs = idleAt - yesAt;
        sample.heldAfterMb = CommittedMb(process);
        isWatching = false;
        watcher.join();
        sample.replacedMs = WriteTimeOf(m_photo) != writtenBefore ? replacedAt - yesAt : -1;
        CloseHandle(process);
        if (question != "Overwrite original?" || program.IsBoxShown()) {
            std::printf("the Save asked \"%s\" or ended with a box\n", question.c_str());
            return false;
        }
        // What the window shows after the Save (the last run's picture stays).
        if (const char* shot = std::getenv("SORVANTA_SAVE_WAIT_SHOT"))
            end_to_end::SaveScreen(shot);
        program.PostClose();
        if (program.WaitForExit(60000) == STILL_ACTIVE)
            program.Kill();
        return true;
    }

    void RestorePhoto() { CopyFileA(m_pristine.c_str(), m_photo.c_str(), FALSE); }

    // The photo and the backups of earlier runs.
    void EmptyFolder() { bench::DeleteFilesIn(m_folder); }

    int m_runs;
    std::string m_folder;
    std::string m_pristine;
    std::string m_photo;
};

double MedianOf(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*field);
    return bench::Median(values);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> percents;
    for (int i = 2; i < argc; ++i)
        percents.push_back(std::atoi(argv[i]));
    if (percents.empty())
        percents = {200, 400};
    SaveWait bench(runs);
    if (!bench.Prepare()) {
        std::printf("could not make the photo or the settings\n");
        return 1;
    }
    std::printf("Save over a %d x %d JPEG enlarged (\"Bicubic\") in the real program, from the Yes to idle; "
                "median of %d runs; library = the library's save of the same enlargement to the same file, "
                "copy = a copy of the photo\n",
                kPhotoWidth, kPhotoHeight, runs);
    std::printf("%6s %7s %9s %12s %11s %10s %8s %7s %10s %10s %9s\n", "scale", "backup", "wait ms", "replaced ms",
                "library ms", "copy ms", "ratio", "goal", "before MB", "after MB", "held MB");
    int exitCode = 0;
    for (int percent : percents) {
        for (bool isBackedUp : {false, true}) {
            std::vector<Sample> samples;
            std::vector<double> saves, copies;
            if (!bench.Measure(percent, isBackedUp, samples, saves, copies))
                return 1;
            const double wait = MedianOf(samples, &Sample::waitMs);
            const double saveMs = bench::Median(saves);
            const double copyMs = isBackedUp ? bench::Median(copies) : 0.0;
            const double ratio = wait / (saveMs + copyMs);
            const double before = MedianOf(samples, &Sample::heldBeforeMb);
            const double after = MedianOf(samples, &Sample::heldAfterMb);
            std::printf("%5d%% %7s %9.0f %12.0f %11.0f %10.0f %8.2f %7s %10.0f %10.0f %+9.0f\n", percent,
                        isBackedUp ? "on" : "off", wait, MedianOf(samples, &Sample::replacedMs), saveMs, copyMs, ratio,
                        ratio <= 1.15 ? "1.15" : "MISSED", before, after, after - before);
            if (ratio > 1.15)
                exitCode = 2;
        }
    }
    return exitCode;
}
