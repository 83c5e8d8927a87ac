// The tries of a read that other programs' changes send back: a keyed read or a step whose
// record changed or went between the look that led to it and its read (160) tries again, up to
// kMgReadTries times. Each try starts clean: no answer or error word that the try before left
// decides the next (a lock step answers a pending error as its own), and the lock-request bits
// the call came with are in force again. A call whose wait for a change lock ran out has
// waited its lock wait for other programs' changes: it tries no more and answers 160 at once.
// A try that locked a place and moved on lets that lock go before the next (mgTryLocks).
#pragma once

#include <cstdint>

#include "database/mgChangeLock.h"
#include "database/mgContext.h"
#include "database/mgInstance.h"
#include "database/mgLock.h"

constexpr int kMgReadTries = 10;

// Clears the error words a look left, before a look made again (a try, a verdict's look under
// a lock): what it answers is its own.
inline void mgStartClean()
{
    if (mgInstanceContext* ctx = mgCtx()) {
        ctx->uerr_cod = 0;
        ctx->sys_code = 0;
        ctx->isam_code = 0;
    }
}

class mgReadTries {
  public:
    mgReadTries() : m_lockBits(mgCtx() ? mgCtx()->flags & kMgLockRequestBits : 0) {}
    mgReadTries(const mgReadTries&) = delete;
    mgReadTries& operator=(const mgReadTries&) = delete;
    // Starts the next try clean: false once the tries are spent or a change-lock wait ran out.
    bool Next()
    {
        if (m_tries >= kMgReadTries || mgChangeWaitRanOut())
            return false;
        if (m_tries > 0)
            m_locks.MovedOn();
        ++m_tries;
        mgStartClean();
        if (mgInstanceContext* ctx = mgCtx())
            ctx->flags |= m_lockBits;
        return true;
    }

  private:
    mgCallWait m_call;
    mgTryLocks m_locks;
    uint32_t m_lockBits;
    int m_tries = 0;
};
