// A key-changing rewrite puts its new key in before it writes its record, holding the record's
// change lock: another program's delete or rewrite of the record waits for it instead of
// meeting the key at the record's own place, so that neither is refused as a duplicate (2),
// and an add into the place a delete then frees is not either. (A key left at a record's own
// place by a change whose program ended is the stopped-change test's.)
#include <gtest/gtest.h>

#include <string>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgErrors.h"
#include "database/mgOs.h"
#include "same_keys_set.h"

using namespace dbtest;

namespace ownkey {

// Record `id` keyed `keyA` in the unique index and `text` in the one with duplicates, its
// bytes marked with `version`.
GoneBytes KeyedRecord(GoneLayout layout, uint32_t id, uint32_t keyA, const char* text, uint8_t version)
{
    GoneBytes record = MakeRecord(keyA, text, layout == GoneLayout::Variable ? 80 : 64, version);
    mgPut32(record.data() + kIdAt, id);
    return record;
}

// Records 1 to 6 keyed by their numbers, added through the first handle, shared.
std::string FillOwnKeySet(GonePair& pair, KeyKinds kinds, std::map<uint32_t, GoneBytes>* added)
{
    GoneLayout layout = pair.a.layout;
    std::string failure =
        pair.Make([layout, kinds](const ScratchFolder& folder) { return MakeSameKeysSet(folder, layout, kinds); });
    if (!failure.empty())
        return failure;
    if (int error = pair.a.Open(true))
        return "the first handle's open answered " + std::to_string(error);
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = KeyedRecord(layout, id, id, "seven", 0);
        if (int error = pair.a.Add(record))
            return "the add of record " + std::to_string(id) + " answered " + std::to_string(error);
        (*added)[id] = record;
    }
    return "";
}

// The lock byte of the unique index's one leaf: a handle lets it go once it has put a key in,
// before it takes a key out.
uint64_t UniqueIndexLeafByte(GoneHandle& h)
{
    h.Use();
    mgFileControl* index = mgCtx()->files[h.data + 1];
    return mgLockOffset(index, mgH32(index, kHdrRootNode), false);
}

// The set holds `expected` (its data file, record by record, and the unique index finding
// each by its key) and the checker finds it whole.
void ExpectOwnKeySet(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected)
{
    int end = -1;
    std::map<uint32_t, GoneBytes> found = RecordsOf(h, int16_t(h.data), &end);
    EXPECT_EQ(0, end);
    std::map<uint32_t, GoneBytes> firstParts;
    for (const auto& [id, record] : expected)
        firstParts[id] = GoneBytes(record.begin(), record.begin() + 64);
    EXPECT_TRUE(found == firstParts) << "the data file's records";
    h.Use();
    for (const auto& [id, record] : expected) {
        uint8_t key[kMgMaxKeyLength + 8];
        GoneBytes read(record.size() + 64);
        ASSERT_NE(0, mgBuildKey(int16_t(h.data + 1), record.data(), key, 0, uint32_t(record.size())));
        EXPECT_EQ(0, mgGetEqualRecord(uint16_t(h.data + 1), key, read.data())) << "record " << id << " by its key";
        EXPECT_EQ(id, SameKeysId(read)) << "the record the key of record " << id << " names";
    }
    const GoneCheck check = CheckGoneSet(h);
    EXPECT_EQ(0, check.answer) << check.text;
}

} // namespace ownkey

using namespace ownkey;

// A program of a build before the change locks deletes record 3 between a key-changing
// rewrite's check and its keys, and adds record 99, keyed as the rewrite keys record 3, into
// its place: the rewrite meets record 99's key at its place, which no change of its own left
// there, takes its changes back and finds its record gone: 4. Record 99 keeps its key.
TEST(OwnPlaceKey, ARewriteMeetingTheKeyOfARecordThatTookItsPlaceAnswersGone)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        for (KeyKinds kinds : {KeyKinds::Unique, KeyKinds::Mixed}) {
            if (layout == GoneLayout::Member && kinds == KeyKinds::Unique)
                continue;
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + KeyKindsName(kinds));
            GonePair pair(layout);
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            std::map<uint32_t, GoneBytes> expected;
            ASSERT_EQ("", FillOwnKeySet(pair, kinds, &expected));
            ASSERT_EQ(0, ReadById(a, 3));
            uint32_t place = a.Current();
            ASSERT_EQ(0, b.Open(true));
            GoneBytes taker = KeyedRecord(layout, 99, 33, "eight", 9);
            TakerIntoPlace older;
            pair.io.Plan(older.Plan(a, b, taker));
            a.Use();
            EXPECT_EQ(kMgKeyNotFound, a.Rewrite(KeyedRecord(layout, 3, 33, "eight", 1))) << "the rewrite";
            pair.io.Plan(FaultPlan{});
            EXPECT_EQ(0, older.othersDelete);
            EXPECT_EQ(0, older.othersAdd);
            EXPECT_EQ(place, older.takerPlace) << "record 99 took record 3's place";
            expected.erase(3);
            expected[99] = taker;
            ExpectOwnKeySet(a, expected);
            EXPECT_EQ(0, b.Close());
            EXPECT_EQ(0, a.Close());
        }
    }
}

// The other process of the next tests, on the set at argv[3] (layout argv[4], kinds argv[5],
// tag argv[6]). "add": says it is ready and, when told, deletes record 3, says so, and adds
// record 99 keyed 33 into its place. "rewrite": reads record 3, says it is ready and, when
// told, rewrites it keeping the keys it read. Exit code: that call's answer, or 100 and more
// for a step before it.
int RunOwnKeyChild(int argc, char** argv)
{
    if (argc < 8)
        return 100;
    InstallHooks();
    GoneLayout layout = GoneLayout(atoi(argv[4]));
    std::string tag = argv[6];
    std::string scenario = argv[7];
    TaggedEvent ready("ready", tag);
    TaggedEvent go("go", tag);
    TaggedEvent deleted("deleted", tag);
    FaultyIo io;
    GoneInstances instances;
    GoneHandle c{"second", layout, argv[3]};
    if (StartNamedInstance("second") != 0)
        return 101;
    mgSetLockWait(30000, 1);
    if (c.Open(true) != 0)
        return 101;
    if (scenario == "rewrite" && ReadById(c, 3) != 0)
        return 102;
    SetEvent(ready.handle);
    if (WaitForSingleObject(go.handle, 60000) != WAIT_OBJECT_0)
        return 103;
    int16_t answer = -1;
    if (scenario == "add") {
        if (ReadById(c, 3) != 0 || c.Delete() != 0)
            return 104;
        SetEvent(deleted.handle);
        answer = c.Add(KeyedRecord(layout, 99, 33, "eight", 9));
    } else {
        answer = c.Rewrite(KeyedRecord(layout, 3, 3, "seven", 3));
    }
    int closed = c.Close();
    return answer ? answer : closed ? 105 : 0;
}

namespace ownkey {

// Starts the other process on the pair's set: "" once it is ready, else what failed.
std::string StartOwnKeyChild(ChildProcess& child, const GonePair& pair, KeyKinds kinds, const std::string& tag,
                             const char* scenario, const TaggedEvent& ready)
{
    std::string arguments = "ownkey \"" + pair.a.path + "\" " + std::to_string(int(pair.a.layout)) + " " +
                            std::to_string(int(kinds)) + " " + tag + " " + scenario;
    if (!child.Start(arguments))
        return "the other process did not start";
    return child.WaitFor(ready, 60000) ? "" : "the other process did not say it was ready";
}

} // namespace ownkey

// Another process is told to delete record 3 and add record 99 keyed 33 into its place while
// this one's rewrite of record 3 to key 33 has put that key in the unique index and not yet
// taken the old key out: the delete waits for the rewrite, which answers 0, and then deletes
// the record as rewritten; the add, key 33 gone with it, answers 0.
TEST(OwnPlaceKey, ADeleteWaitsForTheKeyChangingRewriteUnderWayAndTheAddIsNotRefused)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Variable}) {
        for (KeyKinds kinds : {KeyKinds::Unique, KeyKinds::Mixed}) {
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + KeyKindsName(kinds));
            GonePair pair(layout);
            GoneHandle& a = pair.a;
            std::map<uint32_t, GoneBytes> expected;
            ASSERT_EQ("", FillOwnKeySet(pair, kinds, &expected));
            ASSERT_EQ(0, ReadById(a, 3));
            uint32_t place = a.Current();
            std::string tag = std::to_string(GetCurrentProcessId()) + "-ownadd-" + std::to_string(int(layout)) + "-" +
                              std::to_string(int(kinds));
            TaggedEvent ready("ready", tag);
            TaggedEvent go("go", tag);
            TaggedEvent deleted("deleted", tag);
            ChildProcess child;
            ASSERT_EQ("", StartOwnKeyChild(child, pair, kinds, tag, "add", ready));
            bool met = false;
            FaultPlan plan;
            plan.afterUnlockOf = UniqueIndexLeafByte(a);
            plan.afterUnlock = [&] {
                SetEvent(go.handle);
                // The delete waits for this rewrite: a second is more than it takes otherwise.
                met = child.WaitFor(deleted, 1000);
            };
            pair.io.Plan(plan);
            a.Use();
            // As a program waits for the other's locks, up to half a minute, not the test
            // instances' 2 ms, which a busy machine's pause of the other process outlasts.
            mgSetLockWait(30000, 1);
            EXPECT_EQ(0, a.Rewrite(KeyedRecord(layout, 3, 33, "eight", 1))) << "the rewrite";
            pair.io.Plan(FaultPlan{});
            EXPECT_FALSE(met) << "the other process's delete made while the rewrite was under way";
            std::optional<DWORD> code = child.WaitForEnd(60000);
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(0u, *code) << "the other process's add (its answer)";
            expected.erase(3);
            expected[99] = KeyedRecord(layout, 99, 33, "eight", 9);
            ExpectOwnKeySet(a, expected);
            GoneHandle& b = pair.b;
            ASSERT_EQ(0, b.Open(true));
            EXPECT_EQ(0, ReadById(b, 99));
            EXPECT_EQ(place, b.Current()) << "record 99 in record 3's place";
            EXPECT_EQ(0, b.Close());
            EXPECT_EQ(0, a.Close());
        }
    }
}

// Three programs on record 3: this one's first handle changes its keys; its second handle and
// the other process then rewrite it keeping the keys they read, which puts key 3 back. The
// other process's rewrite comes while the second handle's has put key 3 in and not yet written
// the record: it waits for that rewrite instead of meeting key 3 at the record's own place and
// answering 2, then rewrites the record as the second handle left it. Both rewrites answer 0,
// the other process's last.
TEST(OwnPlaceKey, AKeysKeptRewriteMeetingItsOwnRecordsKeyPutBackIsNotADuplicate)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        for (KeyKinds kinds : {KeyKinds::Unique, KeyKinds::Mixed}) {
            if (layout == GoneLayout::Member && kinds == KeyKinds::Unique)
                continue;
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + KeyKindsName(kinds));
            GonePair pair(layout);
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            std::map<uint32_t, GoneBytes> expected;
            ASSERT_EQ("", FillOwnKeySet(pair, kinds, &expected));
            ASSERT_EQ(0, b.Open(true));
            // The second handle's first change takes its session bytes, under the index's
            // header lock, before the call whose keys are watched.
            ASSERT_EQ(0, ReadById(b, 5));
            ASSERT_EQ(0, b.Rewrite(expected[5]));
            std::string tag = std::to_string(GetCurrentProcessId()) + "-ownrewrite-" + std::to_string(int(layout)) +
                              "-" + std::to_string(int(kinds));
            TaggedEvent ready("ready", tag);
            TaggedEvent go("go", tag);
            ChildProcess child;
            ASSERT_EQ("", StartOwnKeyChild(child, pair, kinds, tag, "rewrite", ready));
            ASSERT_EQ(0, ReadById(b, 3));
            ASSERT_EQ(0, ReadById(a, 3));
            ASSERT_EQ(0, a.Rewrite(KeyedRecord(layout, 3, 33, "eight", 1))) << "the key-changing rewrite";
            FaultPlan plan;
            plan.afterUnlockOf = UniqueIndexLeafByte(b);
            plan.afterUnlock = [&] {
                SetEvent(go.handle);
                // The other process's rewrite comes while this one waits.
                Sleep(500);
            };
            pair.io.Plan(plan);
            b.Use();
            // As a program does, up to half a minute, not the test instances' 2 ms.
            mgSetLockWait(30000, 1);
            EXPECT_EQ(0, b.Rewrite(KeyedRecord(layout, 3, 3, "seven", 2))) << "the second handle's rewrite";
            pair.io.Plan(FaultPlan{});
            std::optional<DWORD> code = child.WaitForEnd(60000);
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(0u, *code) << "the other process's rewrite (its answer)";
            expected[3] = KeyedRecord(layout, 3, 3, "seven", 3);
            ExpectOwnKeySet(a, expected);
            EXPECT_EQ(0, b.Close());
            EXPECT_EQ(0, a.Close());
        }
    }
}
