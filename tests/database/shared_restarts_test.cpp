// Searches of a shared set that another program sends back to the root again and again: a
// node read as changing (here: read marked deleted, whole again once the search holds its
// lock, and marked again when it lets the lock go, as many times as a row says). Each
// search waits a little before each new try and finds its key; one sent back for good gives
// up with the code its caller tries again on (160), never 527, and logs nothing. A node that
// stays marked under the lock is damage, answered 527 at once and logged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgFile.h"
#include "database/mgNode.h"
#include "database/mgOs.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

void PutWordAt(const std::string& path, uint32_t position, uint32_t value)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    OVERLAPPED at{};
    at.Offset = position;
    DWORD done = 0;
    uint8_t bytes[4];
    mgPut32(bytes, value);
    WriteFile(file, bytes, 4, &done, &at);
    CloseHandle(file);
}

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
            ScratchFolder folder;
            std::string path = folder.File("Cache.dat");
            Engine engine;
            ASSERT_EQ(0, CreateCacheSet(path));
            CacheSet set;
            ASSERT_EQ(0, set.Open(path, 3));
            for (uint32_t id = 1; id <= 10; ++id)
                ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data()));
            mgFileControl* index = mgCtx()->files[set.data + 1];
            uint32_t root = mgRootNode(index);
            DWORD lockByte = mgLockOffset(index, root, false);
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
            EXPECT_EQ("", folder.ReadLog());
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
        ScratchFolder folder;
        std::string path = folder.File("Cache.dat");
        Engine engine;
        ASSERT_EQ(0, CreateCacheSet(path));
        CacheSet set;
        ASSERT_EQ(0, set.Open(path, 3));
        for (uint32_t id = 1; id <= 10; ++id)
            ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data()));
        uint32_t root = mgRootNode(mgCtx()->files[set.data + 1]);
        PutWordAt(path, root + 4, kMgDeletedNode);
        long requests = mgCtx()->nodeRequests;
        EXPECT_EQ(kMgCorruptIndex, search.search(set.data));
        EXPECT_LT(mgCtx()->nodeRequests - requests, 10) << "nodes read before the answer";
        EXPECT_NE(std::string::npos, folder.ReadLog().find("Unexpected deleted node")) << folder.ReadLog();
        PutWordAt(path, root + 4, 0);
        EXPECT_EQ(0, set.Close());
    }
}
