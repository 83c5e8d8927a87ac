// The change lock of a record's place (mgChangeLock.h).
#include "database/mgChangeLock.h"

#include <windows.h>

#include <cassert>
#include <cstring>
#include <vector>

#include "database/mgErrors.h"
#include "database/mgFile.h"
#include "database/mgLockOrder.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"
#include "database/mgSpace.h"
#include "database/mgTakesSeen.h"

namespace {

// A change begun: one more begun or ended (high half), one more under way (low half).
constexpr uint64_t kChangeBegun = (uint64_t(1) << 32) + 1;
// A change ended: one more begun or ended, one fewer under way.
constexpr uint64_t kChangeEnded = (uint64_t(1) << 32) - 1;

// How often a read made under a header lock reads a record that keeps changing.
constexpr int kOneVersionTries = 10;

// The count of `position` in the ring of the file its place is taken under, where it has one.
uint64_t* ChangeCountOf(mgFileControl* data, uint32_t position)
{
    mgFileControl* place = mgIsFixed(data) ? data : mgSpaceFile(data);
    uint64_t* counts = place ? mgChangeCountsOf(place) : nullptr;
    static_assert(kMgChangeCounts == 1u << 12, "the word is the place's hash's top 12 bits");
    return counts ? &counts[uint32_t(position * 2654435761u) >> 20] : nullptr;
}

// What is left of the lock wait for a change lock: the instance's whole wait, less what the
// call under way has waited for change locks already.
ULONGLONG ChangeWaitLeft(const mgInstanceContext* ctx)
{
    const ULONGLONG wait = ULONGLONG(ctx->lockRetries > 0 ? ctx->lockRetries : 0) *
                           ULONGLONG(ctx->lockSleepMs > 0 ? ctx->lockSleepMs : 0);
    if (ctx->callDepth == 0)
        return wait;
    return ctx->changeWaitedMs < wait ? wait - ctx->changeWaitedMs : 0;
}

} // namespace

uint16_t mgLockChange(mgFileControl* data, uint32_t position, bool shared)
{
    if (!mgIsShared(data))
        return 0;
    assert(mgMayWaitFor(mgLockKind::Change));
    mgInstanceContext* ctx = mgCtx();
    const uint64_t offset = kMgChangeLockBase + position;
    // A change holds the lock for a few writes: tried every millisecond, so that a call
    // waiting behind several others of one record is let in soon after each of them.
    const ULONGLONG wait = ChangeWaitLeft(ctx);
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD error = mgHoldByte(data, offset, shared, mgLockKind::Change);
        const ULONGLONG waited = GetTickCount64() - start;
        if (error == 0 || (error != ERROR_LOCK_VIOLATION && error != ERROR_LOCK_FAILED) || waited >= wait) {
            if (ctx->callDepth > 0)
                ctx->changeWaitedMs += waited;
            if (error == 0)
                return 0;
            ctx->changeWaitRanOut = ctx->changeWaitRanOut || waited >= wait;
            ctx->sys_code = uint16_t(error);
            return mgSetError(kMgHeaderLockFailed);
        }
        mgSleep(1);
    }
}

void mgUnlockChange(mgFileControl* data, uint32_t position)
{
    if (!mgIsShared(data))
        return;
    mgLetByteGo(data, kMgChangeLockBase + position, mgLockKind::Change);
}

bool mgWatchChanges(mgFileControl* data, uint32_t position, mgChangeWatch* watch)
{
    watch->count = ChangeCountOf(data, position);
    if (!watch->count)
        return false;
    watch->seen = __atomic_load_n(watch->count, __ATOMIC_SEQ_CST);
    return uint32_t(watch->seen) == 0;
}

bool mgNoChangeSince(const mgChangeWatch& watch)
{
    // The transfer's bytes are read before the count is looked at again.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return __atomic_load_n(watch.count, __ATOMIC_SEQ_CST) == watch.seen;
}

mgChangeHold::~mgChangeHold()
{
    while (m_count > 0) {
        --m_count;
        if (uint64_t* count = m_counted[m_count])
            __atomic_add_fetch(count, kChangeEnded, __ATOMIC_SEQ_CST);
        mgUnlockChange(m_data[m_count], m_position[m_count]);
    }
}

uint16_t mgChangeHold::Take(mgFileControl* data, uint32_t position, bool shared)
{
    if (m_count == 2)
        mgInternalError(1106);
    if (uint16_t error = mgLockChange(data, position, shared))
        return error;
    m_data[m_count] = data;
    m_position[m_count] = position;
    // A change is counted under way from here to its unlock, in the count it began in.
    uint64_t* count = shared || !mgIsShared(data) ? nullptr : ChangeCountOf(data, position);
    if (count)
        __atomic_add_fetch(count, kChangeBegun, __ATOMIC_SEQ_CST);
    m_counted[m_count] = count;
    ++m_count;
    return 0;
}

uint16_t mgHoldForRead(mgChangeHold& hold, mgFileControl* data, uint32_t position)
{
    uint16_t error = hold.Take(data, position, true);
    return error == kMgHeaderLockFailed ? mgSetError(kMgRecordChanged) : error;
}

uint16_t mgOneVersionRead::Again()
{
    if (m_tries < 2 || m_held)
        return 0;
    if (MayWait())
        return Hold();
    return m_tries >= kOneVersionTries ? mgSetError(kMgRecordChanged) : 0;
}

// A read holding a node or header lock comes after the change lock in the order of locks: it
// waits for none.
bool mgOneVersionRead::MayWait() const
{
    return mgMayWaitFor(mgLockKind::Change);
}

uint16_t mgOneVersionRead::Hold()
{
    if (uint16_t error = mgHoldForRead(m_hold, m_data, m_position))
        return error;
    m_held = true;
    return 0;
}

uint16_t mgOneVersionRead::Read(mgFileControl* file, uint32_t at, void* bytes, uint32_t length)
{
    if (!mgIsShared(m_data) || length == 0)
        return mgReadWrite(kMgRead, file, at, bytes, length, nullptr);
    std::vector<uint8_t> again;
    for (;;) {
        ++m_tries;
        mgChangeWatch watch;
        bool watched = !m_held && mgWatchChanges(m_data, m_position, &watch);
        if (uint16_t error = mgReadWrite(kMgRead, file, at, bytes, length, nullptr))
            return error;
        if (m_held || (watched && mgNoChangeSince(watch)))
            return 0;
        // Otherwise the read is made again under the change lock, where no change comes
        // between: the system copies a write into its cache while a read copies out of it,
        // within a page too (a writer stopped in the middle of its copy hands two reads the
        // same mixed bytes).
        if (MayWait()) {
            if (uint16_t error = Hold())
                return error;
            continue;
        }
        // A read made under a header lock waits for no change lock: two reads alike are taken
        // for one version.
        again.resize(length);
        if (uint16_t error = mgReadWrite(kMgRead, file, at, again.data(), length, nullptr))
            return error;
        if (memcmp(again.data(), bytes, length) == 0)
            return 0;
        if (uint16_t error = Again())
            return error;
    }
}
