// A call on the current record of a shared set answers 4 (the reads 160) and writes nothing
// exactly when the record it read is no longer there: deleted, its place taken by another
// record that differs from it inside the bytes a keyed read gives, only past them (a
// variable-length record's last byte), or nowhere while the header or this machine's ring of
// takes names the places taken since the read. A record another handle only rewrote,
// whatever places were freed and taken before and after the read, is the one read: the call
// does what it was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "database/mgTakesSeen.h"
#include "same_keys_set.h"

using namespace dbtest;

namespace {

// Records of the table: 64 bytes, a variable-length one 83 (its fixed part 64, its length
// no multiple of 8), the number at byte 40 as in SameKeysRecord.
size_t BaseLength(GoneLayout layout)
{
    return layout == GoneLayout::Variable ? 83 : 64;
}

GoneBytes TableRecord(GoneLayout layout, uint32_t id, uint32_t keyA, const char* text, size_t length = 0)
{
    GoneBytes record = MakeRecord(keyA, text, length ? length : BaseLength(layout), uint8_t(id));
    mgPut32(record.data() + kIdAt, id);
    return record;
}

GoneBytes Record3(GoneLayout layout)
{
    return TableRecord(layout, 3, 3, "seven");
}

// How the record read differs from what is at its place at the call.
enum class Differs { Inside, Past, Keys, Nothing };

const char* DiffersName(Differs d)
{
    return d == Differs::Inside ? "differing inside the fixed part"
           : d == Differs::Past ? "differing only in its last byte, past the fixed part"
           : d == Differs::Keys ? "differing in every key"
                                : "differing nowhere";
}

GoneBytes Changed(const GoneBytes& record, Differs d)
{
    GoneBytes changed = record;
    if (d == Differs::Inside)
        changed[30] ^= 0x5A;
    else if (d == Differs::Past)
        changed.back() ^= 0x5A;
    else if (d == Differs::Keys)
        changed = TableRecord(changed.size() == 64 ? GoneLayout::Fixed : GoneLayout::Variable, 3, 77, "other");
    return changed;
}

// What happened to record 3 between the first handle's read and its call.
enum class Fate {
    TakenByThis,       // this handle deleted it and added the taker (its position restored)
    FreedByThis,       // this handle deleted it, the other handle added the taker
    FreedThenMore,     // ... then freed three more places and took them again
    TakenByOther,      // the other handle deleted it and added the taker
    TakenThenMore,     // ... then freed three more places and took them again
    TakenUnnamed,      // ... the free uncounted, the take unnamed, as a build before them leaves them
    RewrittenBefore,   // the other handle rewrote it; record 5's place was freed and taken before the read
    RewrittenTaken,    // ... freed before the read, taken after it
    RewrittenAfter,    // ... freed and taken after the read
    RewrittenMany,     // ... four places freed before the read, taken after it
    RewrittenThenMore, // ... three places freed and taken after the read
    RewrittenOnly,     // ... and no place was freed or taken
};

const char* FateName(Fate f)
{
    switch (f) {
    case Fate::TakenByThis: return "deleted and its place taken by this handle";
    case Fate::FreedByThis: return "deleted by this handle, its place taken by the other";
    case Fate::FreedThenMore: return "deleted by this handle, its place taken by the other, then three more places";
    case Fate::TakenByOther: return "deleted and its place taken by the other handle";
    case Fate::TakenThenMore: return "deleted and its place taken by the other handle, then three more places";
    case Fate::TakenUnnamed:
        return "deleted and its place taken by the other handle, as a build counting no frees and keeping no ring";
    case Fate::RewrittenBefore: return "rewritten by the other handle, a place freed and taken before the read";
    case Fate::RewrittenTaken: return "rewritten by the other handle, a place freed before the read, taken after it";
    case Fate::RewrittenAfter: return "rewritten by the other handle, a place freed and taken after the read";
    case Fate::RewrittenMany: return "rewritten by the other handle, four places freed before the read, taken after it";
    case Fate::RewrittenThenMore: return "rewritten by the other handle, three places freed and taken after the read";
    case Fate::RewrittenOnly: return "rewritten by the other handle, no place freed or taken";
    }
    return "";
}

bool IsGone(Fate f)
{
    return f == Fate::TakenByThis || f == Fate::FreedByThis || f == Fate::FreedThenMore || f == Fate::TakenByOther ||
           f == Fate::TakenThenMore ||
           f == Fate::TakenUnnamed;
}

enum class ReadBy { Key, Walk, Whole };

const char* ReadByName(ReadBy r)
{
    return r == ReadBy::Key ? "read through index 1" : r == ReadBy::Walk ? "read by a walk of the data file"
                                                                         : "read whole";
}

enum class CallKind { RewriteKept, RewriteChanged, Longer, Shorter, Delete, WholeRead, LengthRead };

struct IdentityCall {
    const char* why;
    CallKind kind;
    bool variableOnly;
    bool read;
};

const IdentityCall kIdentityCalls[] = {
    {"a rewrite with its keys kept", CallKind::RewriteKept, false, false},
    {"a rewrite that changes its keys", CallKind::RewriteChanged, false, false},
    {"a longer rewrite", CallKind::Longer, true, false},
    {"a shorter rewrite", CallKind::Shorter, true, false},
    {"a delete", CallKind::Delete, false, false},
    {"a read of the whole record", CallKind::WholeRead, true, true},
    {"a read of the record's length", CallKind::LengthRead, true, true},
};

// The bytes a rewrite of the call writes as record 3.
GoneBytes RewriteBytes(GoneLayout layout, CallKind kind)
{
    GoneBytes bytes = kind == CallKind::RewriteChanged ? TableRecord(layout, 3, 33, "eight")
                      : kind == CallKind::Longer       ? TableRecord(layout, 3, 3, "seven", BaseLength(layout) + 200)
                      : kind == CallKind::Shorter      ? TableRecord(layout, 3, 3, "seven", 70)
                                                       : Record3(layout);
    bytes[50] ^= 0x33;
    return bytes;
}

struct IdentityRow {
    GoneLayout layout;
    KeyKinds kinds;
    Fate fate;
    Differs differs;
    ReadBy read;
    const IdentityCall* call;
    bool shared;
};

std::string IdentityRowName(const IdentityRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + (row.shared ? ", shared, " : ", not shared, ") +
           KeyKindsName(row.kinds) + ", record 3 " +
           ReadByName(row.read) + ", then " + FateName(row.fate) + ", " + DiffersName(row.differs) + ", then " +
           row.call->why;
}

// Whether a row makes a call after a read: every call after a read through the first index
// of a set with both kinds of index; elsewhere a rewrite that changes the keys and a delete
// (the calls that change every index), and after a walk or a whole read the calls that
// keep them and the whole read.
bool CallsAfter(KeyKinds kinds, ReadBy read, CallKind kind)
{
    if (read == ReadBy::Key && kinds == KeyKinds::Mixed)
        return true;
    if (read == ReadBy::Key || kinds == KeyKinds::None)
        return kind == CallKind::RewriteChanged || kind == CallKind::Delete;
    return kind == CallKind::RewriteKept || kind == CallKind::Delete || kind == CallKind::WholeRead;
}

// The rows whose answer follows from what the handle can know: a record that differs only
// past the fixed part is variable-length; one that took a place this handle did not free,
// the take named neither by the header nor by the ring of takes, and differs nowhere is told
// from the record read by nothing it holds (left out). The host's members take both kinds of
// index, or one allowing duplicates.
std::vector<IdentityRow> IdentityRows()
{
    std::vector<IdentityRow> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (KeyKinds kinds : {KeyKinds::Unique, KeyKinds::Duplicates, KeyKinds::None, KeyKinds::Mixed}) {
            if (layout == GoneLayout::Member && (kinds == KeyKinds::Unique || kinds == KeyKinds::None))
                continue;
            for (Fate fate : {Fate::TakenByThis, Fate::FreedByThis, Fate::FreedThenMore, Fate::TakenByOther,
                              Fate::TakenThenMore,
                              Fate::TakenUnnamed,
                              Fate::RewrittenBefore, Fate::RewrittenTaken, Fate::RewrittenAfter, Fate::RewrittenMany,
                              Fate::RewrittenThenMore, Fate::RewrittenOnly})
                for (Differs differs : {Differs::Inside, Differs::Past, Differs::Keys, Differs::Nothing}) {
                    if (differs == Differs::Past && layout != GoneLayout::Variable)
                        continue;
                    if (differs == Differs::Keys && (IsGone(fate) || kinds == KeyKinds::None))
                        continue;
                    if (differs == Differs::Nothing && fate == Fate::TakenUnnamed)
                        continue;
                    if (fate == Fate::TakenUnnamed && layout == GoneLayout::Member)
                        continue;
                    for (ReadBy read : {ReadBy::Key, ReadBy::Walk, ReadBy::Whole}) {
                        if ((read == ReadBy::Key && kinds == KeyKinds::None) ||
                            (read != ReadBy::Key && kinds != KeyKinds::Mixed && kinds != KeyKinds::None) ||
                            (read == ReadBy::Whole && layout != GoneLayout::Variable))
                            continue;
                        for (const IdentityCall& call : kIdentityCalls)
                            if ((!call.variableOnly || layout == GoneLayout::Variable) &&
                                CallsAfter(kinds, read, call.kind))
                                for (bool shared : {true, false})
                                    if (shared || fate == Fate::TakenByThis)
                                        rows.push_back(IdentityRow{layout, kinds, fate, differs, read, &call, shared});
                    }
                }
        }
    return rows;
}

// A word of the data file header as on disk; ~0 when it cannot be read.
uint32_t HeaderWord(const std::string& path, int offset)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    uint8_t word[4] = {};
    DWORD got = 0;
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    bool ok = file != INVALID_HANDLE_VALUE && ReadFile(file, word, sizeof word, &got, &at) && got == sizeof word;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return ok ? mgGet32(word) : ~0u;
}

// Leaves the data file header as a build that raises taken_again alone leaves it after its
// free and take: places_freed as before the free (`freed`), the places named those of older
// takes (none here), their counts none of the last.
bool ForgetFreeAndTake(const std::string& path, uint32_t freed)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    for (int offset : {kHdrPlacesFreed, kHdrLastTaken0, kHdrLastTaken1, kHdrLastTakenCounts}) {
        uint8_t word[4] = {};
        mgPut32(word, offset == kHdrPlacesFreed ? freed : offset == kHdrLastTakenCounts ? 0u : 1u);
        DWORD written = 0;
        OVERLAPPED at{};
        at.Offset = DWORD(offset);
        ok = ok && WriteFile(file, word, sizeof word, &written, &at) && written == sizeof word;
    }
    CloseHandle(file);
    return ok;
}

// Makes `record`, added at `place`, current through index 1 (an index with duplicates
// keys it by its place too).
int16_t ReadByKey(GoneHandle& h, const GoneBytes& record, uint32_t place)
{
    h.Use();
    uint16_t index = uint16_t(h.data + 1);
    uint8_t key[kMgMaxKeyLength + 8];
    if (mgBuildKey(int16_t(index), record.data(), key, place, uint32_t(record.size())) == 0)
        return kNoKeyBuilt;
    GoneBytes found(record.size() + 300);
    return mgGetGreaterOrEqualRecord(index, key, found.data());
}

int16_t ReadWhole(GoneHandle& h, GoneBytes* whole)
{
    h.Use();
    whole->assign(400, 0);
    int16_t answer = mgReadVariableRecord(uint16_t(h.data), whole->data(), int32_t(whole->size()));
    if (answer == 0)
        whole->resize(mgVariableRecordLength(uint16_t(h.data)));
    return answer;
}

// The records of the data file, whole, in physical order.
std::vector<GoneBytes> WholeRecords(GoneHandle& h, int* end)
{
    h.Use();
    std::vector<GoneBytes> records;
    GoneBytes record(400);
    int16_t answer = mgFirstRecord(uint16_t(h.data), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(h.data), record.data())) {
        GoneBytes whole(record.begin(), record.begin() + long(BaseLength(h.layout)));
        if (h.layout == GoneLayout::Variable && (answer = ReadWhole(h, &whole)) != 0)
            break;
        records.push_back(whole);
    }
    *end = answer == kMgNoRecord ? 0 : answer;
    std::sort(records.begin(), records.end());
    return records;
}

long IndexWalkCount(GoneHandle& h, int k, int* end)
{
    h.Use();
    long count = 0;
    GoneBytes record(400);
    int16_t answer = mgFirstRecord(uint16_t(h.data + k), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(h.data + k), record.data()))
        ++count;
    *end = answer == kMgNoRecord ? 0 : answer;
    return count;
}

struct IdentityOutcome {
    std::string setupFailure;
    int16_t answer = -1;
    GoneBytes readBack;                 // what a read call gave
    std::vector<GoneBytes> expected;    // the set's records as they should be, sorted
    std::vector<GoneBytes> found;       // as they are
    GoneBytes expectedRead;             // what a read call should give
    int walkEnd = -1;
    std::vector<long> indexCounts;      // records each index walk met
    std::vector<int> indexEnds;
    int checker = -1;
    std::string checkerText;
    int closeAnswer = -1;
};

IdentityOutcome RunIdentityRow(const IdentityRow& row)
{
    IdentityOutcome out;
    auto failed = [&out](const std::string& step, int answer) {
        out.setupFailure = step + " answered " + std::to_string(answer);
        return out;
    };
    GoneLayout layout = row.layout;
    GonePair pair(layout);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    out.setupFailure =
        pair.Make([&row](const ScratchFolder& folder) { return MakeSameKeysSet(folder, row.layout, row.kinds); });
    if (!out.setupFailure.empty())
        return out;
    if (int error = a.Open(row.shared))
        return failed("the first handle's open", error);
    std::vector<GoneBytes> records;
    uint32_t place3 = 0;
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = id == 3 ? Record3(layout) : TableRecord(layout, id, id, "seven");
        if (int error = a.Add(record))
            return failed("the add of record " + std::to_string(id), error);
        if (id == 3)
            place3 = a.Current();
        records.push_back(record);
    }
    // A set not shared has this handle alone.
    if (int error = row.shared ? b.Open(true) : 0)
        return failed("the second handle's open", error);
    // Places the other handle frees (records other than 3 deleted) and takes again with adds
    // of records 98, 97 and on, each of which must take one of them.
    std::vector<uint32_t> freedPlaces;
    uint32_t nextTaker = 98;
    auto freePlaces = [&](std::initializer_list<uint32_t> ids) -> std::string {
        for (uint32_t id : ids) {
            if (int error = ReadById(b, id))
                return "the read of record " + std::to_string(id) + " answered " + std::to_string(error);
            uint32_t place = b.Current();
            if (int error = b.Delete())
                return "the delete of record " + std::to_string(id) + " answered " + std::to_string(error);
            freedPlaces.push_back(place);
            records.erase(std::find(records.begin(), records.end(), TableRecord(layout, id, id, "seven")));
        }
        return "";
    };
    auto takePlaces = [&](size_t count) -> std::string {
        for (size_t i = 0; i < count; ++i, --nextTaker) {
            GoneBytes taker = TableRecord(layout, nextTaker, nextTaker, "seven");
            if (int error = b.Add(taker))
                return "the add of record " + std::to_string(nextTaker) + " answered " + std::to_string(error);
            auto at = std::find(freedPlaces.begin(), freedPlaces.end(), b.Current());
            if (at == freedPlaces.end())
                return "record " + std::to_string(nextTaker) + " took no freed place";
            freedPlaces.erase(at);
            records.push_back(taker);
        }
        return "";
    };
    if (row.fate == Fate::RewrittenBefore || row.fate == Fate::RewrittenTaken)
        out.setupFailure = freePlaces({5});
    else if (row.fate == Fate::RewrittenMany)
        out.setupFailure = freePlaces({1, 2, 4, 5});
    if (out.setupFailure.empty() && row.fate == Fate::RewrittenBefore)
        out.setupFailure = takePlaces(1);
    if (!out.setupFailure.empty())
        return out;

    GoneBytes three = Record3(layout);
    int16_t read = row.read == ReadBy::Key ? ReadByKey(a, three, place3) : ReadById(a, 3);
    if (read == 0 && row.read == ReadBy::Whole) {
        GoneBytes whole;
        read = ReadWhole(a, &whole);
    }
    if (read != 0)
        return failed("the first handle's read of record 3", read);
    if (a.Current() != place3)
        return failed("the first handle's read met another record than 3, at", int(a.Current()));

    GoneBytes now = Changed(three, row.differs);
    if (IsGone(row.fate)) {
        // The taker: record 99 in record 3's place, with record 3's keys.
        if (row.differs == Differs::Inside)
            mgPut32(now.data() + kIdAt, 99);
        bool byOther = row.fate == Fate::TakenByOther || row.fate == Fate::TakenThenMore || row.fate == Fate::TakenUnnamed;
        GoneHandle& freer = byOther ? b : a;
        GoneHandle& taker = row.fate == Fate::TakenByThis ? a : b;
        if (&freer == &a && mgSaveRestorePosition(uint16_t(a.data), 0) != 0)
            return failed("the save of the position", mgCtx()->isam_code);
        if (&freer == &b) {
            if (int error = ReadById(b, 3))
                return failed("the other handle's read of record 3", error);
        }
        uint32_t freedBefore = HeaderWord(a.path, kHdrPlacesFreed);
        if (int error = freer.Delete())
            return failed("the delete of record 3", error);
        if (&taker == &b && &freer == &a) {
            // This handle's current record moves on before its position comes back.
            if (int error = ReadById(a, 4))
                return failed("the read of record 4", error);
        }
        if (int error = taker.Add(now))
            return failed("the add of the taker", error);
        if (taker.Current() != place3)
            return failed("the taker took another place than record 3's, at", int(taker.Current()));
        if (row.fate == Fate::TakenUnnamed) {
            if (!ForgetFreeAndTake(a.path, freedBefore))
                return failed("the header's write", int(GetLastError()));
            a.Use();
            mgForgetTake(mgCtx()->files[a.data], HeaderWord(a.path, kHdrTakenAgain));
        }
        if (row.fate == Fate::TakenThenMore || row.fate == Fate::FreedThenMore) {
            out.setupFailure = freePlaces({1, 2, 4});
            if (out.setupFailure.empty())
                out.setupFailure = takePlaces(3);
            if (!out.setupFailure.empty())
                return out;
        }
        a.Use();
        if (&freer == &a && mgSaveRestorePosition(uint16_t(a.data), 1) != 0)
            return failed("the restore of the position", mgCtx()->isam_code);
    } else {
        if (int error = ReadById(b, 3))
            return failed("the other handle's read of record 3", error);
        if (int error = b.Rewrite(now))
            return failed("the other handle's rewrite of record 3", error);
        if (row.fate == Fate::RewrittenAfter)
            out.setupFailure = freePlaces({5});
        else if (row.fate == Fate::RewrittenThenMore)
            out.setupFailure = freePlaces({1, 2, 4});
        if (out.setupFailure.empty() && row.fate != Fate::RewrittenBefore && row.fate != Fate::RewrittenOnly)
            out.setupFailure = takePlaces(freedPlaces.size());
        if (!out.setupFailure.empty())
            return out;
    }
    std::replace(records.begin(), records.end(), three, now);

    a.Use();
    CallKind kind = row.call->kind;
    if (kind == CallKind::WholeRead) {
        out.answer = ReadWhole(a, &out.readBack);
    } else if (kind == CallKind::LengthRead) {
        uint32_t length = mgVariableRecordLength(uint16_t(a.data));
        out.answer = length == 0 ? int16_t(mgCtx()->isam_code) : int16_t(0);
        out.readBack.assign(length, 0);
    } else if (kind == CallKind::Delete) {
        out.answer = a.Delete();
    } else {
        out.answer = a.Rewrite(RewriteBytes(layout, kind));
    }
    if (!IsGone(row.fate)) {
        auto at = std::find(records.begin(), records.end(), now);
        if (kind == CallKind::Delete)
            records.erase(at);
        else if (!row.call->read)
            *at = RewriteBytes(layout, kind);
        out.expectedRead = kind == CallKind::LengthRead ? GoneBytes(now.size(), 0) : now;
    }
    std::sort(records.begin(), records.end());
    out.expected = records;
    out.found = WholeRecords(a, &out.walkEnd);
    for (int k = 1; k <= IndexCount(row.kinds); ++k) {
        int end = -1;
        out.indexCounts.push_back(IndexWalkCount(a, k, &end));
        out.indexEnds.push_back(end);
    }
    const GoneCheck check = CheckGoneSet(a);
    out.checker = check.answer;
    out.checkerText = check.text;
    int closeB = row.shared ? b.Close() : 0;
    int closeA = a.Close();
    out.closeAnswer = closeB ? closeB : closeA;
    return out;
}

} // namespace

// Every layout and kind of index, record 3 read through an index, by a walk or whole, then
// gone (its place taken by a record that differs inside the fixed part, only past it, or
// nowhere; then three more places taken again, or the free left uncounted and the take
// unnamed as a build before those words and the ring leaves them, where it differs; this
// handle's own delete and add in a set not shared too) or only rewritten by another handle
// (inside the fixed part, past it, in every key, or to the same bytes; a place freed and
// taken before the read, freed before and taken after it, both after it, four freed before
// and taken after it, three freed and taken after it, or none), then each call on the
// current record. A gone record answers 4 (a read 160) and the record in its place stays as
// added; a rewritten one answers 0 and the call does what it asks. Every index walks the
// records the data file holds, and the checker finds the set whole.
TEST(RecordIdentity, ACallAnswersGoneExactlyWhenTheRecordReadIsNoLongerThere)
{
    InstallHooks();
    for (const IdentityRow& row : IdentityRows()) {
        SCOPED_TRACE(IdentityRowName(row));
        IdentityOutcome out = RunIdentityRow(row);
        ASSERT_EQ("", out.setupFailure);
        if (IsGone(row.fate)) {
            EXPECT_EQ(row.call->read ? int16_t(kMgRecordChanged) : int16_t(kMgKeyNotFound), out.answer)
                << "the call on the gone record";
        } else {
            EXPECT_EQ(0, out.answer) << "the call on the rewritten record";
            if (row.call->read) {
                EXPECT_EQ(out.expectedRead.size(), out.readBack.size()) << "the length read";
                if (row.call->kind == CallKind::WholeRead) {
                    EXPECT_TRUE(out.expectedRead == out.readBack) << "the record read whole";
                }
            }
        }
        EXPECT_EQ(0, out.walkEnd) << "the walk of the data file";
        EXPECT_TRUE(out.found == out.expected) << "the data file's records, whole";
        for (size_t k = 0; k < out.indexCounts.size(); ++k) {
            EXPECT_EQ(0, out.indexEnds[k]) << "the walk of index " << k + 1;
            EXPECT_EQ(long(out.expected.size()), out.indexCounts[k]) << "the records through index " << k + 1;
        }
        EXPECT_EQ(0, out.checker) << out.checkerText;
        EXPECT_EQ(0, out.closeAnswer);
    }
}
