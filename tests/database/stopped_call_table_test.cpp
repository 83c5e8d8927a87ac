// A call on a shared set stopped at any point, by a lock another program holds over the whole
// lock wait or by a write the disk refuses, takes back what it changed; where even that is
// stopped, it leaves the set marked, so that the next open refuses it (14) and the documented
// way back brings back every record a call was told was done. Each call (an add, a delete,
// rewrites keeping and changing the keys, and for variable-length records rewrites growing in
// place, moving and shrinking) in each layout and kind of index is made once with nothing in
// its way, to count its locks and writes, then once for each of them on a set of its own: with
// the locks of the data file alone, of the index files alone or of every file refused (that
// one, that one and the next, or every one from it on), or with that write failing (alone,
// with the next, or with every one after it, as on a full disk). A call that answers 0 has
// done all it should and leaves the set whole; one that answers an error leaves the set as it
// was before the call, or marked.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "binding_test_support.h"
#include "current_record_support.h"
#include "database/mgErrors.h"
#include "database/mgOs.h"
#include "recovery_support.h"
#include "same_keys_set.h"

using namespace dbtest;

// Named, not anonymous: the test files are compiled together, and their helpers' names meet.
namespace stoppedcall {

using Records = std::map<uint32_t, GoneBytes>;

// Record 2 of a variable-length set is this much longer, so that a shorter rewrite splits
// off the rest of its piece.
constexpr size_t kLongRecord2 = 220;

// A record of the table: key A (unique) over bytes 1-4, the text (duplicates) over bytes
// 5-20, its own number at kIdAt, which no key holds.
GoneBytes TableRecord(GoneLayout layout, uint32_t id, uint32_t keyA, const char* text, uint8_t version,
                      size_t longer = 0)
{
    GoneBytes record = MakeRecord(keyA, text, (layout == GoneLayout::Variable ? 80 : 64) + longer, version);
    mgPut32(record.data() + kIdAt, id);
    return record;
}

GoneBytes FirstRecord(GoneLayout layout, uint32_t id)
{
    return TableRecord(layout, id, id, "seven", 0, id == 2 && layout == GoneLayout::Variable ? kLongRecord2 : 0);
}

enum class CallKind { Add, Delete, Rewrite };

struct TableCall {
    const char* why;
    bool variableOnly;
    CallKind kind;
    uint32_t current; // the record the call acts on (made current first); an add's new record
    // The record an add or a rewrite writes.
    GoneBytes (*bytes)(GoneLayout);
};

const TableCall kCalls[] = {
    {"an add into record 4's freed place", false, CallKind::Add, 8,
     [](GoneLayout l) { return TableRecord(l, 8, 8, "seven", 1); }},
    {"a delete of record 3, its piece joining record 4's freed one", false, CallKind::Delete, 3, nullptr},
    {"a rewrite keeping the keys", false, CallKind::Rewrite, 3,
     [](GoneLayout l) { return TableRecord(l, 3, 3, "seven", 1); }},
    {"a rewrite changing the keys", false, CallKind::Rewrite, 3,
     [](GoneLayout l) { return TableRecord(l, 3, 33, "eight", 1); }},
    {"a rewrite growing into the free piece after it", true, CallKind::Rewrite, 3,
     [](GoneLayout l) { return TableRecord(l, 3, 3, "seven", 1, 60); }},
    {"a rewrite growing past it, keys kept: the record moves", true, CallKind::Rewrite, 3,
     [](GoneLayout l) { return TableRecord(l, 3, 3, "seven", 1, 300); }},
    {"a rewrite growing past it, keys changed: the record moves", true, CallKind::Rewrite, 3,
     [](GoneLayout l) { return TableRecord(l, 3, 33, "eight", 1, 300); }},
    {"a rewrite growing the file's last piece in place", true, CallKind::Rewrite, 6,
     [](GoneLayout l) { return TableRecord(l, 6, 6, "seven", 1, 30); }},
    {"a rewrite shrinking, the rest of its piece split off", true, CallKind::Rewrite, 2,
     [](GoneLayout l) { return TableRecord(l, 2, 2, "seven", 1); }},
};

// Whose locks a row refuses: none, every file's, the data file's alone (where a variable-
// length set lists its free pieces), or the index files' alone. A host's members are one file.
enum class LockClass { None, EveryFile, DataFile, IndexFiles };

const char* LockClassName(LockClass r)
{
    return r == LockClass::EveryFile ? "every file's locks"
           : r == LockClass::DataFile ? "the data file's locks"
           : r == LockClass::IndexFiles ? "the index files' locks"
                                      : "no lock";
}

struct Fault {
    LockClass refused = LockClass::None;
    long from = 0;  // the first lock refused, counted over the files `refused` names
    long run = 0;   // how many locks, or writes, in a row; 0: every one from it on
    long write = 0; // the first write that fails (locks all granted)
};

std::string FaultName(const Fault& f)
{
    long first = f.write ? f.write : f.from;
    std::string run = f.run == 0 ? "every one from the " + std::to_string(first) + "th on"
                      : f.run == 1 ? "the " + std::to_string(first) + "th"
                                   : std::to_string(f.run) + " from the " + std::to_string(first) + "th";
    if (f.write)
        return "writes: " + run + " failing";
    if (f.refused == LockClass::None)
        return "nothing in its way";
    return std::string(LockClassName(f.refused)) + ", " + run + " refused";
}

struct TableRow {
    GoneLayout layout;
    KeyKinds kinds;
    const TableCall* call;
    Fault fault;
};

std::string RowName(const TableRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + ", " + KeyKindsName(row.kinds) + ", " + row.call->why + ", " +
           FaultName(row.fault);
}

SetShape TableShape(GoneLayout layout, KeyKinds kinds)
{
    return SetShape{layout, IndexCount(kinds), 64, SameKeysId,
                    [layout, kinds](const ScratchFolder& folder) { return MakeSameKeysSet(folder, layout, kinds); }};
}

// The records of the set before the call (1 to 6, record 4 deleted) and after it.
Records Before(GoneLayout layout)
{
    Records records;
    for (uint32_t id : {1u, 2u, 3u, 5u, 6u})
        records[id] = FirstRecord(layout, id);
    return records;
}

Records After(GoneLayout layout, const TableCall& call)
{
    Records records = Before(layout);
    if (call.kind == CallKind::Delete)
        records.erase(call.current);
    else
        records[call.current] = call.bytes(layout);
    return records;
}

// The files of each layout's and kind's set before the call, made once and copied for every
// row.
using Snapshots = std::map<std::pair<GoneLayout, KeyKinds>, std::map<std::string, std::vector<uint8_t>>>;

// Makes the set in the pair's folder, or copies it from `snapshots`: records 1 to 6 added
// shared, record 4 deleted, the set closed.
int16_t MakeTableSet(GonePair& pair, GoneLayout layout, KeyKinds kinds, Snapshots* snapshots)
{
    auto made = snapshots->find({layout, kinds});
    if (made != snapshots->end()) {
        for (const auto& [name, bytes] : made->second)
            WriteWholeFile(pair.folder.File(name), bytes);
        return 0;
    }
    if (int16_t error = MakeSameKeysSet(pair.folder, layout, kinds))
        return error;
    GoneHandle& a = pair.a;
    if (int error = a.Open(true))
        return int16_t(error);
    for (uint32_t id = 1; id <= 6; ++id)
        if (int16_t error = a.Add(FirstRecord(layout, id)))
            return error;
    if (int16_t error = ReadById(a, 4))
        return error;
    if (int16_t error = a.Delete())
        return error;
    if (int error = a.Close())
        return int16_t(error);
    for (const std::string& name : bindtest::FilesIn(pair.folder.Path()))
        (*snapshots)[{layout, kinds}][name] = ReadWholeFile(pair.folder.File(name));
    return 0;
}

// The data file's records in physical order, whole, by number.
Records WholeRecordsOf(GoneHandle& h, int* end)
{
    h.Use();
    Records records;
    GoneBytes record(2061 + 400);
    int16_t answer = mgFirstRecord(uint16_t(h.data), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(h.data), record.data())) {
        GoneBytes whole(record.begin(), record.begin() + 64);
        if (h.layout == GoneLayout::Variable) {
            uint32_t length = mgVariableRecordLength(uint16_t(h.data));
            whole.assign(length, 0);
            if (length == 0 || mgReadVariableRecord(uint16_t(h.data), whole.data(), int32_t(length)) != 0)
                break;
        }
        records[SameKeysId(whole)] = whole;
    }
    *end = answer == kMgNoRecord ? 0 : answer;
    return records;
}

// Whether index k (1-based) finds `expected` by its key, among the records of its key's value
// in an index with duplicates.
bool FoundByKey(GoneHandle& h, int k, const GoneBytes& expected)
{
    h.Use();
    return FoundThroughIndex(int16_t(h.data + k), expected, 64);
}

long IndexWalkCount(GoneHandle& h, int k, int* end)
{
    h.Use();
    long count = 0;
    GoneBytes record(2061 + 400);
    int16_t answer = mgFirstRecord(uint16_t(h.data + k), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(h.data + k), record.data()))
        ++count;
    *end = answer == kMgNoRecord ? 0 : answer;
    return count;
}

// What is wrong with a set that opened as whole against `expected`, "" for nothing: its data
// file holds exactly those records, every index finds each by its key and walks them all, the
// checker finds it whole, and a later add (of record 7) is found.
std::string JudgeWholeSet(GoneHandle& h, KeyKinds kinds, const Records& expected)
{
    int end = -1;
    Records found = WholeRecordsOf(h, &end);
    if (end != 0)
        return "the walk of the data file ended with " + std::to_string(end);
    if (found != expected)
        return "the data file holds " + std::to_string(found.size()) + " records, not the " +
               std::to_string(expected.size()) + " expected as they are";
    for (int k = 1; k <= IndexCount(kinds); ++k) {
        for (const auto& [id, record] : expected)
            if (!FoundByKey(h, k, record))
                return "record " + std::to_string(id) + " not found by index " + std::to_string(k);
        long walked = IndexWalkCount(h, k, &end);
        if (end != 0 || walked != long(expected.size()))
            return "index " + std::to_string(k) + " walks " + std::to_string(walked) + " records, ending with " +
                   std::to_string(end);
    }
    const GoneCheck check = CheckGoneSet(h);
    if (check.answer != 0)
        return "the checker answered " + std::to_string(check.answer) + " (" + check.text + ")";
    GoneBytes later = TableRecord(h.layout, 7, 7, "seven", 0);
    if (int16_t added = h.Add(later))
        return "a later add answered " + std::to_string(added);
    for (int k = 1; k <= IndexCount(kinds); ++k)
        if (!FoundByKey(h, k, later))
            return "a later add not found by index " + std::to_string(k);
    return "";
}

// What the way back brought back against what was acknowledged, "" for nothing lost: every
// record the call did not touch as it was, the call's record as before the call or as the
// call would have left it (an add's perhaps not added, a delete's perhaps not deleted), no
// other. A set without indexes is read in physical order, where a record that moves is in
// use at both places for a moment: it may come back twice, in its two versions.
std::string JudgeBroughtBack(const Recovered& back, const Records& before, const Records& after, uint32_t changed,
                             KeyKinds kinds)
{
    if (!back.failure.empty())
        return "the way back: " + back.failure;
    if (back.copied)
        return "the way back's new set: " + back.copyText;
    if (back.repeated && kinds != KeyKinds::None)
        return std::to_string(back.repeated) + " records read twice through " + back.through;
    for (const auto& [id, record] : before) {
        if (id == changed)
            continue;
        auto found = back.records.find(id);
        if (found == back.records.end())
            return "record " + std::to_string(id) + " lost (read through " + back.through + ")";
        if (found->second != record)
            return "record " + std::to_string(id) + " came back changed";
    }
    for (const auto& [id, record] : back.records) {
        if (id == changed) {
            auto was = before.find(id);
            auto is = after.find(id);
            bool either = (was != before.end() && was->second == record) || (is != after.end() && is->second == record);
            if (!either)
                return "record " + std::to_string(id) + ", the call's, came back as neither version";
        } else if (!before.count(id)) {
            return "record " + std::to_string(id) + " came back, never added";
        }
    }
    if (!back.records.count(changed) && before.count(changed) && after.count(changed))
        return "record " + std::to_string(changed) + ", the call's rewrite, lost in both versions";
    return "";
}

// How a row ended.
enum class CallEnding { Done, Whole, Marked, Count };

struct RowRun {
    std::string problem;
    CallEnding ending = CallEnding::Done;
    int16_t answer = -1;
    long locks[4] = {}; // the locks asked for, by LockClass
    long writes = 0;
};

bool CountsFor(LockClass refused, const std::string& file)
{
    bool data = file.size() >= 4 && file.compare(file.size() - 4, 4, ".dat") == 0;
    return refused == LockClass::EveryFile || (refused == LockClass::DataFile && data) ||
           (refused == LockClass::IndexFiles && !data);
}

// Makes the row's call on a set of its own and judges the set afterwards.
RowRun RunRow(const TableRow& row, Snapshots* snapshots)
{
    RowRun run;
    GoneLayout layout = row.layout;
    const TableCall& call = *row.call;
    GonePair pair(layout);
    std::string made = pair.Make(
        [&](const ScratchFolder&) { return MakeTableSet(pair, layout, row.kinds, snapshots); });
    GoneHandle& a = pair.a;
    if (made.empty()) {
        if (int error = a.Open(true))
            made = "the open answered " + std::to_string(error);
        else if (int16_t read = call.kind == CallKind::Add ? 0 : ReadById(a, call.current))
            made = "the read of record " + std::to_string(call.current) + " answered " + std::to_string(read);
    }
    if (!made.empty()) {
        run.problem = "the set: " + made;
        return run;
    }
    a.Use();
    // A lock refused is refused at once: each one the engine asks for is one attempt.
    mgSetLockWait(0, 0);
    const Fault& fault = row.fault;
    FaultPlan plan;
    plan.failWriteAt = fault.write;
    plan.failWriteRun = fault.run;
    plan.refuseLockWhere = [&run, &fault](const std::string& file, uint64_t offset) {
        // The session bytes are taken before the call changes anything.
        if (offset > kMgLockAreaTop)
            return false;
        for (LockClass r : {LockClass::EveryFile, LockClass::DataFile, LockClass::IndexFiles})
            if (CountsFor(r, file))
                ++run.locks[int(r)];
        if (fault.refused == LockClass::None || !CountsFor(fault.refused, file))
            return false;
        long n = run.locks[int(fault.refused)];
        return n >= fault.from && (fault.run == 0 || n < fault.from + fault.run);
    };
    pair.io.Plan(plan);
    run.answer = call.kind == CallKind::Add      ? a.Add(call.bytes(layout))
                 : call.kind == CallKind::Delete ? a.Delete()
                                                 : a.Rewrite(call.bytes(layout));
    run.writes = pair.io.Writes();
    pair.io.Plan(FaultPlan{});
    const std::string said = "answered " + std::to_string(run.answer) + ": ";
    const Records before = Before(layout);
    const Records after = After(layout, call);
    int closed = a.Close();
    int opened = a.Open(true);
    if (opened == 0) {
        run.ending = run.answer == 0 ? CallEnding::Done : CallEnding::Whole;
        if (run.answer == 0 && closed != 0)
            run.problem = said + "the close answered " + std::to_string(closed);
        else
            run.problem = JudgeWholeSet(a, row.kinds, run.answer == 0 ? after : before);
        a.Close();
        if (!run.problem.empty() && run.problem.compare(0, said.size(), said) != 0)
            run.problem = said + (run.ending == CallEnding::Whole ? "the set opened as it was not: " : "") + run.problem;
        return run;
    }
    a.Close();
    run.ending = CallEnding::Marked;
    if (opened != kMgNotClosedCleanly) {
        run.problem = said + "the open after it answered " + std::to_string(opened);
        return run;
    }
    // A call that marked its set says so, whatever stopped it: its program learns that the set
    // needs the way back. A failed write it could do without (the split of a piece's rest)
    // marks the set all the same, and the way back brings the call's record back as the call
    // left it.
    if (run.answer < kMgKeyNotRestored) {
        run.problem = said + "left the set marked";
        return run;
    }
    const Recovered back = BringBack(TableShape(layout, row.kinds), a.path);
    std::string lost = JudgeBroughtBack(back, run.answer == 0 ? after : before, after, call.current, row.kinds);
    if (!lost.empty())
        run.problem = said + "marked, " + lost;
    return run;
}

// The classes of locks a row refuses in a layout and kind of index.
std::vector<LockClass> LockClassesFor(GoneLayout layout, KeyKinds kinds)
{
    if (layout == GoneLayout::Member || kinds == KeyKinds::None)
        return {LockClass::EveryFile};
    return {LockClass::EveryFile, LockClass::DataFile, LockClass::IndexFiles};
}

std::vector<std::pair<GoneLayout, KeyKinds>> SetKinds()
{
    std::vector<std::pair<GoneLayout, KeyKinds>> sets;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (KeyKinds kinds : {KeyKinds::Unique, KeyKinds::Duplicates, KeyKinds::None, KeyKinds::Mixed}) {
            // The host's members are keyed as the program's cache is.
            if (layout == GoneLayout::Member && (kinds == KeyKinds::Unique || kinds == KeyKinds::None))
                continue;
            sets.push_back({layout, kinds});
        }
    return sets;
}

} // namespace stoppedcall

using namespace stoppedcall;

TEST(StoppedCallTable, ACallStoppedAnywhereLeavesItsSetWholeOrMarkedAndTheWayBackLosesNothing)
{
    InstallHooks();
    Snapshots snapshots;
    long endings[int(CallEnding::Count)] = {};
    long rows = 0;
    for (const auto& [layout, kinds] : SetKinds()) {
        for (const TableCall& call : kCalls) {
            if (call.variableOnly && layout != GoneLayout::Variable)
                continue;
            TableRow survey{layout, kinds, &call, Fault{}};
            SCOPED_TRACE(RowName(survey));
            RowRun clear = RunRow(survey, &snapshots);
            ASSERT_EQ("", clear.problem);
            ASSERT_EQ(0, clear.answer);
            std::vector<Fault> faults;
            for (LockClass refused : LockClassesFor(layout, kinds))
                for (long from = 1; from <= clear.locks[int(refused)]; ++from)
                    for (long run : {1L, 2L, 0L})
                        faults.push_back(Fault{refused, from, run, 0});
            for (long write = 1; write <= clear.writes; ++write)
                for (long run : {1L, 3L, 0L})
                    faults.push_back(Fault{LockClass::None, 0, run, write});
            for (const Fault& fault : faults) {
                TableRow row{layout, kinds, &call, fault};
                RowRun run = RunRow(row, &snapshots);
                ++rows;
                ++endings[int(run.ending)];
                EXPECT_EQ("", run.problem) << RowName(row);
            }
        }
    }
    printf("      %ld rows: %ld done, %ld refused with the set as it was, %ld left marked\n", rows,
           endings[int(CallEnding::Done)], endings[int(CallEnding::Whole)], endings[int(CallEnding::Marked)]);
}

// A moving rewrite frees the record's old place after writing it at its new one; the free
// claims the free piece after the old place (record 4's) to join it. The shorter rewrite of
// the record by a program of a build that takes no change lock splits the old piece between
// that claim and the free's header lock, so the claim is not joined, and the claim cannot go
// back: the lock of its leaf is refused. The free was made all the same: it is listed, the rewrite kept at the new place,
// and the set marked; giving the new place back too would leave the record nowhere.
TEST(StoppedCallTable, AClaimThatCannotGoBackAfterAFreeLeavesTheMovedRecordAtItsNewPlace)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Variable;
    GonePair pair(layout);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    ASSERT_EQ("", pair.Make([](const ScratchFolder& folder) {
        return MakeSameKeysSet(folder, GoneLayout::Variable, KeyKinds::Unique);
    }));
    ASSERT_EQ(0, a.Open(true));
    Records before;
    for (uint32_t id = 1; id <= 6; ++id) {
        before[id] = TableRecord(layout, id, id, "seven", 0, id == 3 ? 210 : 0);
        ASSERT_EQ(0, a.Add(before[id]));
    }
    ASSERT_EQ(0, ReadById(a, 4));
    ASSERT_EQ(0, a.Delete());
    before.erase(4);
    ASSERT_EQ(0, b.Open(true));
    ASSERT_EQ(0, ReadById(b, 3));
    ASSERT_EQ(0, ReadById(a, 3));
    a.Use();
    mgSetLockWait(0, 0);
    const GoneBytes moved = TableRecord(layout, 3, 3, "seven", 1, 400);
    const GoneBytes shorter = TableRecord(layout, 3, 3, "seven", 2);
    const uint64_t dataHeader = mgLockOffset(mgCtx()->files[a.data], 0, true);
    auto isData = [](const std::string& file) { return file.compare(file.size() - 4, 4, ".dat") == 0; };
    // 0: before the record's write at its new place; 1: written, the free's claim made next;
    // 2: the other program's rewrite done; 3: the claim's give-back refused.
    int step = 0;
    int16_t othersRewrite = -1;
    FaultPlan plan;
    plan.passLockWhere = TakesNoChangeLocks(b);
    plan.beforeWriteOf = [&](const std::string& file, uint64_t, uint32_t length) {
        return isData(file) && length == 10 + moved.size();
    };
    plan.beforeWrite = [&] { step = 1; };
    plan.beforeLockWhere = [&](const std::string& file, uint64_t offset) {
        return step == 1 && isData(file) && offset == dataHeader;
    };
    plan.beforeLock = [&] {
        othersRewrite = b.Rewrite(shorter);
        a.Use();
        step = 2;
    };
    plan.refuseLockWhere = [&](const std::string& file, uint64_t offset) {
        if (step != 2 || !isData(file) || offset == dataHeader || offset > kMgLockAreaTop)
            return false;
        step = 3;
        return true;
    };
    pair.io.Plan(plan);
    int16_t answer = a.Rewrite(moved);
    pair.io.Plan(FaultPlan{});
    EXPECT_EQ(0, othersRewrite) << "the other program's shorter rewrite";
    EXPECT_EQ(3, step) << "the claim's give-back was not refused";
    EXPECT_EQ(kMgKeyNotRestored, answer) << "the moving rewrite";
    b.Close();
    a.Close();
    EXPECT_EQ(kMgNotClosedCleanly, a.Open(true)) << "the set left marked";
    a.Close();
    const Recovered back = BringBack(TableShape(layout, KeyKinds::Unique), a.path);
    Records after = before;
    after[3] = moved;
    before[3] = shorter;
    EXPECT_EQ("", JudgeBroughtBack(back, before, after, 3, KeyKinds::Unique));
}
