// Reads of a shared cache set that meet another handle's write: a node or a header read in
// the middle of being written looks damaged, and is read again before anything is answered;
// what stays damaged is answered 527 and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgNode.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

// One byte of a file that the engine holds open shared, read or written beside it.
uint8_t ByteAt(const std::string& path, uint32_t position)
{
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    return position < bytes.size() ? bytes[position] : 0;
}

void PutByteAt(const std::string& path, uint32_t position, uint8_t value)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    OVERLAPPED at{};
    at.Offset = position;
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, &value, 1, &done, &at));
    CloseHandle(file);
}

// The cache set with a few records, open shared; the root of its first index is a leaf.
struct SharedSet {
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    Engine engine;
    CacheSet set;
    uint32_t root = 0;

    void Open()
    {
        ASSERT_EQ(0, CreateCacheSet(path));
        ASSERT_EQ(0, set.Open(path, 3));
        for (uint32_t id = 1; id <= 10; ++id)
            ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data()));
        root = mgRootNode(mgCtx()->files[set.data + 1]);
        ASSERT_NE(0u, root);
    }
    // The high byte of the root's entry count: a sound node holds 0 there.
    uint32_t CountByte() const
    {
        return root + 9;
    }
    int16_t Find(uint32_t id)
    {
        std::vector<uint8_t> found(2061);
        int16_t answer = FindByKey(set.data + 1, CacheRecord(id, 0, 0), found);
        if (answer == 0 && found != CacheRecord(id, id, id))
            return -1;
        return answer;
    }
};

} // namespace

// The first read of the root meets it half written (here: an entry count no sound node
// holds, put back right after that read, as the writer's finished write would): the look-up reads it
// again under the node's lock and finds its record, with nothing logged.
TEST(SharedReads, ANodeReadWhileAnotherHandleWritesItIsReadAgain)
{
    SharedSet shared;
    FaultyIo io;
    ASSERT_NO_FATAL_FAILURE(shared.Open());
    FaultPlan survey;
    survey.record = true;
    io.Plan(survey);
    ASSERT_EQ(0, shared.Find(5));
    long rootRead = 0;
    long reads = 0;
    for (const IoEvent& event : io.Events()) {
        if (event.kind != 'r')
            continue;
        ++reads;
        if (event.position + 18 == shared.root && rootRead == 0)
            rootRead = reads;
    }
    ASSERT_NE(0, rootRead) << "the look-up did not read the root";

    uint8_t count = ByteAt(shared.path, shared.CountByte());
    PutByteAt(shared.path, shared.CountByte(), 0x7F);
    FaultPlan plan;
    plan.afterReadAt = rootRead;
    plan.afterRead = [&] { PutByteAt(shared.path, shared.CountByte(), count); };
    io.Plan(plan);
    EXPECT_EQ(0, shared.Find(5));
    EXPECT_EQ(std::string::npos, shared.folder.ReadLog().find("Invalid node")) << shared.folder.ReadLog();
    EXPECT_EQ(0, shared.set.Close());
}

// A node that stays damaged through every read is answered 527 and the status log says so,
// on a fetch of a node the cache held before as on one it did not.
TEST(SharedReads, ANodeDamagedForGoodIsAnswered527AndLogged)
{
    for (bool cachedBefore : {true, false}) {
        SCOPED_TRACE(cachedBefore ? "node held in the cache" : "node not in the cache");
        SharedSet shared;
        ASSERT_NO_FATAL_FAILURE(shared.Open());
        if (cachedBefore) {
            ASSERT_EQ(0, shared.Find(5));
        } else {
            ASSERT_EQ(0, mgWriteFileNodes(mgCtx()->files[shared.set.data + 1], true));
        }
        uint8_t count = ByteAt(shared.path, shared.CountByte());
        PutByteAt(shared.path, shared.CountByte(), 0x7F);
        EXPECT_EQ(kMgCorruptIndex, shared.Find(5));
        EXPECT_NE(std::string::npos, shared.folder.ReadLog().find("Invalid node counts or entries"))
            << shared.folder.ReadLog();
        PutByteAt(shared.path, shared.CountByte(), count);
        EXPECT_EQ(0, shared.set.Close());
    }
}

// An open whose first read of the host's header meets another handle's write of it (here: a
// header that names another position, put back right after that read) reads it again
// instead of refusing the set as damaged.
TEST(SharedReads, AnOpenMeetingAnotherHandlesHeaderWriteReadsTheHeaderAgain)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    Engine engine;
    ASSERT_EQ(0, CreateCacheSet(path));
    uint8_t position = ByteAt(path, kHdrHeaderPosition);
    PutByteAt(path, kHdrHeaderPosition, uint8_t(position + 1));
    CacheSet set;
    {
        FaultyIo io;
        FaultPlan plan;
        plan.afterReadAt = 1;
        plan.afterRead = [&] { PutByteAt(path, kHdrHeaderPosition, position); };
        io.Plan(plan);
        EXPECT_EQ(0, set.Open(path, 3));
    }
    EXPECT_EQ(0, set.Close());
}

namespace {

// The cache set holding the records 2, 4, ..., kLastLockedId, open shared: its first index
// needs more than one leaf.
constexpr uint32_t kLastLockedId = 1200;

void OpenInLeaves(CacheSet& set, const std::string& path)
{
    ASSERT_EQ(0, CreateCacheSet(path));
    ASSERT_EQ(0, set.Open(path, 3));
    for (uint32_t id = 2; id <= kLastLockedId; id += 2)
        ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data()));
}

// The leaf of the first index that a look-up of the record reads last, its record made current.
uint32_t LeafOf(const CacheSet& set, uint32_t id)
{
    std::vector<uint8_t> found(2061);
    if (FindByKey(set.data + 1, CacheRecord(id, 0, 0), found) != 0)
        return 0;
    return mgCtx()->files[set.data + 1]->searchNode;
}

// The first record of the last leaf of the first index.
uint32_t LastLeafStart(const CacheSet& set)
{
    std::vector<uint8_t> found(2061);
    uint16_t index = uint16_t(set.data + 1);
    uint32_t leaf = 0;
    uint32_t start = 0;
    for (int16_t answer = mgFirstRecord(index, found.data()); answer == 0; answer = mgNextRecord(index, found.data())) {
        if (mgCtx()->files[index]->searchNode != leaf)
            start = CacheId(found);
        leaf = mgCtx()->files[index]->searchNode;
    }
    return start;
}

} // namespace

// An add or a delete holds its leaf locked while it reads it again (for another program's
// split, and after the look at its left neighbour); a leaf damaged there is read again
// under the lock this call already holds, not locked twice, and answered 527 at once.
// With no wait for locks, a second lock of the leaf would answer its lock failure instead
// (with the usual wait, only after about 150 s). Nothing is added or deleted.
TEST(SharedReads, ALeafDamagedUnderItsChangesLockIsAnswered527AtOnce)
{
    struct Row {
        const char* why;
        bool add;
        bool beforeLeaf; // the add's key lies before every key of the last leaf
    };
    const Row rows[] = {
        {"an add past the last key", true, false},
        {"a delete of the last key", false, false},
        {"an add before every key of a leaf, read again after its left neighbour", true, true},
    };
    ScratchFolder folder;
    Engine engine;
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        long damageAfter = 0;
        uint32_t id = 0;
        for (bool survey : {true, false}) {
            std::string path = folder.File("leaves" + std::to_string(made++) + ".dat");
            CacheSet set;
            ASSERT_NO_FATAL_FAILURE(OpenInLeaves(set, path));
            uint32_t start = LastLeafStart(set);
            ASSERT_GT(start, 2u) << "one leaf only";
            id = row.beforeLeaf ? start - 1 : row.add ? kLastLockedId + 2 : kLastLockedId;
            uint32_t leaf = LeafOf(set, row.beforeLeaf ? start : kLastLockedId);
            ASSERT_NE(0u, leaf);
            // The high byte of the leaf's entry count: 0x7F there is a count no leaf holds.
            const uint8_t countByte = ByteAt(path, leaf + 9);
            FaultyIo io;
            FaultPlan plan;
            plan.record = survey;
            if (!survey) {
                plan.afterReadAt = damageAfter;
                plan.afterRead = [&] { PutByteAt(path, leaf + 9, 0x7F); };
                mgSetLockWait(0, 0);
            }
            io.Plan(plan);
            int16_t answer = row.add ? mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data())
                                     : mgDeleteRecord(uint16_t(set.data));
            mgSetLockWait(3, 1);
            if (survey) {
                ASSERT_EQ(0, answer);
                std::vector<long> leafReads;
                long reads = 0;
                for (const IoEvent& event : io.Events()) {
                    if (event.kind == 'r' && ++reads && event.position + 18 == leaf)
                        leafReads.push_back(reads);
                }
                ASSERT_GE(leafReads.size(), row.beforeLeaf ? 3u : 2u) << "the leaf was not read again";
                damageAfter = leafReads[leafReads.size() - 2];
                EXPECT_EQ(0, set.Close());
                continue;
            }
            EXPECT_EQ(kMgCorruptIndex, answer);
            EXPECT_NE(std::string::npos, folder.ReadLog().find("Invalid node counts or entries")) << folder.ReadLog();
            PutByteAt(path, leaf + 9, countByte);
            mgCheckReport report{};
            EXPECT_EQ(0, mgCheckFileSet(uint16_t(set.data), &report)) << report.first;
            EXPECT_EQ(kLastLockedId / 2, report.records);
            std::vector<uint8_t> found(2061);
            EXPECT_EQ(row.add ? kMgNoRecord : 0, FindByKey(set.data + 1, CacheRecord(id, 0, 0), found));
            EXPECT_EQ(0, set.Close());
        }
    }
}
