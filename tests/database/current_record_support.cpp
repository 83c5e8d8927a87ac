// Shared fixtures of the tests of calls on the current record, and the table of calls on a
// record that went, which the tests check and the mixed-run bench prints; free of the test
// framework, so that the bench links it.
#include "current_record_support.h"

#include <algorithm>
#include <cstring>

#include "database/mgBytes.h"
#include "database/mgChangeLock.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "database/mgSpace.h"

namespace dbtest {

const char* GoneLayoutName(GoneLayout layout)
{
    return layout == GoneLayout::Fixed ? "fixed-length records" : layout == GoneLayout::Member ? "the cache set's host members"
                                                                                        : "variable-length records";
}

// For host members the cache record's byte 2000 carries the version; otherwise, for example, id 3
// with Variable and longer 200 gives an 80 + 200 = 280-byte record keyed "key3", while Fixed
// always gives 64 bytes.
GoneBytes GoneRecordOf(GoneLayout layout, uint32_t id, uint8_t version, size_t longer)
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
    // Reads the 32 bits at byte 1 of a record built by GoneRecordOf.
    return mgGet32(record.data() + 1);
}

size_t GoneReadLength(GoneLayout layout)
{
    return layout == GoneLayout::Member ? 2061 : 64;
}

bool FoundThroughIndex(int16_t index, const GoneBytes& expected, size_t compared)
{
    uint8_t key[kMgMaxKeyLength + 8];
    // A key length of 0 from mgBuildKey counts as not found.
    if (mgBuildKey(index, expected.data(), key, 0, uint32_t(expected.size())) == 0)
        return false;
    mgFileControl* f = mgCtx()->files[index];
    bool duplicates = f->header[kHdrDuplicates] != 0;
    // With duplicates the index's key is 4 bytes longer than the part built from the record, so
    // only the key length minus 4 is compared.
    size_t value = size_t(duplicates ? mgKeyLength(f) - 4 : mgKeyLength(f));
    GoneBytes found(expected.size() + 2061 + 64);
    // Starts at the first entry at or above the key (an equal one for a unique index) and walks
    // on; a changed key ends it false, an exact match of the first `compared` bytes ends it true.
    for (int16_t answer = duplicates ? mgGetGreaterOrEqualRecord(uint16_t(index), key, found.data())
                                     : mgGetEqualRecord(uint16_t(index), key, found.data());
         answer == 0; answer = mgNextRecord(uint16_t(index), found.data())) {
        uint8_t other[kMgMaxKeyLength + 8];
        if (mgBuildKey(index, found.data(), other, 0, uint32_t(compared)) == 0 || memcmp(key, other, value) != 0)
            return false;
        if (std::equal(expected.begin(), expected.begin() + long(compared), found.begin()))
            return true;
        // A unique index holds one record per key, so one mismatch is final.
        if (!duplicates)
            return false;
    }
    return false;
}

int GoneIndexCount(GoneLayout layout)
{
    return layout == GoneLayout::Member ? 3 : 2;
}

std::string GoneSetPath(const ScratchFolder& folder, GoneLayout layout)
{
    return layout == GoneLayout::Member ? folder.File("Cache.dat") : folder.File("set.dat");
}

int16_t MakeSetOfLayout(const ScratchFolder& folder, GoneLayout layout,
                        const std::function<SetDefinition(const std::string& dataName)>& define)
{
    std::string path = GoneSetPath(folder, layout);
    // Outside a host, define gets the folder's "set" base and the set is created and closed.
    if (layout != GoneLayout::Member) {
        SetDefinition set = define(folder.File("set"));
        if (int16_t error = mgCreateFileSet(set.Build()))
            return error;
        return int16_t(mgCloseFileSet(&set.def));
    }
    int host = mgFindFreeFileNumbers(2);
    // A negative answer leaves the reason in uerr_cod.
    if (host < 0)
        return int16_t(mgCtx()->uerr_cod);
    if (int16_t error = int16_t(mgCreateDataFile(host, path.c_str(), 0, 0, 0x0202)))
        return error;
    SetDefinition set = define(path + "!data");
    // Each index becomes a member named "!00" plus its number, so two indexes give "!000" and
    // "!001".
    for (size_t k = 0; k < set.indexes.size(); ++k)
        set.memberNames.push_back(path + "!00" + std::to_string(k));
    set.def.dataExtension = 0x4000;
    set.def.indexExtension = 0x4000;
    int16_t error = mgCreateFileSet(set.Build());
    if (!error)
        error = int16_t(mgCloseFileSet(&set.def));
    // The host is closed even when the set failed; the set's error is returned before the close's.
    int16_t closed = int16_t(mgCloseFile(host, 0));
    return error ? error : closed;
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

GoneInstances::~GoneInstances()
{
    // Each of the four named instances that can still be switched to is stopped; the others are
    // skipped.
    for (const char* name : {"first", "second", "third", "fourth"}) {
        if (mgSwitchInstance(name) == 0)
            StopNamedInstance(name);
    }
}

// Both handles name the same set file, under the instances "first" and "second".
GonePair::GonePair(GoneLayout layout)
    : a{"first", layout, GoneSetPath(folder, layout)}, b{"second", layout, GoneSetPath(folder, layout)}
{
}

std::string GonePair::Make(const std::function<int16_t(const ScratchFolder&)>& make)
{
    if (int error = StartNamedInstance("first"))
        return "the first instance's start answered " + std::to_string(error);
    // A null make creates the layout's standard set.
    if (int error = make ? make(folder) : MakeGoneSet(folder, a.layout))
        return "the set's creation answered " + std::to_string(error);
    return "";
}

std::string GonePair::Fill(bool shared, bool twoHandles)
{
    if (int error = a.Open(shared))
        return "the first handle's open answered " + std::to_string(error);
    // Records 1 to 6, version 0, are added through the first handle only and kept in added as the
    // expected contents; the second handle opens only after the adds.
    for (uint32_t id = 1; id <= 6; ++id) {
        GoneBytes record = GoneRecordOf(a.layout, id, 0);
        if (int error = a.Add(record))
            return "the add of record " + std::to_string(id) + " answered " + std::to_string(error);
        added[id] = record;
    }
    if (twoHandles) {
        if (int error = b.Open(shared))
            return "the second handle's open answered " + std::to_string(error);
    }
    return "";
}


std::function<bool(const std::string&, uint64_t)> TakesNoChangeLocks(const GoneHandle& h)
{
    std::string older = h.instance;
    // Captures the handle's instance by value; the predicate is true only for an offset at or
    // above kMgChangeLockBase while that same instance is current.
    return [older](const std::string&, uint64_t offset) {
        const char* current = mgCurrentInstanceId();
        return offset >= kMgChangeLockBase && current && older == current;
    };
}

GoneCheck CheckGoneSet(GoneHandle& h)
{
    GoneCheck check;
    mgCheckReport report{};
    check.answer = mgCheckFileSet(uint16_t(h.data), &report);
    check.text = report.first;
    // The host is checked only for cache-set members and only once the set passed; its answer and
    // text then replace the set's.
    if (check.answer == 0 && h.layout == GoneLayout::Member) {
        mgCheckReport hostReport{};
        check.answer = mgCheckHost(h.cache.host, &hostReport);
        check.text = hostReport.first;
    }
    return check;
}

GoneVerdict JudgeGoneSet(GoneHandle& h, const std::map<uint32_t, GoneBytes>& expected,
                         const std::vector<GoneBytes>& absent)
{
    GoneVerdict v;
    auto problem = [&v](const std::string& text) {
        if (v.firstProblem.empty())
            v.firstProblem = text;
    };
    // Each expected record must be found by every index, 1 to GoneIndexCount; each miss counts
    // once per index.
    for (const auto& [id, record] : expected) {
        for (int k = 1; k <= GoneIndexCount(h.layout); ++k) {
            if (!h.FoundBy(k, record)) {
                ++v.missing;
                problem("record " + std::to_string(id) + " not found by key " + std::to_string(k));
            }
        }
    }
    // Records that went must be found by no index; RunGoneRow passes both versions of record 3.
    for (const GoneBytes& record : absent) {
        for (int k = 1; k <= GoneIndexCount(h.layout); ++k) {
            if (h.FoundBy(k, record)) {
                ++v.back;
                problem("record " + std::to_string(GoneIdOf(record)) + " back, by key " + std::to_string(k));
            }
        }
    }
    std::vector<uint32_t> ids;
    for (const auto& entry : expected)
        ids.push_back(entry.first);
    std::vector<uint32_t> walked = h.Walk();
    // The map's keys are ascending, so the walk must meet exactly the expected ids in that order.
    v.walkInOrder = walked == ids;
    if (!v.walkInOrder) {
        std::string text = "the walk met";
        for (uint32_t id : walked)
            text += " " + std::to_string(id);
        problem(text);
    }
    mgCheckReport report{};
    v.checker = mgCheckFileSet(uint16_t(h.data), &report);
    v.checkerText = report.first;
    if (h.layout == GoneLayout::Member) {
        mgCheckReport hostReport{};
        v.hostChecker = mgCheckHost(h.cache.host, &hostReport);
        // The host's text is kept only when the set's check left none.
        if (v.checkerText.empty())
            v.checkerText = hostReport.first;
    }
    // Judging changes the set: a record 7 is added and looked up by the first key.
    GoneBytes later = GoneRecordOf(h.layout, 7, 0);
    v.laterAdd = h.Add(later);
    v.laterFound = h.FoundBy(1, later);
    return v;
}

std::vector<GoneRow> GoneRows()
{
    // Each call carries its expected answer and whether only variable-length records can run it.
    static const GoneCall calls[] = {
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
        {"a read of the record's length",
         [](GoneHandle& h) {
             h.Use();
             // A length of 0 is a failure, whose reason is in isam_code.
             return mgVariableRecordLength(uint16_t(h.data)) == 0 ? int16_t(mgCtx()->isam_code) : int16_t(0);
         },
         int16_t(kMgRecordChanged), true},
    };
    std::vector<GoneRow> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (bool shared : {false, true})
            for (bool twoHandles : {false, true})
                for (Gone gone : {Gone::Deleted, Gone::Replaced, Gone::Swallowed, Gone::JoinedAndTaken})
                    for (const GoneCall& call : calls) {
                        // A record grows by its own handle's rewrite, which keeps the record it
                        // replaces in the position register: swallowed by another handle's.
                        bool swallowed = gone == Gone::Swallowed || gone == Gone::JoinedAndTaken;
                        // Kept: two handles only when shared, the swallowing kinds only with two
                        // handles, and those kinds and the variable-only calls only for
                        // variable-length records; this leaves 18 rows each for fixed records and
                        // host members and 48 for variable ones, 84 in all.
                        if ((twoHandles && !shared) || (swallowed && !twoHandles) ||
                            ((call.variableOnly || swallowed) && layout != GoneLayout::Variable))
                            continue;
                        rows.push_back(GoneRow{layout, shared, twoHandles, gone, &call});
                    }
    return rows;
}

std::string GoneRowName(const GoneRow& row)
{
    return std::string(GoneLayoutName(row.layout)) + ", " + (row.shared ? "shared" : "not shared") + ", " +
           (row.twoHandles ? "two handles" : "one handle") + ", " +
           (row.gone == Gone::Deleted    ? "deleted"
            : row.gone == Gone::Replaced  ? "deleted and its place taken by an add"
            : row.gone == Gone::Swallowed ? "deleted and its place swallowed by the record before, with its bytes"
                                          : "deleted with the record before, an add into both with its bytes") +
           ", then " +
           row.call->why;
}

GoneOutcome RunGoneRow(const GoneRow& row)
{
    GoneOutcome out;
    auto failed = [&out](const std::string& step, int answer) {
        out.setupFailure = step + " answered " + std::to_string(answer);
        return out;
    };
    GonePair pair(row.layout);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    out.setupFailure = pair.Make();
    if (out.setupFailure.empty())
        out.setupFailure = pair.Fill(row.shared, row.twoHandles);
    if (!out.setupFailure.empty())
        return out;
    // Record 3 is the one that goes, so it is not expected afterward.
    std::map<uint32_t, GoneBytes> expected = pair.added;
    expected.erase(3);
    GoneHandle& other = row.twoHandles ? b : a;
    if (int error = a.Read(3))
        return failed("the first handle's read of record 3", error);
    // place is record 3's position, which the later steps compare against.
    uint32_t place = a.Current();
    // Saves the first handle's position (mode 0) so a one-handle row can restore it (mode 1) after
    // record 3 went.
    if (int error = mgSaveRestorePosition(uint16_t(a.data), 0))
        return failed("the save of the position", error);
    if (row.twoHandles) {
        // With two handles both stand on record 3, and the second one makes it go.
        if (int error = b.Read(3))
            return failed("the second handle's read of record 3", error);
    }
    // Record 3's piece as it stands, its header and its bytes.
    GoneBytes piece;
    // Rebuilds record 3's piece as stored: the header's mark, allocated size and data length,
    // padded to mgDataOffset, then the record's bytes.
    if (row.gone == Gone::Swallowed || row.gone == Gone::JoinedAndTaken) {
        a.Use();
        mgFileControl* data = mgCtx()->files[a.data];
        mgVarHeader header{};
        if (int error = mgReadVarHeader(data, place, &header))
            return failed("the read of record 3's piece", error);
        piece.resize(mgDataOffset(data));
        mgPut16(piece.data(), header.mark);
        mgPut32(piece.data() + 2, header.allocated);
        mgPut32(piece.data() + 6, header.dataLength);
        piece.insert(piece.end(), pair.added[3].begin(), pair.added[3].end());
    }
    if (int error = other.Delete())
        return failed("the delete of record 3", error);
    if (row.gone == Gone::Swallowed || row.gone == Gone::JoinedAndTaken) {
        if (int error = other.Read(2))
            return failed("the read of record 2", error);
        uint32_t before = other.Current();
        bool grown = row.gone == Gone::Swallowed;
        uint32_t id = grown ? 2 : 98;
        // at is the distance from the start of record 2's data to record 3's piece.
        size_t at = place - before - mgDataOffset(mgCtx()->files[other.data]);
        // The new record's length is at plus the piece's size, so it ends where record 3's piece
        // ended and holds that piece, header and bytes, at offset at; record 2 at 100, record 3 at
        // 200 and a data offset of 10 give at 90, a 90-byte piece for an 80-byte record, and 180
        // bytes in all.
        GoneBytes swallower = GoneRecordOf(row.layout, id, 7, at + piece.size() - GoneRecordOf(row.layout, id, 7).size());
        std::copy(piece.begin(), piece.end(), swallower.begin() + long(at));
        // Record 2 is deleted as well, so the add of record 98 can take both pieces.
        if (!grown) {
            if (int error = other.Delete())
                return failed("the delete of record 2", error);
            expected.erase(2);
        }
        if (int error = grown ? other.Rewrite(swallower) : other.Add(swallower))
            return failed(grown ? "the growth of record 2" : "the add into record 2's and 3's pieces", error);
        // The record must start at record 2's place, else it did not cover record 3's piece.
        if (other.Current() != before)
            return failed("the record did not take record 2's place but the one at", int(other.Current()));
        expected[id] = swallower;
    }
    if (row.gone == Gone::Replaced) {
        GoneBytes taker = GoneRecordOf(row.layout, 99, 7);
        if (int error = other.Add(taker))
            return failed("the add of record 99", error);
        // The add must reuse record 3's place, so that a stale position would land on record 99.
        if (other.Current() != place)
            return failed("record 99 took another place than record 3's, at", int(other.Current()));
        expected[99] = taker;
    }
    // With one handle the later steps moved the first handle, so its saved position is restored to
    // make record 3 current again; deleted-only rows skip the restore.
    if (row.gone != Gone::Deleted && !row.twoHandles) {
        // One handle: record 3 made current again from the position register.
        if (int error = mgSaveRestorePosition(uint16_t(a.data), 1))
            return failed("the restore of the position", error);
    }

    // The row's call runs on the first handle, whose current record is the one that went.
    out.answer = row.call->call(a);
    out.namedFile = mgCtx()->isam_file;
    // A key-not-found answer must name index A (data + 1), any other answer the data file.
    out.expectedFile = row.call->answer == kMgKeyNotFound ? a.data + 1 : a.data;
    out.verdict = JudgeGoneSet(a, expected, {GoneRecordOf(row.layout, 3, 0), GoneRecordOf(row.layout, 3, 1)});
    int closeB = row.twoHandles ? b.Close() : 0;
    int closeA = a.Close();
    // The second handle's failing close answer wins over the first's.
    out.closeAnswer = closeB ? closeB : closeA;
    return out;
}

} // namespace dbtest
