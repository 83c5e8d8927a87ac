// The change lock of a record's place: one byte of the place's file, far past anything else
// locked in it, that a change of the record holds whole from its first look at the record to
// its last write (an add from taking the place to its last key, a rewrite or a delete from
// its check to the free of the place it leaves, a moving rewrite the new place's too). So two
// changes of one record never interleave, and a change is one step to every other program of
// this build: a read of a variable-length record reads it whole with its piece's header (as
// every version is written), once where the place's change count (below) shows no change
// meanwhile, otherwise under this lock shared (mgOneVersionRead, which every read of a shared
// record's bytes goes through, fixed-length or variable). The system gives the lock up with its program, so a change
// cut short by the end of its program leaves nobody waiting: the next holder finds the change
// half made (the set is marked by its writer's session bit) and answers at once. Files not
// opened shared take no change lock: no other program changes them.
// Invariant: the change locks keep the order of locks (mgLockOrder.h): a call takes one holding
// no node or header lock (they are taken under it), after the record's own lock, and a second
// one only for a place it has just taken, which no other change holds for long: no two calls
// wait for each other. The change-lock waits of one call share its one lock wait (mgCallWait).
#pragma once

#include <cstdint>

#include "database/mgContext.h"

struct mgFileControl;

// The byte: 2^57 past the place's position, above the rings' bytes (below 2^56).
constexpr uint64_t kMgChangeLockBase = uint64_t(1) << 57;

// One call's waits for other programs' changes, for as long as it stands: its change-lock waits
// share the instance's one lock wait, so that a call that retries never waits longer than that
// for changes under way, and once a wait has run out the call's reads answer kMgRecordChanged
// at once (mgReadTries). Scopes nest; the outermost stands for the call.
class mgCallWait {
  public:
    mgCallWait() : m_ctx(mgCtx())
    {
        if (m_ctx && m_ctx->callDepth++ == 0) {
            m_ctx->changeWaitedMs = 0;
            m_ctx->changeWaitRanOut = false;
        }
    }
    ~mgCallWait()
    {
        if (m_ctx)
            --m_ctx->callDepth;
    }
    mgCallWait(const mgCallWait&) = delete;
    mgCallWait& operator=(const mgCallWait&) = delete;

  private:
    mgInstanceContext* m_ctx;
};
// Whether a change-lock wait of the call under way ran out.
inline bool mgChangeWaitRanOut()
{
    const mgInstanceContext* ctx = mgCtx();
    return ctx && ctx->callDepth > 0 && ctx->changeWaitRanOut;
}

// Takes the change lock of `position` (shared for a read), waiting for it in steps of a
// millisecond over what is left of the call's lock wait; 0, or kMgHeaderLockFailed with
// nothing held.
uint16_t mgLockChange(mgFileControl* data, uint32_t position, bool shared);
void mgUnlockChange(mgFileControl* data, uint32_t position);

// The change count of a record's place, looked at by a read before and after its transfer: the
// programs that share the file's ring of takes (mgTakesSeen.h) count in it, between taking a
// change lock and giving it up, each change begun and ended and the changes under way (a word
// of kMgChangeCounts, by the place: places that share a word only read again more often). A
// read that found no change under way before its transfer, and the count the same after it,
// met no change of those programs: its one transfer is one version. A program outside the ring
// counts nowhere this one sees, and one that ended in the middle of a change leaves it under
// way in the count: reads of that word go by the change lock (mgOneVersionRead).
struct mgChangeWatch {
    const uint64_t* count = nullptr;
    uint64_t seen = 0;
};
// Before the transfer: true where the ring counts the place's changes and none is under way.
bool mgWatchChanges(mgFileControl* data, uint32_t position, mgChangeWatch* watch);
// After it: true where no change of the place began or ended since the look.
bool mgNoChangeSince(const mgChangeWatch& watch);

// A change lock held for a scope: `Take` for each place, all given up at its end. A change
// (not shared) is counted under way in its place's change count meanwhile.
class mgChangeHold {
  public:
    mgChangeHold() = default;
    mgChangeHold(const mgChangeHold&) = delete;
    mgChangeHold& operator=(const mgChangeHold&) = delete;
    ~mgChangeHold();
    uint16_t Take(mgFileControl* data, uint32_t position, bool shared = false);

  private:
    mgFileControl* m_data[2] = {};
    uint32_t m_position[2] = {};
    uint64_t* m_counted[2] = {};
    int m_count = 0;
};

// Takes the change lock of `position` shared for a read, into `hold`: 0, or kMgRecordChanged
// where a change held it over what is left of the call's lock wait (the record keeps changing:
// the caller reads again later), or the lock's error.
uint16_t mgHoldForRead(mgChangeHold& hold, mgFileControl* data, uint32_t position);

// Reads bytes of the record at a place of a shared file as one version of them: every read of
// a shared record's bytes goes through it, a fixed-length record's, a host member's and a
// variable-length one's with its piece's header. A transfer the place's change count shows no
// change before and none since is one version; otherwise the bytes are read again under the
// place's change lock shared, where no change comes between (the system copies a write into
// its cache while a read copies out of it, within a page too). A read made under a node or
// header lock waits for no change lock (mgLockOrder.h): it reads twice, two reads alike taken
// for one version, and after ten tries answers kMgRecordChanged. What
// the bytes say is judged after that: a value no sound record holds that a read showed before
// it was known to be one version is a change met, not damage. In a file not opened shared the
// read is one transfer.
class mgOneVersionRead {
  public:
    // The record at `position` of `data` (the place whose change count and lock stand for it).
    mgOneVersionRead(mgFileControl* data, uint32_t position) : m_data(data), m_position(position) {}
    mgOneVersionRead(const mgOneVersionRead&) = delete;
    mgOneVersionRead& operator=(const mgOneVersionRead&) = delete;
    // `length` bytes at `at` of `file` (the place's file, or the host it lies in): 0 with them
    // one version, or the error of a transfer, of the lock, or kMgRecordChanged as above.
    uint16_t Read(mgFileControl* file, uint32_t at, void* bytes, uint32_t length);
    // The bytes read showed a change since an earlier look (a record grown since): from the
    // second read on, the next is made under the change lock where it may wait for it.
    uint16_t Again();
    // Whether the change lock is held: nothing changes the record until the end of the read.
    bool Held() const { return m_held; }

  private:
    bool MayWait() const;
    // Takes the change lock shared: 0, or the lock's error.
    uint16_t Hold();

    mgFileControl* m_data;
    uint32_t m_position;
    mgChangeHold m_hold;
    bool m_held = false;
    int m_tries = 0; // transfers made
};
