// Counting the probe's memory at its calls. Heap blocks are kept in a table of their own
// (address to size) made before any call is taken over, so that counting allocates nothing;
// pages are counted as the system reports them committed just before each call changes them.
#include "CountedMemory.h"

#include <windows.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace probe {
namespace {

// Virtual commits are counted in whole pages of this size, because the system commits no less than
// a page at a time.
constexpr std::size_t kPageBytes = 4096;

// Bytes held now through the counted calls; g_peak is the most that g_held has reached since
// counting started or since the last ResetCountedPeak.
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

// Raises the held count first and then the peak. When compare_exchange_weak fails, it reloads
// peak, so the loop ends once the stored peak is at least now, whichever thread stored it.
void Add(std::size_t bytes)
{
    const std::size_t now = g_held.fetch_add(bytes) + bytes;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void Remove(std::size_t bytes) { g_held.fetch_sub(bytes); }

// Heap blocks by address: open addressing, a removed entry marked so that searches go on.
struct Block {
    // An address of nullptr marks a slot never used, and it ends a search; kRemoved marks a freed
    // slot, which Remember may reuse but Forget searches past.
    void* address;
    std::size_t bytes;
};
// 2^18 slots, which is 4 MiB where pointer and size are 8 bytes each. A probe wraps around at the
// end and gives up after visiting every slot once.
constexpr std::size_t kBlockSlots = std::size_t{1} << 18;
void* const kRemoved = reinterpret_cast<void*>(1);
Block* g_blocks = nullptr;
SRWLOCK g_blocksLock = SRWLOCK_INIT;

// Drops the low four bits, which aligned block addresses share, multiplies, and keeps the top 18
// bits of the 64-bit product, so the slot is always below kBlockSlots.
std::size_t SlotOf(void* address) { return (reinterpret_cast<std::uintptr_t>(address) >> 4) * 0x9E3779B97F4A7C15ull >> 46; }

// Counts a new block in the first empty or removed slot from its hashed slot on. A null result
// from a failed allocation is neither stored nor counted.
void Remember(void* address, std::size_t bytes)
{
    if (address == nullptr)
        return;
    AcquireSRWLockExclusive(&g_blocksLock);
    for (std::size_t slot = SlotOf(address), tries = 0; tries < kBlockSlots; slot = (slot + 1) % kBlockSlots, ++tries) {
        if (g_blocks[slot].address == nullptr || g_blocks[slot].address == kRemoved) {
            g_blocks[slot] = {address, bytes};
            break;
        }
    }
    ReleaseSRWLockExclusive(&g_blocksLock);
    Add(bytes);
}

// The size the block was counted at, and the block forgotten; 0 for one never counted.
std::size_t Forget(void* address)
{
    // The search stops at the first never-used slot, because Remember stores an address no later
    // than that point along its chain. A block allocated before counting started is found nowhere,
    // so freeing it removes 0.
    if (address == nullptr)
        return 0;
    std::size_t bytes = 0;
    AcquireSRWLockExclusive(&g_blocksLock);
    for (std::size_t slot = SlotOf(address), tries = 0; tries < kBlockSlots && g_blocks[slot].address != nullptr;
         slot = (slot + 1) % kBlockSlots, ++tries) {
        if (g_blocks[slot].address == address) {
            bytes = g_blocks[slot].bytes;
            // Marked removed rather than emptied, so that blocks stored further along the same
            // chain stay reachable.
            g_blocks[slot].address = kRemoved;
            break;
        }
    }
    ReleaseSRWLockExclusive(&g_blocksLock);
    Remove(bytes);
    return bytes;
}

using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using FreeFn = void (*)(void*);
using StrdupFn = char* (*)(const char*);
using AlignedMallocFn = void* (*)(std::size_t, std::size_t);
using VirtualAllocFn = LPVOID(WINAPI*)(LPVOID, SIZE_T, DWORD, DWORD);
using VirtualFreeFn = BOOL(WINAPI*)(LPVOID, SIZE_T, DWORD);

MallocFn g_malloc;
CallocFn g_calloc;
ReallocFn g_realloc;
FreeFn g_free;
StrdupFn g_strdup;
AlignedMallocFn g_alignedMalloc;
FreeFn g_alignedFree;
VirtualAllocFn g_virtualAlloc;
VirtualFreeFn g_virtualFree;

// Each counted heap call goes through the pointer TakeOver saved, then records the block at the
// size asked for, not at whatever size the heap rounds it to.
void* CountedMalloc(std::size_t bytes)
{
    void* block = g_malloc(bytes);
    Remember(block, bytes);
    return block;
}

void* CountedCalloc(std::size_t count, std::size_t size)
{
    void* block = g_calloc(count, size);
    Remember(block, count * size);
    return block;
}

void* CountedRealloc(void* old, std::size_t bytes)
{
    // The block is forgotten before the call, because realloc may free it and the address may be
    // handed out again before this call records anything.
    const std::size_t oldBytes = Forget(old);
    void* block = g_realloc(old, bytes);
    // On success the new block is counted at the new size; growing 100 bytes to 300 removes 100
    // and adds 300. With bytes 0, a null result means the block was freed, and Remember ignores
    // null, so nothing is added.
    if (block != nullptr || bytes == 0)
        Remember(block, bytes);
    else
        Remember(old, oldBytes);  // the old block stays
    return block;
}

void CountedFree(void* block)
{
    // Forgotten before the free, while the address cannot yet be handed out again.
    Forget(block);
    g_free(block);
}

char* CountedStrdup(const char* text)
{
    char* copy = g_strdup(text);
    // Counted at the copy's length plus its terminator, for example 6 bytes for "hello".
    Remember(copy, copy != nullptr ? std::strlen(copy) + 1 : 0);
    return copy;
}

void* CountedAlignedMalloc(std::size_t bytes, std::size_t alignment)
{
    void* block = g_alignedMalloc(bytes, alignment);
    Remember(block, bytes);
    return block;
}

void CountedAlignedFree(void* block)
{
    Forget(block);
    g_alignedFree(block);
}

// The committed bytes of [from, from + bytes), or of the whole allocation at `from` for 0.
std::size_t CommittedIn(const char* from, std::size_t bytes)
{
    // Walks the memory region by region with VirtualQuery, adding the committed part of each
    // region clipped to the range; the first region is counted from `from` even when it begins
    // earlier. Querying 8192 bytes where the first page is committed and the second only reserved
    // gives 4096.
    std::size_t committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    const char* at = from;
    while (VirtualQuery(at, &region, sizeof region) == sizeof region && region.AllocationBase != nullptr) {
        const char* regionEnd = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        const char* end = bytes == 0 ? regionEnd : std::min(regionEnd, from + bytes);
        // For 0, the walk ends at the first region that belongs to another allocation; a free
        // region ends it too, through its null AllocationBase.
        if (bytes == 0 && region.AllocationBase != from)
            break;
        if (region.State == MEM_COMMIT)
            committed += static_cast<std::size_t>(end - at);
        // With bytes 0 this never matches, since end always lies past from, so only the checks
        // above end the loop.
        if (end == from + bytes)
            break;
        at = end;
    }
    return committed;
}

LPVOID WINAPI CountedVirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect)
{
    const bool isCommit = (type & MEM_COMMIT) != 0;
    const auto* from = static_cast<const char*>(address);
    // Rounds up to whole pages, for example 5000 bytes to 8192, which is two pages.
    const std::size_t rounded = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    // Pages already committed in the range are measured first and taken off, so committing them
    // again is not counted twice. A null address asks for new memory, none of which is committed
    // yet. A reserve alone adds nothing.
    const std::size_t before = isCommit && address != nullptr ? CommittedIn(from, rounded) : 0;
    const LPVOID done = g_virtualAlloc(address, bytes, type, protect);
    if (done != nullptr && isCommit)
        Add(rounded - before);
    return done;
}

BOOL WINAPI CountedVirtualFree(LPVOID address, SIZE_T bytes, DWORD type)
{
    // Measured before the call, while the pages still exist. MEM_RELEASE frees the whole
    // allocation, so the whole of it is measured by passing 0. The count drops only when the free
    // succeeds.
    const std::size_t held = CommittedIn(static_cast<const char*>(address), type == MEM_RELEASE ? 0 : bytes);
    const BOOL done = g_virtualFree(address, bytes, type);
    if (done)
        Remove(held);
    return done;
}

// One call to take over: the import's DLL and function names, its replacement, and where the
// import's current target is saved so the replacement can call through it.
struct Taken {
    const char* dll;
    const char* name;
    void* counted;
    void** original;
};

bool TakeOver(const Taken* calls, std::size_t count)
{
    // Patches only the main executable's own import address table, walking its import descriptors
    // until one has no name.
    auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::size_t found = 0;
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0; ++dll) {
        const char* dllName = reinterpret_cast<const char*>(base + dll->Name);
        // OriginalFirstThunk lists the imported names, and FirstThunk holds the bound addresses,
        // which are the slots rewritten here. When there is no name list, the bound slots
        // themselves are read for names.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // Imports by ordinal have no name to compare, so they are skipped.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            // The 2 skips the hint that precedes the name in IMAGE_IMPORT_BY_NAME.
            const char* name = reinterpret_cast<const char*>(base + names->u1.AddressOfData + 2);
            for (std::size_t i = 0; i < count; ++i) {
                // DLL names are compared without case, and function names exactly.
                if (lstrcmpiA(dllName, calls[i].dll) != 0 || std::strcmp(name, calls[i].name) != 0)
                    continue;
                DWORD was = 0;
                // The slot is made writable for the write, and its protection is restored
                // afterwards. A failure returns false at once, and calls already taken over stay
                // taken over.
                if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was))
                    return false;
                *calls[i].original = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(calls[i].counted);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
                ++found;
            }
        }
    }
    // True only when the matches equal the number of entries, so a call absent from the import
    // table makes the start fail.
    return found == count;
}

} // namespace

bool StartCountingMemory()
{
    // The table comes from VirtualAlloc before any call is taken over, so its pages are never
    // counted, and it exists before the first counted call reaches Remember.
    g_blocks = static_cast<Block*>(VirtualAlloc(nullptr, kBlockSlots * sizeof(Block), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (g_blocks == nullptr)
        return false;
    // Brought in now, before anything is measured: a load's blocks land anywhere in it.
    std::memset(g_blocks, 0, kBlockSlots * sizeof(Block));
    const Taken calls[] = {
        {"msvcrt.dll", "malloc", reinterpret_cast<void*>(&CountedMalloc), reinterpret_cast<void**>(&g_malloc)},
        {"msvcrt.dll", "calloc", reinterpret_cast<void*>(&CountedCalloc), reinterpret_cast<void**>(&g_calloc)},
        {"msvcrt.dll", "realloc", reinterpret_cast<void*>(&CountedRealloc), reinterpret_cast<void**>(&g_realloc)},
        {"msvcrt.dll", "free", reinterpret_cast<void*>(&CountedFree), reinterpret_cast<void**>(&g_free)},
        {"msvcrt.dll", "_strdup", reinterpret_cast<void*>(&CountedStrdup), reinterpret_cast<void**>(&g_strdup)},
        {"msvcrt.dll", "_aligned_malloc", reinterpret_cast<void*>(&CountedAlignedMalloc), reinterpret_cast<void**>(&g_alignedMalloc)},
        {"msvcrt.dll", "_aligned_free", reinterpret_cast<void*>(&CountedAlignedFree), reinterpret_cast<void**>(&g_alignedFree)},
        {"KERNEL32.dll", "VirtualAlloc", reinterpret_cast<void*>(&CountedVirtualAlloc), reinterpret_cast<void**>(&g_virtualAlloc)},
        {"KERNEL32.dll", "VirtualFree", reinterpret_cast<void*>(&CountedVirtualFree), reinterpret_cast<void**>(&g_virtualFree)},
    };
    return TakeOver(calls, sizeof calls / sizeof calls[0]);
}

std::size_t CountedBytes() { return g_held.load(); }

std::size_t PeakCountedBytes() { return g_peak.load(); }

// Starts a new peak from what is held now, so PeakCountedBytes afterwards reports the most held
// after this point.
void ResetCountedPeak() { g_peak.store(g_held.load()); }

} // namespace probe
