// Rounds of several processes on one shared cache set, for the cross-process tests and the
// mixed-run bench: "stale" workers read a record, wait a little and then rewrite or delete
// it, while other processes may have changed it meanwhile; "churn" writers add, rewrite and
// delete records of their own; "walk" readers walk whole indexes forwards and backwards.
// Each process writes a report; the round's verdict checks the set against them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace dbtest {

// A round's shape. The set is made with nodes of `sectors` x 128 bytes.
struct MixedRound {
    int stale = 0;       // processes that read, wait 0..maxWaitMs ms, then rewrite or delete
    int churners = 0;    // processes that add, rewrite and delete records of their own
    int walkers = 0;     // processes that walk whole indexes
    long steps = 200;    // steps of each stale process
    long walks = 0;      // walks of each walker; the churners stop when the walkers are done
    int pool = 40;       // records made before the round, which every stale process works on
    int held = 15;       // records each churner keeps about
    int maxWaitMs = 19;
    int sectors = 32;
    uint32_t seed = 1;
};

// What the processes of a round said and did, summed.
struct MixedTally {
    std::map<std::string, long> answers; // "<call> <code>" -> count
    std::set<uint32_t> added;            // acknowledged adds
    std::set<uint32_t> deleted;          // acknowledged deletes
    long walks = 0;
    long walked = 0;                      // records the walks read
    std::map<std::string, long> walkEnds; // how walks ended: "whole", "527", "160 index", ...
    std::string failure;                  // a process that did not end as it should
};

// What the set holds after the round, against what the processes were told.
struct MixedVerdict {
    int openCode = -1;          // the open after the round
    long lost = 0;              // acknowledged adds without a delete, missing by some key
    long resurrected = 0;       // acknowledged deletes whose record is found again
    long walkMismatches = 0;    // index walks that end early or count other than the data
    int checker = -1;           // the consistency checker (0 whole)
    std::string checkerText;
    long laterAdds = 0;
    long laterAddsRefused = 0;  // adds after the round that did not answer 0
    std::map<int, long> laterRefusals;
    int reopenCode = -1;        // the next open after a clean close
    std::string firstProblem;
    bool Sound() const
    {
        return openCode == 0 && lost == 0 && resurrected == 0 && walkMismatches == 0 && checker == 0 &&
               laterAddsRefused == 0 && reopenCode == 0;
    }
};

// Runs a round in a fresh set at `path` with the processes of this program (started with
// "--child mixed ..."), waiting at most `limitMs` for them; fills the tally.
MixedTally RunMixedRound(const std::string& path, const MixedRound& round, unsigned long limitMs);
// Checks the set after a round (on a started instance of the round's node size).
MixedVerdict JudgeMixedRound(const std::string& path, const MixedRound& round, const MixedTally& tally);

// Entry of the round's processes, "--child mixed <kind> ..."; the process's exit code.
int RunMixedChild(int argc, char** argv);

} // namespace dbtest
