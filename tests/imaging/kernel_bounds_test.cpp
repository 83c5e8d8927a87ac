// No kernel reads or writes a byte outside the rows it is given: every row loop and
// whole-buffer kernel on every path the processor has, and the public calls on bitmaps as
// storage makes them, each over a generated table run by the guard probe with inaccessible
// pages beside its blocks. A touch of them ends that case's probe process, not this one.
#include "framework/probe_output_test_support.h"
#include "imaging/KernelPath.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kernel_bounds_test {
namespace {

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
        if (!test_support::RunProbe("guard_probe.exe", arguments + " " + std::to_string(first), output)) {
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
        ASSERT_TRUE(test_support::RunProbe("guard_probe.exe", std::string("touch ") + side, output));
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
    for (const char* call : {"size", "sharpen", "copy", "paint", "reduce"})
        ExpectNoneOutside(call);
}

} // namespace kernel_bounds_test
