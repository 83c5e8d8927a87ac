// A change of a record stopped at each of its steps (after each read and before each write it
// makes holding the record's change lock: between its key changes and its record write, inside
// a moving rewrite, between an add's record and its keys), and another program's calls on that
// record meanwhile. While the change's program lives, the others wait for it:
// with no lock wait left, each answers the refused lock and changes nothing, and the change
// then finishes as asked. Once its program has ended in the middle, the others answer at once
// (a read one version of the record, a rewrite or delete 0 or 4, with no wait for a change that
// will never finish; every read an index leads to the record, a walk, a look-up or a read at a
// percentage, where the index names the record without its key, and every read of the place the
// record was read at, where the record left it, 527, logged, every time), and the next open
// refuses the set (14) where the change wrote anything, the way back then bringing back every
// record acknowledged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgChangeLock.h"
#include "database/mgErrors.h"
#include "database/mgNode.h"
#include "database/mgRecord.h"
#include "recovery_support.h"
#include "same_keys_set.h"

using namespace dbtest;

namespace stoppedchange {

using Records = std::map<uint32_t, GoneBytes>;

enum class Kind { Add, Delete, Rewrite };

struct Change {
    const char* why;
    bool variableOnly;
    bool moves;
    Kind kind;
    uint32_t id; // the record changed (an add's new one)
    GoneBytes (*bytes)(GoneLayout, uint8_t version);
};

const Change kChanges[] = {
    {"a rewrite keeping the keys", false, false, Kind::Rewrite, 3,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 3, 3, "seven", v); }},
    {"a rewrite changing the keys", false, false, Kind::Rewrite, 3,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 3, 33, "eight", v); }},
    {"a rewrite moving the record, keys changed", true, true, Kind::Rewrite, 3,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 3, 33, "eight", v, 300); }},
    {"a rewrite moving the record, keys kept", true, true, Kind::Rewrite, 3,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 3, 3, "seven", v, 300); }},
    // Into the piece record 4's delete freed after it.
    {"a rewrite growing the record in place, keys changed", true, false, Kind::Rewrite, 3,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 3, 33, "eight", v, 60); }},
    {"a rewrite growing the record in place, keys kept", true, false, Kind::Rewrite, 3,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 3, 3, "seven", v, 60); }},
    {"a rewrite shrinking the record", true, false, Kind::Rewrite, 2,
     [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 2, 2, "seven", v); }},
    {"a delete", false, false, Kind::Delete, 3, nullptr},
    {"an add", false, false, Kind::Add, 8, [](GoneLayout l, uint8_t v) { return SameKeysRecord(l, 8, 8, "seven", v); }},
};

// The records before the change: 1 to 6 (record 2 of a variable-length set longer, so that a
// shorter rewrite splits its piece), record 4 deleted.
Records RecordsBefore(GoneLayout layout)
{
    Records records;
    for (uint32_t id : {1u, 2u, 3u, 5u, 6u})
        records[id] = SameKeysRecord(layout, id, id, "seven", 0, id == 2 && layout == GoneLayout::Variable ? 200 : 0);
    return records;
}

SetShape Shape(GoneLayout layout)
{
    return SetShape{layout, IndexCount(KeyKinds::Mixed), 64, SameKeysId, [layout](const ScratchFolder& folder) {
                        return MakeSameKeysSet(folder, layout, KeyKinds::Mixed);
                    }};
}

// Makes the set with Before's records in the pair's folder: "" or what failed.
std::string MakeSet(GonePair& pair, GoneLayout layout)
{
    std::string filled = FillSameKeysSet(pair, layout, [layout](uint32_t id) {
        return id == 2 && layout == GoneLayout::Variable ? size_t(200) : size_t(0);
    });
    if (!filled.empty())
        return filled;
    return pair.a.Close() == 0 ? "" : "the close failed";
}

// Makes the set and opens both handles of the pair on it: "" or what failed.
std::string OpenBoth(GonePair& pair, GoneLayout layout)
{
    std::string made = MakeSet(pair, layout);
    if (!made.empty())
        return made;
    if (int error = pair.a.Open(true))
        return "the first open answered " + std::to_string(error);
    if (int error = pair.b.Open(true))
        return "the second open answered " + std::to_string(error);
    return "";
}

// Makes the change on the current record (an add needs none).
int16_t MakeChange(GoneHandle& h, const Change& change, uint8_t version)
{
    return change.kind == Kind::Add ? h.Add(change.bytes(h.layout, version))
           : change.kind == Kind::Delete ? h.Delete()
                                         : h.Rewrite(change.bytes(h.layout, version));
}

// Whether the current instance holds a record's change lock: its call is inside a change.
bool InsideAChange()
{
    mgInstanceContext* ctx = mgCtx();
    for (int i = 0; i < ctx->heldRegionCount; ++i)
        if (ctx->heldRegions[i].offset >= kMgChangeLockBase)
            return true;
    return false;
}

// The steps of a change: the writes it makes, and the reads it makes inside it (holding the
// record's change lock), on a set of its own with nothing in its way.
struct Steps {
    long writes = 0;
    long readsInside = 0;
};

Steps StepsOf(GoneLayout layout, const Change& change)
{
    Steps steps;
    GonePair pair(layout);
    if (!MakeSet(pair, layout).empty() || pair.a.Open(true) != 0)
        return steps;
    if (change.kind != Kind::Add && ReadById(pair.a, change.id) != 0)
        return steps;
    FaultPlan plan;
    plan.afterReadOf = [&](const std::string&, uint64_t, uint32_t) {
        steps.readsInside += InsideAChange();
        return false;
    };
    pair.io.Plan(plan);
    if (MakeChange(pair.a, change, 1) != 0)
        return Steps{};
    steps.writes = pair.io.Writes();
    pair.a.Close();
    return steps;
}

std::vector<GoneLayout> Layouts()
{
    return {GoneLayout::Fixed, GoneLayout::Variable};
}

} // namespace stoppedchange

using namespace stoppedchange;

// The change's program lives, stopped at each step: the other handle's whole read of the
// record answers it before the change or after it (or gone), its rewrite and delete, with no
// lock wait, the refused lock, and the change then ends as asked, the set whole with the
// change made and nothing of the other's.
TEST(StoppedChange, ALiveChangeMakesEveryOtherCallOnItsRecordWait)
{
    InstallHooks();
    for (GoneLayout layout : Layouts()) {
        for (const Change& change : kChanges) {
            if (change.variableOnly && layout != GoneLayout::Variable)
                continue;
            Steps steps = StepsOf(layout, change);
            ASSERT_GT(steps.writes, 0) << GoneLayoutName(layout) << ", " << change.why;
            // Stops 1 to readsInside come after that read, the others before a write.
            for (long stop = 1; stop <= steps.readsInside + steps.writes; ++stop) {
                bool atRead = stop <= steps.readsInside;
                SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + change.why +
                             (atRead ? ", stopped after its read " + std::to_string(stop)
                                     : ", stopped before its write " + std::to_string(stop - steps.readsInside)));
                GonePair pair(layout);
                ASSERT_EQ("", OpenBoth(pair, layout));
                GoneHandle& a = pair.a;
                GoneHandle& b = pair.b;
                uint32_t other = change.kind == Kind::Add ? 3 : change.id;
                ASSERT_EQ(0, ReadById(b, other));
                b.Use();
                mgSetLockWait(0, 0);
                if (change.kind != Kind::Add) {
                    ASSERT_EQ(0, ReadById(a, change.id));
                }
                uint32_t place = change.kind == Kind::Add ? 0 : a.Current();
                long reads = 0, writes = 0;
                std::vector<int16_t> answers;
                FaultPlan plan;
                plan.afterReadOf = [&](const std::string&, uint64_t, uint32_t) {
                    return atRead && InsideAChange() && ++reads == stop;
                };
                plan.beforeWriteOf = [&](const std::string&, uint64_t, uint32_t) {
                    return !atRead && ++writes == stop - steps.readsInside;
                };
                const GoneBytes before = RecordsBefore(layout)[other];
                const GoneBytes after = change.kind == Kind::Rewrite ? change.bytes(layout, 1) : GoneBytes{};
                int16_t read = -1;
                bool oneVersion = false;
                auto othersCalls = [&] {
                    // b's calls on the record the change holds: a whole read of its place, a
                    // rewrite and a delete (an add's record, not yet keyed, is nobody's current
                    // record).
                    if (change.kind == Kind::Add)
                        return;
                    b.Use();
                    GoneBytes found(700, 0);
                    read = layout == GoneLayout::Variable
                               ? mgReadVariableRecord(uint16_t(b.data), found.data(), int32_t(found.size()))
                               : mgReadRecordAt(uint16_t(b.data), place, found.data());
                    auto is = [&found](const GoneBytes& version) {
                        return !version.empty() && std::equal(version.begin(), version.end(), found.begin()) &&
                               (version.size() == found.size() || found[version.size()] == 0);
                    };
                    oneVersion = is(before) || is(after);
                    answers.push_back(b.Rewrite(SameKeysRecord(layout, other, other, "nine", 9)));
                    answers.push_back(b.Delete());
                    a.Use();
                };
                plan.afterRead = othersCalls;
                plan.beforeWrite = othersCalls;
                pair.io.Plan(plan);
                EXPECT_EQ(0, MakeChange(a, change, 1));
                pair.io.Plan(FaultPlan{});
                // The read meets the record before the change or after it, or gone (160).
                if (change.kind != Kind::Add) {
                    EXPECT_TRUE(read == kMgRecordChanged || (read == 0 && oneVersion)) << "the read answered " << read;
                }
                for (int16_t answer : answers)
                    EXPECT_EQ(kMgHeaderLockFailed, answer) << "a change of the record while its change was made";
                Records expected = RecordsBefore(layout);
                if (change.kind == Kind::Delete)
                    expected.erase(change.id);
                else
                    expected[change.id] = change.bytes(layout, 1);
                b.Close();
                ASSERT_EQ(0, a.Close());
                ASSERT_EQ(0, a.Open(true));
                int end = -1;
                Records found = RecordsOf(a, int16_t(a.data), &end);
                EXPECT_EQ(0, end);
                for (const auto& [id, record] : expected) {
                    auto it = found.find(id);
                    EXPECT_TRUE(it != found.end() && record.size() >= it->second.size() &&
                                std::equal(it->second.begin(), it->second.end(), record.begin()))
                        << "record " << id;
                    EXPECT_TRUE(a.FoundBy(1, record)) << "record " << id << " by its unique key";
                }
                EXPECT_EQ(expected.size(), found.size());
                GoneCheck check = CheckGoneSet(a);
                EXPECT_EQ(0, check.answer) << check.text;
                a.Close();
            }
        }
    }
}

// The other process of the ended-change rows: "--child stopped <path> <layout> <change> <stop>
// <tag>": makes the change and stops before its write `stop`, saying so by the "stopped" event,
// until it is ended.
int RunStoppedChangeChild(int argc, char** argv)
{
    if (argc < 8)
        return 100;
    TaggedEvent stopped("stopped", argv[7]);
    InstallHooks();
    GoneInstances instances;
    FaultyIo io;
    GoneLayout layout = GoneLayout(atoi(argv[4]));
    const Change& change = kChanges[atoi(argv[5])];
    long stop = atol(argv[6]);
    GoneHandle h{"stopped", layout, argv[3]};
    if (StartNamedInstance("stopped") != 0 || h.Open(true) != 0)
        return 101;
    if (change.kind != Kind::Add && ReadById(h, change.id) != 0)
        return 102;
    long count = 0;
    FaultPlan plan;
    plan.beforeWriteOf = [&](const std::string&, uint64_t, uint32_t) { return ++count == stop; };
    plan.beforeWrite = [&] {
        SetEvent(stopped.handle);
        Sleep(INFINITE);
    };
    io.Plan(plan);
    MakeChange(h, change, 1);
    return 103;
}

namespace stoppedchange {

// What a program that holds the set open gets from each kind of read after the change's program
// ended: walks through each index both ways, look-ups of the changed record by its keys before
// and after the change, reads at each tenth of each index's order, a walk in physical order,
// and the read at its place, the whole read and the length of the record it had read before.
struct Met {
    int16_t walks[2] = {-1, -1};    // by index 1 and 2: 0 at the end (101), else the answer
    int16_t back[2] = {-1, -1};     // from the last key back to the first, the same
    int16_t before[2] = {-1, -1};   // the look-up by the keys before the change, through each index
    int16_t after[2] = {-1, -1};    // by the keys after it
    int16_t percents[2] = {-1, -1}; // the first read at a tenth of the order not answering 0, or 0
    int16_t physical = -1;          // the walk in physical order: 0 at the end (101)
    int16_t atPlace = -1;
    int16_t whole = -1;
    int16_t length = -1;            // 0, or what the length read answered
    bool oneVersion = true;         // every record they read is one version of it
    bool operator==(const Met& m) const
    {
        auto same = [](const int16_t* x, const int16_t* y) { return std::equal(x, x + 2, y); };
        return same(walks, m.walks) && same(back, m.back) && same(before, m.before) && same(after, m.after) &&
               same(percents, m.percents) && physical == m.physical && atPlace == m.atPlace && whole == m.whole &&
               length == m.length;
    }
    // The answers of the reads an index leads to a record, which meet an index entry naming a
    // record without its key.
    std::vector<int16_t> ThroughIndexes() const
    {
        return {walks[0], walks[1], back[0], back[1], before[0], before[1], after[0], after[1], percents[0],
                percents[1]};
    }
};

// Looks `record` up by its keys through index k (1 unique, 2 with duplicates, from the first
// record of its value).
int16_t LookUp(GoneHandle& h, int k, const GoneBytes& record, GoneBytes& found)
{
    h.Use();
    int16_t index = int16_t(h.data + k);
    uint8_t key[kMgMaxKeyLength + 8] = {};
    mgBuildKey(index, record.data(), key, 0, uint32_t(record.size()));
    return k == 1 ? mgGetEqualRecord(uint16_t(index), key, found.data())
                  : mgGetGreaterOrEqualRecord(uint16_t(index), key, found.data());
}

// Whether a walk in physical order meets record `id` at `place`.
bool HeldAt(GoneHandle& h, uint32_t place, uint32_t id)
{
    h.Use();
    GoneBytes found(700, 0);
    int16_t answer = mgFirstRecord(uint16_t(h.data), found.data());
    for (int steps = 0; answer == 0 && steps < 20; ++steps) {
        if (h.Current() == place && SameKeysId(found) == id)
            return true;
        answer = mgNextRecord(uint16_t(h.data), found.data());
    }
    return false;
}

// Whether an entry of index k names a place the walk in physical order finds no record at, or
// a record without the entry's key: what the reads through that index meet.
bool NamesAnotherRecord(GoneHandle& h, int k)
{
    h.Use();
    std::map<uint32_t, GoneBytes> atPlace;
    GoneBytes found(700, 0);
    int16_t answer = mgFirstRecord(uint16_t(h.data), found.data());
    for (int steps = 0; answer == 0 && steps < 20; ++steps) {
        atPlace[h.Current()] = found;
        answer = mgNextRecord(uint16_t(h.data), found.data());
    }
    mgFileControl* index = mgCtx()->files[h.data + k];
    const size_t length = mgKeyLength(index);
    uint8_t key[kMgMaxKeyLength + 8] = {};
    uint8_t next[kMgMaxKeyLength + 8] = {};
    uint8_t built[kMgMaxKeyLength + 8] = {};
    uint32_t position = mgFirstKey(index, key);
    for (int steps = 0; position != 0 && steps < 20; ++steps) {
        auto record = atPlace.find(position);
        if (record == atPlace.end())
            return true;
        if (mgBuildKey(int16_t(h.data + k), record->second.data(), built, position, uint32_t(found.size())) == 0 ||
            memcmp(built, key, length) != 0)
            return true;
        position = mgGreaterKeyByNumber(h.data + k, key, next);
        memcpy(key, next, length);
    }
    return false;
}

Met MeetEndedChange(GoneHandle& a, const Change& change, const Records& before, uint32_t place)
{
    Met met;
    GoneBytes changedTo = change.bytes ? change.bytes(a.layout, 1) : GoneBytes{};
    GoneBytes found(700, 0);
    // The first 64 bytes of a record read are those of a version of it.
    auto judge = [&](int16_t answer) {
        if (answer != 0)
            return;
        uint32_t id = SameKeysId(found);
        bool one = before.count(id) && std::equal(found.begin(), found.begin() + 64, before.at(id).begin());
        one = one || (id == change.id && !changedTo.empty() &&
                      std::equal(found.begin(), found.begin() + 64, changedTo.begin()));
        met.oneVersion = met.oneVersion && one;
    };
    // A walk from `first` by `step` (a data file's or an index's): 0 at its end.
    auto walk = [&](uint16_t file, auto first, auto step) {
        a.Use();
        int16_t answer = first(file, found.data());
        for (int steps = 0; answer == 0 && steps < 20; ++steps) {
            judge(answer);
            answer = step(file, found.data());
        }
        return answer == kMgNoRecord ? int16_t(0) : answer;
    };
    for (int k = 1; k <= 2; ++k) {
        a.Use();
        uint16_t index = uint16_t(a.data + k);
        met.walks[k - 1] = walk(index, mgFirstRecord, mgNextRecord);
        met.back[k - 1] = walk(index, mgLastRecord, mgPreviousRecord);
        met.percents[k - 1] = 0;
        for (int16_t percent = 0; percent <= 100 && met.percents[k - 1] == 0; percent += 10) {
            a.Use();
            judge(met.percents[k - 1] = mgReadAtPercent(index, percent, found.data()));
        }
        if (change.kind != Kind::Add) {
            judge(met.before[k - 1] = LookUp(a, k, before.at(change.id), found));
        }
        if (!changedTo.empty())
            judge(met.after[k - 1] = LookUp(a, k, changedTo, found));
    }
    met.physical = walk(uint16_t(a.data), mgFirstRecord, mgNextRecord);
    if (place) {
        // Each with the record read before the change current, the one the save kept.
        const uint16_t data = uint16_t(a.data);
        auto ofTheRecord = [&](auto read) {
            a.Use();
            mgSaveRestorePosition(data, 2);
            std::fill(found.begin(), found.end(), 0);
            int16_t answer = read();
            mgSaveRestorePosition(data, 2);
            return answer;
        };
        if (a.layout == GoneLayout::Variable) {
            judge(met.whole = ofTheRecord(
                      [&] { return mgReadVariableRecord(data, found.data(), int32_t(found.size())); }));
            met.length = ofTheRecord([&] {
                return mgVariableRecordLength(data) ? int16_t(0) : int16_t(mgCtx()->isam_code);
            });
        }
        judge(met.atPlace = ofTheRecord([&] { return mgReadRecordAt(data, place, found.data()); }));
        if (a.layout != GoneLayout::Variable)
            met.whole = met.atPlace;
    }
    return met;
}

std::string MetText(const Met& m)
{
    auto pair = [](const int16_t* answers) {
        return std::to_string(answers[0]) + "/" + std::to_string(answers[1]);
    };
    return "walks " + pair(m.walks) + ", back " + pair(m.back) + ", look-ups by the keys before " + pair(m.before) +
           ", after " + pair(m.after) + ", at percentages " + pair(m.percents) + ", physical walk " +
           std::to_string(m.physical) + ", read at its place " + std::to_string(m.atPlace) + ", whole read " +
           std::to_string(m.whole) + ", length " + std::to_string(m.length);
}

// How often each read kind answered each code over the rows.
using AnswersByKind = std::map<std::string, std::map<int16_t, long>>;

void Count(AnswersByKind& tally, const Met& m)
{
    auto add = [&](const char* kind, std::initializer_list<int16_t> answers) {
        for (int16_t answer : answers)
            if (answer != -1)
                ++tally[kind][answer];
    };
    add("key walk", {m.walks[0], m.walks[1], m.back[0], m.back[1]});
    add("look-up", {m.before[0], m.before[1], m.after[0], m.after[1]});
    add("read at a percentage", {m.percents[0], m.percents[1]});
    add("physical walk", {m.physical});
    add("read at its place", {m.atPlace});
    add("whole read", {m.whole});
    add("length", {m.length});
}

void PrintTally(const AnswersByKind& tally)
{
    for (const auto& [kind, answers] : tally) {
        std::string text;
        for (const auto& [answer, count] : answers)
            text += " " + std::to_string(answer) + " x " + std::to_string(count);
        printf("      %s:%s\n", kind.c_str(), text.c_str());
    }
}

} // namespace stoppedchange

// The change's program ended before each of its writes: the other program's read of the record
// answers one version, its rewrite or delete 0 or 4 (a rewrite 2 where the ended change left a
// moved copy of the record keyed alike) without waiting (it reads the disk a few
// times, where a wait reads it at every try), and the set then opens whole or refused (14), the
// way back bringing back every record as acknowledged. Before that, each kind of read answers the
// same every time: the reads an index leads (walks through each index both ways, look-ups of the
// record by its keys before and after the change, reads at each tenth of the index's order) a
// record of one version, 101, or where an index names the record without its key (the change
// left half made) 527 with the damage logged, the walks and the reads at a percentage exactly
// where an entry of their index names another record: never 160, which says that looking again
// helps; a walk in physical order every record; the read at the place of the record it had
// read, its whole read and its length one version where that walk finds the record at its
// place, else 527 with the damage logged.
TEST(StoppedChange, AChangeWhoseProgramEndedMakesNobodyWait)
{
    InstallHooks();
    long rows = 0, refused = 0, longestMs = 0;
    AnswersByKind tally;
    for (GoneLayout layout : Layouts()) {
        for (size_t c = 0; c < std::size(kChanges); ++c) {
            const Change& change = kChanges[c];
            if (change.variableOnly && layout != GoneLayout::Variable)
                continue;
            long writes = StepsOf(layout, change).writes;
            ASSERT_GT(writes, 0);
            for (long stop = 1; stop <= writes; ++stop) {
                SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + change.why + ", ended before write " +
                             std::to_string(stop));
                GonePair pair(layout);
                ASSERT_EQ("", MakeSet(pair, layout));
                GoneHandle& a = pair.a;
                // This program holds the set open before the other's change, as a program
                // working beside it: once that program has ended in the middle, an open is
                // refused (14), and the calls of those that hold the set go on.
                ASSERT_EQ(0, a.Open(true));
                a.Use();
                mgSetLockWait(30000, 1);
                // The record the change makes is this program's current record, read before it;
                // the save of the current place keeps another.
                uint32_t place = 0;
                if (change.kind != Kind::Add) {
                    ASSERT_EQ(0, ReadById(a, change.id));
                    place = a.Current();
                    mgSaveRestorePosition(uint16_t(a.data), 0);
                }
                std::string tag = std::to_string(GetCurrentProcessId()) + "-stopped-" + std::to_string(rows);
                TaggedEvent stopped("stopped", tag);
                ChildProcess child;
                ASSERT_TRUE(child.Start("stopped \"" + a.path + "\" " + std::to_string(int(layout)) + " " +
                                        std::to_string(c) + " " + std::to_string(stop) + " " + tag));
                ASSERT_TRUE(child.WaitFor(stopped, 60000)) << "the change did not reach its write";
                ASSERT_TRUE(child.Kill());
                ++rows;
                const Records before = RecordsBefore(layout);
                const std::string logBefore = pair.folder.ReadLog();
                const Met met = MeetEndedChange(a, change, before, place);
                printf("      %s, %s, ended before write %ld: %s\n", GoneLayoutName(layout), change.why, stop,
                       MetText(met).c_str());
                EXPECT_TRUE(met == MeetEndedChange(a, change, before, place)) << "the calls made again";
                EXPECT_TRUE(met.oneVersion) << "a record read of no one version";
                Count(tally, met);
                bool damage = false;
                for (int16_t answer : met.ThroughIndexes()) {
                    EXPECT_TRUE(answer == -1 || answer == 0 || answer == kMgNoRecord || answer == kMgCorruptIndex)
                        << MetText(met);
                    damage = damage || answer == kMgCorruptIndex;
                }
                EXPECT_EQ(0, met.physical) << MetText(met);
                // The reads of the place the record was read at find it there where the walk in
                // physical order does, or meet the change left half made (527, logged): the
                // record's keys then find it elsewhere, or nowhere.
                const bool held = place != 0 && HeldAt(a, place, change.id);
                bool gone = false;
                for (int16_t answer : {met.atPlace, met.whole, met.length}) {
                    if (answer != -1) {
                        EXPECT_EQ(held ? 0 : kMgCorruptIndex, answer) << MetText(met);
                    }
                    gone = gone || answer == kMgCorruptIndex;
                }
                damage = damage || gone;
                GoneBytes changedTo = change.bytes ? change.bytes(layout, 1) : GoneBytes{};
                if (gone) {
                    GoneBytes found(700, 0);
                    for (const GoneBytes& version : {before.at(change.id), changedTo}) {
                        EXPECT_TRUE(version.empty() || LookUp(a, 1, version, found) != 0 || a.Current() != place)
                            << "a record answered gone from the place its key finds it at";
                    }
                }
                std::string logAdded = pair.folder.ReadLog().substr(logBefore.size());
                EXPECT_EQ(damage, logAdded.find("Index entry names another record") != std::string::npos) << logAdded;
                // The walks and the reads at a percentage through an index meet the change left
                // half made (527) exactly where an entry of it names another record; the look-ups
                // only there.
                for (int k = 1; k <= 2; ++k) {
                    const bool bent = NamesAnotherRecord(a, k);
                    const int16_t walked = bent ? int16_t(kMgCorruptIndex) : int16_t(0);
                    EXPECT_EQ(walked, met.walks[k - 1]) << "index " << k;
                    EXPECT_EQ(walked, met.back[k - 1]) << "index " << k;
                    EXPECT_EQ(walked, met.percents[k - 1]) << "index " << k;
                    if (!bent) {
                        EXPECT_NE(kMgCorruptIndex, met.before[k - 1]) << "index " << k;
                        EXPECT_NE(kMgCorruptIndex, met.after[k - 1]) << "index " << k;
                    }
                }
                // The record as the ended change left it: one version, or gone.
                int end = -1;
                Records seen = RecordsOf(a, int16_t(a.data), &end);
                EXPECT_EQ(0, end) << "the walk of the data file";
                auto it = seen.find(change.id);
                auto samePart = [](const GoneBytes& part, const GoneBytes& record) {
                    return record.size() >= part.size() && std::equal(part.begin(), part.end(), record.begin());
                };
                if (it != seen.end()) {
                    bool one = (before.count(change.id) && samePart(it->second, before.at(change.id))) ||
                               (!changedTo.empty() && samePart(it->second, changedTo));
                    EXPECT_TRUE(one) << "the record read is neither version";
                }
                // A rewrite (odd rows) or a delete of it, on the version read.
                int16_t answer = 0;
                GoneBytes rewritten = change.bytes ? change.bytes(layout, 2)
                                                   : SameKeysRecord(layout, change.id, 33, "eight", 2);
                bool rewrite = stop % 2 == 1;
                if (ReadById(a, change.id) == 0) {
                    long reads = pair.io.Reads();
                    DWORD start = GetTickCount();
                    answer = rewrite ? a.Rewrite(rewritten) : a.Delete();
                    longestMs = std::max(longestMs, long(GetTickCount() - start));
                    // 2 where the ended change had moved the record, its copy at the new place
                    // keyed as this rewrite keys it; 3 where it had taken the record's keys to the
                    // new place (a record that moves takes its keys along), changing nothing.
                    EXPECT_TRUE(answer == 0 || answer == kMgKeyNotFound ||
                                (change.moves && rewrite && answer == kMgDuplicateKey) ||
                                (change.moves && answer == kMgKeyOtherPosition))
                        << "answered " << answer;
                    EXPECT_LT(pair.io.Reads() - reads, 200) << "the call waited for the ended change";
                }
                a.Close();
                int opened = a.Open(true);
                a.Close();
                if (opened == 0)
                    continue;
                ++refused;
                EXPECT_EQ(kMgNotClosedCleanly, opened);
                const Recovered back = BringBack(Shape(layout), a.path);
                EXPECT_EQ("", back.failure);
                for (const auto& [id, record] : before) {
                    if (id == change.id)
                        continue;
                    auto found = back.records.find(id);
                    EXPECT_TRUE(found != back.records.end() && found->second == record) << "record " << id;
                }
                auto found = back.records.find(change.id);
                if (found != back.records.end()) {
                    const GoneBytes& r = found->second;
                    bool known = (before.count(change.id) && r == before.at(change.id)) || r == changedTo ||
                                 (answer == 0 && r == rewritten);
                    EXPECT_TRUE(known) << "the changed record came back as no version";
                }
                EXPECT_LE(back.records.size(), before.size() + 1);
            }
        }
    }
    printf("      %ld rows, %ld refused as left in the middle of a change; the longest call after the end %ld ms\n",
           rows, refused, longestMs);
    PrintTally(tally);
}

// A program that lives moved or deleted the record another had read: that record's place holds
// it no more, and no writer ended in the middle of a change, so the reads of the place (the
// read at the position, the whole read, the length) answer it gone (160), none logged as a
// change left half made.
TEST(StoppedChange, AReadOfAPlaceALiveProgramEmptiedAnswersGone)
{
    InstallHooks();
    for (GoneLayout layout : Layouts()) {
        for (const Change& change : kChanges) {
            if (!change.moves && change.kind != Kind::Delete)
                continue;
            if (change.variableOnly && layout != GoneLayout::Variable)
                continue;
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + change.why);
            GonePair pair(layout);
            ASSERT_EQ("", OpenBoth(pair, layout));
            GoneHandle& a = pair.a;
            ASSERT_EQ(0, ReadById(a, change.id));
            const uint32_t place = a.Current();
            ASSERT_EQ(0, ReadById(pair.b, change.id));
            ASSERT_EQ(0, MakeChange(pair.b, change, 1));
            if (change.moves) {
                ASSERT_NE(place, pair.b.Current()) << "the record moved";
            }
            const std::string logBefore = pair.folder.ReadLog();
            a.Use();
            const uint16_t data = uint16_t(a.data);
            GoneBytes found(700, 0);
            EXPECT_EQ(kMgRecordChanged, mgReadRecordAt(data, place, found.data())) << "the read at the place";
            if (layout == GoneLayout::Variable) {
                EXPECT_EQ(kMgRecordChanged, mgReadVariableRecord(data, found.data(), int32_t(found.size())))
                    << "the whole read";
                EXPECT_EQ(0u, mgVariableRecordLength(data));
                EXPECT_EQ(kMgRecordChanged, mgCtx()->isam_code) << "the length";
            }
            EXPECT_EQ("", pair.folder.ReadLog().substr(logBefore.size()));
            pair.b.Close();
            a.Close();
        }
    }
}

// A whole read of a variable-length record between whose transfers another handle rewrites
// the record longer in its place, again and again (here after each of the read's transfers of
// the record): it answers one version whole, never the header and first bytes of one version
// with the rest of another. So it does where the system hands a transfer the later bytes of
// a rewrite made during it, as long as the one before (torn: from byte 84 on, past the piece's
// header and the record's first 74 bytes), which no length tells from one version. A read that
// met a change reads again holding the record's change lock shared: a rewrite tried while it
// holds it is refused (42 with no lock wait left), none comes between.
TEST(StoppedChange, AWholeReadBetweenRewritesAnswersOneVersion)
{
    InstallHooks();
    const GoneLayout layout = GoneLayout::Variable;
    constexpr uint32_t kTear = 84;
    for (bool torn : {false, true})
        for (int rewrites = 1; rewrites <= 3; ++rewrites) {
            // Version n of record 6: 230 + 20 n bytes (torn: 230), every payload byte n, all in a
            // piece made for 300 bytes, where each grows in place.
            auto version = [torn](uint8_t n) {
                return SameKeysRecord(GoneLayout::Variable, 6, 6, "seven", n, 150u + (torn ? 0u : 20u * n));
            };
            SCOPED_TRACE(std::to_string(rewrites) + " rewrites during the read" + (torn ? ", each transfer torn" : ""));
            GonePair pair(layout);
            ASSERT_EQ("", OpenBoth(pair, layout));
            GoneHandle& a = pair.a;
            GoneHandle& b = pair.b;
            ASSERT_EQ(0, ReadById(a, 6));
            ASSERT_EQ(0, a.Rewrite(SameKeysRecord(layout, 6, 6, "seven", 9, 220)));
            ASSERT_EQ(0, a.Rewrite(version(0)));
            ASSERT_EQ(0, ReadById(b, 6));
            uint32_t place = b.Current();
            b.Use();
            const mgInstanceContext* reader = mgCtx();
            int made = 0;  // rewrites made during the read
            int tried = 0; // and tried
            FaultPlan plan;
            // Torn, only the transfers that reach past the tear: the record's whole ones.
            plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
                return IsDataFile(file) && position >= place && position < place + 1000 && mgCtx() == reader &&
                       tried < rewrites && (!torn || length > kTear);
            };
            plan.afterRead = [&] {
                bool readHoldsTheLock = InsideAChange();
                int16_t answer = a.Rewrite(version(uint8_t(made + 1)));
                ++tried;
                made += answer == 0;
                EXPECT_EQ(readHoldsTheLock ? kMgHeaderLockFailed : 0, answer) << "rewrite " << tried;
                b.Use();
            };
            plan.afterEachRead = true;
            plan.tornAfterRead = torn ? kTear : 0;
            pair.io.Plan(plan);
            b.Use();
            GoneBytes found(1000, 0xEE);
            int16_t answer = mgReadVariableRecord(uint16_t(b.data), found.data(), int32_t(found.size()));
            pair.io.Plan(FaultPlan{});
            EXPECT_GE(made, 1) << "the rewrites made between the read's transfers";
            EXPECT_EQ(place, a.Current()) << "record 6 grew in its place";
            EXPECT_EQ(0, answer) << "the whole read of the record rewritten in its place";
            if (answer == 0) {
                bool one = false;
                for (uint8_t n = 0; n <= made && !one; ++n) {
                    GoneBytes v = version(n);
                    one = std::equal(v.begin(), v.end(), found.begin()) && found[v.size()] == 0xEE;
                }
                EXPECT_TRUE(one) << "the whole read answered bytes of no one version";
            }
            b.Close();
            a.Close();
        }
}
