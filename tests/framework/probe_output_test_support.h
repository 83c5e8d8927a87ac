// Runs a probe program built beside the running test program and collects what it prints:
// for a measure or a race that needs a process of its own.
#pragma once

#include <windows.h>

#include "process_start_test_support.h"

#include <cstdio>
#include <string>

namespace test_support {

// Runs `probe` (a file name beside this program) with `arguments`, waits for its end and
// gives what it wrote to its output and error streams; false when it could not start. The
// output goes to a file read once the probe has ended, not through a pipe: a probe that
// paints starts Wine's desktop process the first time, which inherits the probe's handles
// and would hold a pipe open after the probe ends.
inline bool RunProbe(const std::string& probe, const std::string& arguments, std::string& output)
{
    char self[MAX_PATH];
    const std::string selfPath(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
    const std::string path = selfPath.substr(0, selfPath.find_last_of('\\') + 1) + probe;
    std::string command = "\"" + path + "\" " + arguments;
    char outputPath[MAX_PATH];
    char temporary[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temporary) == 0 || GetTempFileNameA(temporary, "prb", 0, outputPath) == 0)
        return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(outputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(outputPath);
        return false;
    }
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = file;
    start.hStdError = file;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL isStarted =
        StartTestProcess(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    CloseHandle(file);
    output.clear();
    if (isStarted) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (std::FILE* written = std::fopen(outputPath, "rb")) {
            char buffer[4096];
            for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, written)) > 0;)
                output.append(buffer, read);
            std::fclose(written);
        }
    }
    DeleteFileA(outputPath);
    return isStarted != FALSE;
}

} // namespace test_support
