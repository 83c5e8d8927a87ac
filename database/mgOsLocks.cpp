// Region locks: one byte per header, node or record at 0xFFF7FFFF minus the position's
// unit, beyond any data, so that cooperating processes sharing a file serialise their
// changes. Only files opened shared or read-only take them.
// A handle cannot lock its own byte twice, so the instance counts the bytes it holds per
// handle: locking a byte it already holds (two units that meet, a header and its member
// header) only counts, and the byte is released with its last holder.
#include "database/mgOs.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "database/mgFile.h"
#include "database/mgLockOrder.h"
#include "database/mgRuntime.h"

namespace {

int FindHeld(HANDLE handle, uint64_t offset)
{
    mgInstanceContext* ctx = mgCtx();
    for (int i = 0; i < ctx->heldRegionCount; ++i)
        if (ctx->heldRegions[i].handle == handle && ctx->heldRegions[i].offset == offset)
            return i;
    return -1;
}

bool AddHeld(HANDLE handle, uint64_t offset)
{
    mgInstanceContext* ctx = mgCtx();
    if (ctx->heldRegionCount == ctx->heldRegionCapacity) {
        int capacity = ctx->heldRegionCapacity ? ctx->heldRegionCapacity * 2 : 16;
        auto* grown = static_cast<mgHeldRegion*>(realloc(ctx->heldRegions, sizeof(mgHeldRegion) * capacity));
        if (!grown)
            return false;
        ctx->heldRegions = grown;
        ctx->heldRegionCapacity = capacity;
    }
    ctx->heldRegions[ctx->heldRegionCount++] = mgHeldRegion{handle, offset, 1};
    return true;
}

// Takes the byte for this instance (kind 3: shared, tried once); 0 or the system error.
DWORD Acquire(mgFileControl* phys, uint64_t offset, int kind)
{
    int held = FindHeld(phys->handle, offset);
    if (held >= 0) {
        mgCtx()->heldRegions[held].count += 1;
        return 0;
    }
    DWORD error = 0;
    if (kind != 3)
        error = mgRegionLock(phys->handle, offset, 1, kind);
    else if (!mgIo().lockShared(phys->handle, offset, 1))
        error = GetLastError() ? GetLastError() : ERROR_LOCK_VIOLATION;
    if (error)
        return error;
    if (!AddHeld(phys->handle, offset)) {
        mgRegionLock(phys->handle, offset, 1, 4);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return 0;
}

DWORD Release(mgFileControl* phys, uint64_t offset)
{
    int held = FindHeld(phys->handle, offset);
    if (held < 0)
        return ERROR_NOT_LOCKED;
    mgInstanceContext* ctx = mgCtx();
    if (--ctx->heldRegions[held].count > 0)
        return 0;
    ctx->heldRegions[held] = ctx->heldRegions[--ctx->heldRegionCount];
    return mgRegionLock(phys->handle, offset, 1, 4);
}

mgFileControl* LockTarget(mgFileControl* f)
{
    mgFileControl* phys = mgPhysicalFile(f);
    if (phys && phys->status == 'v' && mgReopenVirtual(phys) != 0)
        return nullptr;
    return phys;
}

// `ordered` false for a lock known to no other program yet (a node just made), which no call
// that waits for this one can hold.
uint16_t TakeLock(uint32_t position, mgFileControl* f, mgLockKind lockKind, int kind, uint16_t failure,
                  bool ordered = true)
{
    if (!mgIsShared(f))
        return 0;
    // Waited for only while no lock later in the order is held (mgLockOrder.h).
    assert(!ordered || kind != 1 || mgMayWaitFor(lockKind));
    const bool header = lockKind == mgLockKind::Header;
    mgFileControl* phys = LockTarget(f);
    if (!phys)
        return mgSetError(failure);
    DWORD offset = mgLockOffset(f, position, header);
    if (offset == 0)
        return mgSetError(kMgReachesLockArea);
    DWORD error = Acquire(phys, offset, kind);
    if (error) {
        mgCtx()->sys_code = uint16_t(error);
        return mgSetError(failure);
    }
    phys->regionLocks += 1;
    mgLockTaken(lockKind);
    if (header)
        f->headerLocked = true;
    return 0;
}

// Lets a lock of the order go: its count (mgLockOrder.h) and its file's count of region locks
// are given back first, whatever the system's unlock then answers. A lock the instance took
// is not held by it any more once it asked to let it go: a count left above 0 by an unlock
// that answered an error would keep every later wait of the instance from waiting. `unlock`
// (given the physical file, null where there is none) answers 0 or the system's error.
template <class Unlock>
[[nodiscard]] DWORD LetGo(mgFileControl* f, mgLockKind lockKind, Unlock unlock)
{
    mgLockGiven(lockKind);
    mgFileControl* phys = mgPhysicalFile(f);
    if (phys && phys->regionLocks > 0)
        phys->regionLocks -= 1;
    return unlock(phys);
}

uint16_t DropLockAt(DWORD offset, mgFileControl* f, mgLockKind lockKind, uint16_t failure)
{
    if (!mgIsShared(f))
        return 0;
    DWORD error = LetGo(f, lockKind, [offset](mgFileControl* phys) -> DWORD {
        if (!phys)
            return ERROR_INVALID_HANDLE;
        return offset == 0 ? DWORD(ERROR_NOT_LOCKED) : Release(phys, offset);
    });
    if (lockKind == mgLockKind::Header)
        f->headerLocked = false;
    if (error) {
        mgCtx()->sys_code = uint16_t(error);
        return mgSetError(failure);
    }
    return 0;
}

uint16_t DropLock(uint32_t position, mgFileControl* f, mgLockKind lockKind, uint16_t failure)
{
    return DropLockAt(mgIsShared(f) ? mgLockOffset(f, position, lockKind == mgLockKind::Header) : 0, f, lockKind,
                      failure);
}

} // namespace

DWORD mgHoldByte(mgFileControl* f, uint64_t offset, bool shared, mgLockKind lockKind)
{
    mgFileControl* phys = LockTarget(f);
    if (!phys)
        return ERROR_INVALID_HANDLE;
    DWORD error = Acquire(phys, offset, shared ? 3 : 2);
    if (error)
        return error;
    phys->regionLocks += 1;
    mgLockTaken(lockKind);
    return 0;
}

void mgLetByteGo(mgFileControl* f, uint64_t offset, mgLockKind lockKind)
{
    (void)LetGo(f, lockKind, [offset](mgFileControl* phys) -> DWORD {
        return phys ? Release(phys, offset) : DWORD(ERROR_INVALID_HANDLE);
    });
}

DWORD mgRegionLock(HANDLE handle, uint64_t offset, DWORD length, int kind)
{
    const mgIoFunctions& io = mgIo();
    if (kind == 4)
        return io.unlock(handle, offset, length) ? 0 : GetLastError();
    if (kind != 1 && kind != 2)
        mgInternalError(1105);
    if (io.lock(handle, offset, length))
        return 0;
    DWORD error = GetLastError();
    if (kind == 2)
        return error ? error : ERROR_LOCK_VIOLATION;
    // The wait is the instance's (lockRetries x lockSleepMs), tried again after 1 ms, then
    // twice as long each time up to lockSleepMs: most locks are held for a few writes, and a
    // call that met one goes on soon after it is let go, not a whole step later.
    mgInstanceContext* ctx = mgCtx();
    const ULONGLONG sleepMs = ULONGLONG(ctx->lockSleepMs > 0 ? ctx->lockSleepMs : 0);
    const ULONGLONG wait = ULONGLONG(ctx->lockRetries > 0 ? ctx->lockRetries : 0) * sleepMs;
    const ULONGLONG start = GetTickCount64();
    for (ULONGLONG step = 1; GetTickCount64() - start < wait; step = std::min(step * 2, sleepMs)) {
        mgSleep(DWORD(std::min(step, sleepMs)));
        if (io.lock(handle, offset, length))
            return 0;
        error = GetLastError();
    }
    return error ? error : ERROR_LOCK_VIOLATION;
}

DWORD mgLockOffset(mgFileControl* f, uint32_t position, bool header)
{
    uint32_t unit;
    if (mgIsIndex(f)) {
        uint32_t nodeSize = f->nodeSize ? f->nodeSize : 1;
        uint16_t member = mgH16(f, kHdrMemberNumber);
        if (header)
            unit = member > 0 ? member : position / nodeSize;
        else
            unit = position / nodeSize + 32;
    } else if (mgIsFixed(f) && mgRecordLength(f) > 0) {
        unit = position / mgRecordLength(f);
    } else {
        unit = position / 10;
    }
    uint32_t offset = kMgLockAreaTop - unit;
    mgFileControl* phys = mgPhysicalFile(f);
    uint32_t logicalEnd = phys ? mgH32(phys, kHdrLogicalEnd) : 0;
    if (unit >= kMgLockAreaTop || logicalEnd >= offset)
        return 0;
    return offset;
}

uint16_t mgLockHeader(uint32_t position, mgFileControl* f, bool wait)
{
    bool own = position == mgHeaderPosition(f) || position == f->partialHeader;
    return TakeLock(position, f, mgLockKind::Header, (wait || own) ? 1 : 2, kMgHeaderLockFailed);
}

uint16_t mgUnlockHeader(uint32_t position, mgFileControl* f)
{
    return DropLock(position, f, mgLockKind::Header, kMgHeaderUnlockFailed);
}

uint16_t mgUnlockHeaderByte(DWORD offset, mgFileControl* f)
{
    return DropLockAt(offset, f, mgLockKind::Header, kMgHeaderUnlockFailed);
}

uint16_t mgLockNode(uint32_t position, mgFileControl* f)
{
    return TakeLock(position, f, mgLockKind::Node, 1, kMgNodeLockFailed);
}

uint16_t mgLockNewNode(uint32_t position, mgFileControl* f)
{
    return TakeLock(position, f, mgLockKind::Node, 1, kMgNodeLockFailed, false);
}

uint16_t mgUnlockNode(uint32_t position, mgFileControl* f)
{
    return DropLock(position, f, mgLockKind::Node, kMgNodeUnlockFailed);
}

uint16_t mgLockPosition(uint32_t position, mgFileControl* f, bool wait)
{
    return TakeLock(position, f, mgLockKind::Record, wait ? 1 : 2, kMgHeaderLockFailed);
}

uint16_t mgUnlockPosition(uint32_t position, mgFileControl* f)
{
    return DropLock(position, f, mgLockKind::Record, kMgHeaderUnlockFailed);
}

DWORD mgHoldHeaderRun(mgFileControl* f, DWORD lowest, DWORD count)
{
    mgFileControl* phys = LockTarget(f);
    if (!phys)
        return ERROR_INVALID_HANDLE;
    assert(mgMayWaitFor(mgLockKind::Header));
    if (DWORD error = mgRegionLock(phys->handle, lowest, count, 1))
        return error;
    phys->regionLocks += 1;
    mgLockTaken(mgLockKind::Header);
    return 0;
}

void mgLetHeaderRunGo(mgFileControl* f, DWORD lowest, DWORD count)
{
    (void)LetGo(f, mgLockKind::Header, [lowest, count](mgFileControl* phys) -> DWORD {
        return phys ? mgRegionLock(phys->handle, lowest, count, 4) : DWORD(ERROR_INVALID_HANDLE);
    });
}

bool mgHoldsByte(mgFileControl* f, uint64_t offset)
{
    mgFileControl* phys = mgPhysicalFile(f);
    return phys && FindHeld(phys->handle, offset) >= 0;
}
