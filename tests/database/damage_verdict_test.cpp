// A verdict that looks again under a lock starts its look clean: no answer or error word that
// the look it judges left (isam_code, uerr_cod, sys_code) decides what it answers, since a lock
// step answers a pending error as its own. Every verdict goes through one function
// (mgLookAgain, database/mgDamage.h): the damage verdict of a read, the look through an index
// again, the rescan of a walk in physical order, the current place's and a node's verdict. A
// table of the verdicts a test reaches x the word the judged look left set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgDamage.h"
#include "database/mgErrors.h"
#include "database/mgNode.h"

using namespace dbtest;

namespace damageverdict {

struct Word {
    const char* name;
    uint16_t mgInstanceContext::*word;
};

const Word kWords[] = {
    {"uerr_cod", &mgInstanceContext::uerr_cod},
    {"isam_code", &mgInstanceContext::isam_code},
    {"sys_code", &mgInstanceContext::sys_code},
};

// A verdict on a shared set held by `h`, whose look runs `look` under its lock: what it answers.
struct Verdict {
    const char* why;
    std::function<uint16_t(GoneHandle& h, const std::function<void()>& look)> judge;
};

const Verdict kVerdicts[] = {
    {"a read's damage verdict",
     [](GoneHandle& h, const std::function<void()>& look) {
         return mgDamageVerdict(mgCtx()->files[h.data], kMgFileDamaged, [&]() -> uint16_t {
             look();
             return 0;
         });
     }},
    {"a node's verdict",
     [](GoneHandle& h, const std::function<void()>& look) {
         mgFileControl* index = mgCtx()->files[h.data + 1];
         return mgConfirmBent(index, mgRootNode(index), "Key out of order...", [&] {
             look();
             return false;
         });
     }},
};

} // namespace damageverdict

TEST(DamageVerdict, EveryLookAgainStartsWithTheJudgedLooksWordsClear)
{
    InstallHooks();
    GonePair pair(GoneLayout::Fixed);
    ASSERT_EQ("", pair.Make());
    ASSERT_EQ("", pair.Fill(true, false));
    pair.a.Use();
    for (const damageverdict::Verdict& v : damageverdict::kVerdicts)
        for (const damageverdict::Word& w : damageverdict::kWords) {
            SCOPED_TRACE(std::string(v.why) + ", " + w.name + " left set");
            mgCtx()->*w.word = kMgBadSlotMark;
            bool looked = false;
            uint16_t seen = 0xFFFF;
            v.judge(pair.a, [&] {
                looked = true;
                seen = mgCtx()->*w.word;
            });
            EXPECT_TRUE(looked) << "the verdict did not look again";
            EXPECT_EQ(0, seen) << "the word as the look again found it";
        }
    EXPECT_EQ(0, pair.a.Close());
}

// A node's verdict judges the node only holding its lock: where the lock is refused (another
// program holds the node past the lock wait), the check is neither made nor taken as passed.
// The answer is the refused lock, nothing logged: not 527, and not a start again, which would
// judge a node nobody could look at again sound and lead the search on through it.
TEST(DamageVerdict, ANodeWhoseLockIsRefusedIsJudgedNeitherSoundNorBent)
{
    InstallHooks();
    GonePair pair(GoneLayout::Fixed);
    ASSERT_EQ("", pair.Make());
    ASSERT_EQ("", pair.Fill(true, false));
    pair.a.Use();
    mgSetLockWait(0, 0);
    mgFileControl* index = mgCtx()->files[pair.a.data + 1];
    const struct {
        bool refused;
        bool stillBent;
        uint16_t answer;
        bool logged;
    } rows[] = {
        {false, true, kMgCorruptIndex, true},
        {false, false, kMgStartOver, false},
        {true, true, kMgNodeLockFailed, false},
        {true, false, kMgNodeLockFailed, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.refused ? "the node's lock refused" : "the node locked") + ", the check " +
                     (row.stillBent ? "failing" : "passing") + " again");
        FaultPlan plan;
        plan.refuseLocks = row.refused;
        pair.io.Plan(plan);
        const std::string logBefore = pair.folder.ReadLog();
        bool looked = false;
        uint16_t answer = mgConfirmBent(index, mgRootNode(index), "Key out of order...", [&] {
            looked = true;
            return row.stillBent;
        });
        pair.io.Plan(FaultPlan{});
        EXPECT_EQ(row.answer, answer);
        EXPECT_EQ(row.answer, mgCtx()->uerr_cod) << "the answer in uerr_cod";
        EXPECT_EQ(!row.refused, looked) << "whether the node was looked at again";
        const std::string logAdded = pair.folder.ReadLog().substr(logBefore.size());
        EXPECT_EQ(row.logged, logAdded.find("Key out of order") != std::string::npos) << logAdded;
    }
    EXPECT_EQ(0, pair.a.Close());
}
