// Starts the tests' other processes (probes, a second engine process, the program, the
// host's programs): every start of a test goes through StartTestProcess.
#pragma once

#include <windows.h>

#include <functional>

namespace test_support {

// On a loaded machine Wine now and then loses a new process in its own start-up, before any
// of the program's code runs: CreateProcess fails with ERROR_INTERNAL_ERROR (about 3 in 5,600
// starts beside a CPU stress). A start that failed so is made again, up to this many starts in
// all; nothing of the lost one ran, so a start made again does nothing twice.
constexpr int kProcessStartTries = 5;

// Calls `start`, which answers as CreateProcessA does (FALSE with the error in GetLastError),
// again while it fails with ERROR_INTERNAL_ERROR, at most kProcessStartTries times; any other
// failure ends it at once. Gives the last call's answer, its error still in GetLastError.
[[nodiscard]] inline BOOL StartAgainWhileLost(const std::function<BOOL()>& start)
{
    BOOL isStarted = FALSE;
    for (int tries = 0; tries < kProcessStartTries; ++tries) {
        isStarted = start();
        if (isStarted || GetLastError() != ERROR_INTERNAL_ERROR)
            break;
    }
    return isStarted;
}

// CreateProcessA, made again while Wine loses the new process (StartAgainWhileLost).
[[nodiscard]] inline BOOL StartTestProcess(LPCSTR application, LPSTR commandLine,
                                           LPSECURITY_ATTRIBUTES processAttributes,
                                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                                           LPVOID environment, LPCSTR folder, LPSTARTUPINFOA startup,
                                           LPPROCESS_INFORMATION process)
{
    return StartAgainWhileLost([&] {
        return CreateProcessA(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                              environment, folder, startup, process);
    });
}

} // namespace test_support
