// The free-checking heap the metadata tests run on: a block freed during one of their tests
// reads as the filler, and is handed back once the test ends.
#include "FreedMemoryPoison.h"

#include <gtest/gtest.h>

#include <vector>

namespace freed_memory_poison_test {

namespace {

using namespace imaging_test;

// The suite is among the poisoned ones, as the metadata suites are: the listener has turned
// poisoning on before the test starts. What a vector held, read after it is gone, is the
// filler, as a stale reader over a grown segment would find it.
TEST(FreedMemoryPoison, ABlockFreedDuringAPoisonedTestReadsAsTheFiller)
{
    constexpr std::size_t kBytes = 200;
    auto* values = new std::vector<std::uint8_t>(kBytes, 0x5A);
    const volatile std::uint8_t* stale = values->data();
    const std::size_t heldBefore = FreedBlocksHeld();
    delete values;
    EXPECT_EQ(heldBefore + 2, FreedBlocksHeld()) << "the vector's storage and the vector";
    std::size_t poisoned = 0;
    for (std::size_t i = 0; i < kBytes; ++i)
        poisoned += stale[i] == kFreedByte ? 1 : 0;
    EXPECT_EQ(kBytes, poisoned);
}

// A block larger than what is held goes back to the heap at once (the system faults a touch
// of it), and a nested scope's end keeps the outer one's blocks.
TEST(FreedMemoryPoison, ALargeBlockGoesBackAndANestedScopeKeepsTheOuterBlocks)
{
    {
        ScopedFreedMemoryPoison inner;
        delete new int(7);
    }
    const std::size_t held = FreedBlocksHeld();
    EXPECT_LT(0u, held);
    delete new std::vector<std::uint8_t>(kHeldBytesMost + 1);
    EXPECT_EQ(held + 1, FreedBlocksHeld()) << "the vector alone, not its storage";
}

} // namespace

} // namespace freed_memory_poison_test
