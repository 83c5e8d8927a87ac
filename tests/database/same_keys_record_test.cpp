// Calls on the current record whose record was deleted and whose place another record took,
// a record with the same value in every key: every index allowing duplicates (whose key is
// the value and the record's place), a unique index whose value the deleted record gave up,
// both, or no index at all. Its keys are the read record's, so only what the handle knows of
// the record besides them tells it is another: the call answers as for a record gone (4, or
// 160 for the reads) and writes nothing, and the record that took the place stays as added.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "same_keys_set.h"

using namespace dbtest;

namespace {

struct SameKeysCall {
    const char* why;
    std::function<int16_t(GoneHandle&)> call;
    bool read;
    bool variableOnly;
};

const SameKeysCall kSameKeysCalls[] = {
    {"a rewrite with its keys unchanged", [](GoneHandle& h) { return h.Rewrite(SameKeysRecord(h.layout, 3, 3, 1)); },
     false, false},
    {"a rewrite that changes its keys", [](GoneHandle& h) { return h.Rewrite(SameKeysRecord(h.layout, 3, 33, 1)); },
     false, false},
    {"a longer rewrite", [](GoneHandle& h) { return h.Rewrite(SameKeysRecord(h.layout, 3, 3, 1, 200)); }, false,
     true},
    {"a delete", [](GoneHandle& h) { return h.Delete(); }, false, false},
    {"a read of the whole record",
     [](GoneHandle& h) {
         h.Use();
         GoneBytes whole(400);
         return mgReadVariableRecord(uint16_t(h.data), whole.data(), int32_t(whole.size()));
     },
     true, true},
    {"a read of the record's length",
     [](GoneHandle& h) {
         h.Use();
         return mgVariableRecordLength(uint16_t(h.data)) == 0 ? int16_t(mgCtx()->isam_code) : int16_t(0);
     },
     true, true},
};

// How the record went: deleted and replaced by this handle, the record made current again
// from the position register, in a set opened shared or not; or by a second handle on the
// shared set.
enum class Replacer { ThisHandle, ThisHandleShared, OtherHandle };

struct SameKeysRow {
    GoneLayout layout;
    KeyKinds kinds;
    Replacer replacer;
    const SameKeysCall* call;
};

std::string SameKeysRowName(const SameKeysRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + ", " + KeyKindsName(row.kinds) + ", " +
           (row.replacer == Replacer::ThisHandle         ? "replaced by this handle, not shared"
            : row.replacer == Replacer::ThisHandleShared ? "replaced by this handle, shared"
                                                         : "replaced by another handle") +
           ", then " + row.call->why;
}

std::vector<SameKeysRow> SameKeysRows()
{
    std::vector<SameKeysRow> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (KeyKinds kinds : {KeyKinds::Unique, KeyKinds::Duplicates, KeyKinds::None, KeyKinds::Mixed})
            for (Replacer replacer : {Replacer::ThisHandle, Replacer::ThisHandleShared, Replacer::OtherHandle})
                for (const SameKeysCall& call : kSameKeysCalls)
                    if (!call.variableOnly || layout == GoneLayout::Variable)
                        rows.push_back(SameKeysRow{layout, kinds, replacer, &call});
    return rows;
}

struct SameKeysOutcome {
    std::string setupFailure;
    int16_t answer = -1;
    int namedFile = -1;
    int expectedFile = -1;
    std::map<uint32_t, GoneBytes> expected; // every record but 3, record 99 as added
    std::map<uint32_t, GoneBytes> walked;   // the data file's records after the call
    int walkEnd = -1;
    std::vector<std::map<uint32_t, GoneBytes>> byIndex; // each index walked from its first key
    std::vector<int> indexWalkEnds;
    int checker = -1;
    std::string checkerText;
    int closeAnswer = -1;
};

SameKeysOutcome RunSameKeysRow(const SameKeysRow& row)
{
    SameKeysOutcome out;
    auto failed = [&out](const std::string& step, int answer) {
        out.setupFailure = step + " answered " + std::to_string(answer);
        return out;
    };
    bool shared = row.replacer != Replacer::ThisHandle;
    bool twoHandles = row.replacer == Replacer::OtherHandle;
    GonePair pair(row.layout);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    out.setupFailure =
        pair.Make([&row](const ScratchFolder& folder) { return MakeSameKeysSet(folder, row.layout, row.kinds); });
    if (!out.setupFailure.empty())
        return out;
    if (int error = a.Open(shared))
        return failed("the first handle's open", error);
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = SameKeysRecord(row.layout, id, id, 0);
        if (int error = a.Add(record))
            return failed("the add of record " + std::to_string(id), error);
        out.expected[id] = GoneBytes(record.begin(), record.begin() + 64);
    }
    if (twoHandles) {
        if (int error = b.Open(true))
            return failed("the second handle's open", error);
    }
    GoneHandle& other = twoHandles ? b : a;
    if (int error = ReadById(a, 3))
        return failed("the first handle's read of record 3", error);
    uint32_t place = a.Current();
    if (int error = mgSaveRestorePosition(uint16_t(a.data), 0))
        return failed("the save of the position", error);
    if (twoHandles) {
        if (int error = ReadById(b, 3))
            return failed("the second handle's read of record 3", error);
    }
    if (int error = other.Delete())
        return failed("the delete of record 3", error);
    GoneBytes taker = SameKeysRecord(row.layout, 99, 3, 7);
    if (int error = other.Add(taker))
        return failed("the add of record 99", error);
    if (other.Current() != place)
        return failed("record 99 took another place than record 3's, at", int(other.Current()));
    out.expected.erase(3);
    out.expected[99] = GoneBytes(taker.begin(), taker.begin() + 64);
    if (!twoHandles) {
        if (int error = mgSaveRestorePosition(uint16_t(a.data), 1))
            return failed("the restore of the position", error);
    }

    out.answer = row.call->call(a);
    out.namedFile = mgCtx()->isam_file;
    out.expectedFile = !row.call->read && row.kinds != KeyKinds::None ? a.data + 1 : a.data;
    out.walked = RecordsOf(a, int16_t(a.data), &out.walkEnd);
    for (int k = 1; k <= IndexCount(row.kinds); ++k) {
        int end = -1;
        out.byIndex.push_back(RecordsOf(a, int16_t(a.data + k), &end));
        out.indexWalkEnds.push_back(end);
    }
    const GoneCheck check = CheckGoneSet(a);
    out.checker = check.answer;
    out.checkerText = check.text;
    int closeB = twoHandles ? b.Close() : 0;
    int closeA = a.Close();
    out.closeAnswer = closeB ? closeB : closeA;
    return out;
}

} // namespace

// Every layout, every kind of index, record 3 replaced by this handle (the record made
// current again from the position register) or by another handle, then each call on the
// current record: it answers as for a record gone and writes nothing. Record 99 is as it was
// added, in the data file and through every index, and the set is whole.
TEST(CurrentRecord, ACallOnARecordWhosePlaceARecordWithItsKeysTookAnswersAndWritesNothing)
{
    InstallHooks();
    for (const SameKeysRow& row : SameKeysRows()) {
        SCOPED_TRACE(SameKeysRowName(row));
        SameKeysOutcome out = RunSameKeysRow(row);
        ASSERT_EQ("", out.setupFailure);
        EXPECT_EQ(row.call->read ? int16_t(kMgRecordChanged) : int16_t(kMgKeyNotFound), out.answer)
            << "the call on the replaced record";
        EXPECT_EQ(out.expectedFile, out.namedFile) << "the file the answer names";
        EXPECT_EQ(0, out.walkEnd) << "the walk of the data file";
        EXPECT_TRUE(out.walked == out.expected) << "the data file's records, record 99 among them as added";
        for (size_t k = 0; k < out.byIndex.size(); ++k) {
            EXPECT_EQ(0, out.indexWalkEnds[k]) << "the walk of index " << k + 1;
            EXPECT_TRUE(out.byIndex[k] == out.expected) << "the records through index " << k + 1;
        }
        EXPECT_EQ(0, out.checker) << out.checkerText;
        EXPECT_EQ(0, out.closeAnswer);
    }
}
