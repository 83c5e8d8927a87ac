// An index with duplicates keys a record by its value and its place. A key-changing rewrite
// puts its new key in before it writes its record, holding the record's change lock: another
// program's delete of the record waits for it, and an add of a record of the new value into
// the place the delete then frees is not refused as a duplicate.
#include <gtest/gtest.h>

#include <string>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "database/mgOs.h"
#include "same_keys_set.h"

using namespace dbtest;

namespace {

// Record `id` keyed by `text` in the set's one index, which allows duplicates.
GoneBytes GroupRecord(GoneLayout layout, uint32_t id, const char* text)
{
    GoneBytes record = MakeRecord(id, text, layout == GoneLayout::Variable ? 80 : 64, uint8_t(id));
    mgPut32(record.data() + kIdAt, id);
    return record;
}

// What the set holds: its records by number (physical walk), the index's walk, the checker.
struct GroupVerdict {
    std::map<uint32_t, GoneBytes> records;
    int walkEnd = -1;
    long indexed = -1;
    int indexEnd = -1;
    int checker = -1;
    std::string checkerText;
};

GroupVerdict JudgeGroupSet(GoneHandle& h)
{
    GroupVerdict v;
    v.records = RecordsOf(h, int16_t(h.data), &v.walkEnd);
    v.indexed = long(RecordsOf(h, int16_t(h.data + 1), &v.indexEnd).size());
    const GoneCheck check = CheckGoneSet(h);
    v.checker = check.answer;
    v.checkerText = check.text;
    return v;
}

void ExpectGroupSet(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected)
{
    GroupVerdict v = JudgeGroupSet(h);
    EXPECT_EQ(0, v.walkEnd);
    EXPECT_TRUE(v.records == expected) << "the data file's records";
    EXPECT_EQ(0, v.indexEnd);
    EXPECT_EQ(long(expected.size()), v.indexed) << "the records through the index";
    EXPECT_EQ(0, v.checker) << v.checkerText;
}

std::map<uint32_t, GoneBytes> FirstPartsOf(const std::map<uint32_t, GoneBytes>& records)
{
    std::map<uint32_t, GoneBytes> parts;
    for (const auto& [id, record] : records)
        parts[id] = GoneBytes(record.begin(), record.begin() + 64);
    return parts;
}

// Opens the pair shared on a set whose one index allows duplicates, records 1 to 6 keyed
// "seven"; the first handle reads record 3 and *place is its place.
std::string FillGroupSet(GonePair& pair, std::map<uint32_t, GoneBytes>* added, uint32_t* place)
{
    GoneLayout layout = pair.a.layout;
    std::string failure = pair.Make(
        [layout](const ScratchFolder& folder) { return MakeSameKeysSet(folder, layout, KeyKinds::Duplicates); });
    if (!failure.empty())
        return failure;
    if (int error = pair.a.Open(true))
        return "the first handle's open answered " + std::to_string(error);
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = GroupRecord(layout, id, "seven");
        if (int error = pair.a.Add(record))
            return "the add of record " + std::to_string(id) + " answered " + std::to_string(error);
        (*added)[id] = record;
    }
    if (int error = ReadById(pair.a, 3))
        return "the read of record 3 answered " + std::to_string(error);
    *place = pair.a.Current();
    return "";
}

} // namespace

// A program of a build before the change locks deletes record 3 between the rewrite's check
// and its keys and adds record 99 of the rewrite's new value into its place: the rewrite meets
// record 99's key at its place, which no change of its own left there, and answers 4, taking
// its changes back; record 99 keeps its key.
TEST(DuplicatesPlace, ARewriteMeetingAnotherRecordsKeyAtItsPlaceAnswersGone)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        GoneHandle& a = pair.a;
        GoneHandle& b = pair.b;
        std::map<uint32_t, GoneBytes> expected;
        uint32_t place = 0;
        ASSERT_EQ("", FillGroupSet(pair, &expected, &place));
        ASSERT_EQ(0, b.Open(true));
        GoneBytes taker = GroupRecord(layout, 99, "eight");
        TakerIntoPlace older;
        pair.io.Plan(older.Plan(a, b, taker));
        a.Use();
        EXPECT_EQ(kMgKeyNotFound, a.Rewrite(GroupRecord(layout, 3, "eight"))) << "the rewrite of the gone record";
        pair.io.Plan(FaultPlan{});
        EXPECT_EQ(0, older.othersDelete);
        EXPECT_EQ(0, older.othersAdd);
        EXPECT_EQ(place, older.takerPlace) << "record 99 took record 3's place";
        expected.erase(3);
        expected[99] = taker;
        ExpectGroupSet(a, FirstPartsOf(expected));
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}

// The other process of the next test: opens the set, says it is ready and, when told,
// deletes record 3 and adds record 99 keyed "eight" into its place, saying so after the
// delete. Exit code: the add's answer (0), or 100 and more for a step before it.
int RunDuplicatesPlaceChild(int argc, char** argv)
{
    if (argc < 6)
        return 100;
    InstallHooks();
    GoneLayout layout = GoneLayout(atoi(argv[4]));
    TaggedEvent ready("ready", argv[5]);
    TaggedEvent go("go", argv[5]);
    TaggedEvent deleted("deleted", argv[5]);
    FaultyIo io;
    GoneInstances instances;
    GoneHandle b{"second", layout, argv[3]};
    if (StartNamedInstance("second") != 0)
        return 101;
    mgSetLockWait(30000, 1);
    if (b.Open(true) != 0)
        return 101;
    SetEvent(ready.handle);
    if (WaitForSingleObject(go.handle, 60000) != WAIT_OBJECT_0)
        return 102;
    if (ReadById(b, 3) != 0 || b.Delete() != 0)
        return 103;
    SetEvent(deleted.handle);
    int16_t answer = b.Add(GroupRecord(layout, 99, "eight"));
    int closed = b.Close();
    return answer ? answer : closed ? 104 : 0;
}

// Another process is told to delete record 3 and add record 99 keyed "eight" into its place
// while this one's key-changing rewrite of record 3 has put its key "eight" in (the index's one
// leaf let go after it) and not yet taken the old key out: the delete waits for the rewrite,
// which answers 0, and then deletes the record as rewritten; the add, its key no longer held at
// the place, answers 0.
TEST(DuplicatesPlace, ADeleteWaitsForTheKeyChangingRewriteUnderWayAndTheAddIsNotRefused)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Variable}) {
        SCOPED_TRACE(GoneLayoutName(layout));
        GonePair pair(layout);
        GoneHandle& a = pair.a;
        std::map<uint32_t, GoneBytes> expected;
        uint32_t place = 0;
        ASSERT_EQ("", FillGroupSet(pair, &expected, &place));
        std::string tag = std::to_string(GetCurrentProcessId()) + "-dupplace-" + std::to_string(int(layout));
        TaggedEvent ready("ready", tag);
        TaggedEvent go("go", tag);
        TaggedEvent deleted("deleted", tag);
        ChildProcess child;
        ASSERT_TRUE(child.Start("dupplace \"" + a.path + "\" " + std::to_string(int(layout)) + " " + tag));
        ASSERT_TRUE(child.WaitFor(ready, 60000)) << "the other process did not start";
        a.Use();
        mgFileControl* index = mgCtx()->files[a.data + 1];
        bool met = false;
        FaultPlan plan;
        plan.afterUnlockOf = mgLockOffset(index, mgH32(index, kHdrRootNode), false);
        plan.afterUnlock = [&] {
            SetEvent(go.handle);
            // The delete waits for this rewrite: a second is more than it takes otherwise.
            met = child.WaitFor(deleted, 1000);
        };
        pair.io.Plan(plan);
        // As a program waits for the other's locks, up to half a minute, not the test instances'
        // 2 ms, which a busy machine's pause of the other process outlasts.
        mgSetLockWait(30000, 1);
        EXPECT_EQ(0, a.Rewrite(GroupRecord(layout, 3, "eight"))) << "the rewrite";
        pair.io.Plan(FaultPlan{});
        EXPECT_FALSE(met) << "the other process's delete made while the rewrite was under way";
        std::optional<DWORD> code = child.WaitForEnd(60000);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(0u, *code) << "the other process's add (its answer)";
        expected.erase(3);
        expected[99] = GroupRecord(layout, 99, "eight");
        ExpectGroupSet(a, FirstPartsOf(expected));
        GoneHandle& b = pair.b;
        ASSERT_EQ(0, b.Open(true));
        b.Use();
        EXPECT_EQ(0, ReadById(b, 99));
        EXPECT_EQ(place, b.Current()) << "record 99 in record 3's place";
        EXPECT_EQ(0, b.Close());
        EXPECT_EQ(0, a.Close());
    }
}
