// Every read kind behind a change that does not end: another program stopped inside its rewrite
// of a record (holding the record's change lock), and this program's reads that meet that record
// (keyed, a step and a first record in key order and in physical order, at a percentage of the
// key order, at its position, whole, its length). Each must answer 160 having waited for the
// change lock once, over its lock wait, however many tries it has: a try that waited the whole lock
// wait ends the call. Each wait is seen as a run of the read's asks for the change lock with no
// read of the disk between them. HELD_CHANGE_WAIT_MS sets the lock wait (default 300 ms); each
// read kind's time is printed against it. A read behind a series of shorter changes waits one
// lock wait in all: its waits share it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgChangeLock.h"
#include "database/mgErrors.h"
#include "read_kinds.h"

using namespace dbtest;

namespace heldchange {

DWORD LockWaitMs()
{
    const char* wait = getenv("HELD_CHANGE_WAIT_MS");
    long ms = wait ? atol(wait) : 0;
    return ms > 0 ? DWORD(ms) : 300;
}

// The other program: "--child heldchange <path> <layout> <id> <tag>": rewrites record `id`, its
// keys and length kept, and stops inside the rewrite at its first read holding the record's
// change lock and no node or header lock (as a program stopped in the middle of its call, or
// a write that hangs), saying so by "stopped", until it is ended.
int RunChild(int argc, char** argv)
{
    if (argc < 7)
        return 100;
    TaggedEvent stopped("stopped", argv[6]);
    InstallHooks();
    GoneInstances instances;
    FaultyIo io;
    GoneLayout layout = GoneLayout(atoi(argv[4]));
    uint32_t id = uint32_t(atol(argv[5]));
    GoneHandle h{"held", layout, argv[3]};
    if (StartNamedInstance("held") != 0 || h.Open(true) != 0)
        return 101;
    if (h.Read(id) != 0)
        return 102;
    FaultPlan plan;
    // A change lock held (past the rings' bytes), no byte of the lock area (a node's, a header's).
    plan.afterReadOf = [](const std::string&, uint64_t, uint32_t) {
        const mgInstanceContext* ctx = mgCtx();
        bool change = false, area = false;
        for (int i = 0; i < ctx->heldRegionCount; ++i) {
            change = change || ctx->heldRegions[i].offset >= kMgChangeLockBase;
            area = area || ctx->heldRegions[i].offset <= kMgLockAreaTop;
        }
        return change && !area;
    };
    plan.afterRead = [&] {
        SetEvent(stopped.handle);
        Sleep(INFINITE);
    };
    io.Plan(plan);
    h.Rewrite(GoneRecordOf(layout, id, 1));
    return 103;
}

// The waits a call made for the change lock of `place`: runs of asks for it, each run ended by
// a read of the disk.
int WaitsFor(const std::vector<IoEvent>& events, uint32_t place)
{
    int waits = 0;
    bool inRun = false;
    for (const IoEvent& e : events) {
        bool ask = (e.kind == 's' || e.kind == 'l') && e.position == kMgChangeLockBase + place;
        if (ask && !inRun)
            ++waits;
        if (ask)
            inRun = true;
        else if (e.kind == 'r')
            inRun = false;
    }
    return waits;
}

struct Measured {
    ReadKind read;
    int16_t answer;
    int waits;
    ULONGLONG ms;
};

} // namespace heldchange

int RunHeldChangeChild(int argc, char** argv)
{
    return heldchange::RunChild(argc, argv);
}

using namespace heldchange;

namespace heldchange {

// The reads of `reads` on a new set of the layout while another program holds record `held`
// inside its change; *physical is filled with the ids in physical order.
std::vector<Measured> ReadsBehindAHeldChange(GoneLayout layout, uint32_t held, const std::vector<ReadKind>& reads,
                                             std::vector<uint32_t>* physical)
{
    std::vector<Measured> measured;
    GonePair pair(layout);
    EXPECT_EQ("", pair.Make());
    EXPECT_EQ("", pair.Fill(true, false));
    GoneHandle& a = pair.a;
    GoneBytes bytes(3000);
    *physical = PhysicalOrder(a);
    if (physical->size() < 2 || reads.empty())
        return measured;
    // The reads of the current record stand on the held record, read before its change.
    EXPECT_EQ(0, a.Read(held));
    const uint32_t place = a.Current();
    std::string tag = std::to_string(GetCurrentProcessId()) + "-heldchange-" + std::to_string(held) + "-" +
                      std::to_string(int(layout));
    TaggedEvent stopped("stopped", tag);
    ChildProcess child;
    if (!child.Start("heldchange \"" + a.path + "\" " + std::to_string(int(layout)) + " " + std::to_string(held) +
                     " " + tag) ||
        !child.WaitFor(stopped, 60000)) {
        ADD_FAILURE() << "the change did not stop inside";
        return measured;
    }
    a.Use();
    mgSetLockWait(int(LockWaitMs()), 1);
    for (ReadKind r : reads) {
        SCOPED_TRACE(ReadKindName(r));
        if (r == ReadKind::IndexStep) {
            EXPECT_EQ(0, a.Read(1));
        }
        if (r == ReadKind::PhysicalStep) {
            EXPECT_EQ(0, a.Read((*physical)[0]));
        }
        FaultPlan plan;
        plan.record = true;
        pair.io.Plan(plan);
        ULONGLONG start = GetTickCount64();
        int16_t answer = ReadOfKind(a, r, held, place, bytes);
        ULONGLONG ms = GetTickCount64() - start;
        measured.push_back({r, answer, WaitsFor(pair.io.Events(), place), ms});
        pair.io.Plan(FaultPlan{});
    }
    EXPECT_TRUE(child.Kill());
    a.Close();
    return measured;
}

} // namespace heldchange

TEST(HeldChange, EveryReadBehindAChangeThatDoesNotEndWaitsOneLockWait)
{
    InstallHooks();
    std::map<ReadKind, ULONGLONG> longest;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        // The record each read kind meets, held: the first and second in key order and in
        // physical order (a host's members chain their records from the last added back).
        std::vector<uint32_t> physical;
        ReadsBehindAHeldChange(layout, 1, {}, &physical);
        ASSERT_GE(physical.size(), 2u);
        std::map<uint32_t, std::vector<ReadKind>> byHeld;
        for (ReadKind r : ReadKindsOf(layout)) {
            uint32_t held = r == ReadKind::PhysicalFirst  ? physical[0]
                            : r == ReadKind::PhysicalStep ? physical[1]
                            : OfTheFirst(r)               ? 1u
                                                          : 2u;
            byHeld[held].push_back(r);
        }
        for (const auto& [held, reads] : byHeld) {
            SCOPED_TRACE("record " + std::to_string(held) + " held");
            for (const Measured& m : ReadsBehindAHeldChange(layout, held, reads, &physical)) {
                printf("[ held     ] %s, record %u held, %s: answered %d after %d wait(s) for its change lock, %llu "
                       "ms (lock wait %lu ms)\n",
                       GoneLayoutName(layout), held, ReadKindName(m.read), m.answer, m.waits, m.ms, LockWaitMs());
                EXPECT_EQ(kMgRecordChanged, m.answer) << ReadKindName(m.read) << " of a record a live program changes";
                EXPECT_EQ(1, m.waits) << ReadKindName(m.read) << ": its waits for the change lock";
                longest[m.read] = std::max(longest[m.read], m.ms);
            }
        }
    }
    for (const auto& [read, ms] : longest)
        printf("[ held     ] longest %s: %llu ms against a lock wait of %lu ms\n", ReadKindName(read), ms, LockWaitMs());
}

namespace heldchange {

// A read behind a series of changes of its record, each holding the place's change lock for
// `holdMs`: in the first rows two holds together pass the lock wait, in the last they do not.
struct SeriesRow {
    ReadKind read;
    DWORD holdMs;
    int16_t answer; // 160: the second wait ran out of what the first left; 0: the record read
};

// A reader `b` of a shared variable-length set, led by an index to a record that the other
// handle moves (a longer rewrite) right after the reader's look at its piece, twice; each mover
// keeps the old place's change lock for holdMs more, as a change whose last writes are slow. The
// reader's look again under that lock waits for it, finds the index naming the new place and
// tries again. Its answer, the waits it made and the changes met.
struct SeriesMet {
    int16_t answer = -1;
    int waits = 0;
    int moves = 0;
    bool ranOut = false;
};

SeriesMet ReadBehindASeries(const SeriesRow& row, DWORD lockWaitMs)
{
    SeriesMet met;
    const GoneLayout layout = GoneLayout::Variable;
    GonePair pair(layout);
    EXPECT_EQ("", pair.Make());
    EXPECT_EQ("", pair.Fill(true, true));
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    const uint32_t id = OfTheFirst(row.read) ? 1 : 2;
    EXPECT_EQ(0, a.Read(id));
    uint32_t place = a.Current();
    b.Use();
    mgSetLockWait(int(lockWaitMs), 1);
    const mgInstanceContext* reader = mgCtx();
    // Each move goes past a record added after the record's new place, so that the next one
    // cannot grow in place and moves again.
    auto move = [&] {
        ++met.moves;
        EXPECT_EQ(0, a.Read(id));
        EXPECT_EQ(0, a.Rewrite(GoneRecordOf(layout, id, uint8_t(met.moves), 200 * size_t(met.moves))));
        place = a.Current();
        EXPECT_EQ(0, a.Add(GoneRecordOf(layout, 90 + uint32_t(met.moves), 0, 1500)));
        b.Use();
    };
    // The place whose change lock the mover still holds, and since when the reader asks for it.
    uint64_t heldByte = 0;
    ULONGLONG heldSince = 0;
    FaultPlan plan;
    plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
        if (mgCtx() != reader || !IsDataFile(file) || position != place || length > 18 || met.moves == 2)
            return false;
        heldByte = kMgChangeLockBase + place;
        heldSince = 0;
        return true;
    };
    plan.afterRead = move;
    plan.afterEachRead = true;
    plan.refuseSharedLockWhere = [&](const std::string&, uint64_t offset) {
        if (mgCtx() != reader || offset != heldByte)
            return false;
        if (heldSince == 0) {
            heldSince = GetTickCount64();
            ++met.waits;
        }
        return GetTickCount64() - heldSince < row.holdMs;
    };
    pair.io.Plan(plan);
    GoneBytes bytes(3000);
    met.answer = ReadOfKind(b, row.read, id, 0, bytes);
    met.ranOut = reader->changeWaitRanOut;
    pair.io.Plan(FaultPlan{});
    return met;
}

} // namespace heldchange

// The change-lock waits of one call share its one lock wait: a read behind a series of changes,
// each shorter than the lock wait, that together pass it answers 160 once the second wait has
// used what the first left, trying no more; one behind a series that together stay within it
// reads the record. Given the whole lock wait again at each wait, the first row would read it.
TEST(HeldChange, AReadBehindASeriesOfChangesWaitsOneLockWaitInAll)
{
    InstallHooks();
    constexpr DWORD kLockWaitMs = 1000;
    const SeriesRow rows[] = {
        {ReadKind::Keyed, 600, kMgRecordChanged},
        {ReadKind::IndexFirst, 600, kMgRecordChanged},
        {ReadKind::AtPercent, 600, kMgRecordChanged},
        {ReadKind::Keyed, 100, 0},
    };
    for (const SeriesRow& row : rows) {
        SCOPED_TRACE(std::string(ReadKindName(row.read)) + ", each change held " + std::to_string(row.holdMs) +
                     " ms of a lock wait of " + std::to_string(kLockWaitMs));
        const SeriesMet met = ReadBehindASeries(row, kLockWaitMs);
        EXPECT_EQ(2, met.moves) << "the changes the read met";
        EXPECT_EQ(2, met.waits) << "the read's waits for a change lock";
        EXPECT_EQ(row.answer, met.answer);
        EXPECT_EQ(row.answer == kMgRecordChanged, met.ranOut) << "whether the call's lock wait ran out";
    }
}
