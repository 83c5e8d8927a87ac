// Reads one file's information and loads it, as a click in the Files list does, in a
// process of its own, so that the memory the load cost is measured above what the process
// held at its start. Prints one line: the result (L_FileInfo's when it fails, else
// L_LoadBitmap's), the milliseconds both took, the peak working set's growth and the
// peak committed memory's growth, in bytes. The peak working set is the one the system
// records for the process (under Wine, the kernel's high-water mark of its resident
// pages): no page the load touched escapes it, however briefly it was held. Wine records
// no committed memory, nor its peak (its commit and virtual size counters do not move),
// and memory committed but never touched is resident nowhere: the committed peak is
// counted at the calls that commit and free memory (CountedMemory.h), exactly.
// Usage: load_probe <file>        the information, then the load when it succeeded
//        load_probe --load <file> the load alone
//        load_probe --both <file> the information and the load whatever it answered (the
//                                 load's result)
//        load_probe --hold <MB> <touched 0|1>  commits that much, touches it or not, frees it
#include "CountedMemory.h"
#include "imaging/ImagingApi.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

PROCESS_MEMORY_COUNTERS Counters()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

// Commits `bytes`, writes a byte a page when `isTouched`, and frees them at once.
int HoldBriefly(std::size_t bytes, bool isTouched)
{
    auto* held = static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (held == nullptr)
        return imaging::kErrorNoMemory;
    for (std::size_t at = 0; isTouched && at < bytes; at += 4096)
        held[at] = 1;
    VirtualFree(held, 0, MEM_RELEASE);
    return imaging::kSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    const bool isHold = argc == 4 && std::strcmp(argv[1], "--hold") == 0;
    const bool isLoadAlone = argc == 3 && std::strcmp(argv[1], "--load") == 0;
    const bool isBoth = argc == 3 && std::strcmp(argv[1], "--both") == 0;
    if (argc != 2 && !isHold && !isLoadAlone && !isBoth) {
        std::fprintf(stderr, "usage: load_probe [--load | --both] <file> | --hold <MB> <touched 0|1>\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    if (!probe::StartCountingMemory()) {
        std::fprintf(stderr, "load_probe: the memory calls could not be taken over\n");
        return 3;
    }
    const std::size_t startWorkingSet = Counters().WorkingSetSize;
    const std::size_t startCounted = probe::CountedBytes();
    probe::ResetCountedPeak();
    int result = imaging::kSuccess;
    const auto start = std::chrono::steady_clock::now();
    if (isHold) {
        result = HoldBriefly(static_cast<std::size_t>(std::atoi(argv[2])) << 20, std::atoi(argv[3]) != 0);
    } else {
        imaging::FileInfo info{};
        if (!isLoadAlone)
            result = L_FileInfo(path, &info, 0, nullptr);
        if (result == imaging::kSuccess || isBoth) {
            imaging::BitmapHandle bitmap{};
            result = L_LoadBitmap(path, &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
            L_FreeBitmap(&bitmap);
        }
    }
    const std::size_t committed = probe::PeakCountedBytes() - startCounted;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::size_t peak = Counters().PeakWorkingSetSize;
    std::printf("%d %lld %zu %zu\n", result, static_cast<long long>(elapsed.count()),
                peak > startWorkingSet ? peak - startWorkingSet : 0, committed);
    return 0;
}
