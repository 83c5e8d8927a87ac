// Times the program's Save over a file on disk as a user meets it, in the real program:
// Sorvanta.exe started on a folder, the photo selected, opened and enlarged ("Bicubic"),
// then File > Save and Yes to "Overwrite original?": the wait from the Yes until the program
// takes messages again, when the file was replaced within it, and the program's committed
// memory before the Save and once it is idle again. Under a display it shows the real
// window; under the null driver it runs the same way; bench/save_wait.sh runs it on a
// private Xvfb. The cases, each run of each taking turns with its reference:
//   200, 400   a 6000 x 4000 camera-like JPEG enlarged so much, in a folder of its own, with
//              "Always Backup Copy" off and on, beside the library's own save of the same
//              enlargement to the same file and a copy of the photo (what a backup copies);
//   folders    a 1600 x 1200 JPEG enlarged 200 % among 2,000 and 10,000 camera-named
//              pictures, beside the same Save in a folder of its own;
//   displays   the 6000 x 4000 JPEG enlarged 200 % at each "Display Size", beside the same
//              Save at "Complete".
// With SORVANTA_SAVE_WAIT_BEFORE naming another build's Sorvanta.exe (a Windows path), the
// folders and displays run that program too, taking turns with this build's, and each
// prints the two side by side.
//
//   save_wait.exe [runs] [case...]      (default 3 runs of 200 400 folders displays)
#include "bench/bench_files.h"
#include "bench/bench_timing.h"
#include "bench/detailed_image.h"

#include "tests/app/end_to_end/program_driver.h"
#include "tests/app/end_to_end/program_settings.h"

#include "imaging/ImagingApi.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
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
constexpr int kSmallPhotoWidth = 1600;
constexpr int kSmallPhotoHeight = 1200;
constexpr UINT kSaveCommand = 57603;  // File > Save
constexpr LPARAM kPercent = 3;        // item data of the width unit
constexpr LPARAM kBicubic = 4;        // item data of the method
constexpr int kSaveQuality = 2;       // the quality Save writes a JPEG with
// "Display Size" as the options keep it.
constexpr DWORD kComplete = 0;
constexpr DWORD kAutomatic = 1;

struct Sample {
    double waitMs = 0;
    double replacedMs = 0;  // from the Yes until the file had its new contents
    double heldBeforeMb = 0;
    double heldAfterMb = 0;
};

// One Save as the program makes it: where, of what, and how it shows.
struct SaveCase {
    const char* name;
    int pictures;  // camera-named pictures beside the photo
    bool isSmallPhoto;
    DWORD displaySize;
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

double MedianOf(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*field);
    return bench::Median(values);
}

class SaveWait {
public:
    explicit SaveWait(int runs) : m_runs(runs)
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_temp = temp;
        m_pristine = m_temp + "save_wait_photo.jpg";
        m_smallPristine = m_temp + "save_wait_small.jpg";
    }

    ~SaveWait()
    {
        for (const std::string& folder : m_folders) {
            bench::DeleteFilesIn(folder);
            RemoveDirectoryA(folder.c_str());
        }
        DeleteFileA(m_pristine.c_str());
        DeleteFileA(m_smallPristine.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, end_to_end::kProgramKey);
    }

    bool Prepare()
    {
        return bench::SaveDetailedImage(m_pristine, kPhotoWidth, kPhotoHeight, imaging::kFormatJpeg) ==
                   imaging::kSuccess &&
               bench::SaveDetailedImage(m_smallPristine, kSmallPhotoWidth, kSmallPhotoHeight, imaging::kFormatJpeg) ==
                   imaging::kSuccess &&
               end_to_end::WriteFlag("Confirm Overwrite", 1) && end_to_end::WriteFlag("Display Graphics Only", 0);
    }

    // The library's save of the enlargement to the same file and a copy of the photo (what
    // the backup does), then the program's Save, each run in a program of its own started
    // on the photo as it came: the two sides take turns, so that both meet the machine as
    // it is at that moment.
    bool MeasureBesideLibrary(int percent, bool isBackedUp, std::vector<Sample>& samples, std::vector<double>& saves,
                              std::vector<double>& copies)
    {
        const SaveCase alone = {"alone", 0, false, kComplete};
        const std::string folder = FolderFor(alone);
        const std::string photo = folder + "\\photo.jpg";
        if (!end_to_end::WriteFlag("Always Backup Copy", isBackedUp ? 1 : 0))
            return false;
        RestorePhoto(alone, folder);
        imaging::BitmapHandle picture = {};
        if (L_LoadBitmap(photo.c_str(), &picture, 0, imaging::kColorOrderBgr, nullptr, nullptr) != imaging::kSuccess ||
            L_SizeBitmap(&picture, kPhotoWidth * percent / 100, kPhotoHeight * percent / 100, imaging::kSizeBicubic) !=
                imaging::kSuccess)
            return false;
        bool isDone = true;
        for (int run = 0; run < m_runs && isDone; ++run) {
            RestorePhoto(alone, folder);
            const std::string copy = folder + "\\photo_copy.jpg";
            copies.push_back(bench::TimeMs([&] { CopyFileA(photo.c_str(), copy.c_str(), TRUE); }));
            DeleteFileA(copy.c_str());
            saves.push_back(bench::TimeMs(
                [&] { L_SaveBitmap(photo.c_str(), &picture, imaging::kFormatJpeg, 0, kSaveQuality, nullptr); }));
            Sample sample;
            isDone = ProgramSaveOnce(std::string(), alone, percent, sample);
            samples.push_back(sample);
        }
        L_FreeBitmap(&picture);
        return isDone;
    }

    // Each run makes the Save of every case once with each program, in turns.
    bool MeasureCases(const std::vector<SaveCase>& cases, const std::vector<std::string>& programs,
                      std::vector<std::vector<std::vector<Sample>>>& samples)
    {
        if (!end_to_end::WriteFlag("Always Backup Copy", 0))
            return false;
        samples.assign(programs.size(), std::vector<std::vector<Sample>>(cases.size()));
        for (int run = 0; run < m_runs; ++run) {
            for (std::size_t c = 0; c < cases.size(); ++c) {
                for (std::size_t p = 0; p < programs.size(); ++p) {
                    Sample sample;
                    if (!ProgramSaveOnce(programs[p], cases[c], 200, sample))
                        return false;
                    samples[p][c].push_back(sample);
                }
            }
        }
        return true;
    }

private:
    bool ProgramSaveOnce(const std::string& program, const SaveCase& saveCase, int percent, Sample& sample)
    {
        const std::string folder = FolderFor(saveCase);
        const std::string photo = folder + "\\photo.jpg";
        RestorePhoto(saveCase, folder);
        if (!end_to_end::WriteText("Default Open In", folder) ||
            !end_to_end::WriteChoice("Display Size", static_cast<LONG>(saveCase.displaySize)))
            return false;
        ProgramDriver driver;
        if (!driver.Start("/NoSplash", program) || driver.SelectFile("photo.jpg") != "photo.jpg") {
            std::printf("the program did not start or show the photo\n");
            return false;
        }
        driver.Command(57601);  // File > Open
        driver.Choose(driver.Control("ComboBox", 0), kPercent);
        driver.Choose(driver.Control("ComboBox", 3), kBicubic);
        driver.Type(driver.Control("Edit", 0), std::to_string(percent).c_str());
        if (!driver.Click(driver.ControlWithText("Button", "Resize")) || driver.IsBoxShown()) {
            std::printf("the resize did not end without a box\n");
            return false;
        }
        DWORD processId = 0;
        GetWindowThreadProcessId(driver.MainWindow(), &processId);
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
        sample.heldBeforeMb = CommittedMb(process);

        driver.PostCommand(kSaveCommand);
        if (!ProgramDriver::WaitUntil([&] { return driver.IsBoxShown(); })) {
            CloseHandle(process);
            return false;
        }
        // When the file takes its new contents, seen from beside the program.
        const ULONGLONG writtenBefore = WriteTimeOf(photo);
        std::atomic<bool> isWatching{true};
        std::atomic<double> replacedAt{0};
        std::thread watcher([&] {
            while (isWatching && WriteTimeOf(photo) == writtenBefore)
                Sleep(2);
            replacedAt = bench::NowMs();
        });
        const double yesAt = bench::NowMs();
        const std::string question = driver.AnswerBox(IDYES);
        const double idleAt = bench::NowMs();
        sample.waitMs = idleAt - yesAt;
        sample.heldAfterMb = CommittedMb(process);
        isWatching = false;
        watcher.join();
        sample.replacedMs = WriteTimeOf(photo) != writtenBefore ? replacedAt - yesAt : -1;
        CloseHandle(process);
        if (question != "Overwrite original?" || driver.IsBoxShown()) {
            std::printf("the Save asked \"%s\" or ended with a box\n", question.c_str());
            return false;
        }
        // What the window shows after the Save (the last run's picture stays).
        if (const char* shot = std::getenv("SORVANTA_SAVE_WAIT_SHOT"))
            end_to_end::SaveScreen(shot);
        driver.PostClose();
        if (driver.WaitForExit(60000) == STILL_ACTIVE)
            driver.Kill();
        return true;
    }

    // The case's folder, made with its camera-named pictures the first time.
    std::string FolderFor(const SaveCase& saveCase)
    {
        const std::string folder = m_temp + "save_wait_" + std::to_string(saveCase.pictures);
        if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) {
            bench::MakeCameraFolder(folder, saveCase.pictures);
            m_folders.push_back(folder);
        }
        return folder;
    }

    // The photo as it came, and no backup of earlier runs.
    void RestorePhoto(const SaveCase& saveCase, const std::string& folder)
    {
        const std::string photo = folder + "\\photo.jpg";
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\photo_*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((folder + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        CopyFileA((saveCase.isSmallPhoto ? m_smallPristine : m_pristine).c_str(), photo.c_str(), FALSE);
    }

    int m_runs;
    std::string m_temp;
    std::string m_pristine;
    std::string m_smallPristine;
    std::vector<std::string> m_folders;
};

const SaveCase kFolderCases[] = {
    {"in a folder of its own", 0, true, kComplete},
    {"among 2,000 pictures", 2000, true, kComplete},
    {"among 10,000 pictures", 10000, true, kComplete},
};

const SaveCase kDisplayCases[] = {
    {"\"Complete\"", 0, false, kComplete}, {"\"Automatic\"", 0, false, kAutomatic}, {"\"1/2\"", 0, false, 2},
    {"\"1/4\"", 0, false, 4},              {"\"1/8\"", 0, false, 8},
};

// Prints each case beside the first (the reference) for each program: the median wait and
// the median of each run's ratio; false when a goal of this build's is missed.
bool PrintBesideReference(const std::vector<SaveCase>& cases, const std::vector<std::string>& programNames,
                          const std::vector<std::vector<std::vector<Sample>>>& samples, const std::vector<double>& goals)
{
    bool isMet = true;
    std::printf("%-24s %-7s %9s %12s %8s %7s %10s %10s %9s\n", "case", "program", "wait ms", "replaced ms", "ratio",
                "goal", "before MB", "after MB", "held MB");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        for (std::size_t p = 0; p < programNames.size(); ++p) {
            const double wait = MedianOf(samples[p][c], &Sample::waitMs);
            // Each run's wait beside its own reference, made just before it: the machine's
            // load drifts less within a run than across runs.
            std::vector<double> ratios;
            for (std::size_t run = 0; run < samples[p][c].size(); ++run)
                ratios.push_back(samples[p][c][run].waitMs / samples[p][0][run].waitMs);
            const double ratio = bench::Median(ratios);
            const double before = MedianOf(samples[p][c], &Sample::heldBeforeMb);
            const double after = MedianOf(samples[p][c], &Sample::heldAfterMb);
            const bool isThisBuild = p == 0;
            std::printf("%-24s %-7s %9.0f %12.0f %8.2f %7s %10.0f %10.0f %+9.0f\n", cases[c].name,
                        programNames[p].c_str(), wait, MedianOf(samples[p][c], &Sample::replacedMs), ratio,
                        c == 0 ? "-" : (ratio <= goals[c] ? "met" : "MISSED"), before, after, after - before);
            if (isThisBuild && c > 0 && ratio > goals[c])
                isMet = false;
        }
    }
    return isMet;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<std::string> wanted;
    for (int i = 2; i < argc; ++i)
        wanted.push_back(argv[i]);
    if (wanted.empty())
        wanted = {"200", "400", "folders", "displays"};
    std::vector<std::string> programs = {std::string()};
    std::vector<std::string> programNames = {"this"};
    if (const char* before = std::getenv("SORVANTA_SAVE_WAIT_BEFORE"); before && *before) {
        programs.push_back(before);
        programNames.push_back("before");
    }
    SaveWait bench(runs);
    if (!bench.Prepare()) {
        std::printf("could not make the photos or the settings\n");
        return 1;
    }
    int exitCode = 0;
    for (const std::string& what : wanted) {
        if (what == "folders" || what == "displays") {
            const bool isFolders = what == "folders";
            const std::vector<SaveCase> cases = isFolders
                                                    ? std::vector<SaveCase>(std::begin(kFolderCases), std::end(kFolderCases))
                                                    : std::vector<SaveCase>(std::begin(kDisplayCases), std::end(kDisplayCases));
            // The goals: 1.15 of the reference, 1.3 among 10,000 pictures.
            std::vector<double> goals(cases.size(), 1.15);
            if (isFolders)
                goals.back() = 1.3;
            std::printf("Save of a %s JPEG enlarged 200 %% (\"Bicubic\") in the real program, from the Yes to idle, "
                        "%s; median of %d runs\n",
                        isFolders ? "1600 x 1200" : "6000 x 4000",
                        isFolders ? "by the pictures beside it, beside the Save in a folder of its own"
                                  : "by \"Display Size\", beside the Save at \"Complete\"",
                        runs);
            std::vector<std::vector<std::vector<Sample>>> samples;
            if (!bench.MeasureCases(cases, programs, samples))
                return 1;
            if (!PrintBesideReference(cases, programNames, samples, goals))
                exitCode = 2;
            continue;
        }
        const int percent = std::atoi(what.c_str());
        if (percent <= 0)
            continue;
        std::printf("Save over a %d x %d JPEG enlarged %d %% (\"Bicubic\") in the real program, from the Yes to idle; "
                    "median of %d runs; library = the library's save of the same enlargement to the same file, "
                    "copy = a copy of the photo\n",
                    kPhotoWidth, kPhotoHeight, percent, runs);
        std::printf("%6s %7s %9s %12s %11s %10s %8s %7s %10s %10s %9s\n", "scale", "backup", "wait ms", "replaced ms",
                    "library ms", "copy ms", "ratio", "goal", "before MB", "after MB", "held MB");
        for (bool isBackedUp : {false, true}) {
            std::vector<Sample> samples;
            std::vector<double> saves, copies;
            if (!bench.MeasureBesideLibrary(percent, isBackedUp, samples, saves, copies))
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
