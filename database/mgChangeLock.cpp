// The change lock of a record's place (mgChangeLock.h).
#include "database/mgChangeLock.h"

#include <windows.h>

#include "database/mgErrors.h"
#include "database/mgFile.h"
#include "database/mgOs.h"
#include "database/mgRuntime.h"

uint16_t mgLockChange(mgFileControl* data, uint32_t position, bool shared)
{
    if (!mgIsShared(data))
        return 0;
    mgInstanceContext* ctx = mgCtx();
    const uint64_t offset = kMgChangeLockBase + position;
    // A change holds the lock for a few writes: tried every millisecond, so that a call
    // waiting behind several others of one record is let in soon after each of them.
    const ULONGLONG wait = ULONGLONG(ctx->lockRetries > 0 ? ctx->lockRetries : 0) *
                           ULONGLONG(ctx->lockSleepMs > 0 ? ctx->lockSleepMs : 0);
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD error = mgHoldByte(data, offset, shared);
        if (error == 0)
            return 0;
        if ((error != ERROR_LOCK_VIOLATION && error != ERROR_LOCK_FAILED) || GetTickCount64() - start >= wait) {
            ctx->sys_code = uint16_t(error);
            return mgSetError(kMgHeaderLockFailed);
        }
        mgSleep(1);
    }
}

void mgUnlockChange(mgFileControl* data, uint32_t position)
{
    if (mgIsShared(data))
        mgLetByteGo(data, kMgChangeLockBase + position);
}

mgChangeHold::~mgChangeHold()
{
    while (m_count > 0) {
        --m_count;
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
    ++m_count;
    return 0;
}
