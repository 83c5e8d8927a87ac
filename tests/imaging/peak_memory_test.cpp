// The load probe's measure of a load's memory: the peak the system records for the probe's
// process, which a hold far shorter than any sample cannot escape.
#include "ImageFixtures.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace peak_memory_test {

using namespace imaging_test;

namespace {

// 256 MB committed, written a byte a page and freed at once: held for the time its pages
// take to come in, then gone before the probe reads its counters.
TEST(PeakMemory, TheLoadProbeSeesABriefHoldWhole)
{
    ProbeFigures held;
    ASSERT_TRUE(RunLoadProbe("--hold 256 1", held));
    EXPECT_EQ(imaging::kSuccess, held.result);
    EXPECT_GE(held.PeakBytes(), 256u << 20);
    ProbeFigures none;
    ASSERT_TRUE(RunLoadProbe("--hold 1 1", none));
    EXPECT_LT(none.PeakBytes(), 16u << 20);
}

} // namespace

} // namespace peak_memory_test
