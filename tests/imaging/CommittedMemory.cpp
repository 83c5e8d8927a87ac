// What the process holds of memory, region by region.
#include "CommittedMemory.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace imaging_test {

namespace {

// Never reset: it counts every sample of every PeakCommittedGrowth call, so its value only rises
// over the process's life.
std::atomic<std::size_t> g_samplesTaken{0};

} // namespace

// Region by region; the lowest 64 KB is never mapped.
std::size_t CommittedPrivateBytes()
{
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* at = reinterpret_cast<const char*>(0x10000);
    // VirtualQuery returns less than the structure's size once `at` passes the top of the address
    // space, which ends the walk; each step jumps to the region's end, so each region is counted
    // once.
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return total;
}

std::size_t PeakCommittedGrowth(const std::function<void()>& call)
{
    const std::size_t before = CommittedPrivateBytes();
    std::atomic<std::size_t> peak{before};
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done.load()) {
            const std::size_t now = CommittedPrivateBytes();
            // Only the sampler thread stores to peak, so this load-then-store pair cannot lose a
            // larger value.
            if (now > peak.load())
                peak.store(now);
            ++g_samplesTaken;
            SwitchToThread();
        }
    });
    call();
    // done is set before the join, or the sampler would never leave its loop; peak is read only
    // after the join, when nothing writes it any more.
    done.store(true);
    sampler.join();
    return peak.load() > before ? peak.load() - before : 0;
}

std::size_t CommittedSamplesTaken()
{
    return g_samplesTaken.load();
}

} // namespace imaging_test
