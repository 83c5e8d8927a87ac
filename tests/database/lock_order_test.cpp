// The one order of the locks programs sharing a set wait for (record, change, node, header):
// a call that holds a lock later in the order takes one earlier in it without waiting, so that
// no two calls wait for each other. A read made under a header lock reads a record twice rather
// than wait for its change lock; a look through an index made again under the record's change
// lock takes the record's own lock first, where another program's rewrite in a lock mode that
// locks records holds the record's lock and waits for its change lock; and a lock let go is no
// longer counted held, whatever its unlock answered, so that later calls still wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgChangeLock.h"
#include "database/mgErrors.h"
#include "database/mgLock.h"
#include "database/mgOs.h"
#include "database/mgSpace.h"

using namespace dbtest;

namespace lockorder {

// The record the rewrites of the interleaving change: record 3, moved by its first rewrite into
// the piece record 5's delete freed.
GoneBytes Longer(uint8_t version)
{
    return GoneRecordOf(GoneLayout::Variable, 3, version, 280);
}

// The calls a lock's unlock fails in, on a shared set of records 1 to 6 with record 3 current:
// between them they let go every kind of lock of the order (a record's change lock, two of a
// moving rewrite, node locks, header locks, the run of index headers whose key counts are
// written under one lock).
struct UnlockedCall {
    const char* why;
    std::function<int16_t(GoneHandle&)> call;
    bool variableOnly;
};

const UnlockedCall kUnlockedCalls[] = {
    {"add", [](GoneHandle& h) { return h.Add(GoneRecordOf(h.layout, 7, 0)); }, false},
    {"delete", [](GoneHandle& h) { return h.Delete(); }, false},
    {"rewrite changing the keys", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 10, 1)); }, false},
    {"rewrite moving the record", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 300)); }, true},
};

std::string ReadyUnlockedSet(GonePair& pair)
{
    std::string problem = pair.Make();
    if (problem.empty())
        problem = pair.Fill(true, false);
    if (problem.empty() && pair.a.Read(3) != 0)
        problem = "the read of record 3 failed";
    return problem;
}

// A keyed read of record 2 in the lock mode that write-locks records and waits for their locks,
// while another handle of its file holds the record's lock byte until the read asks for it a
// second time: 0 where the read waited for the lock, the refusal where it asked only once (a
// call that counts a lock later in the order still held takes the record's lock without waiting).
int16_t ReadWaitingForItsRecordLock(GonePair& pair)
{
    GoneHandle& h = pair.a;
    if (int16_t error = h.Read(2))
        return error;
    mgFileControl* data = mgCtx()->files[h.data];
    const uint64_t byte = mgLockOffset(data, h.Current(), false);
    const std::string file = mgPhysicalFile(data)->name;
    HANDLE other = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    OVERLAPPED at{};
    at.Offset = DWORD(byte);
    EXPECT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    int asks = 0;
    FaultPlan plan;
    plan.beforeLockWhere = [&](const std::string& asked, uint64_t offset) {
        return asked == file && offset == byte && ++asks == 2;
    };
    plan.beforeLock = [&] { UnlockFileEx(other, 0, 1, 0, &at); };
    pair.io.Plan(plan);
    h.Use();
    mgSetLockWait(30000, 1);
    int16_t answer = mgSetIsamLockMode(3);
    if (answer == 0)
        answer = h.Read(2);
    pair.io.Plan(FaultPlan{});
    mgSetIsamLockMode(0);
    CloseHandle(other);
    EXPECT_GE(asks, 1) << "the read never asked for its record's lock";
    return answer;
}

} // namespace lockorder

using namespace lockorder;

// Every unlock of each call answering an error, in turn (the system gives the bytes up, as one
// that lost the lock answers): whatever the call answers, the lock is let go, its count given
// back, and the next call that must wait for a lock waits for it and answers 0. A header run's
// count kept where its unlock answered an error kept every later wait of the instance from
// waiting.
TEST(LockOrder, ALockLetGoIsGivenBackWhateverItsUnlockAnswers)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (const UnlockedCall& c : kUnlockedCalls) {
            if (c.variableOnly && layout != GoneLayout::Variable)
                continue;
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + c.why);
            long unlocks = 0;
            {
                GonePair pair(layout);
                ASSERT_EQ("", ReadyUnlockedSet(pair));
                pair.io.Plan(FaultPlan{});
                ASSERT_EQ(0, c.call(pair.a));
                unlocks = pair.io.Unlocks();
                EXPECT_EQ(0, ReadWaitingForItsRecordLock(pair)) << "with no unlock failing";
                pair.a.Close();
            }
            ASSERT_GT(unlocks, 0);
            for (long n = 1; n <= unlocks; ++n) {
                SCOPED_TRACE("unlock " + std::to_string(n) + " of " + std::to_string(unlocks) + " failing");
                GonePair pair(layout);
                ASSERT_EQ("", ReadyUnlockedSet(pair));
                FaultPlan plan;
                plan.failUnlockAt = n;
                pair.io.Plan(plan);
                c.call(pair.a);
                pair.io.Plan(FaultPlan{});
                EXPECT_EQ(0, ReadWaitingForItsRecordLock(pair)) << "the next call waiting for a record's lock";
                pair.a.Close();
            }
        }
}

// A read of a record's bytes made under a header lock, while another program holds the record's
// change lock inside its change: it reads the record twice, two reads alike taken for one
// version, where waiting for the change lock would wait for a program that may be waiting for
// the header lock (a change takes header locks under its change lock).
TEST(LockOrder, AReadUnderAHeaderLockWaitsForNoChangeLock)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        ASSERT_EQ(0, a.Read(3));
        const uint32_t place = a.Current();
        mgSetLockWait(200, 1);
        mgFileControl* data = mgCtx()->files[a.data];
        mgFileControl* space = mgSpaceFile(data);
        std::vector<uint8_t> expected(16), bytes(16);
        ASSERT_EQ(0, mgReadWrite(kMgRead, space, place, expected.data(), 16, nullptr));
        ASSERT_EQ(0, b.Read(3));
        {
            b.Use();
            mgChangeHold change;
            ASSERT_EQ(0, change.Take(mgCtx()->files[b.data], place));
            a.Use();
            // Without a header lock the read waits for the change: over the lock wait, 160.
            mgOneVersionRead waiting(data, place);
            EXPECT_EQ(kMgRecordChanged, waiting.Read(space, place, bytes.data(), 16));
            uint32_t header = mgHeaderPosition(space);
            ASSERT_EQ(0, mgLockHeader(header, space, true));
            mgOneVersionRead underLock(data, place);
            uint16_t answer = underLock.Read(space, place, bytes.data(), 16);
            mgUnlockHeader(header, space);
            EXPECT_EQ(0, answer) << "the read under the header lock";
            EXPECT_EQ(expected, bytes);
            b.Use();
        }
        b.Close();
        a.Close();
    }
}

// The other program of the interleaving: "--child lockorder <path> <new place> <tag>", in the
// lock mode that write-locks records and waits for their locks. It rewrites record 3 longer,
// stopping before the write of its new place ("stopped", until "go1"), says when that rewrite is
// done ("done1") and, at "go2", rewrites it again where it now is, saying when it asks for the
// record's change lock ("atchange"). Then it lets its record locks go. Exit code: the second
// rewrite's answer, plus 1000 where the first did not answer 0.
int RunLockOrderChild(int argc, char** argv)
{
    if (argc < 6)
        return 100;
    const std::string tag = argv[5];
    TaggedEvent stopped("stopped", tag), go1("go1", tag), done1("done1", tag), go2("go2", tag),
        atChange("atchange", tag);
    InstallHooks();
    GoneInstances instances;
    FaultyIo io;
    const uint32_t newPlace = uint32_t(atol(argv[4]));
    GoneHandle h{"other", GoneLayout::Variable, argv[3]};
    if (StartNamedInstance("other") != 0 || h.Open(true) != 0 || h.Read(3) != 0)
        return 101;
    mgSetLockWait(30000, 1);
    if (mgSetIsamLockMode(3) != 0)
        return 102;
    FaultPlan first;
    first.beforeWriteOf = [newPlace](const std::string& file, uint64_t position, uint32_t length) {
        return IsDataFile(file) && position == newPlace && length > 100;
    };
    first.beforeWrite = [&] {
        SetEvent(stopped.handle);
        WaitForSingleObject(go1.handle, 120000);
    };
    io.Plan(first);
    int16_t firstAnswer = h.Rewrite(Longer(1));
    SetEvent(done1.handle);
    if (WaitForSingleObject(go2.handle, 120000) != WAIT_OBJECT_0)
        return 103;
    FaultPlan second;
    second.beforeLockWhere = [](const std::string&, uint64_t offset) { return offset >= kMgChangeLockBase; };
    second.beforeLock = [&] { SetEvent(atChange.handle); };
    io.Plan(second);
    int16_t secondAnswer = h.Rewrite(Longer(2));
    io.Plan(FaultPlan{});
    mgSetIsamLockMode(0);
    return secondAnswer + (firstAnswer != 0 ? 1000 : 0);
}

// A keyed read in the lock mode that write-locks records, whose look meets the record another
// program is moving (the index names its new place before the record is written there: a free
// piece, or its header read half before and half after the write), looks again under that place's
// change lock after the move is done, while the other program rewrites the record again in that
// lock mode: it holds the record's lock and waits for its change lock. Taking the change lock
// before the record's lock, the read would wait for the record's lock while the rewrite waits for
// the change lock, both over their whole lock wait (42); taking the record's lock first (or, at a
// place that named no record at the first look, none under the change lock: the next try takes
// it first), the read waits for the rewrite, and both answer 0.
TEST(LockOrder, ALookAgainUnderAChangeLockTakesTheRecordsLockFirst)
{
    InstallHooks();
    for (bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "the new place's header read across its write" : "the new place free");
        GonePair pair(GoneLayout::Variable);
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, false));
        GoneHandle& a = pair.a;
        // Record 5 rewritten long and deleted: the one free piece, which record 3's longer rewrite
        // takes.
        ASSERT_EQ(0, a.Read(5));
        ASSERT_EQ(0, a.Rewrite(GoneRecordOf(GoneLayout::Variable, 5, 0, 300)));
        const uint32_t newPlace = a.Current();
        ASSERT_EQ(0, a.Delete());
        const std::string tag = std::to_string(GetCurrentProcessId()) + "-lockorder-" + std::to_string(torn);
        TaggedEvent stopped("stopped", tag), go1("go1", tag), done1("done1", tag), go2("go2", tag),
            atChange("atchange", tag);
        ChildProcess other;
        ASSERT_TRUE(other.Start("lockorder \"" + a.path + "\" " + std::to_string(newPlace) + " " + tag));
        ASSERT_TRUE(other.WaitFor(stopped, 60000)) << "the move did not reach its write";
        a.Use();
        mgSetLockWait(30000, 1);
        ASSERT_EQ(0, mgSetIsamLockMode(3));
        mgFileControl* data = mgCtx()->files[a.data];
        const DWORD recordLock = mgLockOffset(data, newPlace, false);
        bool looked = false;
        FaultPlan plan;
        // The look at the new place: the move is then let finish (torn: the header's bytes from
        // the mark's second on read after it).
        plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
            return IsDataFile(file) && position == newPlace && length <= 18;
        };
        plan.afterRead = [&] {
            looked = true;
            SetEvent(go1.handle);
            EXPECT_TRUE(other.WaitFor(done1, 60000));
        };
        plan.tornAfterRead = torn ? 1 : 0;
        // The read asks for the record's lock: the other program's second rewrite starts, up to
        // its ask for the change lock.
        plan.beforeLockWhere = [&](const std::string& file, uint64_t offset) {
            return looked && IsDataFile(file) && offset == recordLock;
        };
        plan.beforeLock = [&] {
            SetEvent(go2.handle);
            EXPECT_TRUE(other.WaitFor(atChange, 60000));
        };
        pair.io.Plan(plan);
        GoneBytes found(700, 0);
        GoneBytes probe = Longer(1);
        uint8_t key[kMgMaxKeyLength + 8] = {};
        mgBuildKey(int16_t(a.data + 1), probe.data(), key, 0, uint32_t(probe.size()));
        int16_t answer = mgGetEqualRecord(uint16_t(a.data + 1), key, found.data());
        pair.io.Plan(FaultPlan{});
        mgSetIsamLockMode(0);
        EXPECT_TRUE(looked) << "the look did not meet the new place";
        EXPECT_EQ(0, answer) << "the keyed read";
        std::optional<DWORD> code = other.WaitForEnd(120000);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(0u, *code) << "the other program's rewrites (1000 + the second's answer where the first failed)";
        if (answer == 0) {
            GoneBytes version = Longer(2);
            EXPECT_TRUE(std::equal(version.begin(), version.begin() + 64, found.begin())) << "the version read";
        }
        a.Close();
    }
}
