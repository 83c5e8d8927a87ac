// The tries of a read that other programs' changes send back (mgReadTries.h).
#include "database/mgReadTries.h"

#include "database/mgContext.h"
#include "database/mgInstance.h"

// Keeps the lock-request bits the instance's flags hold at construction, or none without a
// context, so Next can set them again.
mgReadTries::mgReadTries()
{
    mgInstanceContext* ctx = mgCtx();
    m_lockBits = ctx ? ctx->flags & kMgLockRequestBits : 0;
}

bool mgReadTries::Next()
{
    // After kMgReadTries (10) tries, or once a change-lock wait ran out, no further try starts.
    if (m_tries >= kMgReadTries || mgChangeWaitRanOut())
        return false;
    ++m_tries;
    // Clearing the error words first means each try answers only its own errors.
    mgStartClean();
    if (mgInstanceContext* ctx = mgCtx())
        ctx->flags |= m_lockBits;
    return true;
}

void mgStartClean()
{
    if (mgInstanceContext* ctx = mgCtx()) {
        ctx->uerr_cod = 0;
        ctx->sys_code = 0;
        ctx->isam_code = 0;
    }
}
