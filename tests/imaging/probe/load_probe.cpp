// Reads one file's information and loads it, as a click in the Files list does, in a
// process of its own, so that the memory the load cost is measured above what the process
// held at its start. Prints one line: the result (L_FileInfo's when it fails, else
// L_LoadBitmap's), the milliseconds both took, the peak working set's growth and the
// peak committed memory's growth, in bytes.
// Usage: load_probe <file>
#include "CommittedMemory.h"
#include "imaging/ImagingApi.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>

namespace {

std::size_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

std::size_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_probe <file>\n");
        return 2;
    }
    const std::size_t startWorkingSet = WorkingSet();
    int result = imaging::kSuccess;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t committed = imaging_test::PeakCommittedGrowth([&] {
        imaging::FileInfo info{};
        result = L_FileInfo(argv[1], &info, 0, nullptr);
        if (result != imaging::kSuccess)
            return;
        imaging::BitmapHandle bitmap{};
        result = L_LoadBitmap(argv[1], &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        L_FreeBitmap(&bitmap);
    });
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::size_t peak = PeakWorkingSet();
    std::printf("%d %lld %zu %zu\n", result, static_cast<long long>(elapsed.count()),
                peak > startWorkingSet ? peak - startWorkingSet : 0, committed);
    return 0;
}
