// The test program's operator new and delete over the C heap, poisoning what is freed while
// asked to (FreedMemoryPoison.h), and the listener that asks for it around each metadata
// test. The held blocks are kept in a fixed ring, so that freeing allocates nothing.
#include "FreedMemoryPoison.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace imaging_test {
namespace {

// The suites whose code reads and rewrites metadata blocks in place: each of their tests
// runs with freed memory poisoned.
const char* const kPoisonedSuites[] = {
    "JpegMetadata", "MetadataBlocks", "MetadataStaleFields", "MetadataTable", "SavedOrientation", "PngMetadata",
    "XmpSplitAndJoin", "JpegExifRoom", "FreedMemoryPoison",
};

// The ring's capacity in blocks, 16384. A block is also handed back once the held bytes would pass
// kHeldBytesMost, whichever limit comes first.
constexpr std::size_t kHeldBlocksMost = std::size_t{1} << 14;

struct HeldBlock {
    void* block;
    std::size_t bytes;
};

std::mutex g_lock;
int g_scopes = 0;                  // under g_lock
std::atomic<bool> g_isPoisoning{false};
HeldBlock g_held[kHeldBlocksMost];  // a ring, oldest at g_first
std::size_t g_first = 0, g_count = 0, g_heldBytes = 0;

// Frees the ring's oldest block and drops it from the count and the byte total. Callers hold
// g_lock, and each caller's loop condition ensures g_count is nonzero.
void HandBackOldest()
{
    std::free(g_held[g_first].block);
    g_heldBytes -= g_held[g_first].bytes;
    g_first = (g_first + 1) % kHeldBlocksMost;
    --g_count;
}

void FreeBlock(void* block)
{
    if (block == nullptr)
        return;
    // The flag is read without the lock, so a free outside a poisoned test costs only this load.
    // g_scopes is checked again under the lock, since the last scope may end between the two
    // checks.
    if (!g_isPoisoning.load(std::memory_order_acquire)) {
        std::free(block);
        return;
    }
    // _msize reads the block's size from the C heap that owns it, because the unsized forms of
    // operator delete pass no size.
    const std::size_t bytes = _msize(block);
    // The fill happens before the lock is taken, so filling a large block does not stall other
    // threads' frees.
    std::memset(block, kFreedByte, bytes);
    std::lock_guard<std::mutex> lock(g_lock);
    // A block larger than the whole budget is filled but freed at once, since holding it would
    // evict everything and still overflow.
    if (g_scopes == 0 || bytes > kHeldBytesMost) {
        std::free(block);
        return;
    }
    // Evicts oldest first until there is a free slot and enough room in the byte budget. With 4 MB
    // held and a 1 KB block freed, old blocks go until at least 1 KB is spare.
    while (g_count == kHeldBlocksMost || g_heldBytes + bytes > kHeldBytesMost)
        HandBackOldest();
    // Appends at the ring's tail: with g_first 16383 and g_count 2, the block lands in slot 1.
    g_held[(g_first + g_count) % kHeldBlocksMost] = {block, bytes};
    ++g_count;
    g_heldBytes += bytes;
}

// malloc(0) may return null. Asking for one byte keeps operator new from treating a zero-byte
// request as failure.
void* AllocateBlock(std::size_t bytes) noexcept { return std::malloc(bytes != 0 ? bytes : 1); }

class PoisonedSuites : public testing::EmptyTestEventListener {
    static bool IsPoisoned(const testing::TestInfo& test)
    {
        for (const char* suite : kPoisonedSuites) {
            if (std::strcmp(test.test_suite_name(), suite) == 0)
                return true;
        }
        return false;
    }
    // m_poison is created at a poisoned test's start and deleted at every test's end; for other
    // tests it stays null, and deleting null does nothing.
    void OnTestStart(const testing::TestInfo& test) override
    {
        if (IsPoisoned(test))
            m_poison = new ScopedFreedMemoryPoison;
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        delete m_poison;
        m_poison = nullptr;
    }
    ScopedFreedMemoryPoison* m_poison = nullptr;
};

// Registers the listener during static initialisation, before main runs any test; the listener
// list takes ownership of it.
const bool g_isListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new PoisonedSuites);
    return true;
}();

} // namespace

ScopedFreedMemoryPoison::ScopedFreedMemoryPoison()
{
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_scopes;
    // The release store pairs with FreeBlock's acquire load. The counter lets nested scopes share
    // one poisoning period.
    g_isPoisoning.store(true, std::memory_order_release);
}

ScopedFreedMemoryPoison::~ScopedFreedMemoryPoison()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (--g_scopes != 0)
        return;
    // Turned off before the ring is emptied, so later frees skip the ring. Emptying it under the
    // lock keeps FreeBlock from adding to the ring meanwhile.
    g_isPoisoning.store(false, std::memory_order_release);
    while (g_count != 0)
        HandBackOldest();
}

std::size_t FreedBlocksHeld()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_count;
}

} // namespace imaging_test

// Every form of new draws from malloc, so FreeBlock can always hand the block to _msize and free.
// This form throws bad_alloc when malloc fails.
void* operator new(std::size_t bytes)
{
    void* block = imaging_test::AllocateBlock(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// Array new goes through scalar new and so takes its bad_alloc behaviour.
void* operator new[](std::size_t bytes)
{
    return ::operator new(bytes);
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return imaging_test::AllocateBlock(bytes);
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return imaging_test::AllocateBlock(bytes);
}

void operator delete(void* block) noexcept
{
    imaging_test::FreeBlock(block);
}

void operator delete[](void* block) noexcept
{
    imaging_test::FreeBlock(block);
}

// The sized and nothrow forms ignore their extra argument; FreeBlock reads the size from _msize
// instead.
void operator delete(void* block, std::size_t) noexcept
{
    imaging_test::FreeBlock(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    imaging_test::FreeBlock(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    imaging_test::FreeBlock(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    imaging_test::FreeBlock(block);
}
