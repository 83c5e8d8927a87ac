// Reads of a shared cache set that meet another handle's write: a node or a header read in
// the middle of being written looks damaged, or a leaf looks whole with its last entries
// hidden, and is read again before anything is answered (a leaf split meanwhile is sought
// again from the root); what stays damaged is answered 527 and logged, and a leaf this
// handle holds locked is read again without waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgRecord.h"
#include "database_test_support.h"
#include "shared_set_support.h"

using namespace dbtest;

namespace {

// For each recorded event that `picked` takes, the reads made up to it, the event itself
// included: a read's number as FaultPlan::afterReadAt counts it.
std::vector<long> ReadsUpTo(const std::vector<IoEvent>& events, const std::function<bool(const IoEvent&)>& picked)
{
    std::vector<long> numbers;
    long reads = 0;
    for (const IoEvent& event : events) {
        if (event.kind == 'r')
            ++reads;
        if (picked(event))
            numbers.push_back(reads);
    }
    return numbers;
}

// The numbers of the reads of the node at `node`, which is read with the header of the
// piece of the host it lies in, 18 bytes before it.
std::vector<long> ReadsOfNode(const std::vector<IoEvent>& events, uint32_t node)
{
    return ReadsUpTo(events, [node](const IoEvent& event) { return event.kind == 'r' && event.position + 18 == node; });
}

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
    std::vector<long> rootReads = ReadsOfNode(io.Events(), shared.root);
    ASSERT_FALSE(rootReads.empty()) << "the look-up did not read the root";
    long rootRead = rootReads.front();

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

// An open of a set whose index file holds a second index meets another handle's write of
// that index's block (here: a leaf limit no sound block holds, while a second handle holds
// the block's lock byte; when the open asks for the byte, the block is put back and the
// byte let go, as the writer's finished write would). The block is read under its lock,
// whole, instead of the set being refused as damaged.
TEST(SharedReads, AnOpenReadsAnIndexMembersBlockUnderItsLock)
{
    ScratchFolder folder;
    Engine engine;
    SetDefinition definition = TwoIndexSet(folder.File("members"), 64, 0);
    ASSERT_EQ(0, mgCreateFileSet(definition.Build()));
    for (uint32_t id = 1; id <= 30; ++id)
        ASSERT_EQ(0, mgAddRecord(uint16_t(definition.def.setFileNumber), MakeRecord(id, "b").data()));
    ASSERT_EQ(0, mgCloseFileSet(&definition.def));
    std::string path = folder.File("members.dat");
    std::string index = folder.File("members.idx");
    int data = mgOpenFileSetFromResource(-1, path.c_str(), kMgModeShared);
    ASSERT_GE(data, 0);
    mgFileControl* member = mgCtx()->files[data + 2];
    ASSERT_EQ(1, mgH16(member, kHdrMemberNumber)) << "the second index has a file of its own";
    uint32_t limitAt = mgHeaderPosition(member) + kHdrLeafLimit;
    DWORD lockByte = mgLockOffset(member, mgHeaderPosition(member), true);
    ASSERT_EQ(0, mgCloseFileSetByNumber(uint16_t(data)));

    std::vector<uint8_t> before = ReadWholeFile(index);
    std::vector<uint8_t> limit(before.begin() + limitAt, before.begin() + limitAt + 2);
    const uint8_t torn[2] = {0xFF, 0xFF};
    PutBytesAt(index, limitAt, torn, 2);
    HANDLE writer = CreateFileA(index.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    ASSERT_TRUE(LockFile(writer, lockByte, 0, 1, 0));
    bool writeEnded = false;
    auto endWrite = [&] {
        PutBytesAt(index, limitAt, limit.data(), 2);
        UnlockFile(writer, lockByte, 0, 1, 0);
        writeEnded = true;
    };
    {
        FaultyIo io;
        FaultPlan plan;
        plan.beforeLockOf = lockByte;
        plan.beforeLock = endWrite;
        io.Plan(plan);
        data = mgOpenFileSetFromResource(-1, path.c_str(), kMgModeShared);
    }
    if (!writeEnded)
        endWrite();
    CloseHandle(writer);
    ASSERT_GE(data, 0) << ErrorText(mgCtx()->isam_code);
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(data), &report)) << report.first;
    EXPECT_EQ(30u, report.records);
    EXPECT_EQ(0, mgCloseFileSetByNumber(uint16_t(data)));
}

namespace {

constexpr uint32_t kLastLockedId = 1200;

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

// Cache sets holding the records 2, 4, ..., kLastLockedId, whose first index needs more
// than one leaf, made one after another in one folder.
struct SetsInLeaves {
    ScratchFolder folder;
    Engine engine;
    int made = 0;

    // A new one, open shared: its path, and in `lastLeafStart` the first record of the last
    // leaf of its first index.
    void Open(CacheSet& set, std::string* path, uint32_t* lastLeafStart)
    {
        *path = folder.File("leaves" + std::to_string(made++) + ".dat");
        ASSERT_EQ(0, CreateCacheSet(*path));
        ASSERT_EQ(0, set.Open(*path, 3));
        for (uint32_t id = 2; id <= kLastLockedId; id += 2)
            ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data()));
        *lastLeafStart = LastLeafStart(set);
        ASSERT_GT(*lastLeafStart, 2u) << "one leaf only";
    }
};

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
    SetsInLeaves sets;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        long damageAfter = 0;
        uint32_t id = 0;
        for (bool survey : {true, false}) {
            CacheSet set;
            std::string path;
            uint32_t start = 0;
            ASSERT_NO_FATAL_FAILURE(sets.Open(set, &path, &start));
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
                std::vector<long> leafReads = ReadsOfNode(io.Events(), leaf);
                ASSERT_GE(leafReads.size(), row.beforeLeaf ? 3u : 2u) << "the leaf was not read again";
                damageAfter = leafReads[leafReads.size() - 2];
                EXPECT_EQ(0, set.Close());
                continue;
            }
            EXPECT_EQ(kMgCorruptIndex, answer);
            EXPECT_NE(std::string::npos, sets.folder.ReadLog().find("Invalid node counts or entries"))
                << sets.folder.ReadLog();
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

namespace {

// A second handle's lock of one byte, given up after a while on a thread of its own.
struct LateRelease {
    HANDLE file;
    DWORD offset;
    DWORD after;
    static DWORD WINAPI Run(void* self)
    {
        auto* release = static_cast<LateRelease*>(self);
        Sleep(release->after);
        UnlockFile(release->file, release->offset, 0, 1, 0);
        return 0;
    }
};

} // namespace

// An add before every key of a leaf looks at the leaf's left neighbour while it holds the
// leaf locked. Another program may hold the neighbour then: its split writes the neighbour
// and waits for the leaf, to link the new node to it (here: a second handle holds the
// neighbour's lock, and the add's first read of the neighbour meets that write). Waiting
// for the neighbour with the leaf held, the two would wait for each other until their locks
// time out; the add lets the leaf go instead, waits for the neighbour with nothing held and
// goes on, also when the split keeps the neighbour a while after it got the leaf (as while
// it waits for its parent).
TEST(SharedReads, AnAddBesideASplitOfTheLeftNeighbourLetsItsLeafGo)
{
    struct Row {
        const char* why;
        DWORD keptAfterLeafMs; // how long the split keeps the neighbour once it got the leaf
    };
    const Row rows[] = {
        {"the split lets the neighbour go at once", 0},
        {"the split keeps the neighbour a while", 300},
    };
    SetsInLeaves sets;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        long neighbourRead = 0;
        for (bool survey : {true, false}) {
            CacheSet set;
            std::string path;
            uint32_t start = 0;
            ASSERT_NO_FATAL_FAILURE(sets.Open(set, &path, &start));
            uint32_t id = start - 1;
            uint32_t leaf = LeafOf(set, start);
            ASSERT_NE(0u, leaf);
            uint32_t neighbour = mgGet32(&ReadWholeFile(path)[leaf + 4]);
            ASSERT_NE(0u, neighbour);
            mgFileControl* index = mgCtx()->files[set.data + 1];
            DWORD leafLock = mgLockOffset(index, leaf, false);
            DWORD neighbourLock = mgLockOffset(index, neighbour, false);
            ASSERT_NE(leafLock, neighbourLock);

            FaultyIo io;
            FaultPlan plan;
            HANDLE split = INVALID_HANDLE_VALUE;
            LateRelease release{};
            HANDLE releaser = nullptr;
            const uint8_t countByte = ByteAt(path, neighbour + 9);
            if (survey) {
                plan.record = true;
            } else {
                split = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
                ASSERT_NE(INVALID_HANDLE_VALUE, split);
                ASSERT_TRUE(LockFile(split, neighbourLock, 0, 1, 0));
                PutByteAt(path, neighbour + 9, 0x7F);
                plan.afterReadAt = neighbourRead;
                plan.afterRead = [&] { PutByteAt(path, neighbour + 9, countByte); };
                plan.afterUnlockOf = leafLock;
                // The split gets the leaf, links its new node and lets the neighbour go.
                release = LateRelease{split, neighbourLock, row.keptAfterLeafMs};
                plan.afterUnlock = [&] { releaser = CreateThread(nullptr, 0, &LateRelease::Run, &release, 0, nullptr); };
                // Waits for the split to end as a program does, up to half a minute (1 ms a
                // try): however long a busy machine takes to start the split's thread, which
                // an add that kept the leaf would never start.
                mgSetLockWait(30000, 1);
            }
            io.Plan(plan);
            int16_t answer = mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data());
            mgSetLockWait(3, 1);
            if (survey) {
                ASSERT_EQ(0, answer);
                std::vector<long> neighbourReads = ReadsOfNode(io.Events(), neighbour);
                ASSERT_FALSE(neighbourReads.empty()) << "the add did not read the left neighbour";
                neighbourRead = neighbourReads.front();
                std::vector<long> leafLetGo = ReadsUpTo(
                    io.Events(), [&](const IoEvent& event) { return event.kind == 'u' && event.position == leafLock; });
                ASSERT_TRUE(leafLetGo.empty() || leafLetGo.front() >= neighbourRead)
                    << "the leaf's lock byte was given up before the neighbour was read";
                EXPECT_EQ(0, set.Close());
                continue;
            }
            if (releaser) {
                WaitForSingleObject(releaser, INFINITE);
                CloseHandle(releaser);
            } else {
                UnlockFile(split, neighbourLock, 0, 1, 0);
            }
            CloseHandle(split);
            PutByteAt(path, neighbour + 9, countByte);
            EXPECT_EQ(0, answer) << ErrorText(answer);
            std::vector<uint8_t> found(2061);
            EXPECT_EQ(0, FindByKey(set.data + 1, CacheRecord(id, 0, 0), found));
            mgCheckReport report{};
            EXPECT_EQ(0, mgCheckFileSet(uint16_t(set.data), &report)) << report.first;
            EXPECT_EQ(0, set.Close());
        }
    }
}

// A leaf read while another program writes it can show the leaf's old entry count over
// entries its insert has already moved up (here: record 5 deleted and added again, the old
// count and bytes used put over the new leaf until right after the reads of it that come
// before any lock). The last key is then hidden in a leaf that passes every check;
// whatever rests on its absence reads the leaf again under its lock and finds it, the count
// of a range as the look-up.
TEST(SharedReads, ALeafReadBesideAnInsertHidesNoKey)
{
    using Read = std::function<int16_t(SharedSet&, uint32_t, std::vector<uint8_t>&)>;
    struct Row {
        const char* why;
        uint32_t records;
        int current;    // the record made current first, from the leaf's last (0: none)
        long tornReads; // the reads of the leaf that meet it half written
        Read read;
    };
    Read byKey = [](SharedSet& shared, uint32_t last, std::vector<uint8_t>& found) {
        return FindByKey(shared.set.data + 1, CacheRecord(last, 0, 0), found);
    };
    Read next = [](SharedSet& shared, uint32_t, std::vector<uint8_t>& found) {
        return mgNextRecord(uint16_t(shared.set.data + 1), found.data());
    };
    Read previous = [](SharedSet& shared, uint32_t, std::vector<uint8_t>& found) {
        return mgPreviousRecord(uint16_t(shared.set.data + 1), found.data());
    };
    Read lastRecord = [](SharedSet& shared, uint32_t, std::vector<uint8_t>& found) {
        return mgLastRecord(uint16_t(shared.set.data + 1), found.data());
    };
    // The number of keys from the first to the last, where the other reads put the id found.
    Read countUpToLast = [](SharedSet& shared, uint32_t last, std::vector<uint8_t>& found) {
        int16_t index = int16_t(shared.set.data + 1);
        uint8_t low[8];
        uint8_t high[8];
        mgBuildKey(index, CacheRecord(1, 0, 0).data(), low, 0, 2061);
        mgBuildKey(index, CacheRecord(last, 0, 0).data(), high, 0, 2061);
        int32_t count = RNGENT(index, low, high);
        found = CacheRecord(uint32_t(count), 0, 0);
        return int16_t(count > 0 ? 0 : mgCtx()->uerr_cod);
    };
    // A step left checks the leaf's links on two reads of it before it takes its last key.
    const Row rows[] = {
        {"the last key looked up", 10, 0, 1, byKey},
        {"a step from the key before it", 10, -1, 1, next},
        {"the last record", 10, 0, 1, lastRecord},
        {"a step back from the first key of the next leaf", 700, 1, 2, previous},
        {"the count of the keys up to the last", 10, 0, 1, countUpToLast},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SharedSet shared;
        ASSERT_NO_FATAL_FAILURE(shared.Open(row.records));
        std::vector<uint8_t> after = ReadWholeFile(shared.path);
        // The leftmost leaf, which holds record 5.
        uint32_t leaf = after[shared.root + 17] == 1 ? shared.root : uint32_t(mgGet32(&after[shared.root + 18]));
        ASSERT_EQ(1, after[leaf + 17]);
        ASSERT_EQ(0, shared.Find(5));
        ASSERT_EQ(0, mgDeleteRecord(uint16_t(shared.set.data)));
        // The entry count and bytes used of the leaf, before and after the add.
        std::vector<uint8_t> before = ReadWholeFile(shared.path);
        ASSERT_EQ(0, mgAddRecord(uint16_t(shared.set.data), CacheRecord(5, 5, 5).data()));
        after = ReadWholeFile(shared.path);
        ASSERT_NE(before[leaf + 8], after[leaf + 8]);
        uint32_t last = mgGet16(&after[leaf + 8]);
        auto putCounts = [&](const std::vector<uint8_t>& from) {
            for (uint32_t at = leaf + 8; at < leaf + 12; ++at)
                PutByteAt(shared.path, at, from[at]);
        };

        FaultyIo io;
        std::vector<uint8_t> found(2061);
        if (row.current) {
            ASSERT_EQ(0, shared.Find(last + row.current));
        }
        FaultPlan survey;
        survey.record = true;
        io.Plan(survey);
        ASSERT_EQ(0, row.read(shared, last, found));
        std::vector<long> leafReads = ReadsOfNode(io.Events(), leaf);
        ASSERT_GE(long(leafReads.size()), row.tornReads) << "the read read the leaf " << leafReads.size() << " times";
        long tornUntil = leafReads[size_t(row.tornReads - 1)];

        if (row.current) {
            ASSERT_EQ(0, shared.Find(last + row.current));
        }
        putCounts(before);
        FaultPlan plan;
        plan.afterReadAt = tornUntil;
        plan.afterRead = [&] { putCounts(after); };
        io.Plan(plan);
        std::fill(found.begin(), found.end(), 0);
        EXPECT_EQ(0, row.read(shared, last, found));
        EXPECT_EQ(last, CacheId(found));
        EXPECT_EQ(0, shared.set.Close());
    }
}

// The last leaf split by another program's adds between the read of it that finds its last
// key and the read under its lock (here: the file put back as it was before the adds until
// right after the first read of that leaf). The leaf read again ends below the last key: the
// search starts again from the root instead of answering the leaf's last key.
TEST(SharedReads, ALastLeafSplitBeforeItsReadUnderTheLockIsSoughtAgain)
{
    SharedSet shared;
    ASSERT_NO_FATAL_FAILURE(shared.Open(700));
    std::vector<uint8_t> before = ReadWholeFile(shared.path);
    ASSERT_EQ(0, before[shared.root + 17]) << "the root is a leaf";
    uint32_t lastLeaf = mgGet32(&before[shared.root + 18 + 8 * (mgGet16(&before[shared.root + 8]) - 1)]);
    ASSERT_EQ(0u, mgGet32(&before[lastLeaf]));
    uint32_t lastId = 700;
    std::vector<uint8_t> after = before;
    while (mgGet32(&after[lastLeaf]) == 0 && lastId < 2000) {
        ++lastId;
        ASSERT_EQ(0, mgAddRecord(uint16_t(shared.set.data), CacheRecord(lastId, lastId, lastId).data()));
        after = ReadWholeFile(shared.path);
    }
    ASSERT_NE(0u, mgGet32(&after[lastLeaf])) << "the last leaf did not split";
    auto putFile = [&](const std::vector<uint8_t>& bytes) {
        PutBytesAt(shared.path, 0, bytes.data(), DWORD(bytes.size()));
    };

    FaultyIo io;
    std::vector<uint8_t> found(2061);
    putFile(before);
    FaultPlan survey;
    survey.record = true;
    io.Plan(survey);
    ASSERT_EQ(0, mgLastRecord(uint16_t(shared.set.data + 1), found.data()));
    ASSERT_EQ(700u, CacheId(found));
    std::vector<long> leafReads = ReadsOfNode(io.Events(), lastLeaf);
    ASSERT_FALSE(leafReads.empty()) << "the read did not read the last leaf";
    long leafRead = leafReads.front();

    putFile(before);
    FaultPlan plan;
    plan.afterReadAt = leafRead;
    plan.afterRead = [&] { putFile(after); };
    io.Plan(plan);
    std::fill(found.begin(), found.end(), 0);
    EXPECT_EQ(0, mgLastRecord(uint16_t(shared.set.data + 1), found.data()));
    // Either side of the adds is a sound answer; a key from inside the leaf is not.
    uint32_t id = CacheId(found);
    EXPECT_TRUE(id == 700 || id == lastId) << id;
    EXPECT_EQ(0, shared.set.Close());
}

// Another program's split of the last leaf has written the leaf and its new right neighbour
// but not yet the parent (here: the root put back as it was before the add that split the
// leaf). The separators still end at the leaf; the last key lies in the neighbour, along
// the leaf's link, and the look-up follows it instead of answering the leaf's last key.
TEST(SharedReads, ALastLeafWhoseSplitHasNotReachedItsParentLeadsToItsNeighbour)
{
    SharedSet shared;
    ASSERT_NO_FATAL_FAILURE(shared.Open(700));
    uint32_t nodeSize = mgCtx()->files[shared.set.data + 1]->nodeSize;
    std::vector<uint8_t> file = ReadWholeFile(shared.path);
    ASSERT_EQ(0, file[shared.root + 17]) << "the root is a leaf";
    uint32_t lastLeaf = mgGet32(&file[shared.root + 18 + 8 * (mgGet16(&file[shared.root + 8]) - 1)]);
    std::vector<uint8_t> rootBefore;
    uint32_t lastId = 700;
    while (mgGet32(&file[lastLeaf]) == 0 && lastId < 2000) {
        rootBefore.assign(file.begin() + shared.root, file.begin() + shared.root + nodeSize);
        ++lastId;
        ASSERT_EQ(0, mgAddRecord(uint16_t(shared.set.data), CacheRecord(lastId, lastId, lastId).data()));
        file = ReadWholeFile(shared.path);
    }
    ASSERT_NE(0u, mgGet32(&file[lastLeaf])) << "the last leaf did not split";
    std::vector<uint8_t> rootAfter(file.begin() + shared.root, file.begin() + shared.root + nodeSize);
    ASSERT_NE(rootBefore, rootAfter) << "the split reached the root at once";

    PutBytesAt(shared.path, shared.root, rootBefore.data(), nodeSize);
    std::vector<uint8_t> found(2061);
    EXPECT_EQ(0, mgLastRecord(uint16_t(shared.set.data + 1), found.data()));
    EXPECT_EQ(lastId, CacheId(found));
    PutBytesAt(shared.path, shared.root, rootAfter.data(), nodeSize);
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(shared.set.data), &report)) << report.first;
    EXPECT_EQ(0, shared.set.Close());
}

// The estimate's first read of the root meets another handle's write of it (here: the
// separator of the child the estimate goes down to lowered to that child's first key, put
// back right after that read). Like every other descent of a shared file it starts again
// from the root, and answers what it answers without the write, instead of 527.
TEST(SharedReads, AnEstimateMeetingAChildAboveItsSeparatorStartsAgain)
{
    SharedSet shared;
    ASSERT_NO_FATAL_FAILURE(shared.Open(700));
    int index = shared.set.data + 1;
    FaultyIo io;
    FaultPlan survey;
    survey.record = true;
    io.Plan(survey);
    uint8_t expected[8] = {};
    uint32_t expectedRecord = mgKeyAtPercent(index, expected, 50);
    ASSERT_NE(0u, expectedRecord);
    std::vector<IoEvent> events = io.Events();
    std::vector<long> rootReads = ReadsOfNode(events, shared.root);
    ASSERT_FALSE(rootReads.empty()) << "the estimate did not read the root";
    long rootRead = rootReads.front();

    // The child: the node read next, and the root's entry that leads to it.
    std::vector<uint8_t> file = ReadWholeFile(shared.path);
    ASSERT_EQ(0, file[shared.root + 17]) << "the root is a leaf";
    long reads = 0;
    uint32_t child = 0;
    for (const IoEvent& event : events) {
        if (event.kind == 'r' && ++reads > rootRead) {
            child = uint32_t(event.position + 18);
            break;
        }
    }
    int entries = mgGet16(&file[shared.root + 8]);
    uint32_t separatorAt = 0;
    for (int i = 1; i <= entries; ++i)
        if (mgGet32(&file[shared.root + 18 + 8 * (i - 1)]) == child)
            separatorAt = shared.root + 18 + 8 * (i - 1) + 4;
    ASSERT_NE(0u, separatorAt) << "the estimate read no child of the root next";
    ASSERT_EQ(1, file[child + 17]) << "the child is no leaf";
    ASSERT_GE(mgGet16(&file[child + 8]), 2) << "the child's first key is its high key";
    const uint8_t* firstKey = &file[child + 18 + 4];

    PutBytesAt(shared.path, separatorAt, firstKey, 4);
    std::vector<uint8_t> separator(file.begin() + separatorAt, file.begin() + separatorAt + 4);
    FaultPlan plan;
    plan.afterReadAt = rootRead;
    plan.afterRead = [&] { PutBytesAt(shared.path, separatorAt, separator.data(), 4); };
    io.Plan(plan);
    uint8_t key[8] = {};
    EXPECT_EQ(expectedRecord, mgKeyAtPercent(index, key, 50)) << ErrorText(mgCtx()->uerr_cod);
    EXPECT_EQ(0, memcmp(expected, key, 4));
    EXPECT_EQ(std::string::npos, shared.folder.ReadLog().find("Child's high key")) << shared.folder.ReadLog();
    EXPECT_EQ(0, shared.set.Close());
}

// An open reads a header that looks damaged again under its lock byte, which the image first
// read names (it depends on the header's kind and sizes). A first read that met another
// program's write may name another header's byte (here: the data member's header, left in the
// middle of a change by a writer that died, first read with a record length of 1, which fails
// the checks and names the byte of position / 1). What is read under that byte is not read
// under the header's own lock (here: a header with a record length of 1024 and the update flag
// clear, put there when the open asks for the byte, which passes the checks): the open reads
// the header again instead (whole by then: put back when the open lets that byte go), and
// refuses the set as left in the middle of a change.
TEST(SharedReads, AnOpenTakesNoHeaderReadUnderAnotherHeadersLockByte)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    Engine engine;
    ASSERT_EQ(0, CreateCacheSet(path));
    uint32_t header = 0;
    {
        CacheSet set;
        ASSERT_EQ(0, set.Open(path, 3));
        header = mgHeaderPosition(mgCtx()->files[set.data]);
        ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(1, 1, 1).data()));
        ASSERT_EQ(0, set.Close());
    }
    std::vector<uint8_t> file = ReadWholeFile(path);
    std::vector<uint8_t> clean(file.begin() + header, file.begin() + header + kMgHeaderSize);
    // As the writer left it: the flag set and its session's bit, its byte given up.
    std::vector<uint8_t> left = clean;
    left[kHdrUpdateFlag] = kMgUpdateChanged;
    mgPut32(&left[kHdrSessions], 1);
    std::vector<uint8_t> failing = left;
    mgPut16(&failing[kHdrRecordLength], 1);
    std::vector<uint8_t> passing = clean;
    mgPut16(&passing[kHdrRecordLength], 1024);
    auto put = [&](const std::vector<uint8_t>& image) { PutBytesAt(path, header, image.data(), kMgHeaderSize); };

    put(failing);
    // The byte the failing image names: its record length of 1 makes the position the unit.
    DWORD wrongByte = kMgLockAreaTop - header;
    FaultyIo io;
    FaultPlan plan;
    plan.beforeLockOf = wrongByte;
    plan.beforeLock = [&] { put(passing); };
    plan.afterUnlockOf = wrongByte;
    plan.afterUnlock = [&] { put(left); };
    io.Plan(plan);
    CacheSet set;
    EXPECT_EQ(kMgNotClosedCleanly, set.Open(path, 3));
    set.Close();
    io.Plan(FaultPlan{});
    put(clean);
    CacheSet again;
    ASSERT_EQ(0, again.Open(path, 3));
    std::vector<uint8_t> found(2061);
    EXPECT_EQ(0, FindByKey(again.data + 1, CacheRecord(1, 0, 0), found));
    EXPECT_EQ(0, again.Close());
}
