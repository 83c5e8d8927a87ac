// The process's private bytes, sampled while a piece of work runs; free of the test
// framework, so that the clients' benches link it.
#include "process_memory_test_support.h"

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <thread>

namespace net_test {

namespace {

size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PagefileUsage;
}

} // namespace

std::size_t PeakPrivateGrowth(const std::function<void()>& work)
{
    const size_t before = PrivateBytes();
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{before};
    std::thread sampler([&] {
        while (!done) {
            const size_t now = PrivateBytes();
            if (now > peak)
                peak = now;
            Sleep(1);
        }
    });
    work();
    const size_t after = PrivateBytes();
    if (after > peak)
        peak = after;
    done = true;
    sampler.join();
    return peak > before ? peak - before : 0;
}

} // namespace net_test
