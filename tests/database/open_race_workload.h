// Rounds of processes on one shared set of any layout, for the bench of opens made while
// other programs change the set: writers add, rewrite (longer, shorter, in place or moved)
// and delete records of their own, while openers open the set and close it again and again,
// counting what each open answered. A sound set is never refused while it is written.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "current_record_support.h"

namespace dbtest {

struct OpenRaceRound {
    GoneLayout layout = GoneLayout::Variable;
    int writers = 5;
    int openers = 1;
    long steps = 400; // steps of each writer; the openers stop when the writers are done
    uint32_t seed = 1;
};

struct OpenRaceTally {
    long opens = 0;
    std::map<int, long> openAnswers;           // answer -> opens that got it
    std::map<std::string, long> writerAnswers; // "<call> <code>" -> count
    int checker = -1;                          // the checker over the set after the round
    std::string checkerText;
    std::string failure; // a process that did not end as it should
};

// Runs a round in a new set of the round's layout in `folder` with the processes of this
// program (started with "--child openrace ..."), waiting at most `limitMs` for them.
OpenRaceTally RunOpenRace(const ScratchFolder& folder, const OpenRaceRound& round, unsigned long limitMs);

// Entry of the round's processes, "--child openrace <kind> ..."; the process's exit code.
int RunOpenRaceChild(int argc, char** argv);

} // namespace dbtest
