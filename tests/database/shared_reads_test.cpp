// Reads of a shared cache set that meet another handle's write: a node or a header read in
// the middle of being written looks damaged, and is read again before anything is answered;
// what stays damaged is answered 527 and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cache_set_support.h"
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
