// The ring of takes seen on this machine. Places freed and taken again by another program,
// not another handle: the takes it makes after this program's read, more than the header
// names, reach this program all the same, so that a call on the record it read tells the
// record that took its place, equal to it in every byte, from the record read, only
// rewritten. And the ring holds only takes the header counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgTakesSeen.h"

using namespace dbtest;

namespace {

const GoneLayout kLayouts[] = {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable};

// One row: this program's current record `id`, made by a read or an add on a set opened
// anew (so that its handle holds the ring of takes only from then), the other program's
// work, then the call.
void RunTakenByAnotherProgram(GoneLayout layout, int layoutNumber, uint32_t id, bool added, bool gone, bool deleting)
{
    GonePair pair(layout);
    GoneHandle& a = pair.a;
    ASSERT_EQ("", pair.Make());
    ASSERT_EQ("", pair.Fill(true, false));
    ASSERT_EQ(0, a.Close());
    ASSERT_EQ(0, a.Open(true));
    ASSERT_EQ(0, added ? a.Add(GoneRecordOf(layout, id, 0)) : a.Read(id));
    ChildProcess taker;
    ASSERT_TRUE(taker.Start("taker \"" + a.path + "\" " + std::to_string(layoutNumber) +
                            (gone ? " gone " : " rewritten ") + std::to_string(id)));
    std::optional<DWORD> code = taker.WaitForEnd(60000);
    ASSERT_TRUE(code.has_value()) << "the other program did not end";
    ASSERT_EQ(0u, *code) << "the other program's steps";
    GoneBytes written = GoneRecordOf(layout, id, 2);
    int16_t answer = deleting ? a.Delete() : a.Rewrite(written);
    EXPECT_EQ(gone ? int16_t(kMgKeyNotFound) : int16_t(0), answer) << "the call on the current record";
    GoneBytes there = gone ? GoneRecordOf(layout, id, 0) : written;
    EXPECT_EQ(gone || !deleting, a.FoundBy(1, there)) << "the record as it should be, by key 1";
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
    EXPECT_EQ(0, a.Close());
}

} // namespace

// The other program: "--child taker <path> <layout> gone|rewritten <id>". It deletes record
// <id> and adds its very bytes again, which take its place ("gone"), or rewrites it
// ("rewritten"), then frees the places of records 1, 2 and 4 and takes them again with
// records 95 to 97. Exit code 0 when every step answered as it should.
int RunTakerChild(int argc, char** argv)
{
    if (argc < 7)
        return 2;
    InstallHooks();
    GoneLayout layout = kLayouts[atoi(argv[4]) % 3];
    bool gone = strcmp(argv[5], "gone") == 0;
    uint32_t id = uint32_t(atol(argv[6]));
    GoneInstances instances;
    GoneHandle h{"taker", layout, argv[3]};
    if (h.Open(true) != 0 || h.Read(id) != 0)
        return 3;
    uint32_t place = h.Current();
    if (gone) {
        if (h.Delete() != 0 || h.Add(GoneRecordOf(layout, id, 0)) != 0)
            return 4;
        if (h.Current() != place)
            return 5;
    } else if (h.Rewrite(GoneRecordOf(layout, id, 1)) != 0) {
        return 6;
    }
    for (uint32_t other : {1u, 2u, 4u})
        if (h.Read(other) != 0 || h.Delete() != 0)
            return 7;
    for (uint32_t taker : {95u, 96u, 97u})
        if (h.Add(GoneRecordOf(layout, taker, 0)) != 0)
            return 8;
    return h.Close() == 0 ? 0 : 9;
}

// Every layout: this program, its set opened anew, reads record 3 or adds record 7, the
// other program makes that record gone or rewrites it and takes four places or three again,
// then this program rewrites or deletes its current record. A gone record answers 4 and the
// record in its place stays as added; a rewritten one answers 0 and the call is done.
TEST(TakesSeen, ACallAnswersGoneExactlyWhenAnotherProgramTookThePlace)
{
    InstallHooks();
    for (int l = 0; l < 3; ++l)
        for (bool added : {false, true})
            for (bool gone : {true, false})
                for (bool deleting : {false, true}) {
                    GoneLayout layout = kLayouts[l];
                    uint32_t id = added ? 7 : 3;
                    SCOPED_TRACE(std::string(GoneLayoutName(layout)) + (added ? ", added" : ", read") +
                                 (gone ? ", gone" : ", rewritten") + (deleting ? ", a delete" : ", a rewrite"));
                    RunTakenByAnotherProgram(layout, l, id, added, gone, deleting);
                }
}

// A take whose header write fails is given back: the place goes back onto the chain, and
// the ring forgets the count, which the next take raises the count to again. Left in the
// ring, it would name a place that count never took where that next take is one the ring
// does not see (another machine's, an older build's): a record read in the place it did
// take would then be taken for the one read.
TEST(TakesSeen, ATakeWhoseHeaderWriteFailedLeavesNoCountInTheRing)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Fixed;
    GonePair pair(layout);
    GoneHandle& b = pair.a;
    ASSERT_EQ("", pair.Make());
    ASSERT_EQ("", pair.Fill(true, false));
    ASSERT_EQ(0, b.Read(3));
    uint32_t place = b.Current();
    ASSERT_EQ(0, b.Delete());
    mgFileControl* data = mgCtx()->files[b.data];
    uint32_t count = mgH32(data, kHdrTakenAgain);
    FaultPlan plan;
    plan.failWriteAt = 1;
    plan.record = true;
    pair.io.Plan(plan);
    EXPECT_NE(0, b.Add(GoneRecordOf(layout, 3, 1))) << "the add whose take's header write fails";
    std::vector<IoEvent> events = pair.io.Events();
    pair.io.Plan(FaultPlan{});
    auto write = std::find_if(events.begin(), events.end(), [](const IoEvent& e) { return e.kind == 'w'; });
    ASSERT_NE(events.end(), write);
    ASSERT_EQ(0u, write->position) << "the write that failed is the header's";
    EXPECT_EQ(count, mgH32(data, kHdrTakenAgain)) << "the count as it was";
    EXPECT_EQ(mgSeenTakes::Unknown, mgTakesSeenSince(data, count, count + 1, place)) << "the take given back";
    ASSERT_EQ(0, b.Add(GoneRecordOf(layout, 3, 1)));
    EXPECT_EQ(place, b.Current());
    EXPECT_EQ(mgSeenTakes::Taken, mgTakesSeenSince(data, count, count + 1, place)) << "the take made";
    // The handle's failed write marks the set as left in the middle of a change (37).
    b.Close();
}
