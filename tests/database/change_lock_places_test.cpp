// The change locks of places a change takes: an add holds its new record's place from taking
// it to its last key, and a rewrite that moves its record holds the new place as soon as it
// has taken it. The change is stopped before each of its writes; whenever the record is at
// that place meanwhile, another handle with no lock wait reaching for it (the add's record by
// a walk of the data file, the moved record through its key) meets the place's change lock:
// its read answers that the record changed (160), or its rewrite and delete of the record
// answer the refused lock, changing nothing. The change then finishes as asked and the set is
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgErrors.h"
#include "same_keys_set.h"

using namespace dbtest;

namespace changeplaces {

// Records 1 to 6, record 4 deleted (its place the one an add takes again), both handles open.
std::string OpenBoth(GonePair& pair, GoneLayout layout)
{
    std::string filled = FillSameKeysSet(pair, layout, [](uint32_t) { return size_t(0); });
    if (!filled.empty())
        return filled;
    if (int error = pair.b.Open(true))
        return "the second open answered " + std::to_string(error);
    return "";
}

struct Change {
    const char* why;
    GoneLayout layout;
    bool add; // else a rewrite of record 3 that moves it (300 bytes longer)
};

const Change kChanges[] = {
    {"an add, fixed-length", GoneLayout::Fixed, true},
    {"an add, host member", GoneLayout::Member, true},
    {"an add, variable-length", GoneLayout::Variable, true},
    {"a moving rewrite keeping the keys", GoneLayout::Variable, false},
};

const GoneBytes ChangedTo(const Change& change)
{
    return change.add ? SameKeysRecord(change.layout, 8, 8, "seven", 1)
                      : SameKeysRecord(change.layout, 3, 3, "seven", 1, 300);
}

int16_t MakeChange(GoneHandle& a, const Change& change)
{
    if (change.add)
        return a.Add(ChangedTo(change));
    if (int16_t error = ReadById(a, 3))
        return error;
    return a.Rewrite(ChangedTo(change));
}

// Makes `b` current on the changed record at the place the change took, where it can reach
// it: the added record by a walk of the data file, the moved one through its unique key. 0 when
// it did, the read's answer where it answered otherwise (160: it met the place's change lock and
// had no wait left), -1 where it found the record elsewhere or not yet there.
int16_t ReachAtPlace(GoneHandle& b, const Change& change, uint32_t place)
{
    b.Use();
    int16_t answer = 0;
    if (change.add) {
        answer = ReadById(b, 8);
    } else {
        GoneBytes probe = ChangedTo(change);
        std::vector<uint8_t> found(probe.size() + 64);
        answer = FindByKey(b.data + 1, probe, found);
    }
    if (answer == kMgNoRecord)
        return -1;
    return answer != 0 ? answer : b.Current() == place ? 0 : -1;
}

} // namespace changeplaces

using namespace changeplaces;

TEST(ChangeLockPlaces, APlaceTakenByAChangeIsHeldUntilTheChangeEnds)
{
    InstallHooks();
    for (const Change& change : kChanges) {
        // The change made with nothing in its way: its writes, and the place it takes.
        long writes = 0;
        uint32_t place = 0;
        {
            GonePair pair(change.layout);
            ASSERT_EQ("", OpenBoth(pair, change.layout));
            uint32_t before = 0;
            if (!change.add) {
                ASSERT_EQ(0, ReadById(pair.a, 3));
                before = pair.a.Current();
            }
            long start = pair.io.Writes();
            ASSERT_EQ(0, MakeChange(pair.a, change)) << change.why;
            writes = pair.io.Writes() - start;
            place = pair.a.Current();
            ASSERT_NE(before, place) << change.why << ": the record did not move";
        }
        long reached = 0;
        for (long stop = 1; stop <= writes; ++stop) {
            SCOPED_TRACE(std::string(change.why) + ", stopped before its write " + std::to_string(stop));
            GonePair pair(change.layout);
            ASSERT_EQ("", OpenBoth(pair, change.layout));
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            b.Use();
            mgSetLockWait(0, 0);
            int16_t reach = -1;
            std::vector<int16_t> answers;
            long count = 0;
            FaultPlan plan;
            plan.beforeWriteOf = [&](const std::string&, uint64_t, uint32_t) { return ++count == stop; };
            plan.beforeWrite = [&] {
                reach = ReachAtPlace(b, change, place);
                if (reach == 0) {
                    answers.push_back(b.Rewrite(SameKeysRecord(change.layout, change.add ? 8 : 3, 9, "nine", 9)));
                    answers.push_back(b.Delete());
                }
                a.Use();
            };
            pair.io.Plan(plan);
            EXPECT_EQ(0, MakeChange(a, change));
            pair.io.Plan(FaultPlan{});
            // The read of the record meets the place's change lock, or its changes do (42: the
            // read met a header lock the change holds, with no wait left).
            EXPECT_TRUE(reach == -1 || reach == 0 || reach == kMgRecordChanged || reach == kMgHeaderLockFailed)
                << "the read answered " << reach;
            reached += reach == 0 || reach == kMgRecordChanged;
            for (int16_t answer : answers)
                EXPECT_EQ(kMgHeaderLockFailed, answer) << "a change of the record at the place the change holds";
            EXPECT_EQ(place, a.Current());
            const GoneBytes expected = ChangedTo(change);
            std::vector<uint8_t> found(expected.size() + 64);
            a.Use();
            EXPECT_EQ(0, FindByKey(a.data + 1, expected, found));
            EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 64, found.begin()))
                << "the changed record by its unique key";
            GoneCheck check = CheckGoneSet(a);
            EXPECT_EQ(0, check.answer) << check.text;
            b.Close();
            a.Close();
        }
        // The rows that test the lock: the record was there to be reached before the change ended.
        EXPECT_GT(reached, 0) << change.why << ": no stop of its " << writes << " writes left the record reachable";
        printf("      %s: %ld writes, the record at its place before %ld of them\n", change.why, writes, reached);
    }
}
