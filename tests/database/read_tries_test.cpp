// The tries of a read of a shared set, each started clean: a table of every loop that tries a
// read again (a keyed read, a step, a first record and a read at a percentage through an index,
// a step and a first record in physical order) and of the reads of the current record that look again under a lock
// (at its position, whole, its length), each meeting the record it was led to changed by another
// handle between the look and the read (deleted; deleted and its place taken by another record;
// moved by a longer rewrite). A try that met the change leaves its answer and error words behind
// (a variable-length piece found free sets the pending error a lock step answers as its own):
// the next try must answer what a call made after the change answers, as if it came first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgErrors.h"
#include "read_kinds.h"

using namespace dbtest;

namespace readtries {

enum class Cause { Deleted, Replaced, Moved };

const char* CauseName(Cause cause)
{
    switch (cause) {
    case Cause::Deleted: return "deleted";
    case Cause::Replaced: return "deleted, another record added into its place";
    case Cause::Moved: return "rewritten longer, moved";
    }
    return "";
}

struct Row {
    GoneLayout layout;
    ReadKind loop;
    Cause cause;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (ReadKind loop : ReadKindsOf(layout))
            for (Cause cause : {Cause::Deleted, Cause::Replaced, Cause::Moved})
                if (cause != Cause::Moved || layout == GoneLayout::Variable)
                    rows.push_back({layout, loop, cause});
    return rows;
}

std::string RowName(const Row& r)
{
    return std::string(GoneLayoutName(r.layout)) + ", " + ReadKindName(r.loop) + ", the record " + CauseName(r.cause);
}

struct Outcome {
    std::string problem;   // a step before the read that failed
    int16_t answer = -1;   // the read's
    uint32_t id = 0;       // the record it read
    bool asWritten = false; // its bytes as the record's last version has them
    int16_t expected = -1; // what a read made after the change answers
    uint32_t expectedId = 0;
};

Outcome RunRow(const Row& row)
{
    Outcome out;
    GonePair pair(row.layout);
    GoneHandle& a = pair.a; // changes the record
    GoneHandle& b = pair.b; // reads
    out.problem = pair.Make();
    if (out.problem.empty())
        out.problem = pair.Fill(true, true);
    if (!out.problem.empty())
        return out;
    std::vector<uint32_t> physical = PhysicalOrder(a);
    // The record the read is led to: the first in the order the loop reads in, or the third.
    bool first = OfTheFirst(row.loop);
    std::vector<uint32_t> order = InPhysicalOrder(row.loop) ? physical : std::vector<uint32_t>{1, 2, 3, 4, 5, 6};
    size_t at = first ? 0 : 2;
    uint32_t target = order[at];
    if (a.Read(target) != 0) {
        out.problem = "the target's read failed";
        return out;
    }
    uint32_t place = a.Current();
    // The reader stands on the record before (a step) or on the target (its current record).
    if (row.loop == ReadKind::IndexStep || row.loop == ReadKind::PhysicalStep ? b.Read(order[at - 1]) != 0
        : OfTheCurrentRecord(row.loop)                                 ? b.Read(target) != 0
                                                                       : false) {
        out.problem = "the reader's first read failed";
        return out;
    }
    GoneBytes moved = GoneRecordOf(row.layout, target, 1, 300);
    int16_t change = 0;
    auto makeChange = [&] {
        a.Use();
        change = a.Read(target);
        if (change == 0)
            change = row.cause == Cause::Moved ? a.Rewrite(moved) : a.Delete();
        if (change == 0 && row.cause == Cause::Replaced)
            change = a.Add(GoneRecordOf(row.layout, 99, 0));
        b.Use();
    };
    // Between the look that led the read to the record and its read: after the reader's look at
    // the record's piece, or, fixed-length records having none, at the counts of the data file
    // read right before a record is.
    b.Use();
    const mgInstanceContext* reader = mgCtx();
    bool countsFirst = ThroughIndex(row.loop) && row.layout == GoneLayout::Fixed;
    FaultPlan plan;
    plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
        if (mgCtx() != reader || !IsDataFile(file))
            return false;
        if (OfTheCurrentRecord(row.loop))
            return true; // the first read of the call: the record's counts or piece
        return countsFirst ? position == 0 : position == place && length <= 18;
    };
    plan.afterRead = makeChange;
    pair.io.Plan(plan);
    b.Use();
    GoneBytes bytes(3000, 0);
    auto read = [&](GoneHandle& h) { return ReadOfKind(h, row.loop, target, place, bytes); };
    out.answer = read(b);
    out.id = GoneIdOf(bytes);
    pair.io.Plan(FaultPlan{});
    if (change != 0) {
        out.problem = "the other handle's change answered " + std::to_string(change);
        return out;
    }
    GoneBytes last = out.id == target && row.cause == Cause::Moved ? moved : GoneRecordOf(row.layout, out.id, 0);
    size_t compared = row.loop == ReadKind::Whole ? last.size() : GoneReadLength(row.layout);
    out.asWritten = std::equal(last.begin(), last.begin() + long(std::min(compared, last.size())), bytes.begin());
    // The same read made after the change, from the same start, on the handle that changed it.
    if (row.loop == ReadKind::IndexStep || row.loop == ReadKind::PhysicalStep) {
        if (a.Read(order[at - 1]) != 0) {
            out.problem = "the read of the record before failed";
            return out;
        }
    }
    if (row.loop == ReadKind::Whole || row.loop == ReadKind::Length) {
        // The record the reader made current is gone from its place.
        out.expected = kMgRecordChanged;
        b.Close();
        a.Close();
        return out;
    }
    out.expected = read(a);
    out.expectedId = GoneIdOf(bytes);
    b.Close();
    a.Close();
    return out;
}

} // namespace readtries

using namespace readtries;

TEST(ReadTries, ATryThatMetAChangeLeavesNothingToTheNext)
{
    InstallHooks();
    for (const Row& row : Rows()) {
        SCOPED_TRACE(RowName(row));
        Outcome out = RunRow(row);
        ASSERT_EQ("", out.problem);
        EXPECT_EQ(out.expected, out.answer) << "a read after the change answers " << out.expected;
        if (out.answer == 0 && row.loop != ReadKind::Length) {
            EXPECT_EQ(out.expectedId, out.id) << "the record read";
            EXPECT_TRUE(out.asWritten) << "record " << out.id << "'s bytes";
        }
    }
}

// A call answers for itself: after a read that met a record gone (160, its error words left
// behind), each read of a sound current record answers it.
TEST(ReadTries, ACallAfterOneThatMetAChangeAnswersForItself)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        ASSERT_EQ(0, b.Read(3));
        uint32_t gone = b.Current();
        ASSERT_EQ(0, b.Delete());
        ASSERT_EQ(0, a.Read(2));
        const GoneBytes expected = GoneRecordOf(layout, 2, 0);
        std::vector<std::function<int16_t(GoneBytes&)>> reads{
            [&](GoneBytes& bytes) { return mgReadRecordAt(uint16_t(a.data), a.Current(), bytes.data()); }};
        if (layout == GoneLayout::Variable) {
            reads.push_back([&](GoneBytes& bytes) {
                return mgReadVariableRecord(uint16_t(a.data), bytes.data(), int32_t(bytes.size()));
            });
            reads.push_back([&](GoneBytes&) {
                return mgVariableRecordLength(uint16_t(a.data)) == expected.size() ? int16_t(0)
                                                                                     : int16_t(mgCtx()->isam_code);
            });
        }
        for (size_t r = 0; r < reads.size(); ++r) {
            SCOPED_TRACE("read " + std::to_string(r));
            a.Use();
            GoneBytes bytes(3000, 0);
            ASSERT_EQ(kMgRecordChanged, mgReadRecordAt(uint16_t(a.data), gone, bytes.data()));
            EXPECT_EQ(0, reads[r](bytes));
            if (r < 2) {
                EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + long(GoneReadLength(layout)), bytes.begin()));
            }
        }
        b.Close();
        a.Close();
    }
}
