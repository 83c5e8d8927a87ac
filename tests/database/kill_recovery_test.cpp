// A writer killed inside any call, at any of its writes, and the way back the architecture
// notes give for a set that is its program's data: opened forced and read-only, read
// through an index the checker calls whole, or where none is through its data file, and
// copied into a new set. The killed process is the faulting layer's cut: write N and every
// file call after it fail, as nothing of a killed process reaches the disk; its handles go,
// its locks with them. Every acknowledged record must come back as it was acknowledged,
// and the killed call's record as it was before the call or as the call would have left it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "database/mgNode.h"
#include "recovery_support.h"

using namespace dbtest;

namespace {

// The set's records ahead of the killed call: ids 1 to 20, or more where the call must split.
constexpr uint32_t kRecords = 20;

GoneBytes RecordOf(GoneLayout layout, uint32_t id, uint8_t version, size_t longer = 0, bool keysMoved = false)
{
    // The duplicates index's text told apart for every id, so that a record is found by it
    // however many the set holds.
    GoneBytes record = layout == GoneLayout::Member
                           ? GoneRecordOf(layout, id, version)
                           : MakeRecord(id, "key" + std::to_string(id), GoneRecordOf(layout, id, 0, longer).size(), version);
    if (!keysMoved)
        return record;
    // Every key but the id takes another value, so that the rewrite changes an entry of
    // each other index.
    if (layout == GoneLayout::Member) {
        mgPut32(record.data() + 5, id + 500000u);
        mgPut32(record.data() + 9, id + 900000u);
    } else {
        memcpy(record.data() + 5, "moved", 5);
    }
    return record;
}

struct Killed {
    uint32_t id;
    // The record before the call and as the call leaves it (empty: none).
    GoneBytes before;
    GoneBytes after;
};

// A call of the table: what the writer does, all of it acknowledged, up to the call, and
// the call. `records` is how many records are added first.
struct KillCall {
    const char* name;
    bool variableOnly;
    bool splits; // made on as many records as it takes for the call to split a leaf
    std::function<std::string(GoneHandle&, Records&, uint32_t records, Killed*)> before;
    std::function<int16_t(GoneHandle&, const Killed&)> call;
};

std::string AddAll(GoneHandle& h, Records& acknowledged, uint32_t records)
{
    for (uint32_t id = 1; id <= records; ++id) {
        GoneBytes record = RecordOf(h.layout, id, 0);
        if (int16_t answer = h.Add(record))
            return "the add of " + std::to_string(id) + " answered " + std::to_string(answer);
        acknowledged[id] = record;
    }
    return "";
}

std::string MakeCurrent(GoneHandle& h, uint32_t id)
{
    int16_t answer = h.Read(id);
    return answer ? "the read of " + std::to_string(id) + " answered " + std::to_string(answer) : "";
}

int16_t AddKilled(GoneHandle& h, const Killed& k)
{
    return h.Add(k.after);
}

int16_t RewriteKilled(GoneHandle& h, const Killed& k)
{
    return h.Rewrite(k.after);
}

int16_t DeleteKilled(GoneHandle& h, const Killed&)
{
    return h.Delete();
}

std::string BeforeAdd(GoneHandle& h, Records& acknowledged, uint32_t records, Killed* k)
{
    *k = Killed{records + 1, {}, RecordOf(h.layout, records + 1, 0)};
    return AddAll(h, acknowledged, records);
}

std::string BeforeDelete(GoneHandle& h, Records& acknowledged, uint32_t records, Killed* k)
{
    std::string failed = AddAll(h, acknowledged, records);
    *k = Killed{records / 2, acknowledged[records / 2], {}};
    return failed.empty() ? MakeCurrent(h, k->id) : failed;
}

// A delete whose freed place joins the free piece after it.
std::string BeforeDeleteJoining(GoneHandle& h, Records& acknowledged, uint32_t records, Killed* k)
{
    std::string failed = BeforeDelete(h, acknowledged, records, k);
    if (!failed.empty())
        return failed;
    if (!(failed = MakeCurrent(h, k->id + 1)).empty())
        return failed;
    if (int16_t answer = h.Delete())
        return "the delete of the next record answered " + std::to_string(answer);
    acknowledged.erase(k->id + 1);
    return MakeCurrent(h, k->id);
}

std::function<std::string(GoneHandle&, Records&, uint32_t, Killed*)> BeforeRewrite(size_t longer)
{
    return [longer](GoneHandle& h, Records& acknowledged, uint32_t records, Killed* k) {
        std::string failed = AddAll(h, acknowledged, records);
        *k = Killed{records / 2, acknowledged[records / 2], RecordOf(h.layout, records / 2, 7, longer, true)};
        return failed.empty() ? MakeCurrent(h, k->id) : failed;
    };
}

const KillCall kCalls[] = {
    {"add", false, false, BeforeAdd, AddKilled},
    {"add that splits a leaf", false, true, BeforeAdd, AddKilled},
    {"delete", false, false, BeforeDelete, DeleteKilled},
    {"delete joining a free piece", true, false, BeforeDeleteJoining, DeleteKilled},
    {"rewrite of every key", false, false, BeforeRewrite(0), RewriteKilled},
    {"rewrite growing out of its place", true, false, BeforeRewrite(300), RewriteKilled},
};

struct KillRow {
    GoneLayout layout;
    const KillCall* call;
    uint32_t records;
    long write;   // the write the writer is killed at, 1-based within the call
};

// One run: the set made and opened shared by a writer of its own, the calls before the
// killed one acknowledged, then the call, killed at its write `kill` (0: not killed; the
// writes it made in `writes`). The files are left as the kill leaves them.
struct WriterRun {
    std::string failure;
    Records acknowledged;
    Killed killed;
    int16_t answer = -1;
    long writes = 0;
};

WriterRun RunWriter(const ScratchFolder& folder, GoneLayout layout, const KillCall& call, uint32_t records, long kill)
{
    WriterRun run;
    GoneInstances instances;
    FaultyIo io;
    GoneHandle h{"first", layout, GoneSetPath(folder, layout)};
    if (int error = StartNamedInstance("first"))
        run.failure = "the writer's start answered " + std::to_string(error);
    else if (int error = MakeGoneSet(folder, layout))
        run.failure = "the set's creation answered " + std::to_string(error);
    else if (int error = h.Open(true))
        run.failure = "the writer's open answered " + std::to_string(error);
    else
        run.failure = call.before(h, run.acknowledged, records, &run.killed);
    if (!run.failure.empty())
        return run;
    FaultPlan plan;
    plan.cutWriteAt = kill;
    io.Plan(plan);
    run.answer = call.call(h, run.killed);
    run.writes = io.Writes();
    if (kill && !io.Dead())
        run.failure = "the call made fewer than " + std::to_string(kill) + " writes";
    h.Close();
    return run;
}

// How many records the set holds before the first add that splits a leaf: the add after
// which an index has another root.
uint32_t RecordsBeforeASplit(GoneLayout layout)
{
    ScratchFolder folder;
    GoneInstances instances;
    GoneHandle h{"first", layout, GoneSetPath(folder, layout)};
    if (StartNamedInstance("first") != 0 || MakeGoneSet(folder, layout) != 0 || h.Open(true) != 0)
        return 0;
    auto roots = [&h, layout] {
        std::vector<uint32_t> nodes;
        for (int k = 1; k <= GoneIndexCount(layout); ++k)
            nodes.push_back(mgRootNode(mgCtx()->files[h.data + k]));
        return nodes;
    };
    std::vector<uint32_t> before = roots();
    for (uint32_t id = 1; id <= 1000; ++id) {
        if (h.Add(RecordOf(layout, id, 0)) != 0)
            return 0;
        std::vector<uint32_t> after = roots();
        if (id > 1 && after != before)
            return id - 1;
        before = after;
    }
    return 0;
}

std::vector<KillRow> KillRows()
{
    std::vector<KillRow> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        uint32_t splitting = RecordsBeforeASplit(layout);
        EXPECT_GT(splitting, kRecords) << GoneLayoutName(layout) << ": no add splits a leaf";
        for (const KillCall& call : kCalls) {
            if (call.variableOnly && layout != GoneLayout::Variable)
                continue;
            uint32_t records = call.splits ? splitting : kRecords;
            ScratchFolder folder;
            WriterRun whole = RunWriter(folder, layout, call, records, 0);
            EXPECT_EQ("", whole.failure) << GoneLayoutName(layout) << ", " << call.name;
            EXPECT_EQ(0, whole.answer) << GoneLayoutName(layout) << ", " << call.name;
            for (long write = 1; write <= whole.writes; ++write)
                rows.push_back(KillRow{layout, &call, records, write});
        }
    }
    return rows;
}

TEST(KillRecovery, TheDocumentedWayBackLosesNothingWhateverWriteAKillInterrupted)
{
    std::vector<KillRow> rows = KillRows();
    ASSERT_FALSE(rows.empty());
    printf("      %-29s %-33s %5s %5s %5s  %-7s %s\n", "layout", "call", "write", "acked", "back", "killed",
           "read through");
    for (const KillRow& row : rows) {
        std::string where = std::string(GoneLayoutName(row.layout)) + ", " + row.call->name + ", killed at write " +
                            std::to_string(row.write);
        SCOPED_TRACE(where);
        ScratchFolder folder;
        WriterRun run = RunWriter(folder, row.layout, *row.call, row.records, row.write);
        ASSERT_EQ("", run.failure);
        EXPECT_NE(0, run.answer) << "the killed call was acknowledged";

        GoneInstances instances;
        ASSERT_EQ(0, StartNamedInstance("first"));
        Recovered back = BringBack(row.layout, GoneSetPath(folder, row.layout));
        EXPECT_EQ("", back.failure);
        if (!back.failure.empty()) {
            printf("      %-29s %-33s %5ld %5zu %5s  %-7s %s\n", GoneLayoutName(row.layout), row.call->name, row.write,
                   run.acknowledged.size(), "-", "-", back.failure.c_str());
            continue;
        }
        EXPECT_EQ(kMgNotClosedCleanly, back.open) << "the set opened as if closed cleanly";

        // The killed call's record as before the call or as the call leaves it; nothing else
        // differs from what was acknowledged.
        size_t broughtBack = back.records.size();
        Records expected = run.acknowledged;
        expected.erase(run.killed.id);
        auto killedBack = back.records.find(run.killed.id);
        std::string state = "absent";
        if (killedBack != back.records.end()) {
            state = killedBack->second == run.killed.before ? "before"
                    : killedBack->second == run.killed.after ? "after"
                                                             : "other";
            back.records.erase(killedBack);
        } else if (!run.killed.before.empty() && !run.killed.after.empty()) {
            state = "lost";
        }
        EXPECT_NE("other", state) << "the killed call's record came back as neither version";
        EXPECT_NE("lost", state) << "the rewritten record came back in neither version";
        EXPECT_EQ(0, back.repeated) << "records read twice";
        EXPECT_EQ(expected.size(), back.records.size());
        for (const auto& [id, record] : expected) {
            auto found = back.records.find(id);
            EXPECT_TRUE(found != back.records.end() && found->second == record) << "record " << id << " lost";
        }
        EXPECT_EQ(0, back.copied) << back.copyText;
        printf("      %-29s %-33s %5ld %5zu %5zu  %-7s %s\n", GoneLayoutName(row.layout), row.call->name, row.write,
               run.acknowledged.size(), broughtBack, state.c_str(), back.through.c_str());
    }
}

} // namespace
