// A free-checking heap for the test program's own memory, so that a use after free fails
// the test that makes it, under Wine's usual heap: while poisoning is on, every block the
// program frees through operator delete is filled with kFreedByte and held back from the
// heap (the latest kHeldBytesMost of them; a larger block goes back at once, and the system
// then faults a touch of it), so a read through a pointer into it reads the filler, not what
// the block held before. Wine's own checking (WINEDEBUG=warn+heap, or the GlobalFlag free
// and tail checks) sees the same, but makes the metadata tests take 600 s instead of 8.
// The metadata tests run with it on (kPoisonedSuites in FreedMemoryPoison.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging_test {

constexpr std::uint8_t kFreedByte = 0xDB;
constexpr std::size_t kHeldBytesMost = std::size_t{4} << 20;

// Poisons freed blocks while one lives; hands the held ones back when the last ends.
class ScopedFreedMemoryPoison {
public:
    ScopedFreedMemoryPoison();
    ~ScopedFreedMemoryPoison();
    ScopedFreedMemoryPoison(const ScopedFreedMemoryPoison&) = delete;
    ScopedFreedMemoryPoison& operator=(const ScopedFreedMemoryPoison&) = delete;
};

// The blocks held back now.
std::size_t FreedBlocksHeld();

} // namespace imaging_test
