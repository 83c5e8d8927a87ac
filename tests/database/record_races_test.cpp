// A rewrite or delete of the current record that another handle's delete meets in the
// middle, at each step of the call: another program may delete the record (and put another
// in its place) between the call's first look at it and its change. Driven step by step in
// one process (the other handle acts in a hook of the I/O layer, right before a lock or a
// write of the call), and across two processes where the step needs a handle that waits.
// Whatever the interleaving, no record comes back, no place is freed twice, nothing
// acknowledged is lost, and the set stays whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgOs.h"
#include "read_kinds.h"

using namespace dbtest;

namespace {

// How a longer rewrite of record 3 (a variable-length record) makes room.
enum class RaceGrowth { AtTheEnd, IntoTheFreePieceAfter, ByMoving };

// Where in the rewrite the other handle deletes record 3, which it read before the rewrite.
enum class RaceLanding {
    Never,
    // Before the rewrite first takes the header lock: before its growth, or its first look
    // at the free space when it moves.
    BeforeTheGrowth,
    // After the record has grown in place, before its write; or, when it moves, before its
    // keys move (the new place is taken by then).
    AfterTheGrowth,
    // A record that moved: written in its new place, before its old place is freed.
    BeforeTheOldPlaceIsFreed,
};

struct RaceRow {
    RaceGrowth growth;
    RaceLanding landing;
    bool replaced; // the other handle adds record 99 after its delete, taking the place
    bool older;    // the other handle is a program of a build that takes no change lock
};

const char* RaceGrowthName(RaceGrowth growth)
{
    return growth == RaceGrowth::AtTheEnd                ? "growing at the end of the file"
           : growth == RaceGrowth::IntoTheFreePieceAfter ? "growing into the free piece after it"
                                                         : "moving";
}

const char* RaceLandingName(RaceLanding landing)
{
    switch (landing) {
    case RaceLanding::Never:
        return "no other handle";
    case RaceLanding::BeforeTheGrowth:
        return "deleted before the growth";
    case RaceLanding::AfterTheGrowth:
        return "deleted after the growth";
    case RaceLanding::BeforeTheOldPlaceIsFreed:
        return "deleted before the old place is freed";
    }
    return "";
}

// How much longer the rewrite makes record 3 (80 bytes, a piece of 90): by 50 it fits the
// piece and a free piece of 90 after it; by 200 it needs more.
size_t RaceLonger(RaceGrowth growth)
{
    return growth == RaceGrowth::IntoTheFreePieceAfter ? 50 : 200;
}

// A set of the two-index layout whose file grows 4096 bytes at a time, so that the last
// variable-length record can grow in place; `indexed` false makes it a data file alone.
int16_t MakeRaceSet(const ScratchFolder& folder, bool indexed, GoneLayout layout = GoneLayout::Variable)
{
    SetDefinition set = TwoIndexSet(folder.File("set"), 64, layout == GoneLayout::Variable ? kMgModeVariable : 0);
    set.def.dataExtension = 4096;
    if (!indexed) {
        set.indexes.clear();
        set.segments.clear();
    }
    if (int16_t error = mgCreateFileSet(set.Build()))
        return error;
    return int16_t(mgCloseFileSet(&set.def));
}

// The name the I/O layer knows a file of the set by, and the set's header lock byte (the
// data file's; the free-space index inside it shares it).
struct RaceBytes {
    std::string data;
    uint64_t header;
};

RaceBytes RaceBytesOf(GoneHandle& h)
{
    h.Use();
    mgFileControl* f = mgCtx()->files[h.data];
    return RaceBytes{h.path, mgLockOffset(f, mgHeaderPosition(f), true)};
}

// Sets the plan's hook to run `meanwhile` where the row lands, in a rewrite of record 3
// from `place` to a record of `needed` bytes with its piece header.
void PlanLanding(FaultPlan& plan, RaceLanding landing, const RaceBytes& bytes, uint32_t place, uint32_t needed,
                 std::function<void()> meanwhile)
{
    plan.beforeLock = std::move(meanwhile);
    auto headerByte = [bytes](const std::string& file, uint64_t offset) {
        return file == bytes.data && offset == bytes.header;
    };
    switch (landing) {
    case RaceLanding::Never:
        plan.beforeLock = nullptr;
        break;
    case RaceLanding::BeforeTheGrowth:
        plan.beforeLockWhere = headerByte;
        break;
    case RaceLanding::AfterTheGrowth: {
        // The growth writes the record's piece header; a move takes its keys along next,
        // locking the first index's leaf in the index file, and a record grown in place is
        // written next.
        auto grown = std::make_shared<bool>(false);
        auto once = std::make_shared<std::function<void()>>(std::move(plan.beforeLock));
        plan.beforeLock = [once] {
            if (std::function<void()> run = std::exchange(*once, nullptr))
                run();
        };
        plan.beforeWrite = plan.beforeLock;
        plan.beforeWriteOf = [bytes, place, needed, grown](const std::string& file, uint64_t position,
                                                           uint32_t length) {
            bool record = *grown && file == bytes.data && position == place && length == needed;
            *grown = *grown || (file == bytes.data && position == place && length == 10);
            return record;
        };
        plan.beforeLockWhere = [headerByte, bytes, grown](const std::string& file, uint64_t offset) {
            bool keys = file != bytes.data && offset <= kMgLockAreaTop;
            return keys || (*grown && headerByte(file, offset));
        };
        break;
    }
    case RaceLanding::BeforeTheOldPlaceIsFreed: {
        auto written = std::make_shared<bool>(false);
        plan.beforeWriteOf = [bytes, place, needed, written](const std::string& file, uint64_t position,
                                                             uint32_t length) {
            *written = *written || (file == bytes.data && position != place && length == needed);
            return false;
        };
        plan.beforeWrite = [] {};
        plan.beforeLockWhere = [headerByte, written](const std::string& file, uint64_t offset) {
            return *written && headerByte(file, offset);
        };
        break;
    }
    }
}

// Records 1 to 6 (3 added last when it is to grow at the end, 4 deleted when 3 grows into
// its piece), added after record 9 was added and deleted; the first handle reads record 3 and the second too; the first rewrites record 3
// longer while the second deletes it where the row lands (and adds record 99).
void RunRaceRow(const RaceRow& row)
{
    const GoneLayout layout = GoneLayout::Variable;
    GonePair pair(layout);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    ASSERT_EQ("", pair.Make([](const ScratchFolder& folder) { return MakeRaceSet(folder, true); }));
    ASSERT_EQ(0, a.Open(true));
    // A record freed first gives the free-space index its first node, so that no free during
    // the row puts a node after the last record.
    ASSERT_EQ(0, a.Add(GoneRecordOf(layout, 9, 0)));
    ASSERT_EQ(0, a.Read(9));
    ASSERT_EQ(0, a.Delete());
    std::map<uint32_t, GoneBytes> expected;
    std::vector<uint32_t> order = {1, 2, 3, 4, 5, 6};
    if (row.growth == RaceGrowth::AtTheEnd)
        order = {1, 2, 4, 5, 6, 3};
    for (uint32_t id : order) {
        ASSERT_EQ(0, a.Add(GoneRecordOf(layout, id, 0))) << id;
        expected[id] = GoneRecordOf(layout, id, 0);
    }
    if (row.growth == RaceGrowth::IntoTheFreePieceAfter) {
        ASSERT_EQ(0, a.Read(4));
        ASSERT_EQ(0, a.Delete());
        expected.erase(4);
    }
    ASSERT_EQ(0, b.Open(true));
    ASSERT_EQ(0, b.Read(3));
    ASSERT_EQ(0, a.Read(3));
    uint32_t place = a.Current();

    GoneBytes rewritten = GoneRecordOf(layout, 3, 1, RaceLonger(row.growth));
    int16_t othersDelete = -1;
    int16_t othersAdd = -1;
    FaultPlan plan;
    if (row.older)
        plan.passLockWhere = TakesNoChangeLocks(b);
    PlanLanding(plan, row.landing, RaceBytesOf(a), place, uint32_t(rewritten.size() + 10), [&] {
        othersDelete = b.Delete();
        if (row.replaced)
            othersAdd = b.Add(GoneRecordOf(layout, 99, 7));
        a.Use();
    });
    pair.io.Plan(plan);
    int16_t answer = a.Rewrite(rewritten);
    pair.io.Plan(FaultPlan{});

    // An older build's delete made before the rewrite changes the record's place frees it.
    bool gone = row.older && (row.landing == RaceLanding::BeforeTheGrowth || row.landing == RaceLanding::AfterTheGrowth);
    EXPECT_EQ(gone ? kMgKeyNotFound : 0, answer) << "the rewrite";
    // (An add made meanwhile at the file's end leaves no room to grow there.)
    if (!row.replaced && !gone) {
        EXPECT_EQ(row.growth == RaceGrowth::ByMoving, a.Current() != place) << "the record's place";
    }
    if (row.landing != RaceLanding::Never && !row.older) {
        // The delete waits for the rewrite's change lock (the test handle's 2 ms), changing
        // nothing.
        EXPECT_EQ(kMgHeaderLockFailed, othersDelete) << "the other handle's delete";
    } else if (row.landing != RaceLanding::Never) {
        // One that comes after the record's keys moved no longer finds its key on the place it
        // read, and changes nothing.
        EXPECT_EQ(gone ? 0 : kMgKeyOtherPosition, othersDelete) << "the older build's delete";
    }
    if (row.replaced && row.landing != RaceLanding::Never) {
        EXPECT_EQ(0, othersAdd) << "the other handle's add";
        expected[99] = GoneRecordOf(layout, 99, 7);
    }
    std::vector<GoneBytes> absent = {GoneRecordOf(layout, 3, 0)};
    if (gone) {
        expected.erase(3);
        absent.push_back(rewritten);
    } else {
        expected[3] = rewritten;
    }
    a.Use();
    ExpectGoneSetHolds(a, expected, absent);
    EXPECT_EQ(0, b.Close());
    EXPECT_EQ(0, a.Close());
}

} // namespace

// Every way a longer rewrite makes room, with the other handle's delete at every step of it
// (and an add of another record after it): the delete waits for the rewrite, which holds the
// record's change lock, and is refused when its wait runs out, changing nothing; the rewrite
// is made, no record comes back and no place is freed twice. The delete of a program of a
// build that takes no change lock goes through: a record it deleted before its rewrite changes
// its place answers 4, the rewrite checking it under the lock the place is freed under, and
// neither comes back nor has its place freed twice; one it deleted after the record's keys
// moved is not deleted (3) and is kept, rewritten.
TEST(RecordRaces, ALongerRewriteMeetingAnotherHandlesDeleteNeverBringsTheRecordBack)
{
    InstallHooks();
    for (RaceGrowth growth : {RaceGrowth::AtTheEnd, RaceGrowth::IntoTheFreePieceAfter, RaceGrowth::ByMoving})
        for (RaceLanding landing : {RaceLanding::Never, RaceLanding::BeforeTheGrowth, RaceLanding::AfterTheGrowth,
                                    RaceLanding::BeforeTheOldPlaceIsFreed})
            for (bool replaced : {false, true})
                for (bool older : {false, true}) {
                    if ((landing == RaceLanding::BeforeTheOldPlaceIsFreed && growth != RaceGrowth::ByMoving) ||
                        (landing == RaceLanding::Never && (replaced || older)))
                        continue;
                    SCOPED_TRACE(std::string(RaceGrowthName(growth)) + ", " + RaceLandingName(landing) +
                                 (replaced ? ", its place taken by an add" : "") +
                                 (older ? ", by an older build" : ""));
                    RunRaceRow(RaceRow{growth, landing, replaced, older});
                }
}

namespace {

// Makes record `id` of a set without indexes current by a walk of its data file.
int16_t ReadUnindexed(GoneHandle& h, uint32_t id)
{
    GoneBytes record(400);
    return WalkPhysicallyUntil(h, record, [id](const GoneBytes& read) { return GoneIdOf(read) == id; });
}

} // namespace

// A record of a data file without indexes has no key that another handle's delete removes
// first. A delete, or a rewrite that moves the record, holds the record's change lock to the
// free of its place: the other handle's delete of the record right before that free waits for
// it, refused when its wait runs out, and the call frees the place once. So when, before the
// rewrite wrote the record in its new place, the other handle deleted record 2 and added a
// longer record: it takes no place of record 3's. A program of a build that takes no change
// lock deletes the record meanwhile: only the check made where its place is freed finds it
// gone, and the call answers 4 and frees nothing twice; the rewrite gives its new place back,
// so the record does not come back there. So does the rewrite when that program also deleted
// record 2, joining the two places, and added a longer record that took both: the old place's
// header is then record bytes, which the check under the lock must judge, not the free's own
// look at the piece before it.
TEST(RecordRaces, ACallFreeingAnUnindexedRecordFreedMeanwhileFreesNothingTwice)
{
    InstallHooks();
    struct Case {
        const char* why;
        GoneLayout layout;
        bool rewrite;
        bool takenOver; // record 2 deleted too and both places taken by record 99
    };
    const Case kCases[] = {
        {"a delete of a variable-length record", GoneLayout::Variable, false, false},
        {"a rewrite that moves a variable-length record", GoneLayout::Variable, true, false},
        {"a rewrite that moves a variable-length record, another record taking record 2's place", GoneLayout::Variable,
         true, true},
        {"a delete of a fixed-length record", GoneLayout::Fixed, false, false},
    };
    for (const Case& c : kCases) {
        for (bool older : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (older ? ", the other handle an older build's" : ""));
            GonePair pair(c.layout);
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            ASSERT_EQ("", pair.Make([&c](const ScratchFolder& folder) { return MakeRaceSet(folder, false, c.layout); }));
            ASSERT_EQ("", pair.Fill(true, true));
            ASSERT_EQ(0, ReadUnindexed(b, 3));
            ASSERT_EQ(0, ReadUnindexed(a, 3));
            uint32_t place = a.Current();

            GoneBytes rewritten = GoneRecordOf(c.layout, 3, 1, 200);
            RaceBytes bytes = RaceBytesOf(a);
            int16_t othersDelete = -1;
            int16_t othersTakeOver = -1;
            FaultPlan plan;
            if (older)
                plan.passLockWhere = TakesNoChangeLocks(b);
            auto meanwhile = [&] {
                othersDelete = b.Delete();
                if (c.takenOver) {
                    othersTakeOver = ReadUnindexed(b, 2);
                    othersTakeOver = othersTakeOver ? othersTakeOver : b.Delete();
                    othersTakeOver = othersTakeOver ? othersTakeOver : b.Add(GoneRecordOf(c.layout, 99, 7, 90));
                }
                a.Use();
            };
            if (c.takenOver) {
                uint32_t needed = uint32_t(rewritten.size() + 10);
                plan.beforeWriteOf = [bytes, needed](const std::string& file, uint64_t, uint32_t length) {
                    return file == bytes.data && length == needed;
                };
                plan.beforeWrite = meanwhile;
            } else if (c.rewrite) {
                PlanLanding(plan, RaceLanding::BeforeTheOldPlaceIsFreed, bytes, place, uint32_t(rewritten.size() + 10),
                            meanwhile);
            } else {
                plan.beforeLockWhere = [bytes](const std::string& file, uint64_t offset) {
                    return file == bytes.data && offset == bytes.header;
                };
                plan.beforeLock = meanwhile;
            }
            pair.io.Plan(plan);
            EXPECT_EQ(older ? kMgKeyNotFound : 0, c.rewrite ? a.Rewrite(rewritten) : a.Delete());
            pair.io.Plan(FaultPlan{});
            EXPECT_EQ(older ? 0 : kMgHeaderLockFailed, othersDelete) << "the other handle's delete";
            std::vector<uint32_t> held = {1, 2, 4, 5, 6};
            if (c.rewrite && !older)
                held = {1, 2, 3, 4, 5, 6};
            if (c.takenOver) {
                EXPECT_EQ(0, othersTakeOver) << "the other handle's delete of record 2 and add of record 99";
                held = older ? std::vector<uint32_t>{1, 4, 5, 6, 99} : std::vector<uint32_t>{1, 3, 4, 5, 6, 99};
            }

            std::vector<uint32_t> ids = PhysicalOrder(a);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(held, ids);
            mgCheckReport report{};
            EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
            for (uint32_t id : {7u, 8u})
                EXPECT_EQ(0, a.Add(GoneRecordOf(c.layout, id, 0))) << "an add after the calls";
            EXPECT_EQ(held.size() + 2, PhysicalOrder(a).size()) << "records after two adds";
            EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
            EXPECT_EQ(0, b.Close());
            EXPECT_EQ(0, a.Close());
        }
    }
}

// The other process of the freeing test: adds a record (its first change, which takes its
// session byte), reads record 3, says it is ready and, when told, deletes record 3, saying
// so right before its first lock of a header or node byte of the data file, which it takes
// once it has the record's change lock (waited for up to 30 s). Exit code 0 when the delete
// answered 0.
int RunFreeingChild(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    InstallHooks();
    std::string path = argv[3];
    TaggedEvent ready("ready", argv[4]);
    TaggedEvent go("go", argv[4]);
    TaggedEvent locking("locking", argv[4]);
    FaultyIo io;
    GoneInstances instances;
    GoneHandle b{"second", GoneLayout::Variable, path};
    if (b.Open(true) != 0)
        return 3;
    mgSetLockWait(30000, 1);
    if (b.Add(GoneRecordOf(GoneLayout::Variable, 50, 0)) != 0 || b.Read(3) != 0)
        return 4;
    FaultPlan plan;
    plan.beforeLockWhere = [path](const std::string& file, uint64_t offset) {
        return file == path && offset <= kMgLockAreaTop;
    };
    plan.beforeLock = [&locking] { SetEvent(locking.handle); };
    SetEvent(ready.handle);
    if (WaitForSingleObject(go.handle, 60000) != WAIT_OBJECT_0)
        return 5;
    io.Plan(plan);
    int16_t answer = b.Delete();
    io.Plan(FaultPlan{});
    int closed = b.Close();
    return answer == 0 && closed == 0 ? 0 : 10 + answer;
}

// Another process deletes record 3 while this one rewrites it in place, after this process's
// check and before its write: the delete waits for the record's change lock before it takes
// any lock of a header or node, and frees the piece after the write (the record is deleted,
// rewritten first). Marked free meanwhile, the piece would be written over by the rewrite
// while the other process puts it into the free-space index: a piece in use listed as free,
// which the next add of its size takes (147) and the checker names. In one process the other
// handle cannot wait for this one, so the test takes two.
TEST(RecordRaces, APieceFreedByAnotherProcessTurnsFreeUnderTheLockARewriteWritesUnder)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Variable;
    GonePair pair(layout);
    GoneHandle& a = pair.a;
    const std::string path = a.path;
    ASSERT_EQ("", pair.Make([](const ScratchFolder& folder) { return MakeRaceSet(folder, true); }));
    ASSERT_EQ("", pair.Fill(true, false));
    std::map<uint32_t, GoneBytes> expected = pair.added;
    std::string tag = std::to_string(GetCurrentProcessId()) + "-freeing";
    TaggedEvent ready("ready", tag);
    TaggedEvent go("go", tag);
    TaggedEvent locking("locking", tag);
    ChildProcess child;
    ASSERT_TRUE(child.Start("freeing \"" + path + "\" " + tag));
    ASSERT_TRUE(child.WaitFor(ready, 60000)) << "the other process did not start";
    expected[50] = GoneRecordOf(layout, 50, 0);

    a.Use();
    ASSERT_EQ(0, a.Read(3));
    uint32_t place = a.Current();
    GoneBytes rewritten = GoneRecordOf(layout, 3, 1);
    bool reached = false;
    FaultPlan plan;
    plan.beforeWriteOf = [path, place](const std::string& file, uint64_t position, uint32_t length) {
        return file == path && position == place && length == 90;
    };
    plan.beforeWrite = [&] {
        SetEvent(go.handle);
        // The delete waits for this rewrite: a second is more than it takes otherwise.
        reached = child.WaitFor(locking, 1000);
    };
    pair.io.Plan(plan);
    EXPECT_EQ(0, a.Rewrite(rewritten));
    pair.io.Plan(FaultPlan{});
    EXPECT_FALSE(reached) << "the other process's delete took a lock of its own while the rewrite was under way";
    EXPECT_EQ(std::optional<DWORD>(0), child.WaitForEnd(60000)) << "the other process's delete";

    expected.erase(3);
    a.Use();
    ExpectGoneSetHolds(a, expected, {GoneRecordOf(layout, 3, 0), rewritten});
    EXPECT_EQ(0, a.Close());
}
