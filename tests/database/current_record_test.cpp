// Calls on the current record (rewrite, delete, the whole read of a variable-length record)
// whose record has gone since the handle read it: deleted by this handle or another, and
// perhaps its place taken by another record meanwhile. Such a call answers that the record
// is gone and writes nothing: every other record stays as it was, found by every key, and
// the deleted-record chain and the free space stay whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

using GoneBytes = std::vector<uint8_t>;

enum class GoneLayout { Fixed, Member, Variable };

const char* GoneLayoutName(GoneLayout layout)
{
    return layout == GoneLayout::Fixed ? "fixed-length records" : layout == GoneLayout::Member ? "the cache set's host members"
                                                                                        : "variable-length records";
}

// The record `id` of a layout, its payload marked with `version`; the keys come from the id
// (for the fixed and variable sets: key A the id, key B a text with duplicates; for the
// cache set: the id, the time and the order). A variable-length record is 80 bytes, its
// fixed part 64, and `longer` makes it that much longer.
GoneBytes GoneRecordOf(GoneLayout layout, uint32_t id, uint8_t version, size_t longer = 0)
{
    if (layout == GoneLayout::Member) {
        GoneBytes record = CacheRecord(id, id, id);
        record[2000] = version;
        return record;
    }
    size_t length = layout == GoneLayout::Variable ? 80 + longer : 64;
    return MakeRecord(id, "key" + std::to_string(id % 100), length, version);
}

uint32_t GoneIdOf(const GoneBytes& record)
{
    return mgGet32(record.data() + 1);
}

// The bytes a keyed read returns: the whole record, or a variable-length record's fixed part.
size_t GoneReadLength(GoneLayout layout)
{
    return layout == GoneLayout::Member ? 2061 : 64;
}

int GoneIndexCount(GoneLayout layout)
{
    return layout == GoneLayout::Member ? 3 : 2;
}

// A set held on one handle by a named instance of this process.
struct GoneHandle {
    std::string instance;
    GoneLayout layout = GoneLayout::Fixed;
    std::string path;
    CacheSet cache;
    int data = -1;

    int Open(bool shared)
    {
        if (mgSwitchInstance(instance.c_str()) != 0) {
            if (int16_t error = StartNamedInstance(instance.c_str()))
                return error;
        }
        if (layout == GoneLayout::Member) {
            int error = cache.Open(path, shared ? 3 : 2);
            data = cache.data;
            return error;
        }
        data = mgOpenFileSetFromResource(-1, path.c_str(), shared ? kMgModeShared : 0);
        return data < 0 ? mgCtx()->isam_code : 0;
    }
    void Use() const
    {
        mgSwitchInstance(instance.c_str());
    }
    int Close()
    {
        Use();
        int error = 0;
        if (layout == GoneLayout::Member)
            error = cache.Close();
        else if (data >= 0)
            error = mgCloseFileSetByNumber(uint16_t(data));
        data = -1;
        return error;
    }
    int16_t Add(const GoneBytes& record)
    {
        Use();
        GoneBytes copy = record;
        return layout == GoneLayout::Variable ? mgAddVariableRecord(uint16_t(data), copy.data(), int32_t(copy.size()))
                                          : mgAddRecord(uint16_t(data), copy.data());
    }
    int16_t Rewrite(const GoneBytes& record)
    {
        Use();
        return layout == GoneLayout::Variable
                   ? mgRewriteVariableRecord(uint16_t(data), record.data(), int32_t(record.size()))
                   : mgRewriteRecord(uint16_t(data), record.data());
    }
    int16_t Delete()
    {
        Use();
        return layout == GoneLayout::Variable ? mgDeleteVariableRecord(uint16_t(data)) : mgDeleteRecord(uint16_t(data));
    }
    uint32_t Current() const
    {
        Use();
        return mgCurrentRecordPosition(uint16_t(data));
    }
    // Reads the record with `expected`'s keys through index k (1-based): true when the
    // record read is `expected`. An index with duplicates is read from the first record of
    // the key's value.
    bool FoundBy(int k, const GoneBytes& expected)
    {
        Use();
        int16_t index = int16_t(data + k);
        uint8_t key[kMgMaxKeyLength + 8];
        if (mgBuildKey(index, expected.data(), key, 0, uint32_t(expected.size())) == 0)
            return false;
        GoneBytes found(expected.size() + 64);
        bool duplicates = mgCtx()->files[index]->header[kHdrDuplicates] != 0;
        int16_t answer = duplicates ? mgGetGreaterOrEqualRecord(uint16_t(index), key, found.data())
                                    : mgGetEqualRecord(uint16_t(index), key, found.data());
        size_t length = GoneReadLength(layout);
        return answer == 0 && std::equal(expected.begin(), expected.begin() + long(length), found.begin());
    }
    // Reads record `id` through key A, making it current.
    int16_t Read(uint32_t id)
    {
        Use();
        GoneBytes probe = GoneRecordOf(layout, id, 0);
        uint8_t key[kMgMaxKeyLength + 8];
        if (mgBuildKey(int16_t(data + 1), probe.data(), key, 0, uint32_t(probe.size())) == 0)
            return kNoKeyBuilt;
        GoneBytes found(probe.size() + 64);
        return mgGetEqualRecord(uint16_t(data + 1), key, found.data());
    }
    // The ids in the order of key A, walked from the first record to the last.
    std::vector<uint32_t> Walk()
    {
        Use();
        std::vector<uint32_t> ids;
        GoneBytes record(2061 + 64);
        for (int16_t answer = mgFirstRecord(uint16_t(data + 1), record.data()); answer == 0;
             answer = mgNextRecord(uint16_t(data + 1), record.data()))
            ids.push_back(GoneIdOf(record));
        return ids;
    }
};

// How the current record went: deleted (here or by the other handle), or deleted and its
// place taken by another record's add.
enum class Gone { Deleted, Replaced };

// The call made on the gone record, and what it answers.
struct GoneCall {
    const char* why;
    std::function<int16_t(GoneHandle&)> call;
    int16_t answer;
    bool variableOnly;
};

struct GoneRow {
    GoneLayout layout;
    bool shared;
    bool twoHandles;
    Gone gone;
    const GoneCall* call;
};

std::string GoneRowName(const GoneRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + ", " + (row.shared ? "shared" : "not shared") + ", " +
           (row.twoHandles ? "two handles" : "one handle") + ", " +
           (row.gone == Gone::Deleted ? "deleted" : "deleted and its place taken by an add") + ", then " +
           row.call->why;
}

std::string GoneSetPath(const ScratchFolder& folder, GoneLayout layout)
{
    return layout == GoneLayout::Member ? folder.File("Cache.dat") : folder.File("set.dat");
}

int16_t MakeGoneSet(const ScratchFolder& folder, GoneLayout layout)
{
    if (layout == GoneLayout::Member)
        return int16_t(CreateCacheSet(GoneSetPath(folder, layout)));
    SetDefinition set = TwoIndexSet(folder.File("set"), 64, layout == GoneLayout::Variable ? kMgModeVariable : 0);
    if (int16_t error = mgCreateFileSet(set.Build()))
        return error;
    return int16_t(mgCloseFileSet(&set.def));
}

// Stops the instances a row started, whatever the row met.
struct GoneInstances {
    ~GoneInstances()
    {
        for (const char* name : {"first", "second"}) {
            if (mgSwitchInstance(name) == 0)
                StopNamedInstance(name);
        }
    }
};

// Records 1 to 6; the first handle reads record 3, which then goes (its place perhaps taken
// by record 99), and the first handle makes the call on it. Afterwards every record but 3
// is found by every key, unchanged, a walk meets them in order, the checker finds the set
// whole, and a further add takes its place as any add does.
void RunGoneRow(const GoneRow& row)
{
    ScratchFolder folder;
    GoneInstances instances;
    GoneHandle a{"first", row.layout, GoneSetPath(folder, row.layout)};
    GoneHandle b{"second", row.layout, GoneSetPath(folder, row.layout)};
    ASSERT_EQ(0, StartNamedInstance("first"));
    ASSERT_EQ(0, MakeGoneSet(folder, row.layout));
    ASSERT_EQ(0, a.Open(row.shared));
    std::map<uint32_t, GoneBytes> expected;
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = GoneRecordOf(row.layout, id, 0);
        ASSERT_EQ(0, a.Add(record)) << id;
        if (id != 3)
            expected[id] = record;
    }
    GoneHandle& other = row.twoHandles ? b : a;
    if (row.twoHandles) {
        ASSERT_EQ(0, b.Open(row.shared));
    }

    ASSERT_EQ(0, a.Read(3));
    uint32_t place = a.Current();
    ASSERT_EQ(0, mgSaveRestorePosition(uint16_t(a.data), 0));
    if (row.twoHandles) {
        ASSERT_EQ(0, b.Read(3));
    }
    ASSERT_EQ(0, other.Delete());
    if (row.gone == Gone::Replaced) {
        GoneBytes taker = GoneRecordOf(row.layout, 99, 7);
        ASSERT_EQ(0, other.Add(taker));
        ASSERT_EQ(place, other.Current()) << "record 99 did not take record 3's place";
        expected[99] = taker;
        // One handle: record 3 made current again from the position register.
        if (!row.twoHandles) {
            ASSERT_EQ(0, mgSaveRestorePosition(uint16_t(a.data), 1));
        }
    }

    EXPECT_EQ(row.call->answer, row.call->call(a)) << "the call on the gone record";
    int named = row.call->answer == kMgKeyNotFound ? a.data + 1 : a.data;
    EXPECT_EQ(named, mgCtx()->isam_file) << "the file the answer names";

    for (const auto& [id, record] : expected) {
        for (int k = 1; k <= GoneIndexCount(row.layout); ++k) {
            EXPECT_TRUE(a.FoundBy(k, record)) << "record " << id << " by key " << k;
        }
    }
    for (int k = 1; k <= GoneIndexCount(row.layout); ++k) {
        for (uint8_t version : {0, 1}) {
            EXPECT_FALSE(a.FoundBy(k, GoneRecordOf(row.layout, 3, version))) << "record 3 back, by key " << k;
        }
    }
    std::vector<uint32_t> ids;
    for (const auto& entry : expected)
        ids.push_back(entry.first);
    EXPECT_EQ(ids, a.Walk());
    mgCheckReport report{};
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
    if (row.layout == GoneLayout::Member) {
        EXPECT_EQ(0, mgCheckHost(a.cache.host, &report)) << report.first;
    }
    GoneBytes later = GoneRecordOf(row.layout, 7, 0);
    EXPECT_EQ(0, a.Add(later)) << "an add after the call";
    EXPECT_TRUE(a.FoundBy(1, later));
    if (row.twoHandles) {
        EXPECT_EQ(0, b.Close());
    }
    EXPECT_EQ(0, a.Close());
}

} // namespace

// Every layout, shared or not, on one handle or two: the call answers as for a record that
// is gone (a rewrite or a delete as a second delete does, 4 in the first index; a whole
// read of the current record 160, as for a piece no longer in use), and the set holds what
// it held before the call.
TEST(CurrentRecord, ACallOnARecordGoneSinceItWasReadAnswersAndWritesNothing)
{
    InstallHooks();
    const GoneCall calls[] = {
        {"a rewrite with its keys unchanged",
         [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1)); }, int16_t(kMgKeyNotFound), false},
        {"a rewrite that changes its keys",
         [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 33, 1)); }, int16_t(kMgKeyNotFound), false},
        {"a longer rewrite", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 200)); },
         int16_t(kMgKeyNotFound), true},
        {"a delete", [](GoneHandle& h) { return h.Delete(); }, int16_t(kMgKeyNotFound), false},
        {"a read of the whole record",
         [](GoneHandle& h) {
             h.Use();
             GoneBytes whole(400);
             return mgReadVariableRecord(uint16_t(h.data), whole.data(), int32_t(whole.size()));
         },
         int16_t(kMgRecordChanged), true},
    };
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (bool shared : {false, true})
            for (bool twoHandles : {false, true})
                for (Gone gone : {Gone::Deleted, Gone::Replaced})
                    for (const GoneCall& call : calls) {
                        if ((twoHandles && !shared) || (call.variableOnly && layout != GoneLayout::Variable))
                            continue;
                        GoneRow row{layout, shared, twoHandles, gone, &call};
                        SCOPED_TRACE(GoneRowName(row));
                        RunGoneRow(row);
                    }
}

// A set not opened shared is this handle's alone: a second handle is refused at its open,
// so the rows above take two handles only where the set is shared.
TEST(CurrentRecord, ASetNotOpenedSharedTakesNoSecondHandle)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        ScratchFolder folder;
        GoneInstances instances;
        GoneHandle a{"first", layout, GoneSetPath(folder, layout)};
        GoneHandle b{"second", layout, GoneSetPath(folder, layout)};
        ASSERT_EQ(0, StartNamedInstance("first"));
        ASSERT_EQ(0, MakeGoneSet(folder, layout));
        ASSERT_EQ(0, a.Open(false));
        EXPECT_NE(0, b.Open(false));
        b.Close();
        EXPECT_EQ(0, a.Close());
    }
}

// A rewrite checks its record once more and writes it under the header lock its place is
// freed under. Another handle's delete of the record at that moment (here: made right before
// the rewrite's write of the record, with short lock waits) waits for the lock and is
// refused when the wait runs out, its keys put back; without the lock it would free the
// record and the rewrite would write over a deleted record. The rewrite's record is kept,
// found by every key, and the set stays whole.
TEST(CurrentRecord, AnotherHandlesDeleteWaitsForARewriteUnderWay)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        ScratchFolder folder;
        GoneInstances instances;
        FaultyIo io;
        GoneHandle a{"first", layout, GoneSetPath(folder, layout)};
        GoneHandle b{"second", layout, GoneSetPath(folder, layout)};
        ASSERT_EQ(0, StartNamedInstance("first"));
        ASSERT_EQ(0, MakeGoneSet(folder, layout));
        ASSERT_EQ(0, a.Open(true));
        for (uint32_t id = 1; id <= 6; ++id)
            ASSERT_EQ(0, a.Add(GoneRecordOf(layout, id, 0))) << id;
        ASSERT_EQ(0, b.Open(true));
        ASSERT_EQ(0, a.Read(3));
        uint32_t place = a.Current() + (layout == GoneLayout::Member ? 18 : 0);
        std::string host = layout == GoneLayout::Member ? folder.File("Cache.dat") : folder.File("set.dat");
        int16_t othersDelete = -1;
        FaultPlan plan;
        plan.beforeWriteOf = [&](const std::string& file, uint64_t position, uint32_t length) {
            return file == host && position == place && length >= 64;
        };
        plan.beforeWrite = [&] {
            if (b.Read(3) == 0)
                othersDelete = b.Delete();
            a.Use();
        };
        io.Plan(plan);
        GoneBytes rewritten = GoneRecordOf(layout, 3, 1);
        EXPECT_EQ(0, a.Rewrite(rewritten));
        EXPECT_EQ(kMgHeaderLockFailed, othersDelete) << "the other handle's delete";
        for (int k = 1; k <= GoneIndexCount(layout); ++k) {
            EXPECT_TRUE(a.FoundBy(k, rewritten)) << "by key " << k;
        }
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(uint16_t(a.data), &report)) << report.first;
        EXPECT_EQ(0, a.Add(GoneRecordOf(layout, 7, 0))) << "an add after the rewrite";
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}
