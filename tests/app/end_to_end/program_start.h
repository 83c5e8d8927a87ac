// Starts Sorvanta.exe in a process of its own and finds its main window once it shows:
// shared by the end-to-end driver and the start-up bench, which times the same start.
#pragma once

#include <windows.h>

#include <string>

namespace end_to_end {

// Starts the program at `exe` with the arguments, in `folder` when one is given (else in
// the caller's current folder); false, with the system's error, when it did not start.
bool StartProgram(const std::string& exe, const std::string& arguments, const std::string& folder,
                  PROCESS_INFORMATION& process);

// The program's main window (visible, its title beginning with the program's), looked for
// every pollMs; null when the process ended or timeoutMs passed first.
HWND WaitForMainWindow(const PROCESS_INFORMATION& process, DWORD timeoutMs, DWORD pollMs);

} // namespace end_to_end
