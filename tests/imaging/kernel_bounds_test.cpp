// No kernel reads or writes a byte outside the rows it is given: every row loop and
// whole-buffer kernel on every path the processor has, and the public calls on bitmaps as
// storage makes them, each over a generated table run by the guard probe with inaccessible
// pages beside its blocks. A touch of them ends that case's probe process, not this one.
#include "imaging/KernelPath.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kernel_bounds_test {
namespace {

// Runs guard_probe.exe (beside this program) with `arguments` and gives what it printed;
// false when it could not start. Its output goes to a file read once it has ended, not
// through a pipe: painting starts Wine's desktop process from the probe the first time,
// which inherits the probe's handles and would hold a pipe open after the probe ends.
bool RunGuardProbe(const std::string& arguments, std::string& output)
{
    char self[MAX_PATH];
    const std::string selfPath(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
    const std::string path = selfPath.substr(0, selfPath.find_last_of('\\') + 1) + "guard_probe.exe";
    std::string command = "\"" + path + "\" " + arguments;
    char outputPath[MAX_PATH];
    char temporary[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temporary) == 0 || GetTempFileNameA(temporary, "grd", 0, outputPath) == 0)
        return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(outputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = file;
    start.hStdError = file;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL isStarted =
        CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    CloseHandle(file);
    output.clear();
    if (isStarted) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (FILE* written = std::fopen(outputPath, "rb")) {
            char buffer[4096];
            for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, written)) > 0;)
                output.append(buffer, read);
            std::fclose(written);
        }
    }
    DeleteFileA(outputPath);
    return isStarted != FALSE;
}

// Faults after which a table stops: enough to show a fault's pattern, few enough that a
// table full of faults ends in seconds (each costs a probe's start).
constexpr std::size_t kMostFaults = 40;

struct TableRun {
    int cases = -1;
    std::vector<std::string> faults;     // "fault <case> <description>: <access> <where>"
    std::vector<std::string> refusals;   // cases whose kernel refused its buffers
    std::string error;                   // why the run has no verdict
};

// Runs the probe over a table from its first case, starting it again after each case
// whose access outside its blocks ended it.
TableRun RunTable(const std::string& arguments)
{
    TableRun run;
    int first = 0;
    while (run.cases < 0 && run.error.empty()) {
        std::string output;
        if (!RunGuardProbe(arguments + " " + std::to_string(first), output)) {
            run.error = "the guard probe did not start";
            break;
        }
        std::istringstream lines(output);
        std::string line;
        int faultCase = -1;
        while (std::getline(lines, line)) {
            int index = 0;
            if (std::sscanf(line.c_str(), "done %d", &run.cases) == 1)
                break;
            if (std::sscanf(line.c_str(), "fault %d", &index) == 1 && faultCase < 0) {
                faultCase = index;
                run.faults.push_back(line);
            } else if (line.rfind("refused ", 0) == 0) {
                run.refusals.push_back(line);
            }
        }
        if (run.cases >= 0)
            break;
        if (faultCase < first)
            run.error = "the probe ended without a verdict: " + output;
        else if (run.faults.size() >= kMostFaults)
            run.error = "stopped after " + std::to_string(kMostFaults) + " faults";
        first = faultCase + 1;
    }
    return run;
}

void ExpectNoneOutside(const std::string& arguments)
{
    const TableRun run = RunTable(arguments);
    EXPECT_TRUE(run.error.empty()) << arguments << ": " << run.error;
    if (run.error.empty()) {
        EXPECT_GT(run.cases, 0) << arguments << ": an empty table";
    }
    std::string listed;
    for (const std::string& line : run.faults)
        listed += "\n  " + line;
    EXPECT_TRUE(run.faults.empty()) << arguments << ": " << run.faults.size() << " cases touched memory outside their rows"
                                    << listed;
    listed.clear();
    for (const std::string& line : run.refusals)
        listed += "\n  " + line;
    EXPECT_TRUE(run.refusals.empty()) << arguments << ": kernels refused buffers they can use" << listed;
}

} // namespace

// The guard itself: a read one byte past a block, or one before it, ends the probe with
// the block named, so that a clean table means the kernels kept inside.
TEST(KernelBounds, ProbeReportsATouchBesideABlock)
{
    for (const char* side : {"end", "start"}) {
        std::string output;
        ASSERT_TRUE(RunGuardProbe(std::string("touch ") + side, output));
        const std::string expected = side == std::string("end") ? "past the end of the block" : "before the start of the block";
        EXPECT_NE(output.find("fault 0 touch " + std::string(side) + ": read "), std::string::npos) << output;
        EXPECT_NE(output.find(expected), std::string::npos) << output;
    }
}

TEST(KernelBounds, NoKernelTouchesMemoryBesideItsRowsOnAnyPath)
{
    int paths = 0;
    for (imaging::KernelPath path : {imaging::KernelPath::Portable, imaging::KernelPath::Sse2,
                                     imaging::KernelPath::Ssse3, imaging::KernelPath::Avx2}) {
        if (!imaging::IsKernelPathSupported(path))
            continue;
        ++paths;
        ExpectNoneOutside(std::string("kernels ") + imaging::KernelPathName(path));
    }
    EXPECT_GE(paths, 2) << "every x86-64 processor runs the portable and SSE2 paths";
}

TEST(KernelBounds, PublicCallsTouchOnlyTheirBitmapsPixels)
{
    for (const char* call : {"size", "sharpen", "copy", "paint"})
        ExpectNoneOutside(call);
}

} // namespace kernel_bounds_test
