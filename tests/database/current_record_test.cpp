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

// A rewrite holds its record's change lock from its check to its write, and writes its record
// under the header lock its place is freed under, having checked it once more. Another
// handle's delete of the record at that moment (here: made right before the rewrite's write
// of the record, with short lock waits) waits for the change lock, or, made by a program of a
// build that takes no change lock, for the header lock, and is refused when the wait runs out,
// having changed nothing; with neither it would free the record and the rewrite would write
// over a deleted record. The rewrite's record is kept, found by every key, and the set stays
// whole.
TEST(CurrentRecord, AnotherHandlesDeleteWaitsForARewriteUnderWay)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        for (bool older : {false, true}) {
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + (older ? ", the delete an older build's" : ""));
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
            if (older)
                plan.passLockWhere = TakesNoChangeLocks(b);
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
}

// A rewrite reads its record's piece, then writes the record under the header lock. The
// shorter rewrite of the same record by a program of a build that takes no change lock in
// between (here: made right before the rewrite asks for that lock) splits the space it no
// longer needs off the piece, so the record no longer fits the piece it was measured against.
// The record is still the one read, and its data fits a record: the rewrite goes through (its
// record grows or moves), never answering that its data is too long.
TEST(CurrentRecord, ARewriteWhosePieceAnotherHandleShrankMeanwhileGoesThrough)
{
    InstallHooks();
    GonePair pair(GoneLayout::Variable);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    ASSERT_EQ("", pair.Make());
    ASSERT_EQ("", pair.Fill(true, true));
    ASSERT_EQ(0, a.Read(3));
    ASSERT_EQ(0, a.Rewrite(GoneRecordOf(GoneLayout::Variable, 3, 1, 200))) << "record 3 made long";
    ASSERT_EQ(0, a.Read(5));
    ASSERT_EQ(0, a.Rewrite(GoneRecordOf(GoneLayout::Variable, 5, 1))) << "a rewrite before, its sessions taken";
    ASSERT_EQ(0, a.Read(3));
    ASSERT_EQ(0, b.Read(3));
    std::string file = GoneSetPath(pair.folder, GoneLayout::Variable);
    int16_t othersRewrite = -1;
    FaultPlan plan;
    plan.passLockWhere = TakesNoChangeLocks(b);
    plan.beforeLockWhere = [&](const std::string& name, uint64_t offset) {
        return name == file && offset < uint64_t(kMgLockAreaTop) + 1;
    };
    plan.beforeLock = [&] {
        othersRewrite = b.Rewrite(GoneRecordOf(GoneLayout::Variable, 3, 2));
        a.Use();
    };
    pair.io.Plan(plan);
    GoneBytes rewritten = GoneRecordOf(GoneLayout::Variable, 3, 3, 200);
    EXPECT_EQ(0, a.Rewrite(rewritten)) << "the rewrite whose piece shrank";
    EXPECT_EQ(0, othersRewrite) << "the other handle's shorter rewrite";
    ASSERT_EQ(0, a.Read(3));
    GoneBytes whole(rewritten.size() + 64);
    int32_t got = mgReadVariableRecord(uint16_t(a.data), whole.data(), int32_t(whole.size()));
    EXPECT_EQ(0, got);
    EXPECT_EQ(rewritten.size(), mgVariableRecordLength(uint16_t(a.data)));
    EXPECT_TRUE(std::equal(rewritten.begin(), rewritten.end(), whole.begin())) << "record 3 as the rewrite wrote it";
    for (int k = 1; k <= GoneIndexCount(GoneLayout::Variable); ++k) {
        EXPECT_TRUE(a.FoundBy(k, rewritten)) << "by key " << k;
    }
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
    EXPECT_EQ(0, b.Close());
    EXPECT_EQ(0, a.Close());
}

// A read takes the counts of places freed and taken again, then reads its record. Where
// another handle deletes the record in between and adds one with its keys, which takes its
// place, the read gets that one, made after counts that do not know its take: it is the
// record read all the same, and a rewrite or a delete of it does what it asks. So it is
// where the other handle takes the place again after every read of the counts that could
// meet it (a loaded machine where the reader always loses the race): the read never gives
// up into a record it would then call gone.
TEST(CurrentRecord, ARecordThatTookItsPlaceBetweenTheCountsAndTheReadIsTheOneRead)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (bool everyRead : {false, true})
            for (bool deleting : {false, true}) {
                SCOPED_TRACE(std::string(GoneLayoutName(layout)) +
                             (everyRead ? ", taken after every counts read" : "") +
                             (deleting ? ", a delete" : ", a rewrite"));
                GonePair pair(layout);
                GoneHandle& a = pair.a;
                GoneHandle& b = pair.b;
                ASSERT_EQ("", pair.Make());
                ASSERT_EQ("", pair.Fill(true, true));
                ASSERT_EQ(0, b.Read(3));
                uint32_t place = b.Current();
                GoneBytes taker = GoneRecordOf(layout, 3, 1);
                std::string set = GoneSetPath(pair.folder, layout);
                int16_t othersDelete = -1;
                int16_t othersAdd = -1;
                int takes = 0;
                FaultPlan plan;
                // The counts are the one 8-byte read; the reader's own file holds the lock
                // takes are made under, if any.
                plan.afterReadOf = [&](const std::string& file, uint64_t, uint32_t length) {
                    return file == set && length == 8 && !mgCtx()->files[a.data]->headerLocked;
                };
                plan.afterRead = [&] {
                    if ((othersDelete = b.Delete()) == 0 && (othersAdd = b.Add(taker)) == 0)
                        ++takes;
                    a.Use();
                };
                plan.afterEachRead = everyRead;
                pair.io.Plan(plan);
                ASSERT_EQ(0, a.Read(3));
                pair.io.Plan(FaultPlan{});
                ASSERT_EQ(0, othersDelete) << "the other handle's delete";
                ASSERT_EQ(0, othersAdd) << "the other handle's add";
                ASSERT_GE(takes, 1);
                ASSERT_EQ(place, b.Current()) << "the taker's place";
                ASSERT_EQ(place, a.Current()) << "the place read";
                GoneBytes rewritten = GoneRecordOf(layout, 3, 2);
                EXPECT_EQ(0, deleting ? a.Delete() : a.Rewrite(rewritten))
                    << "the call on the record read, after " << takes << " takes";
                EXPECT_EQ(!deleting, a.FoundBy(1, rewritten)) << "the rewritten record, by key 1";
                EXPECT_FALSE(a.FoundBy(1, taker)) << "the taker as it was, by key 1";
                mgCheckReport report{};
                EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
                EXPECT_EQ(0, b.Close());
                EXPECT_EQ(0, a.Close());
            }
}

// A rewrite or a delete of a record that a program of a build that takes no change lock
// rewrites, its keys changed, between the call's first look and its change of the keys, finds
// its keys gone and starts again on the record as it is now. However often that happens (here
// at each of the call's reads of the record, 25 times, as a loaded machine may have it), the
// call ends doing what it asks, never calling the record gone.
TEST(CurrentRecord, ACallWhoseRecordIsRewrittenDuringEveryTryIsDoneInTheEnd)
{
    InstallHooks();
    constexpr int kRewrites = 25;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (bool deleting : {false, true}) {
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + (deleting ? ", a delete" : ", a rewrite"));
            GonePair pair(layout);
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            ASSERT_EQ("", pair.Make());
            ASSERT_EQ("", pair.Fill(true, true));
            ASSERT_EQ(0, a.Read(3));
            ASSERT_EQ(0, b.Read(3));
            uint32_t place = a.Current();
            // Record 3 with another value of its last key each time: its id and first key stay.
            auto rewritten = [layout](int n) {
                return layout == GoneLayout::Member ? CacheRecord(3, 3, 1000 + uint32_t(n))
                                                    : MakeRecord(3, "again" + std::to_string(n),
                                                                 layout == GoneLayout::Variable ? 80 : 64, 5);
            };
            std::string set = GoneSetPath(pair.folder, layout);
            int rewrites = 0;
            int16_t othersAnswer = 0;
            FaultPlan plan;
            plan.passLockWhere = TakesNoChangeLocks(b);
            // The call's reads of the record itself (not its counts, nor a header), made with
            // no header lock held: between its look and its change of the keys.
            plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
                return file == set && position >= place && position < place + 32 && length >= 64 &&
                       !mgCtx()->files[a.data]->headerLocked;
            };
            plan.afterRead = [&] {
                if (rewrites < kRewrites && othersAnswer == 0)
                    othersAnswer = b.Rewrite(rewritten(++rewrites));
                a.Use();
            };
            plan.afterEachRead = true;
            pair.io.Plan(plan);
            GoneBytes mine = GoneRecordOf(layout, 3, 7);
            int16_t answer = deleting ? a.Delete() : a.Rewrite(mine);
            pair.io.Plan(FaultPlan{});
            ASSERT_EQ(0, othersAnswer) << "the other handle's rewrite " << rewrites;
            EXPECT_EQ(kRewrites, rewrites) << "the other handle's rewrites during the call";
            EXPECT_EQ(0, answer) << "the call after " << rewrites << " rewrites under it";
            EXPECT_EQ(!deleting, a.FoundBy(1, mine)) << "the record as the call left it, by key 1";
            EXPECT_FALSE(a.FoundBy(1, rewritten(kRewrites))) << "the other handle's last rewrite, by key 1";
            mgCheckReport report{};
            EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
            EXPECT_EQ(0, b.Close());
            EXPECT_EQ(0, a.Close());
        }
}

// A shared variable-length record found through an index is read whole in one transfer as
// long as the look at its piece found it. Where another handle's rewrite made it shorter or
// longer (in its piece) between that look and the read, the read still knows it by all of
// its bytes as they are, and the call after it does what it asks.
TEST(CurrentRecord, ARecordRewrittenBetweenTheLookAtItsPieceAndItsReadIsKnownByAllOfIt)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Variable;
    for (bool longer : {false, true}) {
        SCOPED_TRACE(longer ? "rewritten longer meanwhile" : "rewritten shorter meanwhile");
        GonePair pair(layout);
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        // 72 bytes in record 3's piece of 80 leave too little over to split off: the piece
        // keeps room for 80 again.
        GoneBytes shorter = MakeRecord(3, "key3", 72, 1);
        GoneBytes full = MakeRecord(3, "key3", 80, 2);
        ASSERT_EQ(0, b.Read(3));
        uint32_t place = b.Current();
        if (longer) {
            ASSERT_EQ(0, b.Rewrite(shorter));
            ASSERT_EQ(place, b.Current()) << "rewritten in its piece";
        }
        const GoneBytes& meanwhile = longer ? full : shorter;
        std::string set = GoneSetPath(pair.folder, layout);
        int16_t othersRewrite = -1;
        FaultPlan plan;
        // The look at the piece: its header's 10 bytes, before the counts and the read.
        plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
            return file == set && position == place && length == 10;
        };
        plan.afterRead = [&] {
            othersRewrite = b.Rewrite(meanwhile);
            a.Use();
        };
        pair.io.Plan(plan);
        ASSERT_EQ(0, a.Read(3));
        pair.io.Plan(FaultPlan{});
        ASSERT_EQ(0, othersRewrite) << "the other handle's rewrite";
        ASSERT_EQ(place, b.Current()) << "rewritten in its piece";
        a.Use();
        mgFileControl* data = mgCtx()->files[a.data];
        mgRecordIdentity expected = mgIdentityOf(data, meanwhile.data(), uint32_t(meanwhile.size()), mgPlaceCounts{});
        EXPECT_EQ(expected.length, data->currentIdentity.length) << "the length the read knows";
        EXPECT_EQ(expected.digest, data->currentIdentity.digest) << "the bytes the read knows";
        GoneBytes rewritten = GoneRecordOf(layout, 3, 3);
        EXPECT_EQ(0, a.Rewrite(rewritten));
        EXPECT_TRUE(a.FoundBy(1, rewritten));
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}
