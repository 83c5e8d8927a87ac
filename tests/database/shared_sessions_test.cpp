// The sessions of a shared set's writers, one byte and one bit of the header's sessions word
// each. The set takes 32 writers at once: the 33rd waits for one of them to close, within
// its lock wait, and then answers that the set has too many writers (701) with nothing
// changed (here the writers are 33 instances of this process, each with the set open shared
// and a record added). A bit left with the update flag clear is from a session that ended
// before its first change reached the flag, not one that left changes half made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgFile.h"
#include "database/mgInstance.h"
#include "database/mgLock.h"
#include "database/mgOs.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

constexpr int kWritersAtOnce = 32;
// The lock wait of the writer that finds no session byte: 100 tries 2 ms apart.
constexpr int kWaitTries = 100;
constexpr int kWaitSleepMs = 2;

std::string WriterName(int writer)
{
    return "writer" + std::to_string(writer);
}

// Writers on one cache set, each an instance of its own with the set open shared.
struct ManyWriters {
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    std::vector<CacheSet> sets = std::vector<CacheSet>(kWritersAtOnce + 1);
    std::vector<bool> open = std::vector<bool>(kWritersAtOnce + 1, false);

    ManyWriters() { InstallHooks(); }
    ~ManyWriters()
    {
        for (int w = 0; w <= kWritersAtOnce; ++w) {
            if (mgSwitchInstance(WriterName(w).c_str()) == 0) {
                Close(w);
                StopNamedInstance(WriterName(w).c_str());
            }
        }
    }
    void Open(int writer)
    {
        ASSERT_EQ(0, StartNamedInstance(WriterName(writer).c_str()));
        if (writer == 0) {
            ASSERT_EQ(0, CreateCacheSet(path));
        }
        ASSERT_EQ(0, sets[size_t(writer)].Open(path, 3));
        open[size_t(writer)] = true;
    }
    int16_t Add(int writer, uint32_t id)
    {
        mgSwitchInstance(WriterName(writer).c_str());
        return mgAddRecord(uint16_t(sets[size_t(writer)].data), CacheRecord(id, id, id).data());
    }
    int Close(int writer)
    {
        mgSwitchInstance(WriterName(writer).c_str());
        open[size_t(writer)] = false;
        return sets[size_t(writer)].Close();
    }
};

} // namespace

TEST(SharedSessions, TheWriterAfterThirtyTwoWaitsForOneToCloseOrAnswersTooManyWriters)
{
    for (bool oneCloses : {false, true}) {
        SCOPED_TRACE(oneCloses ? "a writer closes during the wait" : "no writer closes");
        ManyWriters writers;
        for (int w = 0; w < kWritersAtOnce; ++w) {
            ASSERT_NO_FATAL_FAILURE(writers.Open(w));
            ASSERT_EQ(0, writers.Add(w, uint32_t(w + 1))) << "writer " << w;
        }
        int last = kWritersAtOnce;
        ASSERT_NO_FATAL_FAILURE(writers.Open(last));
        mgSetLockWait(kWaitTries, kWaitSleepMs);
        // Each look for a free session byte reads the sessions under the data file's header lock.
        mgFileControl* data = mgCtx()->files[writers.sets[size_t(last)].data];
        DWORD headerByte = mgLockOffset(data, mgHeaderPosition(data), true);

        FaultyIo io;
        int looks = 0;
        int closed = -1;
        std::function<void()> arm = [&] {
            FaultPlan plan;
            plan.beforeLockOf = headerByte;
            plan.beforeLock = [&] {
                // The second look for a free byte: the first writer has closed by then.
                if (++looks == 2 && oneCloses) {
                    closed = writers.Close(0);
                    mgSwitchInstance(WriterName(last).c_str());
                    return;
                }
                arm();
            };
            io.Plan(plan);
        };
        arm();
        DWORD start = GetTickCount();
        int16_t answer = writers.Add(last, 1000);
        DWORD spentMs = GetTickCount() - start;
        io.Plan(FaultPlan{});
        std::vector<uint8_t> found(2061);
        if (oneCloses) {
            EXPECT_EQ(0, closed);
            EXPECT_EQ(0, answer);
            EXPECT_EQ(2, looks);
            EXPECT_EQ(0, FindByKey(writers.sets[size_t(last)].data + 1, CacheRecord(1000, 0, 0), found));
        } else {
            EXPECT_EQ(kMgTooManyWriters, answer);
            EXPECT_EQ(writers.sets[size_t(last)].data, mgCtx()->isam_file);
            EXPECT_EQ(kWaitTries + 1, looks) << "each try looks for a free byte once";
            EXPECT_GE(spentMs, DWORD(kWaitTries * kWaitSleepMs)) << "the writer did not wait";
            EXPECT_EQ(kMgNoRecord, FindByKey(writers.sets[size_t(last)].data + 1, CacheRecord(1000, 0, 0), found));
            EXPECT_EQ(uint32_t(kWritersAtOnce), mgRecordCount(uint16_t(writers.sets[size_t(last)].data)));
            // Once a writer has closed, the next add finds its byte at once.
            EXPECT_EQ(0, writers.Close(0));
            EXPECT_EQ(0, writers.Add(last, 1000));
        }
        EXPECT_EQ(0, writers.Close(last));
    }
}

// A writer killed between the two writes of its first change (its session's bit written, the
// flag not yet) leaves the flag clear and its bit set: the set changed nothing and opens as
// closed cleanly. The next writer's session starts from no bits, so that its clean close does
// not take that bit for a session that ended in the middle of its changes.
TEST(SharedSessions, ABitLeftWithTheFlagClearMarksNoSetAsLeftMidChange)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    Engine engine;
    ASSERT_EQ(0, CreateCacheSet(path));
    {
        std::vector<uint8_t> file = ReadWholeFile(path);
        ASSERT_EQ(0, file[kHdrUpdateFlag]);
        mgPut32(&file[kHdrSessions], 0x00000001);
        WriteWholeFile(path, file);
    }
    CacheSet set;
    ASSERT_EQ(0, set.Open(path, 3));
    ASSERT_EQ(0, mgAddRecord(uint16_t(set.data), CacheRecord(1, 1, 1).data()));
    EXPECT_EQ(0, set.Close());
    std::vector<uint8_t> file = ReadWholeFile(path);
    EXPECT_EQ(0, file[kHdrUpdateFlag]);
    EXPECT_EQ(0u, mgGet32(&file[kHdrSessions]));
    CacheSet again;
    ASSERT_EQ(0, again.Open(path, 3));
    std::vector<uint8_t> found(2061);
    EXPECT_EQ(0, FindByKey(again.data + 1, CacheRecord(1, 0, 0), found));
    EXPECT_EQ(0, again.Close());
}
