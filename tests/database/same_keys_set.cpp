// The sets of the tables of calls on a record whose place another record took.
#include "same_keys_set.h"

#include "database/mgErrors.h"
#include "database/mgFile.h"

namespace dbtest {

const char* KeyKindsName(KeyKinds kinds)
{
    return kinds == KeyKinds::Unique       ? "a unique index"
           : kinds == KeyKinds::Duplicates ? "an index with duplicates"
           : kinds == KeyKinds::None       ? "no index"
                                           : "a unique index and one with duplicates";
}

GoneBytes SameKeysRecord(GoneLayout layout, uint32_t id, uint32_t keysOf, uint8_t version, size_t longer)
{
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
    std::string path = GoneSetPath(folder, layout);
    if (layout != GoneLayout::Member) {
        SetDefinition set = SameKeysSet(folder.File("set"), layout, kinds);
        if (int16_t error = mgCreateFileSet(set.Build()))
            return error;
        return int16_t(mgCloseFileSet(&set.def));
    }
    int host = mgFindFreeFileNumbers(2);
    if (host < 0)
        return int16_t(mgCtx()->uerr_cod);
    if (int16_t error = int16_t(mgCreateDataFile(host, path.c_str(), 0, 0, 0x0202)))
        return error;
    SetDefinition set = SameKeysSet(path + "!data", layout, kinds);
    for (size_t k = 0; k < set.indexes.size(); ++k)
        set.memberNames.push_back(path + "!00" + std::to_string(k));
    set.def.dataExtension = 0x4000;
    set.def.indexExtension = 0x4000;
    int16_t error = mgCreateFileSet(set.Build());
    if (!error)
        error = int16_t(mgCloseFileSet(&set.def));
    int16_t closed = int16_t(mgCloseFile(host, 0));
    return error ? error : closed;
}

int IndexCount(KeyKinds kinds)
{
    return kinds == KeyKinds::None ? 0 : kinds == KeyKinds::Mixed ? 2 : 1;
}

std::map<uint32_t, GoneBytes> RecordsOf(GoneHandle& h, int16_t file, int* end)
{
    h.Use();
    std::map<uint32_t, GoneBytes> records;
    GoneBytes record(400);
    int16_t answer = mgFirstRecord(uint16_t(file), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(file), record.data()))
        records[SameKeysId(record)] = GoneBytes(record.begin(), record.begin() + 64);
    *end = answer == kMgNoRecord ? 0 : answer;
    return records;
}

int16_t ReadById(GoneHandle& h, uint32_t id)
{
    h.Use();
    GoneBytes record(400);
    int16_t answer = mgFirstRecord(uint16_t(h.data), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(h.data), record.data()))
        if (SameKeysId(record) == id)
            return 0;
    return answer ? answer : int16_t(kMgNoRecord);
}

FaultPlan TakerIntoPlace::Plan(GoneHandle& a, GoneHandle& b, const GoneBytes& taker)
{
    FaultPlan plan;
    plan.passLockWhere = TakesNoChangeLocks(b);
    plan.beforeLockWhere = [](const std::string&, uint64_t offset) { return offset <= kMgLockAreaTop; };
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
