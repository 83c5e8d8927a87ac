// Calls on the current record (rewrite, delete, the whole read of a variable-length record)
// whose record has gone since the handle read it: deleted by this handle or another, and
// perhaps its place taken by another record meanwhile. Such a call answers that the record
// is gone and writes nothing: every other record stays as it was, found by every key, and
// the deleted-record chain and the free space stay whole.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgCheck.h"

using namespace dbtest;

namespace {

// How the current record went: deleted (here or by the other handle), or deleted and its
// place taken by another record's add.
enum class Gone { Deleted, Replaced };

// The call made on the gone record, and what it answers.
struct GoneCall {
    const char* why;
    std::function<int16_t(GoneHandle&)> call;
    int16_t answer;
    bool variableOnly;
};

struct GoneRow {
    GoneLayout layout;
    bool shared;
    bool twoHandles;
    Gone gone;
    const GoneCall* call;
};

std::string GoneRowName(const GoneRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + ", " + (row.shared ? "shared" : "not shared") + ", " +
           (row.twoHandles ? "two handles" : "one handle") + ", " +
           (row.gone == Gone::Deleted ? "deleted" : "deleted and its place taken by an add") + ", then " +
           row.call->why;
}

// Records 1 to 6; the first handle reads record 3, which then goes (its place perhaps taken
// by record 99), and the first handle makes the call on it. Afterwards every record but 3
// is found by every key, unchanged, a walk meets them in order, the checker finds the set
// whole, and a further add takes its place as any add does.
void RunGoneRow(const GoneRow& row)
{
    ScratchFolder folder;
    GoneInstances instances;
    GoneHandle a{"first", row.layout, GoneSetPath(folder, row.layout)};
    GoneHandle b{"second", row.layout, GoneSetPath(folder, row.layout)};
    ASSERT_EQ(0, StartNamedInstance("first"));
    ASSERT_EQ(0, MakeGoneSet(folder, row.layout));
    ASSERT_EQ(0, a.Open(row.shared));
    std::map<uint32_t, GoneBytes> expected;
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = GoneRecordOf(row.layout, id, 0);
        ASSERT_EQ(0, a.Add(record)) << id;
        if (id != 3)
            expected[id] = record;
    }
    GoneHandle& other = row.twoHandles ? b : a;
    if (row.twoHandles) {
        ASSERT_EQ(0, b.Open(row.shared));
    }

    ASSERT_EQ(0, a.Read(3));
    uint32_t place = a.Current();
    ASSERT_EQ(0, mgSaveRestorePosition(uint16_t(a.data), 0));
    if (row.twoHandles) {
        ASSERT_EQ(0, b.Read(3));
    }
    ASSERT_EQ(0, other.Delete());
    if (row.gone == Gone::Replaced) {
        GoneBytes taker = GoneRecordOf(row.layout, 99, 7);
        ASSERT_EQ(0, other.Add(taker));
        ASSERT_EQ(place, other.Current()) << "record 99 did not take record 3's place";
        expected[99] = taker;
        // One handle: record 3 made current again from the position register.
        if (!row.twoHandles) {
            ASSERT_EQ(0, mgSaveRestorePosition(uint16_t(a.data), 1));
        }
    }

    EXPECT_EQ(row.call->answer, row.call->call(a)) << "the call on the gone record";
    int named = row.call->answer == kMgKeyNotFound ? a.data + 1 : a.data;
    EXPECT_EQ(named, mgCtx()->isam_file) << "the file the answer names";
    ExpectGoneSetHolds(a, expected, {GoneRecordOf(row.layout, 3, 0), GoneRecordOf(row.layout, 3, 1)});
    if (row.twoHandles) {
        EXPECT_EQ(0, b.Close());
    }
    EXPECT_EQ(0, a.Close());
}

} // namespace

// Every layout, shared or not, on one handle or two: the call answers as for a record that
// is gone (a rewrite or a delete as a second delete does, 4 in the first index; a whole
// read of the current record 160, as for a piece no longer in use), and the set holds what
// it held before the call.
TEST(CurrentRecord, ACallOnARecordGoneSinceItWasReadAnswersAndWritesNothing)
{
    InstallHooks();
    const GoneCall calls[] = {
        {"a rewrite with its keys unchanged",
         [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1)); }, int16_t(kMgKeyNotFound), false},
        {"a rewrite that changes its keys",
         [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 33, 1)); }, int16_t(kMgKeyNotFound), false},
        {"a longer rewrite", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 200)); },
         int16_t(kMgKeyNotFound), true},
        {"a delete", [](GoneHandle& h) { return h.Delete(); }, int16_t(kMgKeyNotFound), false},
        {"a read of the whole record",
         [](GoneHandle& h) {
             h.Use();
             GoneBytes whole(400);
             return mgReadVariableRecord(uint16_t(h.data), whole.data(), int32_t(whole.size()));
         },
         int16_t(kMgRecordChanged), true},
    };
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (bool shared : {false, true})
            for (bool twoHandles : {false, true})
                for (Gone gone : {Gone::Deleted, Gone::Replaced})
                    for (const GoneCall& call : calls) {
                        if ((twoHandles && !shared) || (call.variableOnly && layout != GoneLayout::Variable))
                            continue;
                        GoneRow row{layout, shared, twoHandles, gone, &call};
                        SCOPED_TRACE(GoneRowName(row));
                        RunGoneRow(row);
                    }
}

// A set not opened shared is this handle's alone: a second handle is refused at its open,
// so the rows above take two handles only where the set is shared.
TEST(CurrentRecord, ASetNotOpenedSharedTakesNoSecondHandle)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        ScratchFolder folder;
        GoneInstances instances;
        GoneHandle a{"first", layout, GoneSetPath(folder, layout)};
        GoneHandle b{"second", layout, GoneSetPath(folder, layout)};
        ASSERT_EQ(0, StartNamedInstance("first"));
        ASSERT_EQ(0, MakeGoneSet(folder, layout));
        ASSERT_EQ(0, a.Open(false));
        EXPECT_NE(0, b.Open(false));
        b.Close();
        EXPECT_EQ(0, a.Close());
    }
}

// A rewrite checks its record once more and writes it under the header lock its place is
// freed under. Another handle's delete of the record at that moment (here: made right before
// the rewrite's write of the record, with short lock waits) waits for the lock and is
// refused when the wait runs out, its keys put back; without the lock it would free the
// record and the rewrite would write over a deleted record. The rewrite's record is kept,
// found by every key, and the set stays whole.
TEST(CurrentRecord, AnotherHandlesDeleteWaitsForARewriteUnderWay)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        ScratchFolder folder;
        GoneInstances instances;
        FaultyIo io;
        GoneHandle a{"first", layout, GoneSetPath(folder, layout)};
        GoneHandle b{"second", layout, GoneSetPath(folder, layout)};
        ASSERT_EQ(0, StartNamedInstance("first"));
        ASSERT_EQ(0, MakeGoneSet(folder, layout));
        ASSERT_EQ(0, a.Open(true));
        for (uint32_t id = 1; id <= 6; ++id)
            ASSERT_EQ(0, a.Add(GoneRecordOf(layout, id, 0))) << id;
        ASSERT_EQ(0, b.Open(true));
        ASSERT_EQ(0, a.Read(3));
        uint32_t place = a.Current() + (layout == GoneLayout::Member ? 18 : 0);
        std::string host = layout == GoneLayout::Member ? folder.File("Cache.dat") : folder.File("set.dat");
        int16_t othersDelete = -1;
        FaultPlan plan;
        plan.beforeWriteOf = [&](const std::string& file, uint64_t position, uint32_t length) {
            return file == host && position == place && length >= 64;
        };
        plan.beforeWrite = [&] {
            if (b.Read(3) == 0)
                othersDelete = b.Delete();
            a.Use();
        };
        io.Plan(plan);
        GoneBytes rewritten = GoneRecordOf(layout, 3, 1);
        EXPECT_EQ(0, a.Rewrite(rewritten));
        EXPECT_EQ(kMgHeaderLockFailed, othersDelete) << "the other handle's delete";
        for (int k = 1; k <= GoneIndexCount(layout); ++k) {
            EXPECT_TRUE(a.FoundBy(k, rewritten)) << "by key " << k;
        }
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
        EXPECT_EQ(0, a.Add(GoneRecordOf(layout, 7, 0))) << "an add after the rewrite";
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}
