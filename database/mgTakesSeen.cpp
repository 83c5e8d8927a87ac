// The ring of takes seen on this machine: a named file mapping per file and header, named
// for the file's volume and index and the header's place, a name that only finds it (keeps
// 2). Slot n % kMgTakesSeen holds (count << 32) | place of the take that raised taken_again
// to count n; a place is never 0 (the header lies there), so a slot never written holds none.
// The word after the slots is the ring's number, which its maker picks at random: each
// holder keeps the byte (number << 32) | place of its file locked shared. A handle joins
// holding the byte (1 << 32) | place, so that one file's joins come one after another and
// a maker has its number and its byte before another handle of its file looks. Every such
// byte lies past 4 GB, beyond any byte this build or an older one locks for anything else.
#include "database/mgTakesSeen.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "database/mgFile.h"
#include "database/mgOs.h"

namespace {

constexpr uint32_t kRingWords = kMgTakesSeen + 1;
constexpr uint64_t kJoinNumber = 1;
// Ring numbers run from 2 to 2^24 - 1: the bytes stay far inside any system's lock range,
// and a byte held for another ring (of another prefix or a holder still ending) is one
// chance in 16 million of being the one a join looks at.
constexpr uint64_t kRingNumbers = (uint64_t(1) << 24) - 2;

uint64_t ByteOf(uint64_t number, uint32_t place)
{
    return number << 32 | place;
}

uint64_t NewRingNumber(const void* view)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t x = uint64_t(now.QuadPart) ^ (uint64_t(GetCurrentProcessId()) << 40) ^ GetTickCount64() ^
                 uint64_t(reinterpret_cast<uintptr_t>(view));
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return 2 + (x ^ (x >> 31)) % kRingNumbers;
}

// Under the join byte: the byte of `file` this handle now holds for the ring, 0 where it may
// not hold it. A ring found made is joined only where a handle of this file holds its byte.
uint64_t Join(HANDLE file, uint64_t* ring, bool found, uint32_t place)
{
    const mgIoFunctions& io = mgIo();
    uint64_t number = 0;
    if (found) {
        number = __atomic_load_n(&ring[kMgTakesSeen], __ATOMIC_ACQUIRE);
        // A maker of this file would hold the join byte until it had its number.
        if (number < 2)
            return 0;
        if (io.lock(file, ByteOf(number, place), 1)) {
            io.unlock(file, ByteOf(number, place), 1);
            return 0;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return 0;
    } else {
        number = NewRingNumber(ring);
        __atomic_store_n(&ring[kMgTakesSeen], number, __ATOMIC_RELEASE);
    }
    return io.lockShared(file, ByteOf(number, place), 1) ? ByteOf(number, place) : 0;
}

uint64_t TakeSlot(uint32_t count, uint32_t position)
{
    return uint64_t(count) << 32 | position;
}

// The place of the take that raised the count to `count`, 0 where the ring does not hold it.
uint32_t PlaceTakenAt(const uint64_t* slots, uint32_t count)
{
    uint64_t slot = __atomic_load_n(&slots[count % kMgTakesSeen], __ATOMIC_ACQUIRE);
    return uint32_t(slot >> 32) == count ? uint32_t(slot) : 0;
}

// The file's ring, joined at its first need; null where the file is not shared or the ring
// cannot be made sure to be its own (then the calls go by the header alone). A ring found
// whose byte no handle of this file holds is the ring of a last holder still closing, which
// goes with its close, or another file's: it is tried again at the next need (a handle of a
// file whose name another file's ring holds pays a look at the system's names at each need).
uint64_t* TakesRing(mgFileControl* f)
{
    if (f->takesSlots || f->takesRefused || !mgIsShared(f))
        return f->takesSlots;
    f->takesRefused = true;
    mgFileControl* phys = mgPhysicalFile(f);
    if (!phys || (phys->status == 'v' && mgReopenVirtual(phys) != 0))
        return nullptr;
    HANDLE file = phys->handle;
    BY_HANDLE_FILE_INFORMATION identity;
    if (file == INVALID_HANDLE_VALUE || file == nullptr || !mgIo().identify(file, &identity))
        return nullptr;
    uint32_t place = mgHeaderPosition(f);
    char name[64];
    snprintf(name, sizeof name, "mgTakesRing-%08lX-%08lX%08lX-%08X", identity.dwVolumeSerialNumber,
             identity.nFileIndexHigh, identity.nFileIndexLow, unsigned(place));
    if (mgRegionLock(file, ByteOf(kJoinNumber, place), 1, 1) != 0)
        return nullptr;
    SetLastError(0);
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRingWords * sizeof(uint64_t), name);
    bool found = mapping && GetLastError() == ERROR_ALREADY_EXISTS;
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kRingWords * sizeof(uint64_t)) : nullptr;
    uint64_t held = view ? Join(file, static_cast<uint64_t*>(view), found, place) : 0;
    // The change counts go with the ring, joined under the same byte: a holder of the ring
    // counts its changes there, and one that cannot keeps no ring.
    HANDLE countsMapping = nullptr;
    void* counts = nullptr;
    bool countsRefused = false;
    if (held) {
        char countsName[80];
        snprintf(countsName, sizeof countsName, "mgChangeCounts-%s", name + strlen("mgTakesRing-"));
        countsMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           kMgChangeCounts * sizeof(uint64_t), countsName);
        counts = countsMapping ? MapViewOfFile(countsMapping, FILE_MAP_WRITE, 0, 0, kMgChangeCounts * sizeof(uint64_t))
                               : nullptr;
        if (!counts) {
            if (countsMapping)
                CloseHandle(countsMapping);
            mgIo().unlock(file, held, 1);
            held = 0;
            countsRefused = true;
        }
    }
    mgRegionLock(file, ByteOf(kJoinNumber, place), 1, 4);
    if (!held) {
        if (view)
            UnmapViewOfFile(view);
        if (mapping)
            CloseHandle(mapping);
        f->takesRefused = !found || !view || countsRefused;
        return nullptr;
    }
    f->countsMapping = countsMapping;
    f->changeCounts = static_cast<uint64_t*>(counts);
    f->takesRefused = false;
    f->takesMapping = mapping;
    f->takesSlots = static_cast<uint64_t*>(view);
    f->takesHeldByte = held;
    // A file holding a lock is never closed behind the caller's back, which would give it up.
    phys->regionLocks += 1;
    return f->takesSlots;
}

} // namespace

void mgNoteTake(mgFileControl* f, uint32_t count, uint32_t position)
{
    if (uint64_t* slots = TakesRing(f))
        __atomic_store_n(&slots[count % kMgTakesSeen], TakeSlot(count, position), __ATOMIC_RELEASE);
}

void mgForgetTake(mgFileControl* f, uint32_t count)
{
    if (uint64_t* slots = TakesRing(f)) {
        uint64_t* slot = &slots[count % kMgTakesSeen];
        uint64_t held = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
        if (uint32_t(held >> 32) == count)
            __atomic_compare_exchange_n(slot, &held, uint64_t(0), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    }
}

mgSeenTakes mgTakesSeenSince(mgFileControl* f, uint32_t after, uint32_t upTo, uint32_t position)
{
    uint64_t* slots = TakesRing(f);
    if (!slots || upTo - after > kMgTakesSeen)
        return mgSeenTakes::Unknown;
    bool all = true;
    for (uint32_t n = after + 1; n != upTo + 1; ++n) {
        uint32_t took = PlaceTakenAt(slots, n);
        if (took == position)
            return mgSeenTakes::Taken;
        all = all && took != 0;
    }
    return all ? mgSeenTakes::NotTaken : mgSeenTakes::Unknown;
}

bool mgTakeSeenAfter(mgFileControl* f, uint32_t after, uint32_t position)
{
    uint64_t* slots = TakesRing(f);
    if (!slots)
        return false;
    for (uint32_t n = after + 1, seen = 0; seen < kMgTakesSeen; ++n, ++seen) {
        uint32_t took = PlaceTakenAt(slots, n);
        if (took == 0)
            return false;
        if (took == position)
            return true;
    }
    return false;
}

uint64_t* mgChangeCountsOf(mgFileControl* f)
{
    return TakesRing(f) ? f->changeCounts : nullptr;
}

void mgWatchTakes(mgFileControl* f)
{
    TakesRing(f);
}

void mgCloseTakesSeen(mgFileControl* f)
{
    // The byte goes first: a handle of this file that joins meanwhile finds none held and
    // goes by the header, where a ring let go first could be made anew by another file's
    // handle while this byte still vouched for it.
    if (f->takesHeldByte) {
        mgFileControl* phys = mgPhysicalFile(f);
        if (phys && phys->handle != INVALID_HANDLE_VALUE)
            mgIo().unlock(phys->handle, f->takesHeldByte, 1);
        if (phys && phys->regionLocks > 0)
            phys->regionLocks -= 1;
        f->takesHeldByte = 0;
    }
    if (f->takesSlots)
        UnmapViewOfFile(f->takesSlots);
    if (f->takesMapping)
        CloseHandle(f->takesMapping);
    if (f->changeCounts)
        UnmapViewOfFile(f->changeCounts);
    if (f->countsMapping)
        CloseHandle(f->countsMapping);
    f->takesSlots = nullptr;
    f->takesMapping = nullptr;
    f->changeCounts = nullptr;
    f->countsMapping = nullptr;
    f->takesRefused = false;
}
