// The lock table: entries by (file number, position) in 16 buckets of lists sorted by
// position; write locks of shared files hold their region-lock byte as well.
#include "database/mgLock.h"

#include <cassert>

#include "database/mgFile.h"
#include "database/mgLockOrder.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"

namespace {

// Keeps each instance's record locks in kMgLockBuckets lists. An entry's bucket comes from its
// file number plus its position shifted by the file's sizeShift, and each list stays sorted by
// position so scans stop early. Entries come from the kMgPoolLocks pool. A write entry of an open
// file also holds its region byte, which RegionUnlock lets go when the entry leaves. Locks a read
// notes while inside mgTryLocks are recorded in triedLocks, so the read can let them go again.
int LockBucketOf(int fileNumber, uint32_t position, int shift)
{
    uint32_t value = (uint32_t(fileNumber) + (position >> shift)) * 11737u + 3731u;
    return int(value % kMgLockBuckets);
}

// A closed or out-of-range file gives shift 0; mgAddLock hashes with f->sizeShift, so the two
// agree only while the file is open.
int ShiftOf(int fileNumber)
{
    mgInstanceContext* ctx = mgCtx();
    if (fileNumber < 0 || fileNumber >= ctx->fileSlots || !ctx->files[fileNumber])
        return 0;
    return ctx->files[fileNumber]->sizeShift;
}

// Only write entries of open files (status 'y' or 'v') hold a byte; all others answer 0.
uint16_t RegionUnlock(const mgLockEntry& entry)
{
    if (entry.kind != kMgKindWrite)
        return 0;
    mgInstanceContext* ctx = mgCtx();
    if (entry.fileNumber < 0 || entry.fileNumber >= ctx->fileSlots)
        return 0;
    mgFileControl* f = ctx->files[entry.fileNumber];
    if (!f || (f->status != 'y' && f->status != 'v'))
        return 0;
    return mgUnlockPosition(entry.position, f);
}

// Moves tail back to prev when the last entry goes, returns the entry to the pool and lowers
// lockCount. Callers read next before calling this.
void Unlink(mgLockBucket& bucket, mgLockEntry* prev, mgLockEntry* entry)
{
    if (prev)
        prev->next = entry->next;
    else
        bucket.head = entry->next;
    if (bucket.tail == entry)
        bucket.tail = prev;
    mgPoolGive(entry, kMgPoolLocks);
    mgCtx()->lockCount -= 1;
}

// Drops the entry of (file, position) with the region byte a write lock holds: a byte is
// held exactly as long as its entry, since nothing but the entry would let it go before the
// file closes (and another program would wait its whole lock wait for it). True when there
// was an entry; *unlockError is the region release's error.
bool DropEntry(int fileNumber, uint32_t position, int shift, uint16_t* unlockError)
{
    mgLockBucket& bucket = mgCtx()->lockBuckets[LockBucketOf(fileNumber, position, shift)];
    mgLockEntry* prev = nullptr;
    // Sorting lets the scan stop at the first position beyond the one sought.
    for (mgLockEntry* e = bucket.head; e && e->position <= position; prev = e, e = e->next) {
        if (e->position == position && e->fileNumber == fileNumber) {
            *unlockError = RegionUnlock(*e);
            Unlink(bucket, prev, e);
            return true;
        }
    }
    return false;
}

mgLockEntry* FindEntry(int fileNumber, uint32_t position)
{
    mgLockBucket& bucket = mgCtx()->lockBuckets[LockBucketOf(fileNumber, position, ShiftOf(fileNumber))];
    for (mgLockEntry* e = bucket.head; e && e->position <= position; e = e->next)
        if (e->position == position && e->fileNumber == fileNumber)
            return e;
    return nullptr;
}

} // namespace

// Entries from from onward are dropped, except where keepCurrent spares a record its file still
// has current. The list is cut back to from in either case, so a spared lock stays held but is no
// longer noted; region errors are ignored.
void mgLetTriedLocksGo(int from, bool keepCurrent)
{
    mgInstanceContext* ctx = mgCtx();
    for (int i = from; i < ctx->triedLockCount; ++i) {
        const mgTriedLock& tried = ctx->triedLocks[i];
        mgFileControl* f = tried.fileNumber < ctx->fileSlots ? ctx->files[tried.fileNumber] : nullptr;
        if (keepCurrent && f && f->currentPosition == tried.position)
            continue;
        uint16_t unlockError = 0;
        DropEntry(tried.fileNumber, tried.position, ShiftOf(tried.fileNumber), &unlockError);
    }
    ctx->triedLockCount = from;
}

// Finds the first entry at or after position, which is also the insert point. An existing entry of
// this file merges its flags and changes kind: a rise to write takes the region byte unless a 0x12
// flag bit is set, and a fall to read lets the byte go.
uint16_t mgAddLock(uint32_t position, int fileNumber, int mode, int flags)
{
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return ctx->uerr_cod;
    uint8_t kind = (mode == kMgLockWriteNoWait || mode == kMgLockWriteWait) ? kMgKindWrite : kMgKindRead;
    mgLockBucket& bucket = ctx->lockBuckets[LockBucketOf(fileNumber, position, f->sizeShift)];
    mgLockEntry* prev = nullptr;
    mgLockEntry* at = bucket.head;
    while (at && at->position < position) {
        prev = at;
        at = at->next;
    }
    for (mgLockEntry* e = at; e && e->position == position; e = e->next) {
        if (e->fileNumber != fileNumber)
            continue;
        if (flags & ~(0x12 | kMgLockByMode))
            e->flags |= 0x01;
        e->flags |= flags & kMgLockByMode;
        e->flags |= ctx->transactionActive ? 0x04 : 0x08;
        if (e->kind == kind)
            return 0;
        if (kind == kMgKindWrite && !(flags & 0x12)) {
            if (mgLockPosition(position, f, mode == kMgLockWriteWait) != 0)
                return mgSetError(kMgHeaderLockFailed);
        } else if (kind == kMgKindRead) {
            RegionUnlock(*e);
        }
        e->kind = kind;
        return 0;
    }
    // For a new entry the region byte is locked before linking, so a refused lock gives the entry
    // back and leaves the table unchanged. The entry goes before any same-position entries of
    // other files.
    auto* entry = static_cast<mgLockEntry*>(mgPoolTake(kMgPoolLocks));
    if (!entry)
        return mgSetError(kMgLockTableFull);
    if (kind == kMgKindWrite && !(flags & 0x12)) {
        if (mgLockPosition(position, f, mode == kMgLockWriteWait) != 0) {
            mgPoolGive(entry, kMgPoolLocks);
            return mgSetError(kMgHeaderLockFailed);
        }
    }
    entry->fileNumber = int16_t(fileNumber);
    entry->kind = kind;
    entry->position = position;
    entry->flags = uint8_t(flags & ~0x12);
    if (!(flags & 0x10))
        entry->flags |= ctx->transactionActive ? 0x04 : 0x08;
    entry->next = at;
    if (prev)
        prev->next = entry;
    else
        bucket.head = entry;
    if (!at)
        bucket.tail = entry;
    ctx->lockCount += 1;
    if (ctx->lockCount > ctx->lockPeak)
        ctx->lockPeak = ctx->lockCount;
    return 0;
}

// Region release errors are dropped here; only presence is answered.
int mgRemoveLock(uint32_t position, int fileNumber)
{
    uint16_t unlockError = 0;
    return DropEntry(fileNumber, position, ShiftOf(fileNumber), &unlockError) ? 1 : 0;
}

// Each bucket is walked, since one file's entries spread over all of them by position.
uint16_t mgReleaseFileLocks(int fileNumber, mgFileControl*)
{
    mgInstanceContext* ctx = mgCtx();
    for (auto& bucket : ctx->lockBuckets) {
        mgLockEntry* prev = nullptr;
        mgLockEntry* e = bucket.head;
        while (e) {
            mgLockEntry* next = e->next;
            if (e->fileNumber == fileNumber) {
                RegionUnlock(*e);
                Unlink(bucket, prev, e);
            } else {
                prev = e;
            }
            e = next;
        }
    }
    ctx->uerr_cod = 0;
    return 0;
}

uint16_t mgLockRecordInOrder(uint32_t position, int fileNumber, int mode, int flags)
{
    // A wait out of order becomes one try. If that try is refused, the file and position are kept
    // for mgTakeWaitFirst.
    const bool outOfOrder = mode == kMgLockWriteWait && !mgMayWaitFor(mgLockKind::Record);
    uint16_t error = mgAddLock(position, fileNumber, outOfOrder ? kMgLockWriteNoWait : mode, flags);
    if (error == kMgHeaderLockFailed && outOfOrder) {
        mgInstanceContext* ctx = mgCtx();
        ctx->waitFirstFile = int16_t(fileNumber);
        ctx->waitFirstPosition = position;
    }
    return error;
}

uint32_t mgTakeWaitFirst(int fileNumber)
{
    mgInstanceContext* ctx = mgCtx();
    // The position is cleared even when a different file asks, so a stale one is not handed out
    // later.
    uint32_t position = ctx->waitFirstFile == fileNumber ? ctx->waitFirstPosition : 0;
    ctx->waitFirstPosition = 0;
    return position;
}

bool mgFindLock(int fileNumber, uint32_t position, uint8_t* flags)
{
    const mgLockEntry* e = FindEntry(fileNumber, position);
    if (e && flags)
        *flags = e->flags;
    return e != nullptr;
}

void mgNoteTriedLock(int fileNumber, uint32_t position)
{
    mgInstanceContext* ctx = mgCtx();
    // Notes only inside mgTryLocks (tryDepth above 0); a note past kMgTriedLocks is dropped when
    // the assert is compiled out.
    if (ctx->tryDepth == 0)
        return;
    // A try locks one record: a read's tries note at most one each, and let it go before the next.
    assert(ctx->triedLockCount < kMgTriedLocks);
    if (ctx->triedLockCount < kMgTriedLocks)
        ctx->triedLocks[ctx->triedLockCount++] = mgTriedLock{int16_t(fileNumber), position};
}

uint16_t mgTestLock(int fileNumber, int kind, uint32_t position)
{
    mgInstanceContext* ctx = mgCtx();
    mgLockBucket& bucket = ctx->lockBuckets[LockBucketOf(fileNumber, position, ShiftOf(fileNumber))];
    // The kind must match exactly: a held write lock does not satisfy a read test.
    for (mgLockEntry* e = bucket.head; e && e->position <= position; e = e->next)
        if (e->position == position && e->fileNumber == fileNumber && e->kind == kind)
            return 0;
    return kMgNotLocked;
}

uint16_t mgCheckLockedWrite(mgFileControl* f, uint32_t position)
{
    if ((f->mode & kMgModeLockedWrites) && mgIsShared(f) && mgTestLock(f->fileNumber, kMgKindWrite, position) != 0)
        return mgSetError(kMgNotLocked);
    return 0;
}

uint16_t mgLockRecord(int fileNumber, int mode, uint32_t position)
{
    mgInstanceContext* ctx = mgCtx();
    ctx->uerr_cod = 0;
    // Releasing a whole file skips the file and position checks. A single release reports a region
    // error as kMgHeaderUnlockFailed, and other modes besides the four lock modes are refused.
    if (mode == kMgLockReleaseFile)
        return mgReleaseFileLocks(fileNumber, nullptr);
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return ctx->uerr_cod;
    if (uint16_t error = mgCheckPosition(f, position))
        return error;
    if (mode == kMgLockRelease) {
        uint16_t unlockError = 0;
        DropEntry(fileNumber, position, f->sizeShift, &unlockError);
        return unlockError ? mgSetError(kMgHeaderUnlockFailed) : 0;
    }
    if (mode != kMgLockWriteNoWait && mode != kMgLockWriteWait && mode != kMgLockRead && mode != kMgLockReadOther)
        return mgSetError(kMgBadMode);
    return mgAddLock(position, fileNumber, mode, 0);
}

uint32_t mgRecordCount(int dataFile)
{
    mgFileControl* f = mgCheckFile(dataFile);
    if (!f)
        return 0;
    // Only fixed-length data files count. Errors and an empty file both give 0, so the error word,
    // cleared on success, tells them apart.
    if (!mgIsFixed(f)) {
        mgSetError(kMgWrongFileKind);
        return 0;
    }
    if (mgIsShared(f) && mgRefreshHeader(f) != 0)
        return 0;
    mgSetError(0);
    return mgH32(f, kHdrEntryCount);
}

void mgReleaseAllLocks()
{
    mgInstanceContext* ctx = mgCtx();
    // Entries go back to the pool with no region unlock, and each bucket is emptied.
    for (auto& bucket : ctx->lockBuckets) {
        mgLockEntry* e = bucket.head;
        while (e) {
            mgLockEntry* next = e->next;
            mgPoolGive(e, kMgPoolLocks);
            e = next;
        }
        bucket.head = bucket.tail = nullptr;
    }
    ctx->lockCount = 0;
}

int mgReleaseLocksWhere(bool (*accept)(const mgLockEntry& entry, int arg), int arg)
{
    mgInstanceContext* ctx = mgCtx();
    int released = 0;
    for (auto& bucket : ctx->lockBuckets) {
        mgLockEntry* prev = nullptr;
        mgLockEntry* e = bucket.head;
        while (e) {
            mgLockEntry* next = e->next;
            // The filter sees each entry once; accepted ones release their region byte before
            // being unlinked.
            if (accept(*e, arg)) {
                RegionUnlock(*e);
                Unlink(bucket, prev, e);
                ++released;
            } else {
                prev = e;
            }
            e = next;
        }
    }
    return released;
}
