// A read of a shared set held at the moment between what led it to a record (an index's
// answer, a walk's look at the current record's piece, the look at a piece) and its read of
// the record, or in the middle of its transfer, while another handle changes the set: what it
// then reads was changed meanwhile, and the read must answer one version of a record (or of
// its length), or look again (101 for a record gone, 160), never damage (13, 123, 158, 527,
// 700) nor a damage line in the status log. The same holds with the piece really broken meanwhile must still answer
// damage. Each row runs in a probe process of its own, so that a crash fails its row alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgBytes.h"
#include "read_kinds.h"
#include "database/mgErrors.h"
#include "database/mgSpace.h"

using namespace dbtest;

namespace heldread {

// The record read (3), the one before it in the file (2) and the one after it (4).
constexpr uint32_t kTarget = 3;
constexpr uint32_t kBefore = 2;
constexpr uint32_t kAfter = 4;
// Where a version's bytes begin: past every key of the layouts' records.
constexpr size_t kVersionAt = 24;

// What the other handle does while the read is held.
enum class Change {
    Rewrite,             // rewrites the record read, keys and length kept
    GrowInPlace,         // rewrites it longer, into the free piece after it
    ShrinkInPlace,       // rewrites it from 280 bytes to 80, the low byte of its length another
    DeleteAndGrowBefore, // deletes it and grows the record before it into its freed piece
    GrowOverItsHeader,   // the same, the bytes written where its header was like a piece's header
    MoveAndGrowBefore,   // rewrites it longer, moving it, and grows the record before into its old piece
    BreakPiece,          // writes over its piece's header (real damage)
    BreakLength,         // gives its piece's header a length past its piece (real damage)
};

const char* ChangeName(Change c)
{
    switch (c) {
    case Change::Rewrite: return "rewritten";
    case Change::GrowInPlace: return "grown in place";
    case Change::ShrinkInPlace: return "shrunk in place";
    case Change::DeleteAndGrowBefore: return "deleted, the record before grown into its piece";
    case Change::GrowOverItsHeader: return "deleted, the record before grown over its header with bytes like one";
    case Change::MoveAndGrowBefore: return "moved, the record before grown into its old piece";
    case Change::BreakPiece: return "its piece header broken";
    case Change::BreakLength: return "its length broken";
    }
    return "";
}

// Where the read is held.
enum class Hold {
    IndexAnswer, // right after the read of the index's leaf that gives the record's place
    CurrentLook, // right after a physical step's look at the current record's piece
    RecordBytes, // in the first transfer of the record's bytes, its later bytes read after the change
    PlaceFirst,  // in the first transfer at the record's place, its later bytes read after the change
};

struct Row {
    GoneLayout layout;
    ReadKind read;
    Change change;
    Hold hold;
    uint32_t tornAt; // RecordBytes: the bytes from here on are read after the change
    std::vector<int16_t> answers; // what the read may answer
    bool last = false; // the record read is the file's last: those after it deleted first
};

std::string RowName(const Row& r)
{
    return std::string(GoneLayoutName(r.layout)) + ", " + ReadKindName(r.read) + ", the record " + ChangeName(r.change) +
           (r.last ? ", the file's last" : "");
}

bool Breaks(Change c)
{
    return c == Change::BreakPiece || c == Change::BreakLength;
}

// Every read kind of every layout beside a rewrite of the record, its transfer torn (one
// version or 160); a variable-length record's every read beside the changes that made each
// damage answer (a look again, or one version); and the breaks that must still answer damage.
std::vector<Row> Rows()
{
    std::vector<Row> rows;
    const std::vector<int16_t> oneVersion{0, kMgRecordChanged};
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (ReadKind read : {ReadKind::Keyed, ReadKind::IndexStep, ReadKind::Whole, ReadKind::AtPosition,
                              ReadKind::PhysicalStep})
            rows.push_back({layout, read, Change::Rewrite, Hold::RecordBytes, 30, oneVersion});
    const GoneLayout v = GoneLayout::Variable;
    // A header read across the change: its length the new one, its piece the old.
    for (ReadKind read : {ReadKind::Keyed, ReadKind::IndexStep, ReadKind::Whole, ReadKind::AtPosition,
                          ReadKind::PhysicalStep})
        rows.push_back({v, read, Change::GrowInPlace, read == ReadKind::Whole ? Hold::PlaceFirst : Hold::RecordBytes, 6,
                        oneVersion});
    // A length read across the change: its low byte the old one's, the rest the new one's.
    rows.push_back({v, ReadKind::Length, Change::ShrinkInPlace, Hold::PlaceFirst, 7, oneVersion});
    rows.push_back({v, ReadKind::Length, Change::GrowInPlace, Hold::PlaceFirst, 6, oneVersion});
    // The index's answer, or the walk's step, stale by the time the record is read.
    const std::vector<int16_t> gone{kMgNoRecord, kMgRecordChanged};
    rows.push_back({v, ReadKind::Keyed, Change::DeleteAndGrowBefore, Hold::IndexAnswer, 0, gone});
    rows.push_back({v, ReadKind::Keyed, Change::MoveAndGrowBefore, Hold::IndexAnswer, 0, oneVersion});
    rows.push_back({v, ReadKind::IndexStep, Change::DeleteAndGrowBefore, Hold::IndexAnswer, 0, oneVersion});
    rows.push_back({v, ReadKind::IndexStep, Change::MoveAndGrowBefore, Hold::IndexAnswer, 0, oneVersion});
    rows.push_back({v, ReadKind::PhysicalStep, Change::DeleteAndGrowBefore, Hold::CurrentLook, 0, oneVersion});
    // The current record's place taken by a record whose bytes there look like a piece's header
    // with a length past its piece: the record is gone, its place not damaged.
    for (ReadKind read : {ReadKind::Whole, ReadKind::Length, ReadKind::AtPosition})
        rows.push_back({v, read, Change::GrowOverItsHeader, Hold::PlaceFirst, 1, gone});
    rows.push_back({v, ReadKind::PhysicalStep, Change::GrowOverItsHeader, Hold::CurrentLook, 0, oneVersion});
    rows.push_back({v, ReadKind::PhysicalStep, Change::MoveAndGrowBefore, Hold::CurrentLook, 0, oneVersion});
    // A step whose scan made again under the header lock, past the place its damage was read at
    // (the scan's own or the record read's), reaches the file's end: no record.
    for (Change change : {Change::DeleteAndGrowBefore, Change::GrowOverItsHeader})
        rows.push_back({v, ReadKind::PhysicalStep, change, Hold::CurrentLook, 0, {kMgNoRecord}, true});
    // Damage that stays.
    rows.push_back({v, ReadKind::Keyed, Change::BreakPiece, Hold::IndexAnswer, 0, {kMgCorruptIndex}});
    rows.push_back({v, ReadKind::PhysicalStep, Change::BreakPiece, Hold::CurrentLook, 0, {kMgBadSlotMark}});
    rows.push_back({v, ReadKind::Keyed, Change::BreakLength, Hold::IndexAnswer, 0, {kMgFileDamaged}});
    rows.push_back({v, ReadKind::Whole, Change::BreakLength, Hold::PlaceFirst, 2, {kMgFileDamaged}});
    return rows;
}

// Record `id` as version `version` writes it: its keys as the layout's, every byte from
// kVersionAt on made from the id and the version, so that bytes of two versions show.
GoneBytes Version(GoneLayout layout, uint32_t id, uint8_t version, size_t longer = 0)
{
    GoneBytes record = GoneRecordOf(layout, id, 0, longer);
    for (size_t i = kVersionAt; i < record.size(); ++i)
        record[i] = uint8_t(id * 29u + version * 37u + i * 11u + 5u);
    return record;
}

// What a row's probe found.
struct Found {
    int16_t answer = -1;
    bool oneVersion = false; // the bytes read (for an answer 0) are one version of a record
    bool damageLogged = false;
    std::string problem; // a step before the held read that failed
    std::string log;     // the status log
};

// Writes `bytes` over the set's data at `position`, as a broken disk or program would.
bool WriteOver(const std::string& path, uint32_t position, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at{};
    at.Offset = position;
    DWORD done = 0;
    BOOL written = WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, &at);
    CloseHandle(file);
    return written && done == bytes.size();
}

// A piece header of a record in use whose length runs past its piece.
GoneBytes LengthPastItsPiece()
{
    GoneBytes header(10);
    mgPut16(header.data(), kMgPieceInUse);
    mgPut32(header.data() + 2, 90);
    mgPut32(header.data() + 6, 400);
    return header;
}

Found RunRow(const Row& row)
{
    Found found;
    GonePair pair(row.layout);
    GoneHandle& a = pair.a;
    GoneHandle& b = pair.b;
    found.problem = pair.Make();
    if (found.problem.empty())
        found.problem = pair.Fill(true, true);
    if (!found.problem.empty())
        return found;
    // Every record as version 1; record 4 deleted where the record read grows in place.
    std::vector<std::vector<GoneBytes>> versions(7);
    for (uint32_t id = 1; id <= 6; ++id) {
        versions[id].push_back(Version(row.layout, id, 1));
        if (a.Read(id) != 0 || a.Rewrite(versions[id][0]) != 0) {
            found.problem = "record " + std::to_string(id) + "'s first rewrite failed";
            return found;
        }
    }
    if (row.change == Change::GrowInPlace && (a.Read(kAfter) != 0 || a.Delete() != 0)) {
        found.problem = "record 4's delete failed";
        return found;
    }
    for (uint32_t id = kAfter; row.last && id <= 6; ++id) {
        if (a.Read(id) != 0 || a.Delete() != 0) {
            found.problem = "record " + std::to_string(id) + "'s delete failed";
            return found;
        }
    }
    if (row.change == Change::ShrinkInPlace) {
        versions[kTarget].push_back(Version(row.layout, kTarget, 1, 200));
        if (a.Read(kTarget) != 0 || a.Rewrite(versions[kTarget].back()) != 0) {
            found.problem = "record 3's growth failed";
            return found;
        }
    }
    if (a.Read(kBefore) != 0) {
        found.problem = "record 2's read failed";
        return found;
    }
    uint32_t before = a.Current();
    if (a.Read(kTarget) != 0) {
        found.problem = "record 3's read failed";
        return found;
    }
    uint32_t target = a.Current();
    const std::string& dataPath = a.path;
    // A physical step to the record is made from the record before it: record 2, or in a host,
    // whose members chain their records from the last added back, record 4.
    uint32_t stepFrom = row.layout == GoneLayout::Member && row.read == ReadKind::PhysicalStep ? kAfter : kBefore;
    if (row.read == ReadKind::PhysicalStep || row.read == ReadKind::IndexStep) {
        if (a.Read(stepFrom) != 0) {
            found.problem = "the read of the record the step is made from failed";
            return found;
        }
    }
    int16_t change = 0;
    auto makeChange = [&] {
        b.Use();
        switch (row.change) {
        case Change::Rewrite:
            versions[kTarget].push_back(Version(row.layout, kTarget, 2));
            change = b.Read(kTarget) ? -1 : b.Rewrite(versions[kTarget].back());
            break;
        case Change::GrowInPlace:
        case Change::MoveAndGrowBefore:
            versions[kTarget].push_back(Version(row.layout, kTarget, 2, row.change == Change::GrowInPlace ? 60 : 300));
            change = b.Read(kTarget) ? -1 : b.Rewrite(versions[kTarget].back());
            break;
        case Change::ShrinkInPlace:
            versions[kTarget].push_back(Version(row.layout, kTarget, 2));
            change = b.Read(kTarget) ? -1 : b.Rewrite(versions[kTarget].back());
            break;
        case Change::DeleteAndGrowBefore:
        case Change::GrowOverItsHeader:
            change = b.Read(kTarget) ? -1 : b.Delete();
            break;
        case Change::BreakPiece:
            change = WriteOver(dataPath, target, std::vector<uint8_t>(10, 0x11)) ? 0 : -2;
            break;
        case Change::BreakLength:
            change = WriteOver(dataPath, target, LengthPastItsPiece()) ? 0 : -2;
            break;
        }
        if (change == 0 && (row.change == Change::DeleteAndGrowBefore || row.change == Change::MoveAndGrowBefore ||
                            row.change == Change::GrowOverItsHeader)) {
            GoneBytes grown = Version(row.layout, kBefore, 2, 60);
            if (row.change == Change::GrowOverItsHeader) {
                GoneBytes header = LengthPastItsPiece();
                size_t at = target - before - mgDataOffset(mgCtx()->files[b.data]);
                std::copy(header.begin(), header.end(), grown.begin() + long(at));
            }
            versions[kBefore].push_back(grown);
            change = b.Read(kBefore) ? -1 : b.Rewrite(grown);
            if (change == 0 && b.Current() != before)
                change = -3;
        }
        a.Use();
    };
    FaultPlan plan;
    plan.afterRead = makeChange;
    plan.tornAfterRead = row.tornAt;
    plan.afterReadOf = [&](const std::string& file, uint64_t position, uint32_t length) {
        switch (row.hold) {
        case Hold::IndexAnswer: return !IsDataFile(file) && row.layout != GoneLayout::Member && position > 0 && length > 100;
        case Hold::CurrentLook: return position == before && length <= 18;
        case Hold::RecordBytes: return position >= target && position < target + 64 && length > 18;
        case Hold::PlaceFirst: return position == target;
        }
        return false;
    };
    pair.io.Plan(plan);
    a.Use();
    GoneBytes bytes(3000, 0);
    uint32_t lengthRead = 0;
    found.answer = ReadOfKind(a, row.read, kTarget, target, bytes, &lengthRead);
    if (row.read == ReadKind::Length) {
        for (const GoneBytes& version : versions[kTarget])
            found.oneVersion |= lengthRead == version.size();
    }
    pair.io.Plan(FaultPlan{});
    if (change != 0)
        found.problem = "the other handle's change answered " + std::to_string(change);
    // The bytes read are some version of the record they say they are, as far as they go.
    size_t length = row.read == ReadKind::Whole ? bytes.size() : GoneReadLength(row.layout);
    uint32_t id = GoneIdOf(bytes);
    if (found.answer == 0 && row.read != ReadKind::Length && id >= 1 && id <= 6) {
        for (const GoneBytes& version : versions[id]) {
            size_t compared = std::min(length, version.size());
            found.oneVersion |= std::equal(version.begin(), version.begin() + long(compared), bytes.begin());
        }
    }
    std::string log = pair.folder.ReadLog();
    found.log = log;
    found.damageLogged = log.find("damage") != std::string::npos || log.find("names no record") != std::string::npos ||
                         log.find("527") != std::string::npos;
    b.Close();
    a.Close();
    return found;
}

} // namespace heldread

using namespace heldread;

// The probe of one row: "--child heldread <row> <report>"; writes what it found to the report.
int RunHeldReadChild(int argc, char** argv)
{
    if (argc < 5)
        return 100;
    InstallHooks();
    std::vector<Row> rows = Rows();
    size_t r = size_t(atoi(argv[3]));
    if (r >= rows.size())
        return 101;
    Found found = RunRow(rows[r]);
    FILE* report = fopen(argv[4], "w");
    if (!report)
        return 102;
    fprintf(report, "%d %d %d\nproblem:%s\n%s", found.answer, found.oneVersion ? 1 : 0, found.damageLogged ? 1 : 0,
            found.problem.c_str(), found.log.c_str());
    fclose(report);
    return 0;
}

TEST(HeldRead, AReadHeldWhileOthersChangeASoundSetAnswersOneVersionOrLooksAgain)
{
    InstallHooks();
    ScratchFolder reports;
    std::vector<Row> rows = Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(RowName(row));
        std::string report = reports.File("row" + std::to_string(r));
        ChildProcess probe;
        ASSERT_TRUE(probe.Start("heldread " + std::to_string(r) + " \"" + report + "\""));
        std::optional<DWORD> code = probe.WaitForEnd(120000);
        ASSERT_TRUE(code.has_value()) << "the probe did not end";
        EXPECT_EQ(0u, *code) << "the probe ended with " << *code;
        FILE* file = fopen(report.c_str(), "r");
        ASSERT_NE(nullptr, file) << "the probe left no report";
        int answer = -1, oneVersion = 0, logged = 0;
        char line[512] = {};
        int fields = fscanf(file, "%d %d %d\n", &answer, &oneVersion, &logged);
        std::string problem = fgets(line, sizeof line, file) ? line : "";
        std::string log;
        while (fgets(line, sizeof line, file))
            log += line;
        fclose(file);
        ASSERT_EQ(3, fields);
        EXPECT_EQ("problem:\n", problem);
        printf("[ held     ] %s: answered %d%s%s\n", RowName(row).c_str(), answer,
               answer == 0 ? (oneVersion ? ", one version" : ", bytes of no one version") : "",
               logged ? ", a damage line logged" : "");
        bool allowed = std::find(row.answers.begin(), row.answers.end(), answer) != row.answers.end();
        EXPECT_TRUE(allowed) << "the read answered " << answer << "; the status log:\n" << log;
        if (answer == 0) {
            EXPECT_TRUE(oneVersion) << "the read answered bytes of no one version";
        }
        if (!Breaks(row.change))
            EXPECT_FALSE(logged) << "a damage line in the status log";
        else
            EXPECT_TRUE(logged || answer != kMgCorruptIndex) << "damage answered 527 without its line";
    }
}
