// The ring of takes seen on this machine. Places freed and taken again by another program,
// not another handle: the takes it makes after this program's read, more than the header
// names, reach this program all the same, so that a call on the record it read tells the
// record that took its place, equal to it in every byte, from the record read, only
// rewritten. And the ring holds only takes the header counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgSpace.h"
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

// What the system says of a set's file whose header counts its takes, in the rows below.
struct SaidOfFile {
    DWORD serial;
    DWORD indexHigh;
    DWORD indexLow;
};
const SaidOfFile kSaid = {0, 0, 4};

// A set of two handles, the reader and the other program, on a layout's set in a folder of
// its own, the file its takes are counted in said to be `said`.
struct NamedSet {
    NamedSet(GoneLayout layout, const char* reader, const char* other)
        : layout(layout), h{reader, layout, GoneSetPath(folder, layout)}, other{other, layout, h.path}
    {
    }
    GoneLayout layout;
    ScratchFolder folder;
    GoneHandle h;
    GoneHandle other;
};

// The other program's work after the reader read record 3: "gone" deletes it and adds its
// very bytes again, which take its place; otherwise it rewrites record 3 and takes another
// place. Then it takes `more` places again (records 1, 2, 4 freed, 95 to 97 added), so that
// both fates take as many places. "", or the step that failed.
std::string TakePlaces(GoneHandle& other, bool gone, int more)
{
    const GoneLayout layout = other.layout;
    std::vector<uint32_t> freed = {1, 2, 4, 5};
    freed.resize(size_t(more) + (gone ? 0 : 1));
    if (other.Read(3) != 0)
        return "the other program's read";
    if (gone) {
        uint32_t place = other.Current();
        if (other.Delete() != 0 || other.Add(GoneRecordOf(layout, 3, 0)) != 0 || other.Current() != place)
            return "the other program's delete and add into the place";
    } else if (other.Rewrite(GoneRecordOf(layout, 3, 1)) != 0) {
        return "the other program's rewrite";
    }
    for (uint32_t id : freed)
        if (other.Read(id) != 0 || other.Delete() != 0)
            return "the delete of record " + std::to_string(id);
    for (size_t i = 0; i < freed.size(); ++i)
        if (other.Add(GoneRecordOf(layout, 95 + uint32_t(i), 0)) != 0)
            return "the add of record " + std::to_string(95 + i);
    return "";
}

// The reader's call on record 3: gone, it answers 4 and the record in its place stays as
// added; only rewritten, the call is done.
void ExpectTheCallAsItsFate(NamedSet& set, bool gone, bool deleting)
{
    GoneHandle& h = set.h;
    GoneBytes written = GoneRecordOf(set.layout, 3, 2);
    int16_t answer = deleting ? h.Delete() : h.Rewrite(written);
    EXPECT_EQ(gone ? int16_t(kMgKeyNotFound) : int16_t(0), answer) << "the call on the current record";
    GoneBytes there = gone ? GoneRecordOf(set.layout, 3, 0) : written;
    EXPECT_EQ(gone || !deleting, h.FoundBy(1, there)) << "the record as it should be, by key 1";
    GoneCheck check = CheckGoneSet(h);
    EXPECT_EQ(0, check.answer) << check.text;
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

// A program of another prefix: "--child elsewhere (<path> <layout> <gone 0|1> <more>)...".
// For each set it makes record 3 gone or rewrites it and takes `more` places after
// (TakePlaces). Exit code 0 when every step answered as it should.
int RunElsewhereChild(int argc, char** argv)
{
    InstallHooks();
    GoneInstances instances;
    for (int a = 3; a + 3 < argc; a += 4) {
        GoneHandle h{"first", kLayouts[atoi(argv[a + 1]) % 3], argv[a]};
        if (h.Open(true) != 0)
            return 2;
        std::string failed = TakePlaces(h, atoi(argv[a + 2]) != 0, atoi(argv[a + 3]));
        if (!failed.empty()) {
            printf("%s: %s\n", argv[a], failed.c_str());
            return 3;
        }
        if (h.Close() != 0)
            return 4;
    }
    return 0;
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

// Two sets whose files the system names alike, or alike but for one part of the ring's name
// (the volume serial, the index's high or low half, or the place of the header counting the
// takes): the reader of each reads record 3; the other program of the second set makes it
// gone or rewrites it, that of the first the other fate, each taking as many places after
// (the first's takes come last, so that a ring both sets shared would hold its places under
// the counts of the second's). A ring is one file's: the second set's calls go by a ring of
// its own where the names differ, by the header where they do not (where the header names
// every take, so that it can tell), and each call answers as its own record's fate.
TEST(TakesSeen, TwoFilesTheSystemNamesAlikeNeverShareARing)
{
    InstallHooks();
    struct Row {
        std::string why;
        GoneLayout first;
        GoneLayout second;
        SaidOfFile saidOfSecond;
        int more; // places taken after the fate's own
        bool gone;
        bool deleting;
    };
    std::vector<Row> rows;
    for (GoneLayout layout : kLayouts) {
        for (bool gone : {true, false})
            for (bool deleting : {false, true})
                rows.push_back({"the same serial and index", layout, layout, kSaid, 0, gone, deleting});
        for (bool gone : {true, false}) {
            rows.push_back({"another serial", layout, layout, {kSaid.serial + 1, kSaid.indexHigh, kSaid.indexLow}, 3,
                            gone, false});
            rows.push_back({"another high index", layout, layout, {kSaid.serial, kSaid.indexHigh + 1, kSaid.indexLow},
                            3, gone, false});
            rows.push_back({"another low index", layout, layout, {kSaid.serial, kSaid.indexHigh, kSaid.indexLow + 1},
                            3, gone, false});
        }
    }
    for (bool gone : {true, false})
        rows.push_back({"another header place (a host's member)", GoneLayout::Fixed, GoneLayout::Member, kSaid, 3,
                        gone, false});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why + ": " + GoneLayoutName(row.first) + " and " + GoneLayoutName(row.second) +
                     (row.gone ? ", the second's record gone" : ", the second's record rewritten") +
                     (row.deleting ? ", a delete" : ", a rewrite"));
        GoneInstances instances;
        FaultyIo io;
        NamedSet first(row.first, "first", "second");
        NamedSet second(row.second, "third", "fourth");
        FaultPlan plan;
        plan.identity = [&](const std::string& file, BY_HANDLE_FILE_INFORMATION* said) {
            const SaidOfFile* as = file == first.h.path ? &kSaid : file == second.h.path ? &row.saidOfSecond : nullptr;
            if (as) {
                said->dwVolumeSerialNumber = as->serial;
                said->nFileIndexHigh = as->indexHigh;
                said->nFileIndexLow = as->indexLow;
            }
        };
        io.Plan(plan);
        for (NamedSet* set : {&first, &second}) {
            ASSERT_EQ(0, StartNamedInstance(set->h.instance.c_str()));
            ASSERT_EQ(0, MakeGoneSet(set->folder, set->layout));
            ASSERT_EQ(0, set->h.Open(true));
            for (uint32_t id = 1; id <= 6; ++id)
                ASSERT_EQ(0, set->h.Add(GoneRecordOf(set->layout, id, 0)));
            ASSERT_EQ(0, set->other.Open(true));
            ASSERT_EQ(0, set->h.Read(3));
        }
        ASSERT_EQ("", TakePlaces(second.other, row.gone, row.more));
        ASSERT_EQ("", TakePlaces(first.other, !row.gone, row.more));
        {
            SCOPED_TRACE("the second set");
            ExpectTheCallAsItsFate(second, row.gone, row.deleting);
        }
        {
            SCOPED_TRACE("the first set");
            ExpectTheCallAsItsFate(first, !row.gone, row.deleting);
        }
        for (NamedSet* set : {&first, &second}) {
            EXPECT_EQ(0, set->other.Close());
            EXPECT_EQ(0, set->h.Close());
        }
    }
}

// What the ring answers of the takes since a read, as its slots hold them: each slot is
// trusted only for the count it holds (a slot reused for a count the ring's length later, or
// left from one the ring's length before, says nothing of this one), the ring holds exactly
// its length of takes, and the counts run on past 2^32 as the header's do.
TEST(TakesSeen, TheRingTellsOnlyTheCountsItHolds)
{
    InstallHooks();
    constexpr uint32_t kPlace = 4242;
    constexpr uint32_t kLast = 0xFFFFFFFFu;
    struct Take {
        uint32_t from; // counts from .. to, each at the place given, or at 100 + count % 1000
        uint32_t to;
        uint32_t place;
    };
    enum class Ask { Since, AfterRead };
    struct Row {
        const char* why;
        std::vector<Take> takes;
        Ask ask;
        uint32_t after;
        uint32_t upTo;
        mgSeenTakes since; // for Ask::Since
        bool seenAfter;    // for Ask::AfterRead
    };
    const Row kRows[] = {
        {"every take since held, none of the place", {{1, 5, 0}}, Ask::Since, 0, 5, mgSeenTakes::NotTaken, false},
        {"a take of the place", {{1, 2, 0}, {3, 3, kPlace}, {4, 5, 0}}, Ask::Since, 0, 5, mgSeenTakes::Taken, false},
        {"a count the ring never heard", {{1, 2, 0}, {4, 5, 0}}, Ask::Since, 0, 5, mgSeenTakes::Unknown, false},
        {"the slot of a count missing holds a take of the place one ring's length before",
         {{3, 3, kPlace}, {kMgTakesSeen + 1, kMgTakesSeen + 2, 0}, {kMgTakesSeen + 4, kMgTakesSeen + 5, 0}},
         Ask::Since, kMgTakesSeen, kMgTakesSeen + 5, mgSeenTakes::Unknown, false},
        {"the slot of a count missing holds another place's take one ring's length before",
         {{3, 3, 0}, {kMgTakesSeen + 1, kMgTakesSeen + 2, 0}, {kMgTakesSeen + 4, kMgTakesSeen + 5, 0}}, Ask::Since,
         kMgTakesSeen, kMgTakesSeen + 5, mgSeenTakes::Unknown, false},
        {"as many takes since as the ring keeps", {{1, kMgTakesSeen, 0}}, Ask::Since, 0, kMgTakesSeen,
         mgSeenTakes::NotTaken, false},
        {"as many takes since as the ring keeps, the first of the place", {{1, 1, kPlace}, {2, kMgTakesSeen, 0}},
         Ask::Since, 0, kMgTakesSeen, mgSeenTakes::Taken, false},
        {"one take more than the ring keeps, the first of the place", {{1, 1, kPlace}, {2, kMgTakesSeen + 1, 0}},
         Ask::Since, 0, kMgTakesSeen + 1, mgSeenTakes::Unknown, false},
        {"the counts past 2^32, a take of the place at 0", {{kLast - 1, kLast, 0}, {0, 0, kPlace}, {1, 1, 0}},
         Ask::Since, kLast - 2, 1, mgSeenTakes::Taken, false},
        {"the counts past 2^32, none of the place", {{kLast - 1, kLast, 0}, {0, 1, 0}}, Ask::Since, kLast - 2, 1,
         mgSeenTakes::NotTaken, false},
        {"a take of the place held after the read's counts", {{1, 2, 0}, {3, 3, kPlace}}, Ask::AfterRead, 1, 0,
         mgSeenTakes::Unknown, true},
        {"the takes held after the read's counts of other places", {{1, 3, 0}}, Ask::AfterRead, 1, 0,
         mgSeenTakes::Unknown, false},
        {"a take of the place one ring's length before the read's counts, its slot's count since missing",
         {{3, 3, kPlace}, {kMgTakesSeen + 1, kMgTakesSeen + 2, 0}}, Ask::AfterRead, kMgTakesSeen + 1, 0,
         mgSeenTakes::Unknown, false},
        {"a take of the place after the read's counts past 2^32", {{kLast, kLast, 0}, {0, 0, kPlace}}, Ask::AfterRead,
         kLast - 1, 0, mgSeenTakes::Unknown, true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        GonePair pair(GoneLayout::Fixed);
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, false));
        mgFileControl* data = mgCtx()->files[pair.a.data];
        for (const Take& take : row.takes)
            for (uint32_t count = take.from;; ++count) {
                mgNoteTake(data, count, take.place ? take.place : 100 + count % 1000);
                if (count == take.to)
                    break;
            }
        if (row.ask == Ask::Since) {
            EXPECT_EQ(row.since, mgTakesSeenSince(data, row.after, row.upTo, kPlace));
        } else {
            EXPECT_EQ(row.seenAfter, mgTakeSeenAfter(data, row.after, kPlace));
        }
        EXPECT_EQ(0, pair.a.Close());
    }
}

// A program of another Wine prefix (on Windows, of another session) shares the set's files
// and their locks but not the ring, whose name lives in its prefix: its takes reach this
// program by the header alone. Where at most two places were taken since the read, the
// header names them and a call answers exactly as by the ring; past that, with a place freed
// too, only the record's bytes tell: one only rewritten, its bytes changed, answers 4, and
// one that took the place, equal in every byte to the record read, is taken for it.
TEST(TakesSeen, AProgramOfAnotherPrefixIsHeardByTheHeaderAlone)
{
    InstallHooks();
    if (!CanRunInAnotherPrefix())
        GTEST_SKIP() << "run by tools/test, which names the tests' prefix to copy";
    struct Row {
        GoneLayout layout;
        bool gone;
        int more; // places taken after the fate's own: 1, two taken in all; 2, three
        std::unique_ptr<NamedSet> set;
    };
    std::vector<Row> rows;
    GoneInstances instances;
    std::vector<std::string> arguments = {"elsewhere"};
    const char* instanceOf[] = {"first", "second", "third"};
    for (int l = 0; l < 3; ++l)
        for (bool gone : {true, false})
            for (int more : {1, 2}) {
                rows.push_back({kLayouts[l], gone, more, std::make_unique<NamedSet>(kLayouts[l], instanceOf[l], "")});
                NamedSet& set = *rows.back().set;
                if (mgSwitchInstance(set.h.instance.c_str()) != 0) {
                    ASSERT_EQ(0, StartNamedInstance(set.h.instance.c_str()));
                }
                ASSERT_EQ(0, MakeGoneSet(set.folder, set.layout));
                ASSERT_EQ(0, set.h.Open(true));
                for (uint32_t id = 1; id <= 6; ++id)
                    ASSERT_EQ(0, set.h.Add(GoneRecordOf(set.layout, id, 0)));
                ASSERT_EQ(0, set.h.Read(3));
                arguments.insert(arguments.end(), {PathForAnyPrefix(set.h.path), std::to_string(l),
                                                   gone ? "1" : "0", std::to_string(more)});
            }
    ASSERT_EQ("", RunInAnotherPrefix(arguments));
    for (Row& row : rows) {
        bool named = row.more < 2;
        SCOPED_TRACE(std::string(GoneLayoutName(row.layout)) + (row.gone ? ", gone, its taker equal in every byte" : ", rewritten") +
                     (named ? ", two places taken since" : ", three places taken since"));
        GoneHandle& h = row.set->h;
        GoneBytes written = GoneRecordOf(row.layout, 3, 2);
        // Past the header's names, a taker equal in every byte is the record read to this
        // program, and a record whose bytes changed is gone.
        bool calledGone = named ? row.gone : !row.gone;
        // A call that only reads, which a count read after its record may let tell by the
        // ring alone, goes by the header where the ring misses the other program's takes (a
        // read answers 160 where a change answers 4).
        if (row.layout == GoneLayout::Variable) {
            h.Use();
            uint32_t length = mgVariableRecordLength(uint16_t(h.data));
            EXPECT_EQ(calledGone ? int16_t(kMgRecordChanged) : int16_t(0), length ? 0 : int16_t(mgCtx()->isam_code))
                << "the record's length";
        }
        EXPECT_EQ(calledGone ? int16_t(kMgKeyNotFound) : int16_t(0), h.Rewrite(written));
        GoneBytes there = calledGone ? GoneRecordOf(row.layout, 3, row.gone ? 0 : 1) : written;
        EXPECT_TRUE(h.FoundBy(1, there)) << "record 3 by key 1, as the call left it";
        GoneCheck check = CheckGoneSet(h);
        EXPECT_EQ(0, check.answer) << check.text;
        EXPECT_EQ(0, h.Close());
    }
}

// A handle whose first need of the ring falls while the ring's last holder closes (its byte
// let go, the ring not yet) finds a ring no handle of its file holds and goes by the header
// for that call; at its next need, the closing holder gone, it makes the ring anew and holds
// it, instead of going by the header for the rest of its life.
TEST(TakesSeen, AHandleRefusedTheRingByACloseInProgressJoinsItAtItsNextNeed)
{
    InstallHooks();
    for (GoneLayout layout : kLayouts) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        // The file whose header counts the takes of the data file's places.
        auto ringFile = [](GoneHandle& h) {
            h.Use();
            mgFileControl* data = mgCtx()->files[h.data];
            return mgIsFixed(data) ? data : mgSpaceFile(data);
        };
        const uint64_t ringByte = ringFile(a)->takesHeldByte;
        ASSERT_NE(0u, ringByte) << "the first handle holds no ring";
        bool refusedWhileClosing = false;
        FaultPlan plan;
        plan.afterUnlockOf = ringByte;
        plan.afterUnlock = [&] {
            EXPECT_EQ(0, b.Read(3)) << "the read while the holder closes";
            refusedWhileClosing = ringFile(b)->takesSlots == nullptr;
            a.Use();
        };
        pair.io.Plan(plan);
        EXPECT_EQ(0, a.Close());
        pair.io.Plan(FaultPlan{});
        EXPECT_TRUE(refusedWhileClosing) << "the ring joined while its last holder closed";
        EXPECT_EQ(0, b.Read(4)) << "the read after the close";
        EXPECT_NE(nullptr, ringFile(b)->takesSlots) << "the ring at the next need";
        EXPECT_EQ(0, b.Close());
    }
}
