// A free piece claimed and not used goes back into the free-space index. A delete and a
// growing rewrite of a variable-length record claim the free piece after it (its key taken
// out of the index) before they take the header lock, and an add claims the piece it takes
// before it counts the record under that lock. A claim the call does not use (the lock
// refused by another program, the join's write failed, the record moved meanwhile by a
// program of a build that takes no change lock) must go back: otherwise no later add finds the piece, the file grows instead,
// and the checker names the piece. It goes back with the index's key count agreeing, even
// when another program holds the header lock the count is kept under to the end of the call
// (adds pass over an index that counts no key). A claim under way in another handle is no
// damage.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgNode.h"
#include "database/mgOs.h"

using namespace dbtest;

namespace {

const GoneLayout kLayout = GoneLayout::Variable;

// The call of the first handle: on record 3 (a piece of 90 bytes, followed by record 4's
// freed piece of 90), or an add that takes record 4's piece.
enum class ClaimCall { Delete, GrowingRewrite, Add };
// Why the claimed piece is not used.
enum class Unused { HeaderLockRefused, HeaderLockHeld, JoinWriteFails, RecordMovedMeanwhile, TakenHeaderReadFails };

struct ClaimRow {
    ClaimCall call;
    Unused unused;
};

const char* ClaimCallName(ClaimCall call)
{
    return call == ClaimCall::Delete           ? "a delete joining the free piece after it"
           : call == ClaimCall::GrowingRewrite ? "a rewrite growing into the free piece after it"
                                               : "an add taking the free piece";
}

const char* UnusedName(Unused unused)
{
    return unused == Unused::HeaderLockRefused      ? "another program holds the header lock"
           : unused == Unused::HeaderLockHeld       ? "another program holds the header lock to the end of the call"
           : unused == Unused::JoinWriteFails       ? "the write joining the piece fails"
           : unused == Unused::RecordMovedMeanwhile ? "an older build's program moved the record meanwhile"
                                                    : "the read of the taken piece's header fails";
}

// Every call with every reason it may leave its claim unused: only a join has a write of
// its own, only a rewrite's record can be moved meanwhile, by a program of a build that takes
// no change lock (a delete takes the record's keys out first, and that program's call then
// finds it gone; a program of this build waits for the record's change lock), and only an add
// reads the header of the piece it claimed (a join reads the header it claims by first).
std::vector<ClaimRow> ClaimRows()
{
    std::vector<ClaimRow> rows;
    for (ClaimCall call : {ClaimCall::Delete, ClaimCall::GrowingRewrite, ClaimCall::Add})
        for (Unused unused : {Unused::HeaderLockRefused, Unused::HeaderLockHeld, Unused::JoinWriteFails,
                              Unused::RecordMovedMeanwhile, Unused::TakenHeaderReadFails}) {
            bool joins = call != ClaimCall::Add;
            if ((unused == Unused::JoinWriteFails && !joins) ||
                (unused == Unused::RecordMovedMeanwhile && call != ClaimCall::GrowingRewrite) ||
                (unused == Unused::TakenHeaderReadFails && joins))
                continue;
            rows.push_back(ClaimRow{call, unused});
        }
    return rows;
}

// Records 1 to 6 added through the first handle of a shared set and record 4 deleted, the
// second handle open with record 3 read, and the first handle with record 3 current.
struct ClaimSet {
    GonePair pair{kLayout};
    uint32_t place3 = 0;
    uint32_t place4 = 0;
    std::string dataName; // the data file as the I/O layer knows it
    uint64_t headerByte = 0;
    std::map<uint32_t, GoneBytes> expected;
};

void MakeClaimSet(ClaimSet& s)
{
    GoneHandle& a = s.pair.a;
    ASSERT_EQ("", s.pair.Make());
    ASSERT_EQ("", s.pair.Fill(true, true));
    s.expected = s.pair.added;
    ASSERT_EQ(0, a.Read(4));
    s.place4 = a.Current();
    ASSERT_EQ(0, a.Delete());
    s.expected.erase(4);
    ASSERT_EQ(0, s.pair.b.Read(3));
    ASSERT_EQ(0, a.Read(3));
    s.place3 = a.Current();
    ASSERT_EQ(s.place3 + 90, s.place4) << "record 4's piece right after record 3's";
    a.Use();
    mgFileControl* f = mgCtx()->files[a.data];
    s.dataName = a.path;
    s.headerByte = mgLockOffset(f, mgHeaderPosition(f), true);
}

int16_t MakeCall(ClaimSet& s, ClaimCall call)
{
    GoneHandle& a = s.pair.a;
    switch (call) {
    case ClaimCall::Delete:
        return a.Delete();
    case ClaimCall::GrowingRewrite:
        return a.Rewrite(GoneRecordOf(kLayout, 3, 1, 90));
    case ClaimCall::Add:
        return a.Add(GoneRecordOf(kLayout, 40, 0));
    }
    return -1;
}

// Where a call of a row lands, found by the same call on a set of its own with nothing in
// its way: its asks for the data file's header lock up to the last before its first write
// at the piece it changes (record 3's when it joins, record 4's when it adds), the ask that
// comes once the claim is made, the number of that write, and the number of its first read
// at record 4's piece (an add's read of the header of the piece it claimed).
struct Moment {
    long headerAsks = 0;
    long write = 0;
    long read = 0;
};

void Survey(ClaimCall call, Moment* moment)
{
    ClaimSet s;
    ASSERT_NO_FATAL_FAILURE(MakeClaimSet(s));
    FaultPlan plan;
    plan.record = true;
    s.pair.io.Plan(plan);
    ASSERT_EQ(0, MakeCall(s, call)) << "the call with nothing in its way";
    uint32_t place = call == ClaimCall::Add ? s.place4 : s.place3;
    long asks = 0;
    long writes = 0;
    long reads = 0;
    for (const IoEvent& event : s.pair.io.Events()) {
        bool atData = event.file == s.dataName;
        if (event.kind == 'l' && atData && event.position == s.headerByte) {
            ++asks;
        } else if (event.kind == 'r') {
            ++reads;
            if (atData && event.position == s.place4 && moment->read == 0)
                moment->read = reads;
        } else if (event.kind == 'w') {
            ++writes;
            if (atData && event.position == place) {
                moment->headerAsks = asks;
                moment->write = writes;
                break;
            }
        }
    }
    s.pair.io.Plan(FaultPlan{});
    ASSERT_GT(moment->write, 0) << "no write at the piece";
    ASSERT_GT(moment->headerAsks, 0) << "no header lock before it";
    EXPECT_EQ(0, s.pair.b.Close());
    EXPECT_EQ(0, s.pair.a.Close());
}

// The data file's logical end as it is on disk.
uint32_t LogicalEnd(GoneHandle& h)
{
    h.Use();
    mgFileControl* f = mgCtx()->files[h.data];
    EXPECT_EQ(0, mgRefreshHeader(f));
    return mgH32(f, kHdrLogicalEnd);
}

// Accepts the call's ask for the data file's header lock at the moment, and with `onwards`
// every ask after it too.
std::function<bool(const std::string&, uint64_t)> AtTheMoment(const ClaimSet& s, const Moment& moment,
                                                               bool onwards = false)
{
    auto asks = std::make_shared<long>(0);
    std::string dataName = s.dataName;
    uint64_t headerByte = s.headerByte;
    long at = moment.headerAsks;
    return [asks, dataName, headerByte, at, onwards](const std::string& file, uint64_t offset) {
        if (file != dataName || offset != headerByte)
            return false;
        ++*asks;
        return *asks == at || (onwards && *asks > at);
    };
}

void RunClaimRow(const ClaimRow& row, const Moment& moment)
{
    ClaimSet s;
    ASSERT_NO_FATAL_FAILURE(MakeClaimSet(s));
    GoneHandle& a = s.pair.a;
    GoneHandle& b = s.pair.b;
    FaultPlan plan;
    int16_t othersRewrite = -1;
    GoneBytes moved = GoneRecordOf(kLayout, 3, 2, 200);
    switch (row.unused) {
    case Unused::HeaderLockRefused:
        // One try for each ask, so that the try refused is the whole ask: another program
        // held the header lock over the call's whole wait and let it go right after.
        a.Use();
        mgSetLockWait(0, 0);
        plan.refuseLockWhere = AtTheMoment(s, moment);
        break;
    case Unused::HeaderLockHeld:
        // Every ask from the moment on is refused: the claim must go back, and the index's
        // key count agree with it, without that lock.
        a.Use();
        mgSetLockWait(0, 0);
        plan.refuseLockWhere = AtTheMoment(s, moment, true);
        break;
    case Unused::JoinWriteFails:
        plan.failWriteAt = moment.write;
        break;
    case Unused::TakenHeaderReadFails:
        plan.failReadAt = moment.read;
        break;
    case Unused::RecordMovedMeanwhile:
        plan.passLockWhere = TakesNoChangeLocks(b);
        plan.beforeLockWhere = AtTheMoment(s, moment);
        plan.beforeLock = [&] {
            othersRewrite = b.Rewrite(moved);
            a.Use();
        };
        break;
    }
    s.pair.io.Plan(plan);
    int16_t answer = MakeCall(s, row.call);
    s.pair.io.Plan(FaultPlan{});
    a.Use();
    mgSetLockWait(2, 1);
    switch (row.unused) {
    case Unused::HeaderLockRefused:
    case Unused::HeaderLockHeld:
        EXPECT_EQ(kMgHeaderLockFailed, answer) << "the call";
        break;
    case Unused::JoinWriteFails:
    case Unused::TakenHeaderReadFails:
        EXPECT_NE(0, answer) << "the call";
        break;
    case Unused::RecordMovedMeanwhile:
        ASSERT_EQ(0, othersRewrite) << "the other handle's rewrite";
        EXPECT_EQ(kMgKeyNotFound, answer) << "the call";
        s.expected[3] = moved;
        break;
    }

    // The checker looks for lost pieces only where no other handle is changing the set.
    EXPECT_EQ(0, b.Close());
    a.Use();
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
    // Later adds of records of 80 bytes (pieces of 90) take the free pieces: record 4's, and
    // record 3's old one where it moved; the file does not grow.
    std::set<uint32_t> freed = {s.place4};
    if (row.unused == Unused::RecordMovedMeanwhile)
        freed.insert(s.place3);
    uint32_t end = LogicalEnd(a);
    std::set<uint32_t> taken;
    for (uint32_t id = 50; id < 50 + freed.size(); ++id) {
        GoneBytes later = GoneRecordOf(kLayout, id, 0);
        ASSERT_EQ(0, a.Add(later)) << "the later add of record " << id;
        taken.insert(a.Current());
        s.expected[id] = later;
    }
    EXPECT_EQ(freed, taken) << "the places the later adds took";
    EXPECT_EQ(end, LogicalEnd(a)) << "the file's end after the later adds";
    ExpectGoneSetHolds(a, s.expected, {});
    a.Close();
}

} // namespace

TEST(FreePieceGiveBack, AClaimNotUsedGoesBackAndALaterAddTakesThePiece)
{
    InstallHooks();
    std::map<ClaimCall, Moment> moments;
    for (const ClaimRow& row : ClaimRows()) {
        SCOPED_TRACE(std::string(ClaimCallName(row.call)) + ", " + UnusedName(row.unused));
        if (!moments.count(row.call)) {
            ASSERT_NO_FATAL_FAILURE(Survey(row.call, &moments[row.call]));
        }
        RunClaimRow(row, moments[row.call]);
    }
}

// The checker of the second handle runs while the first handle's growing rewrite holds
// record 4's piece claimed (its key out of the index, the piece still marked free) and asks
// for the header lock to join it: a change under way, not a lost piece.
TEST(FreePieceGiveBack, AClaimUnderWayInAnotherHandleIsNoDamage)
{
    InstallHooks();
    Moment moment;
    ASSERT_NO_FATAL_FAILURE(Survey(ClaimCall::GrowingRewrite, &moment));
    ClaimSet s;
    ASSERT_NO_FATAL_FAILURE(MakeClaimSet(s));
    GoneHandle& a = s.pair.a;
    GoneHandle& b = s.pair.b;
    // The second handle has changed the set too, as a program checking a set it writes (a
    // record too long for record 4's piece).
    GoneBytes others = GoneRecordOf(kLayout, 8, 0, 100);
    ASSERT_EQ(0, b.Add(others));
    s.expected[8] = others;
    uint16_t checked = 0xFFFF;
    mgCheckReport during{};
    FaultPlan plan;
    plan.beforeLockWhere = AtTheMoment(s, moment);
    plan.beforeLock = [&] {
        b.Use();
        checked = mgCheckFileSet(uint16_t(b.data), &during);
        a.Use();
    };
    s.pair.io.Plan(plan);
    GoneBytes grown = GoneRecordOf(kLayout, 3, 1, 90);
    EXPECT_EQ(0, a.Rewrite(grown));
    s.pair.io.Plan(FaultPlan{});
    EXPECT_EQ(0, checked) << during.first;
    EXPECT_EQ(0u, during.freePieces) << "record 4's piece still listed when the second handle checked";
    EXPECT_EQ(s.place3, a.Current()) << "the record grew in its place";
    s.expected[3] = grown;
    EXPECT_EQ(0, b.Close());
    ExpectGoneSetHolds(a, s.expected, {});
    a.Close();
}

namespace {

// A piece is marked free first and then listed in the free-space index: the rest of a piece
// larger than the record written into it, split off by an add that takes a larger free piece
// or by a rewrite that makes its record shorter in place, and a deleted record's piece.
enum class SplitCall { AddIntoLargerPiece, ShorterRewrite, Delete };

const char* SplitCallName(SplitCall call)
{
    return call == SplitCall::AddIntoLargerPiece ? "an add into a larger free piece"
           : call == SplitCall::ShorterRewrite   ? "a rewrite shorter in place"
                                                 : "a delete";
}

// Records 1 to 6 on one shared handle, record 5 deleted (the free-space index has a leaf),
// and the piece the call splits made: record 7 of 390 bytes added and deleted for the add,
// record 3 rewritten to 390 bytes (moved to the file's end) for the rewrite.
struct SplitSet {
    GonePair pair{kLayout};
    std::map<uint32_t, GoneBytes> expected;
    uint64_t leafByte = 0; // the lock byte of the free-space index's leaf
};

void MakeSplitSet(SplitSet& s, SplitCall call)
{
    GoneHandle& a = s.pair.a;
    ASSERT_EQ("", s.pair.Make());
    ASSERT_EQ("", s.pair.Fill(true, false));
    s.expected = s.pair.added;
    ASSERT_EQ(0, a.Read(5));
    ASSERT_EQ(0, a.Delete());
    s.expected.erase(5);
    if (call == SplitCall::AddIntoLargerPiece) {
        ASSERT_EQ(0, a.Add(GoneRecordOf(kLayout, 7, 0, 300)));
        ASSERT_EQ(0, a.Delete());
    } else if (call == SplitCall::ShorterRewrite) {
        ASSERT_EQ(0, a.Read(3));
        GoneBytes longer = GoneRecordOf(kLayout, 3, 1, 300);
        ASSERT_EQ(0, a.Rewrite(longer));
        s.expected[3] = longer;
    }
    a.Use();
    mgFileControl* f = mgCtx()->files[a.data];
    s.leafByte = mgLockOffset(f, mgRootNode(f), false);
}

// The call on record 3 or 8; `written` the record it writes (empty for the delete).
int16_t MakeSplitCall(SplitSet& s, SplitCall call, GoneBytes* written)
{
    GoneHandle& a = s.pair.a;
    if (call == SplitCall::Delete) {
        written->clear();
        if (int16_t read = a.Read(3))
            return read;
        return a.Delete();
    }
    // 180 bytes need a piece of 190: the add takes the 390 of record 7 (record 5's 90 is too
    // small), and the rewrite leaves 200 of record 3's 390.
    if (call == SplitCall::AddIntoLargerPiece) {
        *written = GoneRecordOf(kLayout, 8, 0, 100);
        return a.Add(*written);
    }
    *written = GoneRecordOf(kLayout, 3, 2, 100);
    if (int16_t read = a.Read(3))
        return read;
    return a.Rewrite(*written);
}

// The ask for the leaf's lock byte that lists the split-off piece: the call's last, found by
// the same call on a set of its own with nothing in its way.
long ListingAsk(SplitCall call)
{
    SplitSet s;
    EXPECT_NO_FATAL_FAILURE(MakeSplitSet(s, call));
    FaultPlan plan;
    plan.record = true;
    s.pair.io.Plan(plan);
    GoneBytes written;
    EXPECT_EQ(0, MakeSplitCall(s, call, &written)) << "the call with nothing in its way";
    long asks = 0;
    for (const IoEvent& event : s.pair.io.Events())
        if (event.kind == 'l' && event.file == s.pair.a.path && event.position == s.leafByte)
            ++asks;
    s.pair.io.Plan(FaultPlan{});
    s.pair.a.Close();
    return asks;
}

} // namespace

// The listing of the freed piece fails (the free-space index's leaf is held by another
// program over the whole lock wait) and no free piece is left unlisted: a split-off piece
// goes back into the record's piece, the call answering 0 with its record written; a deleted
// record's piece is in use again, the delete refused with every key of the record back.
TEST(FreePieceGiveBack, APieceThatCannotBeListedIsNotLost)
{
    InstallHooks();
    for (SplitCall call : {SplitCall::AddIntoLargerPiece, SplitCall::ShorterRewrite, SplitCall::Delete}) {
        SCOPED_TRACE(SplitCallName(call));
        long listing = ListingAsk(call);
        ASSERT_GT(listing, 0) << "no ask for the leaf's lock";
        SplitSet s;
        ASSERT_NO_FATAL_FAILURE(MakeSplitSet(s, call));
        GoneHandle& a = s.pair.a;
        std::string dataName = a.path;
        uint64_t leafByte = s.leafByte;
        auto asks = std::make_shared<long>(0);
        FaultPlan plan;
        plan.refuseLockWhere = [=](const std::string& file, uint64_t offset) {
            return file == dataName && offset == leafByte && ++*asks == listing;
        };
        a.Use();
        mgSetLockWait(0, 0);
        s.pair.io.Plan(plan);
        GoneBytes written;
        int16_t answer = MakeSplitCall(s, call, &written);
        s.pair.io.Plan(FaultPlan{});
        a.Use();
        mgSetLockWait(2, 1);
        EXPECT_EQ(listing, *asks) << "the listing's ask came";
        EXPECT_EQ(call == SplitCall::Delete ? kMgSpaceIndexFailed : 0, answer) << "the call";
        if (!written.empty())
            s.expected[GoneIdOf(written)] = written;
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
        ExpectGoneSetHolds(a, s.expected, {});
        a.Close();
    }
}
