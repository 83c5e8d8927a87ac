// Lock bytes of record places. The lock of a record whose place is freed goes with its
// region byte: a write lock's byte is held exactly as long as the lock table lists it, and a
// freed record's entry leaves the table, so another program that then locks the place (its
// add taking the place, say) must get the byte at once, not wait its whole lock wait (about
// 150 s by default) for a byte no call would ever let go before the set closes. And free
// pieces are taken without their bytes.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "current_record_support.h"
#include "database/mgLock.h"
#include "database/mgOs.h"

using namespace dbtest;

namespace {

// A call of the first handle that frees its current record's place.
struct FreeingCall {
    const char* why;
    std::function<int16_t(GoneHandle&)> call;
    bool variableOnly;
};

} // namespace

// Every layout: the first handle, in the lock mode that write-locks what it reads, reads
// record 3 and frees its place; the second handle then locks that place, waiting if need be,
// and gets it at the first try of the region lock.
TEST(FreedRecordLocks, AnotherHandleLocksAFreedRecordsPlaceAtItsFirstTry)
{
    InstallHooks();
    const FreeingCall calls[] = {
        {"a delete", [](GoneHandle& h) { return h.Delete(); }, false},
        {"a rewrite that moves the record", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 200)); },
         true},
    };
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (const FreeingCall& call : calls) {
            if (call.variableOnly && layout != GoneLayout::Variable)
                continue;
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + call.why);
            GonePair pair(layout);
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            ASSERT_EQ("", pair.Make());
            ASSERT_EQ("", pair.Fill(true, true));

            a.Use();
            ASSERT_EQ(0, mgSetIsamLockMode(3));
            ASSERT_EQ(0, a.Read(3));
            uint32_t place = a.Current();
            ASSERT_EQ(0, mgTestLock(a.data, kMgKindWrite, place)) << "the read did not write-lock the record";
            DWORD byte = mgLockOffset(mgCtx()->files[a.data], place, false);
            ASSERT_NE(0u, byte);
            ASSERT_EQ(0, call.call(a));
            ASSERT_EQ(kMgNotLocked, mgTestLock(a.data, kMgKindWrite, place)) << "the freed record's entry stayed";

            FaultPlan plan;
            plan.record = true;
            pair.io.Plan(plan);
            b.Use();
            EXPECT_EQ(0, mgLockRecord(b.data, kMgLockWriteWait, place));
            long tries = 0;
            for (const IoEvent& event : pair.io.Events())
                tries += event.kind == 'l' && event.position == byte ? 1 : 0;
            EXPECT_EQ(1, tries) << "tries of the freed record's byte";
            EXPECT_EQ(0, mgLockRecord(b.data, kMgLockRelease, place));

            a.Use();
            EXPECT_EQ(0, mgSetIsamLockMode(0));
            EXPECT_EQ(0, b.Close());
            EXPECT_EQ(0, a.Close());
        }
}

// A free piece is taken by removing its key from the free-space index, never by its lock
// byte: in one file a piece's byte may be an index node's, a header's or a record lock's
// as well, and a taker holding it while it changed the index could wait for a writer that
// waits for that byte. Another handle holding the piece's byte (here as a record lock of
// its place) neither turns an add away from the piece nor keeps a delete from joining it
// to the piece freed before it: an add of a record that fits takes the piece.
TEST(FreePieceClaims, APieceWhoseLockByteAnotherHandleHoldsIsTakenAllTheSame)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Variable;
    struct Case {
        const char* why;
        bool joined;  // record 3 deleted after record 4, its piece joined to 4's
        size_t longer; // how much longer than 80 bytes the record that takes the piece is
    };
    const Case kCases[] = {
        {"an add takes the free piece", false, 0},
        {"a delete joins the free piece after it, and an add takes both", true, 90},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GonePair pair(layout);
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        std::map<uint32_t, GoneBytes> expected = pair.added;
        ASSERT_EQ(0, a.Read(3));
        uint32_t place = a.Current();
        ASSERT_EQ(0, a.Read(4));
        uint32_t after = a.Current();
        ASSERT_EQ(0, a.Delete());
        expected.erase(4);
        b.Use();
        ASSERT_EQ(0, mgLockRecord(b.data, kMgLockWriteNoWait, after)) << "the other handle's lock";
        if (c.joined) {
            ASSERT_EQ(0, a.Read(3));
            ASSERT_EQ(0, a.Delete());
            expected.erase(3);
        }
        GoneBytes taker = GoneRecordOf(layout, 40, 0, c.longer);
        ASSERT_EQ(0, a.Add(taker));
        EXPECT_EQ(c.joined ? place : after, a.Current()) << "the place the add took";
        expected[40] = taker;
        ExpectGoneSetHolds(a, expected, {});
        b.Use();
        EXPECT_EQ(0, mgLockRecord(b.data, kMgLockRelease, after));
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}
