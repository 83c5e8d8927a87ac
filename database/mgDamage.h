// Which answers say a file or an index is damaged, and the one rule by which a read of a
// shared set answers them: damage seen by a read made without the lock its writer holds is
// damage only where the read made again under that lock sees it too. Another program may be
// between the writes of a change the read met, or have finished one since the look that led
// the read there (an index's answer, a walk's last piece, the current record): what such a
// read saw is a change met, answered as the read made again under the lock answers (0, or
// kMgRecordChanged for the caller to look again). Only damage that stays answers damage, and
// only then is it logged.
#pragma once

#include <cstdint>

#include "database/mgErrors.h"
#include "database/mgFile.h"
#include "database/mgReadTries.h"

// 13, 31, 123, 158, 527 and 700: a header, the deleted-record chain, a piece's mark or slot,
// an index or a value read from the file that no sound file holds.
inline bool mgIsDamage(uint16_t code)
{
    return code == kMgBadHeader || code == kMgDeleteChainBroken || code == kMgUnknownMark ||
           code == kMgBadSlotMark || code == kMgCorruptIndex || code == kMgFileDamaged;
}

// A verdict's look made again under a lock, `again` (which takes the lock and looks), started
// clean (mgStartClean): what it answers is its own, no answer or error word of the look it
// judges deciding it (a lock step answers a pending error as its own). Every verdict that
// looks again goes through it, this file's and the index's, the place's and the node's.
template <class Again>
uint16_t mgLookAgain(Again again)
{
    mgStartClean();
    return again();
}

// The verdict on `seen`, the answer of a read of `f`: damage in a file opened shared is judged
// by `again`, which takes the lock the writer of what was read holds and reads again under it
// (answering what that read answers, mgLookAgain); anything else stands as it is.
template <class Again>
uint16_t mgDamageVerdict(mgFileControl* f, uint16_t seen, Again again)
{
    if (!mgIsDamage(seen) || !mgIsShared(f))
        return seen;
    return mgLookAgain(again);
}
