// The ring of takes seen on this machine: a named file mapping per file and header, named
// for the file's volume and index (the same file under any name) and the header's place.
// Slot n % kMgTakesSeen holds (count << 32) | place of the take that raised taken_again to
// count n; a place is never 0 (the header lies there), so a slot never written holds none.
#include "database/mgTakesSeen.h"

#include <windows.h>

#include <cstdio>

#include "database/mgFile.h"

namespace {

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

// The file's ring, mapped at its first need; null where the file is not shared or the
// system refuses the mapping (then the calls go by the header alone).
uint64_t* TakesRing(mgFileControl* f)
{
    if (f->takesSlots || f->takesRefused || !mgIsShared(f))
        return f->takesSlots;
    BY_HANDLE_FILE_INFORMATION file;
    HANDLE handle = mgPhysicalFile(f)->handle;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetFileInformationByHandle(handle, &file))
        return nullptr;
    char name[64];
    snprintf(name, sizeof name, "mgTakesSeen-%08lX-%08lX%08lX-%08X", file.dwVolumeSerialNumber,
             file.nFileIndexHigh, file.nFileIndexLow, unsigned(mgHeaderPosition(f)));
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMgTakesSeen * sizeof(uint64_t), name);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMgTakesSeen * sizeof(uint64_t)) : nullptr;
    if (!view) {
        if (mapping)
            CloseHandle(mapping);
        f->takesRefused = true;
        return nullptr;
    }
    f->takesMapping = mapping;
    f->takesSlots = static_cast<uint64_t*>(view);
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

void mgWatchTakes(mgFileControl* f)
{
    TakesRing(f);
}

void mgCloseTakesSeen(mgFileControl* f)
{
    if (f->takesSlots)
        UnmapViewOfFile(f->takesSlots);
    if (f->takesMapping)
        CloseHandle(f->takesMapping);
    f->takesSlots = nullptr;
    f->takesMapping = nullptr;
    f->takesRefused = false;
}
