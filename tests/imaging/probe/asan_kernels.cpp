// The kernels' bounds table built natively with AddressSanitizer: every block is a heap
// block of exactly its bytes, whose red zones catch a touch past either end. Each error is
// counted against its case and the run goes on (built with -fsanitize-recover=address, run
// with halt_on_error=0, every error reported however often its place repeats); prints each
// faulting case once and a count a path.
// Built and run by tools/asan-kernels.
#include "GuardedCases.h"

#include <sanitizer/asan_interface.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

class HeapBlocks : public guarded::Blocks {
public:
    ~HeapBlocks() override { ReleaseAll(); }
    std::uint8_t* Take(std::size_t bytes, guarded::Placement, const char*) override
    {
        m_blocks.push_back(new std::uint8_t[bytes]);
        return m_blocks.back();
    }
    void ReleaseAll() override
    {
        for (std::uint8_t* block : m_blocks)
            delete[] block;
        m_blocks.clear();
    }

private:
    std::vector<std::uint8_t*> m_blocks;
};

int g_case = -1;
std::set<int> g_faulted;

void OnReport(const char*) { g_faulted.insert(g_case); }

} // namespace

int main(int argc, char** argv)
{
    // Unbuffered: a run with errors ends through the sanitizer's own exit, which flushes nothing.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    __asan_set_error_report_callback(OnReport);
    const std::vector<guarded::Case> cases = guarded::KernelCases();
    int faults = 0;
    for (imaging::KernelPath path : {imaging::KernelPath::Portable, imaging::KernelPath::Sse2,
                                     imaging::KernelPath::Ssse3, imaging::KernelPath::Avx2}) {
        if (argc > 1 && std::strcmp(argv[1], imaging::KernelPathName(path)) != 0)
            continue;
        if (!imaging::ForceKernelPath(path)) {
            std::printf("%s: not on this processor\n", imaging::KernelPathName(path));
            continue;
        }
        g_faulted.clear();
        HeapBlocks blocks;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            g_case = int(i);
            if (!guarded::RunCase(cases[i], path, blocks))
                std::printf("  case %zu refused: %s\n", i, guarded::Describe(cases[i]).c_str());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int i : g_faulted)
            std::printf("  %s\n", guarded::Describe(cases[std::size_t(i)]).c_str());
        std::printf("%s: %zu cases, %zu touched memory outside their blocks (%.1f s)\n",
                    imaging::KernelPathName(path), cases.size(), g_faulted.size(), seconds);
        faults += int(g_faulted.size());
    }
    return faults == 0 ? 0 : 1;
}
