// Control blocks by file number, free number runs, and the handles of non-permanent files
// that are closed behind the caller's back when too many are open.
#include "database/mgFile.h"

#include <cstdlib>
#include <cstring>

#include "database/mgInstance.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"

namespace {

// Keeps a table of file control blocks indexed by file number, each created from a pool on first
// use. A status letter marks each block: 'n' free, 'y' open, 'v' open with its system handle
// closed, 'm' reserved for an additional index member. Open non-permanent files sit on a circular
// doubly linked ring headed by lruHead, appended at the tail. mgCloseOneVirtually closes the
// handle of the first ring entry without region locks, and mgReopenVirtual reopens it by name and
// mode. Free runs of numbers are searched over the table, which grows in steps of 32 up to
// kMgFileTableLimit.
void LruUnlink(mgFileControl* f)
{
    mgInstanceContext* ctx = mgCtx();
    // A null lruNext marks a block not on the ring, so unlinking twice does nothing; a ring of one
    // points at itself, and removing it empties the head.
    if (!f->lruNext)
        return;
    if (f->lruNext == f) {
        ctx->lruHead = nullptr;
    } else {
        f->lruPrev->lruNext = f->lruNext;
        f->lruNext->lruPrev = f->lruPrev;
        // Removing the head moves it to the next entry, keeping the head at the oldest remaining
        // block.
        if (ctx->lruHead == f)
            ctx->lruHead = f->lruNext;
    }
    f->lruNext = f->lruPrev = nullptr;
}

} // namespace

void mgLruAppend(mgFileControl* f)
{
    mgInstanceContext* ctx = mgCtx();
    // Permanent files never join the ring, so they are never closed virtually; a block already
    // linked is not added twice.
    if (f->permanent || f->lruNext)
        return;
    if (!ctx->lruHead) {
        f->lruNext = f->lruPrev = f;
        ctx->lruHead = f;
        return;
    }
    // Inserting before the head puts the new block at the tail. With A as the only entry,
    // appending B gives head A, A.next B and B.next A.
    mgFileControl* tail = ctx->lruHead->lruPrev;
    f->lruNext = ctx->lruHead;
    f->lruPrev = tail;
    tail->lruNext = f;
    ctx->lruHead->lruPrev = f;
}

void mgLruRemove(mgFileControl* f)
{
    LruUnlink(f);
}

mgFileControl* mgPhysicalFile(mgFileControl* f)
{
    if (!f)
        return nullptr;
    // A block's group is resolved to its first file. When that first file is a member, its host
    // owns the disk file; otherwise the first file does.
    mgFileControl* first = mgGroupFirst(f);
    if (mgIsMember(first))
        return first->partner;
    return first;
}

uint16_t mgCorruptIndexOf(mgFileControl* f, const char* text)
{
    mgFileControl* phys = mgPhysicalFile(f);
    mgStatusLogFile(text, phys ? phys->name : "", kMgCorruptIndex);
    return mgSetError(kMgCorruptIndex);
}

mgFileControl* mgHostOf(mgFileControl* f)
{
    mgFileControl* first = mgGroupFirst(f);
    return mgIsMember(first) ? first->partner : nullptr;
}

// The header area is rounded up to a whole number of records, so records start on a record
// boundary. Any record at least as long as the header gives one record's length, and a zero length
// gives the plain header size.
uint32_t mgFixedHeaderSize(const mgFileControl* f)
{
    uint32_t length = mgRecordLength(f);
    if (length == 0)
        return kMgHeaderSize;
    return length * ((kMgHeaderSize + length - 1) / length);
}

uint32_t mgFirstRecordPosition(const mgFileControl* f)
{
    return mgFixedHeaderSize(f);
}

// Unlike mgCheckFile, this accepts a free number and creates its block on first use: status 'n',
// no handle, and highestUsed raised past it. Table scans stop at that high-water mark.
mgFileControl* mgGetFileControl(int fileNumber)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx || !ctx->files) {
        mgSetError(kMgNoFileSlots);
        return nullptr;
    }
    if (fileNumber < 0 || fileNumber >= ctx->fileSlots) {
        mgSetError(kMgBadFileNumber);
        return nullptr;
    }
    mgFileControl*& slot = ctx->files[fileNumber];
    if (!slot) {
        slot = static_cast<mgFileControl*>(mgPoolTake(kMgPoolControlBlocks));
        if (!slot) {
            mgSetError(kMgNoMemoryControl);
            return nullptr;
        }
        slot->status = 'n';
        slot->fileNumber = int16_t(fileNumber);
        slot->handle = INVALID_HANDLE_VALUE;
        if (fileNumber + 1 > ctx->highestUsed)
            ctx->highestUsed = fileNumber + 1;
    }
    return slot;
}

// Only 'y' and 'v' blocks are accepted. A free number reports not open, a reserved 'm' number
// reports in use, and any other status goes to mgInternalError.
mgFileControl* mgCheckFile(int fileNumber)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx || !ctx->files || ctx->fileSlots == 0) {
        mgSetError(kMgNoFileSlots);
        return nullptr;
    }
    if (fileNumber < 0 || fileNumber >= ctx->fileSlots) {
        mgSetError(kMgBadFileNumber);
        return nullptr;
    }
    mgFileControl* f = ctx->files[fileNumber];
    if (!f || f->status == 'n') {
        mgSetError(kMgFileNotOpen);
        return nullptr;
    }
    if (f->status == 'm') {
        mgSetError(kMgNumberInUse);
        return nullptr;
    }
    if (f->status != 'y' && f->status != 'v')
        mgInternalError(222);
    return f;
}

int mgFindOpenFile(const char* name)
{
    // When one file is open on several numbers, the most recently opened one answers: a set
    // opened a second time finds its own host, not the first opener's.
    mgInstanceContext* ctx = mgCtx();
    int found = -1;
    uint32_t newest = 0;
    for (int n = 0; n < ctx->highestUsed && n < ctx->fileSlots; ++n) {
        mgFileControl* f = ctx->files[n];
        // Additional index members and unnamed blocks are skipped; the >= lets a later slot with
        // an equal sequence win.
        if (!f || (f->status != 'y' && f->status != 'v') || mgH16(f, kHdrMemberNumber) != 0 || !f->name[0])
            continue;
        if (mgSameFileName(f->name, name) == 0 && (found < 0 || f->openSequence >= newest)) {
            found = n;
            newest = f->openSequence;
        }
    }
    return found;
}

// Grows to number plus 32 slots, capped at the limit: number 40 gives 72. Returns 1 when the table
// already has that many. Returns 0 when number is at the limit or an allocation fails, and the
// file table is then kept as it was.
int mgGrowFileTable(int number)
{
    mgInstanceContext* ctx = mgCtx();
    if (number >= kMgFileTableLimit)
        return 0;
    int slots = number + 32;
    if (slots > kMgFileTableLimit)
        slots = kMgFileTableLimit;
    if (slots <= ctx->fileSlots)
        return 1;
    auto* table = static_cast<mgFileControl**>(calloc(size_t(slots), sizeof(mgFileControl*)));
    if (!table || !mgGrowSetTables(slots)) {
        free(table);
        return 0;
    }
    // calloc zeroes the new slots, so numbers past the old size read as free; the old pointers are
    // copied before the old array is freed.
    memcpy(table, ctx->files, sizeof(mgFileControl*) * size_t(ctx->fileSlots));
    free(ctx->files);
    ctx->files = table;
    ctx->fileSlots = int16_t(slots);
    return 1;
}

uint16_t mgCheckWritable(mgFileControl* f)
{
    if (f->mode & kMgModeReadOnly)
        return mgSetError(kMgReadOnly);
    if (f->mode & kMgModeTransaction10)
        return mgSetError(kMgUnsupportedMode);
    return 0;
}

int mgFindFreeRun(int start, int extra, uint16_t mode)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx || !ctx->started) {
        mgSetError(kMgNoFileSlots);
        return -1;
    }
    // A host needs one more number, the one after it, for its directory, so a host with no extra
    // numbers needs a run of 2.
    int needed = extra + 1 + ((mode & kMgModeHost) ? 1 : 0);
    auto isFree = [ctx](int n) {
        // Numbers past the table count as free, because the table is grown to cover the run once
        // one is chosen.
        if (n >= ctx->fileSlots)
            return true;
        mgFileControl* f = ctx->files[n];
        return !f || f->status == 'n';
    };
    auto fits = [&](int first) {
        for (int n = first; n < first + needed; ++n)
            if (!isFree(n))
                return false;
        return true;
    };
    // A caller-given start is checked as it is and never moved; without one, the lowest fitting
    // start is taken.
    if (start >= 0) {
        if (!fits(start)) {
            mgSetError(kMgNumberInUse);
            return -1;
        }
        // The table must cover the run's last number, start + needed - 1.
        if (start + needed > ctx->fileSlots && !mgGrowFileTable(start + needed - 1)) {
            mgSetError(kMgBadFileNumber);
            return -1;
        }
        return start;
    }
    // The bound keeps the whole run below kMgFileTableLimit.
    for (int first = 0; first + needed <= kMgFileTableLimit; ++first) {
        if (!fits(first))
            continue;
        if (first + needed > ctx->fileSlots && !mgGrowFileTable(first + needed - 1)) {
            mgSetError(kMgNoFileSlots);
            return -1;
        }
        return first;
    }
    mgSetError(kMgNoFileSlots);
    return -1;
}

int mgFindFreeFileNumbers(int count)
{
    if (count < 1) {
        mgSetError(kMgBadFileNumber);
        return -1;
    }
    mgInstanceContext* ctx = mgCtx();
    if (!ctx || !ctx->started) {
        if (ctx)
            mgSetError(kMgNotStarted);
        return -1;
    }
    // The error code is cleared before the search, which sets it again on failure. The result is
    // the first of count consecutive free numbers.
    ctx->uerr_cod = 0;
    return mgFindFreeRun(-1, count - 1, 0);
}

// Walks the ring from its head for at most fileSlots + 1 steps. Blocks with no handle, or no
// longer 'y', are dropped from the ring, and blocks holding region locks move to the tail. The
// first other block has its handle closed and becomes 'v'. Returns true only when a handle was
// closed.
bool mgCloseOneVirtually()
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx || !ctx->lruHead)
        return false;
    mgFileControl* start = ctx->lruHead;
    mgFileControl* f = start;
    int guard = ctx->fileSlots + 1;
    while (f && guard-- > 0) {
        // The successor is taken before any unlink; a ring of one has none.
        mgFileControl* next = f->lruNext == f ? nullptr : f->lruNext;
        if (f->handle == INVALID_HANDLE_VALUE || f->status != 'y') {
            LruUnlink(f);
        } else if (f->regionLocks > 0) {
            LruUnlink(f);
            mgLruAppend(f);
        } else {
            mgCloseSystemFile(f, f->handle);
            f->handle = INVALID_HANDLE_VALUE;
            f->status = 'v';
            LruUnlink(f);
            return true;
        }
        // The walk ends on returning to its start, at the ring's end, or once the ring is empty.
        if (!next || next == start || !ctx->lruHead)
            break;
        f = next;
    }
    return false;
}

uint16_t mgReopenVirtual(mgFileControl* f)
{
    // Blocks that still have their handle need nothing.
    if (f->status != 'v')
        return 0;
    HANDLE handle = mgOpenSystemFile(f, f->name, f->mode);
    if (handle == INVALID_HANDLE_VALUE)
        return mgSetError(kMgReopenFailed);
    f->handle = handle;
    f->status = 'y';
    // The reopened block goes to the ring's tail, as the newest candidate for the next virtual
    // close.
    mgLruAppend(f);
    return 0;
}
