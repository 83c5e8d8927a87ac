// The sets of the tables of calls on a record whose place another record took.
#include "same_keys_set.h"

#include "database/mgBytes.h"
#include "database/mgErrors.h"
#include "database/mgFile.h"
#include "read_kinds.h"

namespace dbtest {

const char* KeyKindsName(KeyKinds kinds)
{
    // Any value other than the first three, Mixed included, falls to the last text.
    return kinds == KeyKinds::Unique       ? "a unique index"
           : kinds == KeyKinds::Duplicates ? "an index with duplicates"
           : kinds == KeyKinds::None       ? "no index"
                                           : "a unique index and one with duplicates";
}

GoneBytes SameKeysRecord(GoneLayout layout, uint32_t id, uint32_t keysOf, uint8_t version, size_t longer)
{
    // Only the variable layout grows by `longer`; fixed and member records stay at 64 bytes. The
    // id is put at kIdAt after MakeRecord has built the bytes from keysOf, so
    // SameKeysRecord(Variable, 99, 3, 7) is 80 bytes keyed as record 3 but read back by SameKeysId
    // as 99.
    GoneBytes record = MakeRecord(keysOf, "seven", layout == GoneLayout::Variable ? 80 + longer : 64, version);
    mgPut32(record.data() + kIdAt, id);
    return record;
}

uint32_t SameKeysId(const GoneBytes& record)
{
    return mgGet32(record.data() + kIdAt);
}

namespace {

SetDefinition SameKeysSet(const std::string& name, GoneLayout layout, KeyKinds kinds)
{
    // Index 0 of TwoIndexSet is kept for the unique kind and index 1 for duplicates. Indexes and
    // segments are trimmed together so they stay paired by position. Mixed keeps both.
    SetDefinition set = TwoIndexSet(name, 64, layout == GoneLayout::Variable ? kMgModeVariable : 0);
    if (kinds == KeyKinds::Unique || kinds == KeyKinds::Duplicates) {
        size_t kept = kinds == KeyKinds::Unique ? 0 : 1;
        set.indexes = {set.indexes[kept]};
        set.segments = {set.segments[kept]};
    } else if (kinds == KeyKinds::None) {
        set.indexes.clear();
        set.segments.clear();
    }
    return set;
}

} // namespace

int16_t MakeSameKeysSet(const ScratchFolder& folder, GoneLayout layout, KeyKinds kinds)
{
    return MakeSetOfLayout(folder, layout,
                           [layout, kinds](const std::string& dataName) { return SameKeysSet(dataName, layout, kinds); });
}

int IndexCount(KeyKinds kinds)
{
    // Agrees with what SameKeysSet keeps: 0 for None, 2 for Mixed, 1 otherwise.
    return kinds == KeyKinds::None ? 0 : kinds == KeyKinds::Mixed ? 2 : 1;
}

std::map<uint32_t, GoneBytes> RecordsOf(GoneHandle& h, int16_t file, int* end)
{
    h.Use();
    // Entries are keyed by the id at kIdAt and keep only the first 64 bytes, so a variable
    // record's tail is not compared, and a repeated id keeps the last record read.
    std::map<uint32_t, GoneBytes> records;
    GoneBytes record(400);
    // Given an index's file number, the walk follows that index's order. An empty file answers no
    // record at once, giving an empty map and *end 0.
    int16_t answer = mgFirstRecord(uint16_t(file), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(file), record.data()))
        records[SameKeysId(record)] = GoneBytes(record.begin(), record.begin() + 64);
    *end = answer == kMgNoRecord ? 0 : answer;
    return records;
}

int16_t ReadById(GoneHandle& h, uint32_t id)
{
    // Answer 0 leaves the matching record current on h; otherwise it is the walk's answer.
    GoneBytes record(400);
    return WalkPhysicallyUntil(h, record, [id](const GoneBytes& read) { return SameKeysId(read) == id; });
}

GoneBytes SameKeysRecord(GoneLayout layout, uint32_t id, uint32_t key, const char* text, uint8_t version,
                         size_t longer)
{
    // Unlike the first overload, `longer` lengthens every layout: a fixed record with longer 10
    // has 74 bytes.
    GoneBytes record = MakeRecord(key, text, (layout == GoneLayout::Variable ? 80 : 64) + longer, version);
    mgPut32(record.data() + kIdAt, id);
    return record;
}

std::string FillSameKeysSet(GonePair& pair, GoneLayout layout, const std::function<size_t(uint32_t id)>& longerOf)
{
    std::string made = pair.Make([layout](const ScratchFolder& folder) {
        return MakeSameKeysSet(folder, layout, KeyKinds::Mixed);
    });
    if (!made.empty())
        return made;
    GoneHandle& a = pair.a;
    if (int error = a.Open(true))
        return "the open answered " + std::to_string(error);
    for (uint32_t id = 1; id <= 6; ++id)
        if (int16_t error = a.Add(SameKeysRecord(layout, id, id, "seven", 0, longerOf(id))))
            return "an add answered " + std::to_string(error);
    // Leaves record 4's place free. On any failure after the open, the first handle stays open
    // too.
    if (ReadById(a, 4) != 0 || a.Delete() != 0)
        return "record 4's delete failed";
    return "";
}

FaultPlan TakerIntoPlace::Plan(GoneHandle& a, GoneHandle& b, const GoneBytes& taker)
{
    FaultPlan plan;
    plan.passLockWhere = TakesNoChangeLocks(b);
    plan.beforeLockWhere = [](const std::string&, uint64_t offset) { return offset <= kMgLockAreaTop; };
    // Runs just before a's first lock at or below kMgLockAreaTop. b deletes record 3 only if its
    // read finds it (othersDelete stays -1 otherwise) and adds the taker regardless. a.Use() then
    // hands the calls back to a. a, b and this are held by reference, so they must outlive the
    // plan.
    plan.beforeLock = [this, &a, &b, taker] {
        if (ReadById(b, 3) == 0)
            othersDelete = b.Delete();
        othersAdd = b.Add(taker);
        takerPlace = b.Current();
        a.Use();
    };
    return plan;
}

} // namespace dbtest
