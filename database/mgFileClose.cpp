// Closing engine files: changed data buffers and nodes are written, the update flag is
// cleared and the headers kept in memory since the first change are written, last of all.
#include "database/mgFile.h"

#include "database/mgDataCache.h"
#include "database/mgLock.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"
#include "database/mgTakesSeen.h"

namespace {

// Closes files in a fixed order, as the existing comments require. A host first closes its member
// files and then its partner. Next the changed data buffers and nodes are written. Only after that
// is the update flag cleared and the headers written, the members' blocks before the first file's.
// WriteImage bumps the write count in the memory header and writes the header block at the file's
// header position. Every step runs even after an error, but only the first error is kept and
// returned. mgCloseAllFiles closes non-host files in one pass and hosts in a second.
uint16_t WriteImage(mgFileControl* f)
{
    mgSetH32(f, kHdrWriteCount, mgH32(f, kHdrWriteCount) + 1);
    return mgReadWrite(kMgWrite | kMgHeaderTransfer, f, mgHeaderPosition(f), f->header, kMgHeaderSize, nullptr);
}

} // namespace

// The second argument is not read.
uint16_t mgCloseFile(int fileNumber, int)
{
    mgInstanceContext* ctx = mgCtx();
    mgFileControl* f = mgCheckFile(fileNumber);
    if (!f)
        return ctx->uerr_cod;
    // Additional index members (member number above zero) cannot be closed on their own; they are
    // released with their first file through the nextMember chain below.
    if (mgH16(f, kHdrMemberNumber) > 0)
        return mgSetError(kMgBadMemberCount);
    uint16_t first = 0;
    // A virtually closed file ('v') gets its handle back before the writes below need it; a failed
    // reopen is recorded, but closing goes on.
    if (f->status == 'v' && mgReopenVirtual(f) != 0)
        first = kMgReopenFailed;
    if (mgIsHost(f)) {
        // Members go before their host; the directory last of them.
        for (int n = 0; n < ctx->highestUsed && n < ctx->fileSlots; ++n) {
            mgFileControl* m = ctx->files[n];
            if (m && m != f->partner && (m->status == 'y' || m->status == 'v') && mgIsMember(m) && m->partner == f &&
                mgH16(m, kHdrMemberNumber) == 0) {
                uint16_t error = mgCloseFile(n, 0);
                if (error && !first)
                    first = error;
            }
        }
        if (f->partner && f->partner->status == 'y') {
            uint16_t error = mgCloseFile(f->partner->fileNumber, 0);
            if (error && !first)
                first = error;
        }
    }
    // Changed data buffers reach the disk before the flag that says the file is whole.
    if (!mgIsIndex(f) && f->status == 'y') {
        // For a member the physical file is its host, so the host's buffers for the whole range
        // are written back.
        uint16_t error = mgDataCacheWriteBack(mgPhysicalFile(f), 0, kMgWholeFileRange);
        if (error && !first)
            first = error;
    }
    if (!mgIsFixed(f)) {
        uint16_t error = mgWriteFileNodes(f, true);
        if (error && !first)
            first = error;
    }
    mgFileControl* host = mgIsMember(f) ? f->partner : nullptr;
    // A failed shared session on the file or its host becomes kMgShortWrite and keeps the update
    // flag set.
    bool failed = (f->flags & kMgSessionFailed) || (host && (host->flags & kMgSessionFailed));
    if (failed && !first)
        first = kMgShortWrite;
    // changed is read before the flag is cleared, so the header writes below still see that the
    // file was changed.
    bool changed = f->header[kHdrUpdateFlag] != 0;
    bool readOnly = (f->mode & kMgModeReadOnly) != 0;
    bool deferred = (f->flags & kMgPendingUpdate) != 0;
    // Only the kMgUpdateChanged value is cleared, and only without a failed session; the close
    // time is stamped in the same header.
    if (f->header[kHdrUpdateFlag] == kMgUpdateChanged && !failed) {
        f->header[kHdrUpdateFlag] = 0;
        mgSetH32(f, kHdrCloseTime, mgNow());
    }
    // Headers go out only for a changed, pending, writable file with no error so far. A read-only
    // file has its flag cleared in memory, but nothing is written.
    if (changed && deferred && !readOnly && !first && !failed) {
        // The members' blocks first: the first header, with its cleared flag, says the
        // file is whole only once everything else is on disk.
        for (mgFileControl* m = f->nextMember; m; m = m->nextMember) {
            // Reserved 'm' members have no defined header to write.
            if (m->status == 'm')
                continue;
            uint16_t error = WriteImage(m);
            if (error && !first)
                first = error;
        }
        if (!first) {
            uint16_t error = WriteImage(f);
            if (error && !first)
                first = error;
        }
    }
    // The shared session is told whether anything failed; its own error counts only when none came
    // first.
    if (uint16_t error = mgEndSharedSession(f, failed || first != 0))
        if (!first)
            first = error;
    mgReleaseFileLocks(fileNumber, f);
    // Each chained member has its locks released and its successor saved before its block is
    // reset.
    for (mgFileControl* m = f->nextMember; m;) {
        mgFileControl* next = m->nextMember;
        mgReleaseFileLocks(m->fileNumber, m);
        mgResetControl(m);
        m = next;
    }
    mgLruRemove(f);
    // Whether f is a member is read before the reset below wipes the block.
    bool member = mgIsMember(f);
    mgCloseTakesSeen(f);
    // Members use their host's disk file, so only other files close a system handle and count as
    // physical opens.
    if (!member && f->handle != INVALID_HANDLE_VALUE) {
        if (mgCloseSystemFile(f, f->handle) != 0 && !first)
            first = kMgCloseFailed;
    }
    // A member that its host points back to clears that pointer, so the host never refers to a
    // reset block.
    if (mgIsHost(f) == false && member && f->partner && f->partner->partner == f)
        f->partner->partner = nullptr;
    mgResetControl(f);
    // Both counters stop at zero.
    if (ctx->logicalOpen > 0)
        ctx->logicalOpen -= 1;
    if (!member && ctx->physicalOpen > 0)
        ctx->physicalOpen -= 1;
    // The first error becomes the instance error; a clean close clears it.
    if (first)
        return mgSetError(first);
    ctx->uerr_cod = 0;
    return 0;
}

uint16_t mgCloseAllFiles()
{
    mgInstanceContext* ctx = mgCtx();
    // Without a started instance nothing is closed and no error is set.
    if (!ctx || !ctx->started)
        return kMgNotStarted;
    uint16_t first = 0;
    // Pass 0 closes non-host files other than directories; pass 1 closes the hosts, whose closes
    // take their members and partner along. Additional index members are skipped and close with
    // their first file.
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < ctx->highestUsed && n < ctx->fileSlots; ++n) {
            mgFileControl* f = ctx->files[n];
            if (!f || (f->status != 'y' && f->status != 'v') || mgH16(f, kHdrMemberNumber) > 0)
                continue;
            if ((pass == 0) == mgIsHost(f))
                continue;
            if (pass == 0 && mgSuperfileKind(f) == kMgDirectory)
                continue;
            uint16_t error = mgCloseFile(n, 0);
            if (error && !first)
                first = error;
        }
    }
    return first;
}
