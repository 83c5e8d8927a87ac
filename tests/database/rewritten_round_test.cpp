// A round of several processes on one shared variable-length set whose one index allows
// duplicates: each reads a record through the index, waits a little, then rewrites it (its
// key kept or changed), deletes it or adds a record of its own. Records are all of one
// length, so a rewrite never moves one: a call that answers 4 on a record still at the place
// it was read called gone a record only rewritten, whatever places the others freed and took
// again since the read (the processes of this build on one machine all see every take). No
// add or rewrite may answer 2 in an index that allows duplicates.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "read_kinds.h"
#include "same_keys_set.h"
#include "set_round_support.h"

using namespace dbtest;

namespace {

constexpr uint32_t kRoundPool = 12;
constexpr int kRoundGroups = 3;
constexpr size_t kRoundLength = 83;

std::string GroupText(uint32_t group)
{
    return "group" + std::to_string(group);
}

GoneBytes RoundRecord(uint32_t id, uint32_t group, uint8_t version)
{
    GoneBytes record = MakeRecord(id, GroupText(group), kRoundLength, version);
    mgPut32(record.data() + kIdAt, id);
    return record;
}

// Makes record `id` of group `group` current through the index: 0, or the read's answer.
int16_t ReadInGroup(GoneHandle& h, uint32_t id, uint32_t group)
{
    h.Use();
    GoneBytes probe = RoundRecord(0, group, 0);
    uint8_t key[kMgMaxKeyLength + 8];
    if (mgBuildKey(int16_t(h.data + 1), probe.data(), key, 0, uint32_t(probe.size())) == 0)
        return kNoKeyBuilt;
    GoneBytes found(400);
    std::string text = GroupText(group);
    int16_t answer = mgGetGreaterOrEqualRecord(uint16_t(h.data + 1), key, found.data());
    for (; answer == 0 && memcmp(found.data() + 5, probe.data() + 5, 16) == 0;
         answer = mgNextRecord(uint16_t(h.data + 1), found.data()))
        if (SameKeysId(found) == id)
            return 0;
    return answer ? answer : int16_t(kMgNoRecord);
}

// The place of record `id` by a walk of the data file, 0 when it is not there.
uint32_t PlaceOf(GoneHandle& h, uint32_t id)
{
    GoneBytes record(400);
    if (WalkPhysicallyUntil(h, record, [id](const GoneBytes& read) { return SameKeysId(read) == id; }) != 0)
        return 0;
    return h.Current();
}

struct RoundTally {
    long calls = 0;
    long gone = 0;       // rewrites and deletes answering 4
    long stillThere = 0; // ... on a record at the place it was read (rewritten meanwhile)
    long duplicates = 0; // adds and rewrites answering 2
    long others = 0;     // any other answer but 0
};

} // namespace

// One process of the round: "--child idround <path> <seed> <steps> <report> <tag>", its seed
// its number: it opens the set, says so by its "ready" event and starts its steps when the
// round's "go" event is set. Exit code 0 once its tally is written.
int RunRewrittenRoundChild(int argc, char** argv)
{
    if (argc < 8)
        return 100;
    RoundEvents events(argv[7], argv[4]);
    InstallHooks();
    std::string path = argv[3];
    uint32_t seed = uint32_t(atol(argv[4]));
    long steps = atol(argv[5]);
    GoneInstances instances;
    GoneHandle h{"round", GoneLayout::Variable, path};
    // As a program waits for the others' locks, its open too.
    if (StartNamedInstance("round") != 0)
        return 101;
    mgSetLockWait(30000, 1);
    if (h.Open(true) != 0)
        return 101;
    std::mt19937 random(seed);
    // Record ids and groups as this process last knew them; its own adds from seed * 100000.
    std::vector<std::pair<uint32_t, uint32_t>> known;
    for (uint32_t id = 1; id <= kRoundPool; ++id)
        known.push_back({id, id % kRoundGroups});
    uint32_t next = seed * 100000;
    RoundTally t;
    if (!events.ReadyAndGo())
        return 105;
    for (long step = 0; step < steps; ++step) {
        int action = int(random() % 100);
        if (action < 20) {
            uint32_t group = random() % kRoundGroups;
            int16_t answer = h.Add(RoundRecord(++next, group, uint8_t(random())));
            ++t.calls;
            t.duplicates += answer == kMgDuplicateKey;
            t.others += answer != 0 && answer != kMgDuplicateKey;
            if (answer == 0)
                known.push_back({next, group});
            continue;
        }
        auto& [id, group] = known[random() % known.size()];
        if (ReadInGroup(h, id, group) != 0)
            continue;
        uint32_t place = h.Current();
        Sleep(random() % 20);
        int16_t answer = 0;
        if (action < 40) {
            answer = h.Delete();
        } else {
            uint32_t newGroup = action < 60 ? uint32_t(random() % kRoundGroups) : group;
            answer = h.Rewrite(RoundRecord(id, newGroup, uint8_t(random())));
            if (answer == 0)
                group = newGroup;
        }
        ++t.calls;
        if (answer == kMgKeyNotFound) {
            ++t.gone;
            t.stillThere += PlaceOf(h, id) == place;
        }
        t.duplicates += answer == kMgDuplicateKey;
        t.others += answer != 0 && answer != kMgKeyNotFound && answer != kMgDuplicateKey;
    }
    if (h.Close() != 0)
        return 103;
    FILE* report = fopen(argv[6], "w");
    if (!report)
        return 104;
    fprintf(report, "%ld %ld %ld %ld %ld\n", t.calls, t.gone, t.stillThere, t.duplicates, t.others);
    fclose(report);
    return 0;
}

// Eight processes, 1,000 steps each, started together on a set of 12 records in 3 groups,
// each waiting up to 19 ms between its read and its call, so that the others free and take
// many places meanwhile.
TEST(RewrittenRound, NoRecordOnlyRewrittenIsCalledGoneAndNoAddIsCalledADuplicate)
{
    InstallHooks();
    GonePair pair(GoneLayout::Variable);
    GoneHandle& a = pair.a;
    ASSERT_EQ("", pair.Make([](const ScratchFolder& folder) {
        return MakeSameKeysSet(folder, GoneLayout::Variable, KeyKinds::Duplicates);
    }));
    ASSERT_EQ(0, a.Open(true));
    for (uint32_t id = 1; id <= kRoundPool; ++id)
        ASSERT_EQ(0, a.Add(RoundRecord(id, id % kRoundGroups, 0)));
    ASSERT_EQ(0, a.Close());
    constexpr int kProcesses = 8;
    std::string tag = std::to_string(GetCurrentProcessId()) + "-idround";
    std::vector<std::string> arguments;
    for (int p = 1; p <= kProcesses; ++p)
        arguments.push_back("idround \"" + a.path + "\" " + std::to_string(p) + " 1000 \"" + RoundReport(pair, p) +
                            "\" " + tag);
    RoundTally sum;
    ASSERT_EQ("", RunProcessRound(tag, arguments, 0, [&](int number) -> std::string {
        FILE* report = fopen(RoundReport(pair, number).c_str(), "r");
        RoundTally t;
        int read = report ? fscanf(report, "%ld %ld %ld %ld %ld", &t.calls, &t.gone, &t.stillThere, &t.duplicates,
                                   &t.others)
                          : 0;
        if (report)
            fclose(report);
        if (read != 5)
            return "process " + std::to_string(number) + " left no tally";
        sum.calls += t.calls;
        sum.gone += t.gone;
        sum.stillThere += t.stillThere;
        sum.duplicates += t.duplicates;
        sum.others += t.others;
        return "";
    }));
    printf("[ round    ] %ld calls, %ld answered 4, %ld of them on a record still there; %ld answered 2, %ld "
           "otherwise\n",
           sum.calls, sum.gone, sum.stillThere, sum.duplicates, sum.others);
    EXPECT_EQ(0, sum.stillThere) << "records only rewritten called gone";
    EXPECT_EQ(0, sum.duplicates) << "adds and rewrites refused as duplicates";
    EXPECT_EQ(0, sum.others);
    ASSERT_EQ(0, a.Open(true));
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
    EXPECT_EQ(0, a.Close());
}
