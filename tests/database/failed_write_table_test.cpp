// A write that fails at any point of a call leaves the set as it was before the call. Each
// call (an add into a freed place, at the file's end and splitting a full leaf, a delete, a
// rewrite keeping or changing its keys, growing into the free piece after it, past it or at
// the file's end, and shrinking), in each layout (fixed-length records, the cache set's host
// members, variable-length records), shared or not and the first change of its session, is
// made once to count its writes, and then once for each of them on a set of its own with that
// write failing: whatever the write was (the update flag, a record, a piece's header, a node,
// a header, a free-space entry, a data buffer written back), a call that answers an error has
// changed nothing, and one that answers 0 has done all it should. Every record is found by
// every key, a walk meets them in order, the checker answers 0 and a later add is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgCheck.h"

using namespace dbtest;

namespace {

// Record 2 is made this much longer in a variable-length set, so that a shorter rewrite
// splits off the rest of its piece.
constexpr size_t kLongRecord2 = 220;

struct TableCall {
    const char* why;
    bool variableOnly;
    bool fourDeleted; // record 4 deleted before the call, its place free
    uint32_t current; // the record made current first; 0 for none
    // The call, and the records the set holds after it when it answers 0; `next` is the id of
    // a record added at the file's end.
    std::function<int16_t(GoneHandle&, uint32_t next)> call;
    std::function<void(GoneLayout, uint32_t next, std::map<uint32_t, GoneBytes>&)> after;
    // Made on a set filled up to the record before the first add that splits a leaf.
    bool splits = false;
};

int16_t AddAtTheEnd(GoneHandle& h, uint32_t next)
{
    return h.Add(GoneRecordOf(h.layout, next, 1));
}

void AddedAtTheEnd(GoneLayout layout, uint32_t next, std::map<uint32_t, GoneBytes>& records)
{
    records[next] = GoneRecordOf(layout, next, 1);
}

const TableCall kCalls[] = {
    {"an add into record 4's freed place", false, true, 0,
     [](GoneHandle& h, uint32_t) { return h.Add(GoneRecordOf(h.layout, 8, 1)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records[8] = GoneRecordOf(layout, 8, 1); }},
    {"an add at the file's end", false, false, 0, AddAtTheEnd, AddedAtTheEnd},
    {"an add at the file's end that splits a full leaf", false, false, 0, AddAtTheEnd, AddedAtTheEnd, true},
    {"a delete of record 3 (its piece joins record 4's freed one)", false, true, 3,
     [](GoneHandle& h, uint32_t) { return h.Delete(); },
     [](GoneLayout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records.erase(3); }},
    {"a delete of record 5 (the piece after it in use)", true, true, 5, [](GoneHandle& h, uint32_t) { return h.Delete(); },
     [](GoneLayout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records.erase(5); }},
    {"a rewrite keeping the keys", false, true, 3, [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records[3] = GoneRecordOf(layout, 3, 1); }},
    {"a rewrite changing the keys", false, true, 3,
     [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 33, 1)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) {
         records.erase(3);
         records[33] = GoneRecordOf(layout, 33, 1);
     }},
    {"a rewrite growing into the free piece after it", true, true, 3,
     [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 60)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records[3] = GoneRecordOf(layout, 3, 1, 60); }},
    {"a rewrite growing past it (the record moves to the file's end)", true, true, 3,
     [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 300)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records[3] = GoneRecordOf(layout, 3, 1, 300); }},
    {"a rewrite growing and changing the keys (the record moves)", true, true, 3,
     [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 33, 1, 300)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) {
         records.erase(3);
         records[33] = GoneRecordOf(layout, 33, 1, 300);
     }},
    {"a rewrite growing the file's last piece in place", true, true, 6,
     [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 6, 1, 30)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records[6] = GoneRecordOf(layout, 6, 1, 30); }},
    {"a rewrite shrinking (the rest of its piece split off)", true, true, 2,
     [](GoneHandle& h, uint32_t) { return h.Rewrite(GoneRecordOf(h.layout, 2, 1)); },
     [](GoneLayout layout, uint32_t, std::map<uint32_t, GoneBytes>& records) { records[2] = GoneRecordOf(layout, 2, 1); }},
};

struct TableRow {
    GoneLayout layout;
    bool shared;
    const TableCall* call;
    // Records 10 to `filledTo` are added after records 1 to 6 (none when below 10): the
    // checker's later add is record 7's.
    uint32_t filledTo = 0;
    uint32_t Next() const
    {
        return filledTo >= 10 ? filledTo + 1 : 9;
    }
};

std::string RowName(const TableRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + ", " + (row.shared ? "shared" : "not shared") + ", " +
           row.call->why;
}

// The files of a layout's set in its folder.
std::vector<std::string> SetFileNames(GoneLayout layout)
{
    if (layout == GoneLayout::Member)
        return {"Cache.dat"};
    return {"set.dat", "set.idx"};
}

// The files of the sets filled with many records, by layout and last record, each filled
// once and copied for every row that starts from it.
using FilledSets = std::map<std::pair<GoneLayout, uint32_t>, std::map<std::string, std::vector<uint8_t>>>;

// Records 1 to 6 added through the first handle (record 2 longer where records are of
// variable length) and the row's further records (copied from `filled` where made before),
// record 4 deleted where the call asks; the set closed and opened again, so that the call is
// the first change of its session, and the call's record made current: "", or the step that
// failed and its answer.
std::string MakeTableSet(GonePair& pair, const TableRow& row, std::map<uint32_t, GoneBytes>* records,
                         FilledSets* filled)
{
    GoneHandle& a = pair.a;
    std::string made = pair.Make();
    if (!made.empty())
        return made;
    std::vector<uint32_t> ids = {1, 2, 3, 4, 5, 6};
    for (uint32_t id = 10; id <= row.filledTo; ++id)
        ids.push_back(id);
    auto record = [&row](uint32_t id) {
        return GoneRecordOf(row.layout, id, 0, id == 2 && row.layout == GoneLayout::Variable ? kLongRecord2 : 0);
    };
    for (uint32_t id : ids)
        (*records)[id] = record(id);
    auto copy = filled->find({row.layout, row.filledTo});
    if (copy != filled->end()) {
        for (const auto& [name, bytes] : copy->second)
            WriteWholeFile(pair.folder.File(name), bytes);
    } else {
        if (int error = a.Open(row.shared))
            return "the open answered " + std::to_string(error);
        for (uint32_t id : ids) {
            if (int error = a.Add(record(id)))
                return "the add of record " + std::to_string(id) + " answered " + std::to_string(error);
        }
        if (row.call->fourDeleted) {
            if (int error = a.Read(4))
                return "the read of record 4 answered " + std::to_string(error);
            if (int error = a.Delete())
                return "the delete of record 4 answered " + std::to_string(error);
        }
        if (int error = a.Close())
            return "the close answered " + std::to_string(error);
        if (row.filledTo >= 10 && !row.call->fourDeleted) {
            for (const std::string& name : SetFileNames(row.layout))
                (*filled)[{row.layout, row.filledTo}][name] = ReadWholeFile(pair.folder.File(name));
        }
    }
    if (row.call->fourDeleted)
        records->erase(4);
    if (int error = a.Open(row.shared))
        return "the open answered " + std::to_string(error);
    if (row.call->current) {
        if (int error = a.Read(row.call->current))
            return "the read of record " + std::to_string(row.call->current) + " answered " + std::to_string(error);
    }
    return "";
}

// The last record added before the first add that splits a leaf (writes more whole nodes
// than the set has indexes; a member's node is written with its piece's header), records 10
// on added after records 1 to 6; 0 when none did.
uint32_t FilledBeforeSplit(GoneLayout layout, bool shared, const TableCall* call)
{
    GonePair pair(layout);
    std::map<uint32_t, GoneBytes> records;
    TableRow plain{layout, shared, call};
    FilledSets none;
    std::string made = MakeTableSet(pair, plain, &records, &none);
    EXPECT_EQ("", made);
    if (!made.empty())
        return 0;
    GoneHandle& a = pair.a;
    a.Use();
    uint32_t nodeSize = mgCtx()->files[a.data + 1]->nodeSize;
    FaultPlan plan;
    plan.record = true;
    pair.io.Plan(plan);
    uint32_t found = 0;
    for (uint32_t id = 10; id < 3000 && !found; ++id) {
        size_t from = pair.io.Events().size();
        if (a.Add(GoneRecordOf(layout, id, 0)) != 0)
            break;
        int nodes = 0;
        const std::vector<IoEvent>& events = pair.io.Events();
        for (size_t i = from; i < events.size(); ++i)
            nodes += events[i].kind == 'w' && events[i].length >= nodeSize && events[i].length <= nodeSize + 32;
        if (nodes > GoneIndexCount(layout))
            found = id - 1;
    }
    pair.io.Plan(FaultPlan{});
    a.Close();
    return found;
}

std::vector<TableRow> TableRows()
{
    std::vector<TableRow> rows;
    std::map<GoneLayout, uint32_t> splitAt;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (bool shared : {true, false})
            for (const TableCall& call : kCalls) {
                if (call.variableOnly && layout != GoneLayout::Variable)
                    continue;
                TableRow row{layout, shared, &call};
                if (call.splits) {
                    // Where the split comes does not depend on the mode; a set not opened
                    // shared writes its data buffers in blocks of a node's size besides.
                    if (!splitAt.count(layout))
                        splitAt[layout] = FilledBeforeSplit(layout, true, &call);
                    row.filledTo = splitAt[layout];
                    EXPECT_GE(row.filledTo, 10u) << RowName(row) << ": no add split a leaf";
                }
                rows.push_back(row);
            }
    return rows;
}

// Whether the record `expected` is found through index k (1-based) of the handle's set: by
// its key, or in an index with duplicates among the records of its key's value.
bool FoundByKey(GoneHandle& h, int k, const GoneBytes& expected)
{
    h.Use();
    return FoundThroughIndex(int16_t(h.data + k), expected, GoneReadLength(h.layout));
}

// What is wrong with the set against `records`, "" for nothing: every record found by every
// key, a walk by the first key meeting them in order, the checker (and a host's) answering
// 0, and a later add (of record 7) found.
std::string JudgeTableSet(GoneHandle& h, const std::map<uint32_t, GoneBytes>& records)
{
    for (const auto& [id, record] : records)
        for (int k = 1; k <= GoneIndexCount(h.layout); ++k)
            if (!FoundByKey(h, k, record))
                return "record " + std::to_string(id) + " not found by key " + std::to_string(k);
    std::vector<uint32_t> ids;
    for (const auto& entry : records)
        ids.push_back(entry.first);
    std::vector<uint32_t> walked = h.Walk();
    if (walked != ids)
        return "the walk met " + std::to_string(walked.size()) + " records of " + std::to_string(ids.size());
    mgCheckReport report{};
    if (uint16_t checked = mgCheckFileSet(uint16_t(h.data), &report))
        return "the checker answered " + std::to_string(checked) + " (" + report.first + ")";
    if (h.layout == GoneLayout::Member) {
        mgCheckReport host{};
        if (uint16_t checked = mgCheckHost(h.cache.host, &host))
            return "the host's checker answered " + std::to_string(checked) + " (" + host.first + ")";
    }
    GoneBytes later = GoneRecordOf(h.layout, 7, 0);
    if (int16_t added = h.Add(later))
        return "a later add answered " + std::to_string(added);
    return FoundByKey(h, 1, later) ? "" : "a later add not found";
}

// Whether the set holds exactly `records` in the order of its first key, each found by it.
bool LooksAs(GoneHandle& h, const std::map<uint32_t, GoneBytes>& records)
{
    std::vector<uint32_t> ids;
    for (const auto& [id, record] : records) {
        if (!FoundByKey(h, 1, record))
            return false;
        ids.push_back(id);
    }
    return h.Walk() == ids;
}

// What a write of the call was, for the messages: its file, place and length.
std::string WriteName(const IoEvent& event)
{
    std::string file = event.file.substr(event.file.find_last_of("\\/") + 1);
    return file + " at " + std::to_string(event.position) + ", " + std::to_string(event.length) + " bytes";
}

// The call made with nothing in its way: the writes it makes, in order.
std::vector<std::string> SurveyWrites(const TableRow& row, FilledSets* filled)
{
    GonePair pair(row.layout);
    std::map<uint32_t, GoneBytes> records;
    std::string made = MakeTableSet(pair, row, &records, filled);
    EXPECT_EQ("", made);
    if (!made.empty())
        return {};
    FaultPlan plan;
    plan.record = true;
    pair.io.Plan(plan);
    EXPECT_EQ(0, row.call->call(pair.a, row.Next())) << "the call with nothing in its way";
    std::vector<std::string> writes;
    for (const IoEvent& event : pair.io.Events())
        if (event.kind == 'w')
            writes.push_back(WriteName(event));
    pair.io.Plan(FaultPlan{});
    row.call->after(row.layout, row.Next(), records);
    EXPECT_EQ("", JudgeTableSet(pair.a, records)) << "after the call with nothing in its way";
    pair.a.Close();
    return writes;
}

// The call with its write `n` failing, and the set judged after it: "" when the call left
// the set as it was before it (an error) or as it should be after it (0), else what is wrong.
std::string FailOneWrite(const TableRow& row, long n, FilledSets* filled)
{
    GonePair pair(row.layout);
    std::map<uint32_t, GoneBytes> records;
    std::string made = MakeTableSet(pair, row, &records, filled);
    if (!made.empty())
        return "the set: " + made;
    FaultPlan plan;
    plan.failWriteAt = n;
    pair.io.Plan(plan);
    int16_t answer = row.call->call(pair.a, row.Next());
    long writes = pair.io.Writes();
    pair.io.Plan(FaultPlan{});
    if (writes < n)
        return "the call made " + std::to_string(writes) + " writes";
    std::map<uint32_t, GoneBytes> after = records;
    row.call->after(row.layout, row.Next(), after);
    // A call that left its set marked answers 105 or more, whatever stopped it: where the
    // write it could do without failed (the split of a piece's rest), it made its change.
    bool done = answer == 0 || (answer >= kMgKeyNotRestored && LooksAs(pair.a, after));
    std::string problem = JudgeTableSet(pair.a, done ? after : records);
    pair.a.Close();
    return problem.empty() ? "" : "answered " + std::to_string(answer) + ": " + problem;
}

} // namespace

TEST(FailedWriteTable, EveryWriteOfEveryCallFailingLeavesTheSetAsItWas)
{
    InstallHooks();
    long calls = 0;
    long rows = 0;
    long sound = 0;
    FilledSets filled;
    for (const TableRow& row : TableRows()) {
        SCOPED_TRACE(RowName(row));
        std::vector<std::string> writes = SurveyWrites(row, &filled);
        ASSERT_FALSE(writes.empty()) << "the first change of a session wrote nothing";
        ++calls;
        for (long n = 1; n <= long(writes.size()); ++n) {
            std::string problem = FailOneWrite(row, n, &filled);
            ++rows;
            if (problem.empty())
                ++sound;
            EXPECT_EQ("", problem) << "write " << n << " of " << writes.size() << " failing: "
                                   << writes[size_t(n - 1)];
        }
    }
    printf("      %ld calls, %ld failed writes: %ld rows sound\n", calls, rows, sound);
}
