// Starting the program and finding its main window.
#include "program_start.h"

#include "tests/framework/process_start_test_support.h"

#include <cstring>

namespace end_to_end {

namespace {

// Matched as a prefix, so any title that begins with it counts.
constexpr char kMainTitle[] = "Tamrow Sorvanta [Standard]";

struct MainWindowSearch {
    DWORD processId;
    HWND found;
};

// EnumWindows visits top-level windows. A match must belong to the started process, be visible and
// have a title that begins with kMainTitle.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<MainWindowSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId && IsWindowVisible(window)) {
        char title[256] = {};
        GetWindowTextA(window, title, sizeof title);
        // sizeof - 1 leaves out the terminator, so only the prefix is compared.
        if (std::strncmp(title, kMainTitle, sizeof kMainTitle - 1) == 0) {
            search->found = window;
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

bool StartProgram(const std::string& exe, const std::string& arguments, const std::string& folder,
                  PROCESS_INFORMATION& process)
{
    // The exe is quoted as the command line's first token, so a path with spaces stays one
    // argument.
    std::string commandLine = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return test_support::StartTestProcess(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
}

HWND WaitForMainWindow(const PROCESS_INFORMATION& process, DWORD timeoutMs, DWORD pollMs)
{
    MainWindowSearch search = {process.dwProcessId, nullptr};
    const ULONGLONG start = GetTickCount64();
    // Stops on a find, on timeoutMs passing, or on the process ending. GetTickCount64 does not
    // wrap, so the elapsed time stays right. A process already ended, or a timeout of 0, gives
    // null without a search.
    while (!search.found && GetTickCount64() - start < timeoutMs
           && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(pollMs);
    }
    return search.found;
}

} // namespace end_to_end
