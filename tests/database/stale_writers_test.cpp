// Processes that read a record of a shared set, wait a little and then rewrite or delete it,
// as a program does that shows a record and changes it later: meanwhile another process may
// have deleted it, put another record in its place or changed it. A call on a record gone
// answers so and writes nothing; the set keeps every acknowledged record, brings back no
// deleted one, and stays whole.
#include <gtest/gtest.h>

#include "database/mgErrors.h"
#include "database_test_support.h"
#include "mixed_workload.h"

using namespace dbtest;

TEST(StaleWriters, ProcessesChangingWhatTheyReadAWhileAgoLoseAndDamageNothing)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    MixedRound round;
    round.stale = 4;
    round.steps = 250;
    round.pool = 10;
    round.seed = 5;
    MixedTally tally = RunMixedRound(path, round, 180000);
    ASSERT_EQ("", tally.failure);
    EXPECT_GT(tally.answers["rewrite 4"] + tally.answers["delete 4"], 0) << "no call met a record gone";
    for (const auto& [answer, count] : tally.answers) {
        bool expected = answer == "add 0" || answer == "read 0" || answer == "read 101" || answer == "rewrite 0" ||
                        answer == "rewrite 4" || answer == "delete 0" || answer == "delete 4";
        EXPECT_TRUE(expected) << answer << " answered " << count << " times";
    }
    Engine engine;
    MixedVerdict verdict = JudgeMixedRound(path, round, tally);
    EXPECT_EQ(0, verdict.openCode);
    EXPECT_EQ(0, verdict.lost) << verdict.firstProblem;
    EXPECT_EQ(0, verdict.resurrected) << verdict.firstProblem;
    EXPECT_EQ(0, verdict.walkMismatches) << verdict.firstProblem;
    EXPECT_EQ(0, verdict.checker) << verdict.checkerText;
    EXPECT_EQ(0, verdict.laterAddsRefused) << verdict.firstProblem;
    EXPECT_EQ(0, verdict.reopenCode);
}
