// Calls on the current record (rewrite, delete, the read of a variable-length record whole or
// of its length) whose record has gone since the handle read it: deleted by this handle or another, and
// perhaps its place taken by another record meanwhile. Such a call answers that the record
// is gone and writes nothing: every other record stays as it was, found by every key, and
// the deleted-record chain and the free space stay whole.
#include <gtest/gtest.h>

#include <string>

#include "current_record_support.h"
#include "database/mgCheck.h"

using namespace dbtest;

// Every layout, shared or not, on one handle or two: the call answers as for a record that
// is gone (a rewrite or a delete as a second delete does, 4 in the first index; a read of
// the whole record or of its length 160, as for a piece no longer in use), and the set holds
// what it held before the call: every record but 3 found by every key, unchanged, a walk
// meeting them in order, the checker finding the set whole, and a further add taking its
// place as any add does.
TEST(CurrentRecord, ACallOnARecordGoneSinceItWasReadAnswersAndWritesNothing)
{
    InstallHooks();
    for (const GoneRow& row : GoneRows()) {
        SCOPED_TRACE(GoneRowName(row));
        GoneOutcome outcome = RunGoneRow(row);
        ASSERT_EQ("", outcome.setupFailure);
        EXPECT_EQ(row.call->answer, outcome.answer) << "the call on the gone record";
        EXPECT_EQ(outcome.expectedFile, outcome.namedFile) << "the file the answer names";
        ExpectGoneVerdictSound(outcome.verdict);
        EXPECT_EQ(0, outcome.closeAnswer);
    }
}

// A set not opened shared is this handle's alone: a second handle is refused at its open,
// so the rows above take two handles only where the set is shared.
TEST(CurrentRecord, ASetNotOpenedSharedTakesNoSecondHandle)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ(0, pair.a.Open(false));
        EXPECT_NE(0, pair.b.Open(false));
        pair.b.Close();
        EXPECT_EQ(0, pair.a.Close());
    }
}

// A rewrite holds its record's change lock from its check to its write. Another handle's
// delete of the record at that moment (here: made right before the rewrite's write of the
// record, with short lock waits) waits for the lock and is refused when the wait runs out,
// having changed nothing; without the lock it would free the record and the rewrite would
// write over a deleted record. The rewrite's record is kept,
// found by every key, and the set stays whole.
TEST(CurrentRecord, AnotherHandlesDeleteWaitsForARewriteUnderWay)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        ASSERT_EQ(0, a.Read(3));
        ASSERT_EQ(0, b.Read(3));
        uint32_t place = a.Current() + (layout == GoneLayout::Member ? 18 : 0);
        std::string host = GoneSetPath(pair.folder, layout);
        int16_t othersDelete = -1;
        FaultPlan plan;
        plan.beforeWriteOf = [&](const std::string& file, uint64_t position, uint32_t length) {
            return file == host && position == place && length >= 64;
        };
        plan.beforeWrite = [&] {
            othersDelete = b.Delete();
            a.Use();
        };
        pair.io.Plan(plan);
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
