// The change lock of a record's place: one byte of the place's file, far past anything else
// locked in it, that a change of the record holds whole from its first look at the record to
// its last write (an add from taking the place to its last key, a rewrite or a delete from
// its check to the free of the place it leaves, a moving rewrite the new place's too). So two
// changes of one record never interleave, and a change is one step to every other program of
// this build: a read of a variable-length record reads it whole with its piece's header (as
// every version is written), under this lock shared where it lies across two pages of the
// file or keeps changing, otherwise twice (mgReadWholeVariableRecord). The system gives the lock up with its program, so a change
// cut short by the end of its program leaves nobody waiting: the next holder finds the change
// half made (the set is marked by its writer's session bit) and answers at once. Files not
// opened shared take no change lock: no other program changes them.
// Invariant: a call takes a change lock holding no node or header lock (they are taken under
// it), and a second change lock only for a place it has just taken, which no other change
// holds for long: no two calls wait for each other.
#pragma once

#include <cstdint>

struct mgFileControl;

// The byte: 2^57 past the place's position, above the rings' bytes (below 2^56).
constexpr uint64_t kMgChangeLockBase = uint64_t(1) << 57;

// Takes the change lock of `position` (shared for a read), waiting for it over the instance's
// lock wait in steps of a millisecond; 0, or kMgHeaderLockFailed with nothing held.
uint16_t mgLockChange(mgFileControl* data, uint32_t position, bool shared);
void mgUnlockChange(mgFileControl* data, uint32_t position);

// A change lock held for a scope: `Take` for each place, all given up at its end.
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
    int m_count = 0;
};
