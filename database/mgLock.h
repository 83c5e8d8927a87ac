// Record locks: every lock the instance holds is an entry of its lock table (16 buckets of
// lists sorted by position); write locks of shared files also hold their region-lock byte,
// so that cooperating processes exclude one another. Transactions group these locks.
#pragma once

#include <cstdint>

#include "database/mgContext.h"

struct mgFileControl;

// Lock modes of mgLockRecord.
constexpr int kMgLockRelease = 0;
constexpr int kMgLockWriteNoWait = 2;
constexpr int kMgLockWriteWait = 3;
constexpr int kMgLockRead = 4;
constexpr int kMgLockReadOther = 11;
constexpr int kMgLockReleaseFile = 18;
// Lock kinds stored in an entry.
constexpr uint8_t kMgKindWrite = 2;
constexpr uint8_t kMgKindRead = 4;
// Entry flag (and mgAddLock flag): the ISAM lock mode took the lock (mgLockCurrentRecord), so
// lock mode 0 outside a transaction lets it go.
constexpr uint8_t kMgLockByMode = 0x20;

struct mgLockEntry {
    mgLockEntry* next;
    int16_t fileNumber;
    uint8_t kind;
    uint8_t flags;
    uint32_t position;
};

uint16_t mgLockRecord(int fileNumber, int mode, uint32_t position);
uint16_t mgAddLock(uint32_t position, int fileNumber, int mode, int flags);
// mgAddLock in the order of locks (mgLockOrder.h): a wait asked while the call holds a change,
// node or header lock is a single try, whose refusal leaves the position for the call to wait
// for first (mgTakeWaitFirst) once it has let go what it holds.
uint16_t mgLockRecordInOrder(uint32_t position, int fileNumber, int mode, int flags);
// The position a try out of the order was refused for a call on `fileNumber`, cleared: 0 when
// none.
uint32_t mgTakeWaitFirst(int fileNumber);
// Whether the instance holds a lock of the record at `position`, and the entry's flags.
bool mgFindLock(int fileNumber, uint32_t position, uint8_t* flags = nullptr);
// Drops the entry of a position, and the region byte a write lock holds with it (the lock of
// a record whose place is freed); 1 when there was one.
int mgRemoveLock(uint32_t position, int fileNumber);
uint16_t mgReleaseFileLocks(int fileNumber, mgFileControl* f);
uint16_t mgTestLock(int fileNumber, int kind, uint32_t position);
// A set opened shared with locked writes changes only the records its caller holds write-locked:
// kMgNotLocked (set as the error) where the caller does not hold `position`'s lock, else 0. The
// give-back of a place the call itself took (mgFreeNewRecord, mgFreeNewSpace) asks for none:
// the place holds no one's record, and a give-back refused would leave the set marked as a
// failed take-back (105) for a change that was never made.
uint16_t mgCheckLockedWrite(mgFileControl* f, uint32_t position);
uint32_t mgRecordCount(int dataFile);
// Drops every entry without unlocking (the handles are closed by then).
void mgReleaseAllLocks();
// Calls visit for each entry; used by the transaction layer.
template <typename Visit> void mgForEachLock(Visit visit)
{
    mgInstanceContext* ctx = mgCtx();
    for (auto& bucket : ctx->lockBuckets)
        for (mgLockEntry* e = bucket.head; e; e = e->next)
            visit(*e);
}
// Unlocks and removes every entry the filter accepts; answers how many went.
int mgReleaseLocksWhere(bool (*accept)(const mgLockEntry& entry, int arg), int arg);

// Transactions and the ISAM lock mode.
int16_t mgBeginTransaction(uint16_t mode);
int16_t mgCommitTransaction(uint16_t mode);
int16_t mgAbortTransaction();
int16_t mgSetIsamLockMode(int16_t mode);
// The lock step for the record a read or write is about to make current.
uint16_t mgLockCurrentRecord(uint32_t position, int fileNumber);

// Lets go the locks the read under way noted from `from` on, but those of records their file
// has current where `keepCurrent`.
void mgLetTriedLocksGo(int from, bool keepCurrent);

// The record locks a read takes over its tries: a try that locked a place and moved on lets
// that lock go before the next (MovedOn), and the read's end lets go every one but the lock
// of the record it made current, so that the call holds the locks of the records it hands
// back and no other. Locks the instance held before the read are not the read's and stay.
class mgTryLocks {
  public:
    mgTryLocks() : m_ctx(mgCtx())
    {
        if (m_ctx) {
            m_start = m_ctx->triedLockCount;
            ++m_ctx->tryDepth;
        }
    }
    ~mgTryLocks()
    {
        if (!m_ctx)
            return;
        if (m_ctx->triedLockCount > m_start)
            mgLetTriedLocksGo(m_start, true);
        --m_ctx->tryDepth;
    }
    mgTryLocks(const mgTryLocks&) = delete;
    mgTryLocks& operator=(const mgTryLocks&) = delete;
    void MovedOn()
    {
        if (m_ctx && m_ctx->triedLockCount > m_start)
            mgLetTriedLocksGo(m_start, false);
    }

  private:
    mgInstanceContext* m_ctx;
    int m_start = 0;
};
// Notes a lock the lock step took that the instance did not hold, for the read under way.
void mgNoteTriedLock(int fileNumber, uint32_t position);
