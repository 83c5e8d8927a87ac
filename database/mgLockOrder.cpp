// The order of the locks that programs sharing a set wait for (mgLockOrder.h).
#include "database/mgLockOrder.h"

#include "database/mgContext.h"

bool mgMayWaitFor(mgLockKind kind)
{
    mgInstanceContext* ctx = mgCtx();
    if (!ctx)
        return true;
    for (int later = int(kind) + 1; later <= int(mgLockKind::Header); ++later)
        if (ctx->locksHeld[later] > 0)
            return false;
    return true;
}

void mgLockTaken(mgLockKind kind)
{
    if (mgInstanceContext* ctx = mgCtx())
        ++ctx->locksHeld[int(kind)];
}

void mgLockGiven(mgLockKind kind)
{
    mgInstanceContext* ctx = mgCtx();
    if (ctx && ctx->locksHeld[int(kind)] > 0)
        --ctx->locksHeld[int(kind)];
}
