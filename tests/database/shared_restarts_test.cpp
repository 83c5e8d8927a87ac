// Searches of a shared set that another program sends back to the root again and again: a
// node read as changing (here: read marked deleted, whole again once the search holds its
// lock, and marked again when it lets the lock go, as many times as a row says). Each
// search waits a little before each new try and finds its key; one sent back for good gives
// up with the code its caller tries again on (160), never 527, and logs nothing. A node that
// stays marked under the lock is damage, answered 527 at once and logged. So is every other
// check a split under way can fail for a moment: made again under the node's lock, it
// starts the search again when it holds there, and answers 527 only when it fails again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgFile.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRecord.h"
#include "database_test_support.h"
#include "shared_set_support.h"

using namespace dbtest;

namespace {

// The searches of the rows: each answers 0 with the record or the count it found right.
struct RestartedSearch {
    const char* why;
    std::function<int16_t(int data)> search;
};

const RestartedSearch kSearches[] = {
    {"a look-up",
     [](int data) {
         std::vector<uint8_t> found(2061);
         int16_t answer = FindByKey(data + 1, CacheRecord(5, 0, 0), found);
         return answer == 0 && CacheId(found) != 5 ? int16_t(-1) : answer;
     }},
    {"the first record",
     [](int data) {
         std::vector<uint8_t> found(2061);
         int16_t answer = mgFirstRecord(uint16_t(data + 1), found.data());
         return answer == 0 && CacheId(found) != 1 ? int16_t(-1) : answer;
     }},
    {"a count",
     [](int data) {
         uint8_t low[4] = {0, 0, 0, 0x80};
         uint8_t high[4] = {0xFF, 0xFF, 0xFF, 0xFF};
         int32_t count = RNGENT(data + 1, low, high);
         return count == 10 ? int16_t(0) : count == 0 ? int16_t(mgCtx()->uerr_cod) : int16_t(-1);
     }},
    {"an estimate",
     [](int data) {
         uint8_t key[4];
         return mgKeyAtPercent(data + 1, key, 50) != 0 ? int16_t(0) : int16_t(mgCtx()->uerr_cod);
     }},
};

constexpr int kForGood = -1;

} // namespace

TEST(SharedRestarts, ASearchSentBackAgainAndAgainWaitsAndFindsItsKeyOrAnswersTheRetryCode)
{
    struct Row {
        int times; // how often the search is sent back; kForGood: every time
        int16_t answer;
    };
    // Every search is tried again as a look-up is; the look-up alone takes the rows whose
    // waits add up (30 tries wait about 0.3 s, tries until they run out about 1.5 s).
    const Row rows[] = {{1, 0}, {5, 0}, {30, 0}, {kForGood, int16_t(kMgRecordChanged)}};
    for (const RestartedSearch& search : kSearches) {
        for (const Row& row : rows) {
            if (&search != &kSearches[0] && (row.times > 5 || row.times == kForGood))
                continue;
            SCOPED_TRACE(std::string(search.why) + ", sent back " +
                         (row.times == kForGood ? std::string("for good") : std::to_string(row.times) + " times"));
            SharedSet shared;
            ASSERT_NO_FATAL_FAILURE(shared.Open(10));
            const std::string& path = shared.path;
            CacheSet& set = shared.set;
            uint32_t root = shared.root;
            DWORD lockByte = mgLockOffset(mgCtx()->files[set.data + 1], root, false);
            // The root is the index's one leaf; its left link says deleted while marked.
            uint32_t link = root + 4;

            FaultyIo io;
            int left = row.times;
            int sentBack = 0;
            std::function<void()> arm = [&] {
                FaultPlan plan;
                plan.beforeLockOf = lockByte;
                plan.beforeLock = [&] {
                    PutWordAt(path, link, 0);
                    ++sentBack;
                    FaultPlan after;
                    after.afterUnlockOf = lockByte;
                    after.afterUnlock = [&] {
                        if (row.times == kForGood || --left > 0) {
                            PutWordAt(path, link, kMgDeletedNode);
                            arm();
                        }
                    };
                    io.Plan(after);
                };
                io.Plan(plan);
            };
            PutWordAt(path, link, kMgDeletedNode);
            arm();
            DWORD start = GetTickCount();
            int16_t answer = search.search(set.data);
            DWORD spentMs = GetTickCount() - start;
            io.Plan(FaultPlan{});
            PutWordAt(path, link, 0);
            EXPECT_EQ(row.answer, answer);
            if (row.times != kForGood) {
                EXPECT_EQ(row.times, sentBack);
            } else {
                EXPECT_EQ(kMgMaxRestarts, sentBack);
                // 1 ms more before each try, at most 16: 1,480 ms in all, more on a busy machine.
                EXPECT_GE(spentMs, 1400u) << "the tries did not wait";
            }
            EXPECT_EQ("", shared.folder.ReadLog());
            EXPECT_EQ(0, search.search(set.data)) << "once the other program is done";
            EXPECT_EQ(0, set.Close());
        }
    }
}

// A node still marked deleted when read again under its lock is damage: the first search
// that meets it answers 527 and logs it, without trying again.
TEST(SharedRestarts, ANodeThatStaysDamagedUnderItsLockIsAnswered527AtOnce)
{
    for (const RestartedSearch& search : kSearches) {
        SCOPED_TRACE(search.why);
        SharedSet shared;
        ASSERT_NO_FATAL_FAILURE(shared.Open(10));
        PutWordAt(shared.path, shared.root + 4, kMgDeletedNode);
        long requests = mgCtx()->nodeRequests;
        EXPECT_EQ(kMgCorruptIndex, search.search(shared.set.data));
        EXPECT_LT(mgCtx()->nodeRequests - requests, 10) << "nodes read before the answer";
        std::string log = shared.folder.ReadLog();
        EXPECT_NE(std::string::npos, log.find("Unexpected deleted node")) << log;
        PutWordAt(shared.path, shared.root + 4, 0);
        EXPECT_EQ(0, shared.set.Close());
    }
}

namespace {

// An index of the cache set over three leaves or more, with the offsets in the file of what
// the rows bend: the first two leaves, their high keys, the key of the second leaf's first
// entry.
struct RestartLeaves {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
    uint32_t firstHigh = 0;
    uint32_t secondHigh = 0;
    uint32_t secondFirstKey = 0;
};

uint32_t HighKeyOffset(mgFileControl* index, uint32_t leaf)
{
    mgNode* node = mggetnod(0, leaf, index);
    return node ? leaf + uint32_t(mgHighKey(node) - mgNodeHeaderBytes(node)) : 0;
}

// The id of the record a read answered with, or the read's answer as a negative number.
int64_t IdOrAnswer(int16_t answer, const std::vector<uint8_t>& found)
{
    return answer == 0 ? int64_t(CacheId(found)) : -int64_t(answer);
}

int64_t ReadByKey(int data, uint32_t id, int16_t (*read)(uint16_t, const void*, void*))
{
    uint16_t index = uint16_t(data + 1);
    uint8_t key[kMgMaxKeyLength + 8];
    mgBuildKey(int16_t(index), CacheRecord(id, 0, 0).data(), key, 0, 2061);
    std::vector<uint8_t> found(2061);
    return IdOrAnswer(read(index, key, found.data()), found);
}

} // namespace

// Each check of a search that another program's split can fail for a moment (a leaf link out
// of key order, the left neighbour's high key above the target, a key found out of order, a
// child's high key other than its parent's separator for it, a leaf entry naming no record in
// a look-up, a key walk and an estimate), met twice on a shared set of
// 1,500 records: with the bend for good, the search answers 527 and logs it once the check
// has failed again under the node's lock; with the bend gone when the search takes that lock
// (the split finished), it starts again and finds its record, logging nothing.
TEST(SharedRestarts, ACheckFailingOnlyUntilItsNodesLockIsTakenStartsTheSearchAgain)
{
    struct Row {
        const char* why;
        std::function<uint32_t(const RestartLeaves&)> bentAt;        // the 4 bytes bent
        std::function<uint32_t(const RestartLeaves&)> bentValue;     // what they hold meanwhile
        std::function<uint32_t(const RestartLeaves&)> lockedNode;    // the node the check locks
        std::function<int64_t(int data)> search;                     // the id found, or -answer
        uint32_t id;                                                 // the id the sound set gives
        long locksBefore; // the locks of that node the search takes before the check's own
    };
    // A step past a leaf's last entry reads that leaf under its lock before it follows its link.
    const Row rows[] = {
        {"a step right from the first leaf whose link skips the second",
         [](const RestartLeaves& l) { return l.first; }, [](const RestartLeaves& l) { return l.third; },
         [](const RestartLeaves& l) { return l.first; },
         [](int data) {
             std::vector<uint8_t> found(2061);
             if (int16_t answer = FindByKey(data + 1, CacheRecord(254, 0, 0), found))
                 return -int64_t(answer);
             return IdOrAnswer(mgNextRecord(uint16_t(data + 1), found.data()), found);
         },
         256, 1},
        {"a key before the second leaf's first key whose left neighbour's high key lies above it",
         [](const RestartLeaves& l) { return l.firstHigh; }, [](const RestartLeaves&) { return 0xFFFFFFFFu; },
         [](const RestartLeaves& l) { return l.first; },
         [](int data) { return ReadByKey(data, 255, mgGetGreaterOrEqualRecord); }, 256, 0},
        {"the key after the first leaf's last, found below it in the second leaf",
         [](const RestartLeaves& l) { return l.secondFirstKey; }, [](const RestartLeaves&) { return 0u; },
         [](const RestartLeaves& l) { return l.second; },
         [](int data) { return ReadByKey(data, 254, mgGetGreaterRecord); }, 256, 0},
        {"a look-up through a second leaf whose high key lies above its parent's separator",
         [](const RestartLeaves& l) { return l.secondHigh; }, [](const RestartLeaves&) { return 0xFFFFFFFFu; },
         [](const RestartLeaves& l) { return l.second; },
         [](int data) { return ReadByKey(data, 300, mgGetEqualRecord); }, 300, 0},
        {"a look-up whose leaf entry names no record",
         [](const RestartLeaves& l) { return l.second + kMgNodeHeader; }, [](const RestartLeaves&) { return 0u; },
         [](const RestartLeaves& l) { return l.second; },
         [](int data) { return ReadByKey(data, 256, mgGetEqualRecord); }, 256, 0},
        {"the first record, whose leaf entry names no record",
         [](const RestartLeaves& l) { return l.first + kMgNodeHeader; }, [](const RestartLeaves&) { return 0u; },
         [](const RestartLeaves& l) { return l.first; },
         [](int data) {
             std::vector<uint8_t> found(2061);
             return IdOrAnswer(mgFirstRecord(uint16_t(data + 1), found.data()), found);
         },
         1, 0},
        {"the key at 0 percent, whose leaf entry names no record",
         [](const RestartLeaves& l) { return l.first + kMgNodeHeader; }, [](const RestartLeaves&) { return 0u; },
         [](const RestartLeaves& l) { return l.first; },
         [](int data) {
             uint8_t key[kMgMaxKeyLength + 8];
             if (mgKeyAtPercent(data + 1, key, 0) == 0)
                 return -int64_t(mgCtx()->uerr_cod);
             std::vector<uint8_t> found(2061);
             return IdOrAnswer(mgGetEqualRecord(uint16_t(data + 1), key, found.data()), found);
         },
         1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SharedSet shared;
        ASSERT_NO_FATAL_FAILURE(shared.Open(1500));
        const std::string& path = shared.path;
        CacheSet& set = shared.set;
        ScratchFolder& folder = shared.folder;
        // Record 255, the second leaf's first, goes: a key lies between the two leaves.
        std::vector<uint8_t> found(2061);
        ASSERT_EQ(0, FindByKey(set.data + 1, CacheRecord(255, 0, 0), found));
        ASSERT_EQ(0, mgDeleteRecord(uint16_t(set.data)));
        mgFileControl* index = mgCtx()->files[set.data + 1];
        std::vector<uint8_t> file = ReadWholeFile(path);
        uint32_t root = mgRootNode(index);
        ASSERT_EQ(0, file[root + 17]) << "the root is a leaf";
        RestartLeaves leaves;
        leaves.first = mgGet32(&file[root + kMgNodeHeader]);
        leaves.second = mgGet32(&file[leaves.first]);
        leaves.third = mgGet32(&file[leaves.second]);
        ASSERT_NE(0u, leaves.third) << "fewer than three leaves";
        ASSERT_EQ(254, mgGet16(&file[leaves.first + 8])) << "the first leaf's entries";
        leaves.firstHigh = HighKeyOffset(index, leaves.first);
        leaves.secondHigh = HighKeyOffset(index, leaves.second);
        leaves.secondFirstKey = leaves.second + kMgNodeHeader + 4;
        ASSERT_EQ(0, row.search(set.data) - int64_t(row.id)) << "the sound set";

        uint32_t at = row.bentAt(leaves);
        uint32_t sound = mgGet32(&file[at]);
        DWORD lockByte = mgLockOffset(index, row.lockedNode(leaves), false);
        auto locksOf = [lockByte](const std::vector<IoEvent>& events) {
            return std::count_if(events.begin(), events.end(),
                                 [lockByte](const IoEvent& e) { return e.kind == 'l' && e.position == lockByte; });
        };

        // Bent for good: damage, found under the node's lock.
        long locks = 0;
        {
            FaultyIo io;
            FaultPlan survey;
            survey.record = true;
            io.Plan(survey);
            PutWordAt(path, at, row.bentValue(leaves));
            EXPECT_EQ(-int64_t(kMgCorruptIndex), row.search(set.data));
            locks = long(locksOf(io.Events()));
            PutWordAt(path, at, sound);
        }
        EXPECT_NE(std::string::npos, folder.ReadLog().find(": 527")) << folder.ReadLog();
        EXPECT_EQ(row.locksBefore + 1, locks) << "the check did not make itself again under its node's lock";

        // Bent until the check takes its node's lock.
        size_t logged = folder.ReadLog().size();
        PutWordAt(path, at, row.bentValue(leaves));
        FaultyIo io;
        long seen = 0;
        std::function<void()> arm = [&] {
            FaultPlan plan;
            plan.beforeLockOf = lockByte;
            plan.beforeLock = [&] {
                if (++seen == row.locksBefore + 1) {
                    PutWordAt(path, at, sound);
                    return;
                }
                arm();
            };
            io.Plan(plan);
        };
        arm();
        EXPECT_EQ(int64_t(row.id), row.search(set.data));
        io.Plan(FaultPlan{});
        PutWordAt(path, at, sound);
        EXPECT_EQ(row.locksBefore + 1, seen) << "the lock the check took";
        EXPECT_EQ("", folder.ReadLog().substr(logged));
        EXPECT_EQ(0, set.Close());
    }
}
