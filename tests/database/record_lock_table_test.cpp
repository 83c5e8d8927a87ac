// The record locks of the lock modes in the one order of locks, and the locks a call holds after
// it. A program changing a record of a variable-length set or a host's member (opened shared or
// with locked writes, in lock mode 0, 3, 4 or a transaction) beside another that holds the
// record's lock, a neighbour's or none: every wait of the changing program is made holding no
// change, node or header lock (so the other, whose own change of the record waits for that
// record's change lock, never waits for a program waiting for it: both stopped for a whole lock
// wait), no call waits more than one lock wait, and after its call a program holds no lock but
// the lock mode's of the record it has current. A reader in a lock mode beside changing writers
// holds the lock of the record each call hands back and no other: a try that locked a place and
// moved on let it go. A locked write refused for the lock of the place it took changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgChangeLock.h"
#include "database/mgErrors.h"
#include "database/mgLock.h"
#include "database/mgOs.h"

using namespace dbtest;

namespace {

enum class LockMode { Zero, Three, Four, Transaction };
enum class Change { InPlace, Growing, Moving, KeyChanging, Delete, Add };
enum class Holder { RecordsLock, NeighboursLock, None };

const char* const kLockModeNames[] = {"lock mode 0", "lock mode 3", "lock mode 4", "a transaction in lock mode 3"};
const char* const kChangeNames[] = {"rewrite in place", "growing rewrite",  "moving rewrite",
                                    "key-changing rewrite", "delete", "add"};
const char* const kHolderNames[] = {"the other holding record 3's lock", "the other holding record 4's place's lock",
                                    "the other holding none"};

struct TableRow {
    GoneLayout layout;
    bool lockedWrites;
    LockMode mode;
    Change change;
    Holder holder;
};

std::vector<TableRow> TableRows()
{
    std::vector<TableRow> rows;
    for (bool lockedWrites : {false, true})
        for (LockMode mode : {LockMode::Zero, LockMode::Three, LockMode::Four, LockMode::Transaction})
            for (Change change : {Change::InPlace, Change::Growing, Change::Moving, Change::KeyChanging,
                                  Change::Delete, Change::Add})
                for (Holder holder : {Holder::RecordsLock, Holder::NeighboursLock, Holder::None})
                    rows.push_back(TableRow{GoneLayout::Variable, lockedWrites, mode, change, holder});
    // A host's members, opened shared: of one length, they neither grow nor move for it, and a
    // lock byte of a member's place may be an index node's of the host.
    for (LockMode mode : {LockMode::Zero, LockMode::Three, LockMode::Four, LockMode::Transaction})
        for (Change change : {Change::InPlace, Change::KeyChanging, Change::Delete, Change::Add})
            for (Holder holder : {Holder::RecordsLock, Holder::NeighboursLock, Holder::None})
                rows.push_back(TableRow{GoneLayout::Member, false, mode, change, holder});
    return rows;
}

std::string RowName(const TableRow& row)
{
    return std::string(row.layout == GoneLayout::Member ? "host members, " : "") +
           (row.lockedWrites ? "locked writes" : "shared") + ", " + kLockModeNames[int(row.mode)] + ", " +
           kChangeNames[int(row.change)] + ", " + kHolderNames[int(row.holder)];
}

// The locks the current instance holds: its lock table's entries of `file` named by the places
// `names` gives (another place "new"), and the lock bytes of the order it counts held.
std::string LocksHeld(int file, const std::map<uint32_t, std::string>& names)
{
    std::string held;
    mgForEachLock([&](const mgLockEntry& e) {
        if (e.fileNumber != file)
            return;
        auto name = names.find(e.position);
        held += (held.empty() ? "" : " ") + (name == names.end() ? std::string("new") : name->second) +
                (e.kind == kMgKindWrite ? "w" : "r");
    });
    const int* bytes = mgCtx()->locksHeld;
    if (bytes[1] + bytes[2] + bytes[3] > 0)
        held += " change/node/header " + std::to_string(bytes[1]) + "/" + std::to_string(bytes[2]) + "/" +
                std::to_string(bytes[3]);
    return "{" + held + "}";
}

// The waits of one instance's call, seen from its asks for lock bytes: an ask of a byte right
// after one refused is a wait for it. A wait made holding a change, node or header lock breaks
// the order; a wait that ran out (ended refused) is one whole lock wait.
struct WaitWatch {
    std::string instance;
    bool watching = false;
    std::map<uint64_t, bool> refused; // byte -> its last ask refused
    std::map<uint64_t, bool> waiting; // byte -> asked again after a refusal, since its last grant
    int waitsRunOut = 0;
    int brokenOrder = 0;

    void Asked(uint64_t offset, bool granted)
    {
        const char* current = mgCurrentInstanceId();
        if (!watching || !current || instance != current)
            return;
        if (refused[offset]) {
            waiting[offset] = true;
            const int* held = mgCtx()->locksHeld;
            const bool changeByte = offset >= kMgChangeLockBase;
            if (held[2] + held[3] > 0 || (!changeByte && held[1] > 0))
                ++brokenOrder;
        }
        refused[offset] = !granted;
        if (granted)
            waiting[offset] = false;
    }
    // Ends the call's watch: a byte still refused after a wait is a wait that ran out.
    void End()
    {
        for (const auto& [offset, isWaiting] : waiting)
            waitsRunOut += isWaiting && refused[offset] ? 1 : 0;
        refused.clear();
        waiting.clear();
        watching = false;
    }
};

struct TableOutcome {
    std::string setupFailure;
    int16_t answer = -1;
    std::string writerLocks; // after its change
    std::string otherLocksBefore;
    std::string otherLocksAfter;
    int waitsRunOut = 0;
    int brokenOrder = 0;
    bool writerHoldsOnlyItsCurrent = false; // no lock but the lock mode's of its current record
};

int16_t SetLockMode(LockMode mode)
{
    switch (mode) {
    case LockMode::Zero:
        return 0;
    case LockMode::Three:
        return mgSetIsamLockMode(3);
    case LockMode::Four:
        return mgSetIsamLockMode(4);
    case LockMode::Transaction:
        return mgBeginTransaction(3) == 1 ? 0 : int16_t(mgCtx()->uerr_cod ? mgCtx()->uerr_cod : 1);
    }
    return 1;
}

void EndLockMode(LockMode mode)
{
    if (mode == LockMode::Transaction)
        mgCommitTransaction(0);
    mgSetIsamLockMode(0);
}

// Records 1 to 6 of a shared variable-length set, the other program on the first handle and the
// changing one on the second (opened with locked writes where the row says). For a growing
// rewrite record 4 is deleted first, so that record 3 grows into its piece.
TableOutcome RunTableRow(const TableRow& row)
{
    TableOutcome out;
    GonePair pair(row.layout);
    GoneHandle& other = pair.a;
    GoneHandle& writer = pair.b;
    writer.modeBits = row.lockedWrites ? kMgModeLockedWrites : 0;
    std::string problem = pair.Make();
    if (problem.empty())
        problem = pair.Fill(true, true);
    if (!problem.empty()) {
        out.setupFailure = problem;
        return out;
    }
    std::map<uint32_t, std::string> names;
    uint32_t place4 = 0;
    for (uint32_t id : {3u, 4u}) {
        if (other.Read(id) != 0) {
            out.setupFailure = "the read of record " + std::to_string(id);
            return out;
        }
        names[other.Current()] = std::to_string(id);
        place4 = other.Current();
    }
    if (row.change == Change::Growing && other.Delete() != 0) {
        out.setupFailure = "the delete of record 4";
        return out;
    }
    if (writer.Read(3) != 0) {
        out.setupFailure = "the writer's read of record 3";
        return out;
    }
    other.Use();
    if (row.holder != Holder::None) {
        int16_t locked = mgSetIsamLockMode(3);
        if (locked == 0 && row.holder == Holder::RecordsLock)
            locked = other.Read(3);
        else if (locked == 0)
            locked = row.change == Change::Growing ? int16_t(mgLockRecord(other.data, kMgLockWriteNoWait, place4))
                                                  : other.Read(4);
        if (locked != 0) {
            out.setupFailure = "the other's lock";
            return out;
        }
    }
    out.otherLocksBefore = LocksHeld(other.data, names);

    writer.Use();
    if (SetLockMode(row.mode) != 0) {
        out.setupFailure = "the writer's lock mode";
        return out;
    }
    WaitWatch watch{writer.instance};
    FaultPlan plan;
    plan.lockAsked = [&](const std::string&, uint64_t offset, bool granted) { watch.Asked(offset, granted); };
    pair.io.Plan(plan);
    watch.watching = true;
    switch (row.change) {
    case Change::InPlace:
        out.answer = writer.Rewrite(GoneRecordOf(row.layout, 3, 1));
        break;
    case Change::Growing:
        out.answer = writer.Rewrite(GoneRecordOf(row.layout, 3, 1, 60));
        break;
    case Change::Moving:
        out.answer = writer.Rewrite(GoneRecordOf(row.layout, 3, 1, 280));
        break;
    case Change::KeyChanging:
        out.answer = writer.Rewrite(GoneRecordOf(row.layout, 10, 1));
        break;
    case Change::Delete:
        out.answer = writer.Delete();
        break;
    case Change::Add:
        out.answer = writer.Add(GoneRecordOf(row.layout, 7, 0));
        break;
    }
    watch.End();
    pair.io.Plan(FaultPlan{});
    out.waitsRunOut = watch.waitsRunOut;
    out.brokenOrder = watch.brokenOrder;
    writer.Use();
    out.writerLocks = LocksHeld(writer.data, names);
    const uint32_t current = writer.Current();
    // Lock mode 0 holds none; the others the lock of the record current, where the call took it.
    bool onlyCurrent = mgCtx()->locksHeld[1] + mgCtx()->locksHeld[2] + mgCtx()->locksHeld[3] == 0;
    mgForEachLock([&](const mgLockEntry& e) {
        onlyCurrent = onlyCurrent && e.fileNumber == writer.data && e.position == current && row.mode != LockMode::Zero;
    });
    out.writerHoldsOnlyItsCurrent = onlyCurrent;
    EndLockMode(row.mode);
    other.Use();
    out.otherLocksAfter = LocksHeld(other.data, names);
    EndLockMode(LockMode::Three);
    writer.Close();
    other.Close();
    return out;
}

} // namespace

// Every row: the changing program waits only holding no change, node or header lock and at most
// one lock wait in its call, leaves none of those held, holds no record lock but the lock mode's
// of its current record, and takes none of the other's. Where the other holds record 3's lock, a
// change that must lock it answers 42 after one wait holding nothing else, so the other's own
// change of record 3 goes on at once; a growing rewrite with locked writes in lock mode 0 or 4
// waited for that lock holding the record's change lock, and the other's rewrite, holding the
// record's lock, waited for that change lock: both stopped for a whole lock wait.
TEST(RecordLockTable, ChangesKeepTheOrderAndHoldOnlyTheirRecordsLock)
{
    InstallHooks();
    for (const TableRow& row : TableRows()) {
        SCOPED_TRACE(RowName(row));
        TableOutcome out = RunTableRow(row);
        ASSERT_EQ("", out.setupFailure);
        printf("[ locks    ] %s: answered %d, writer %s, other %s -> %s, waits run out %d, waits out of order %d\n",
               RowName(row).c_str(), out.answer, out.writerLocks.c_str(), out.otherLocksBefore.c_str(),
               out.otherLocksAfter.c_str(), out.waitsRunOut, out.brokenOrder);
        EXPECT_EQ(0, out.brokenOrder) << "waits made holding a change, node or header lock";
        EXPECT_LE(out.waitsRunOut, 1) << "lock waits run out in one call";
        EXPECT_EQ(out.otherLocksBefore, out.otherLocksAfter) << "the other's locks";
        EXPECT_TRUE(out.writerHoldsOnlyItsCurrent) << "the writer holds " << out.writerLocks;
        // The record's lock refused to the call that must take it, after one lock wait.
        const bool locksRecord3 = row.change != Change::Add &&
                                  (row.mode == LockMode::Three || row.mode == LockMode::Transaction ||
                                   (row.lockedWrites && row.change == Change::Growing));
        if (row.holder == Holder::RecordsLock && locksRecord3) {
            EXPECT_EQ(kMgHeaderLockFailed, out.answer);
            EXPECT_EQ(1, out.waitsRunOut);
        }
        if (row.holder != Holder::RecordsLock && !row.lockedWrites) {
            EXPECT_EQ(0, out.answer) << "no lock of the record held by another program";
        }
    }
}

namespace {

// A read of the reader in lock mode 3, and the record whose place its first try locks, made
// current on the writer's handle: its id, or 0 where that read failed.
struct ReaderCall {
    const char* why;
    uint32_t (*writersRecord)(GoneHandle& writer);
    int16_t (*read)(GoneHandle& h, uint32_t place);
};

// Room for the longest record of the layouts: a host member's 2,061 bytes.
constexpr size_t kFoundBytes = 2061 + 64;

int16_t FirstOf(GoneHandle& h, int file, GoneBytes& found)
{
    h.Use();
    return mgFirstRecord(uint16_t(file), found.data());
}

int16_t FirstOf(GoneHandle& h, int file)
{
    GoneBytes found(kFoundBytes);
    return FirstOf(h, file, found);
}

uint32_t FirstIdOf(GoneHandle& h, int file)
{
    GoneBytes found(kFoundBytes);
    return FirstOf(h, file, found) == 0 ? GoneIdOf(found) : 0;
}

int16_t ReadAt(GoneHandle& h, uint32_t place)
{
    GoneBytes found(kFoundBytes);
    h.Use();
    return mgReadRecordAt(uint16_t(h.data), place, found.data());
}

uint32_t Record3(GoneHandle& writer)
{
    return writer.Read(3) == 0 ? 3 : 0;
}

// A host member's first record in the data file's order is not the first by key.
const ReaderCall kReaderCalls[] = {
    {"keyed read of record 3", Record3, [](GoneHandle& h, uint32_t) { return h.Read(3); }},
    {"walk of the data file from its first record", [](GoneHandle& w) { return FirstIdOf(w, w.data); },
     [](GoneHandle& h, uint32_t) { return FirstOf(h, h.data); }},
    {"walk of key A's index from its first record", [](GoneHandle& w) { return FirstIdOf(w, w.data + 1); },
     [](GoneHandle& h, uint32_t) { return FirstOf(h, h.data + 1); }},
    {"read at record 3's place", Record3, ReadAt},
};

// The record lock entries the current instance holds, by place, and its count of record bytes.
std::string RecordLocksHeld(const std::map<uint32_t, std::string>& names)
{
    std::string held;
    mgForEachLock([&](const mgLockEntry& e) {
        auto name = names.find(e.position);
        held += (held.empty() ? "" : " ") + (name == names.end() ? std::string("new") : name->second);
    });
    return "{" + held + "} bytes " + std::to_string(mgCtx()->locksHeld[0]);
}

// One reader row: the reader reads in lock mode 3 while the writer's change comes between its
// first try's lock and that try's read, then lets go its record's lock or sets lock mode 0.
void RunReaderRow(GoneLayout layout, const ReaderCall& call, bool moved, bool byLockModeZero)
{
    const std::string name = std::string(GoneLayoutName(layout)) + ", " + call.why + ", its record " +
                             (moved ? "moved" : "deleted") + ", let go by " +
                             (byLockModeZero ? "lock mode 0" : "its release");
    SCOPED_TRACE(name);
    GonePair pair(layout);
    GoneHandle& reader = pair.a;
    GoneHandle& writer = pair.b;
    ASSERT_EQ("", pair.Make());
    ASSERT_EQ("", pair.Fill(true, true));
    std::map<uint32_t, std::string> names;
    for (uint32_t id = 1; id <= 6; ++id) {
        ASSERT_EQ(0, reader.Read(id));
        names[reader.Current()] = std::to_string(id);
    }
    const uint32_t id = call.writersRecord(writer);
    ASSERT_NE(0u, id) << "the writer's read of the record the first try locks";
    const uint32_t place = writer.Current();
    reader.Use();
    ASSERT_EQ(0, mgSetIsamLockMode(3));
    const uint64_t byte = mgLockOffset(mgCtx()->files[reader.data], place, false);
    bool changed = false;
    FaultPlan plan;
    plan.beforeLockWhere = [&](const std::string&, uint64_t offset) {
        const char* current = mgCurrentInstanceId();
        return offset == byte && current && reader.instance == current;
    };
    plan.beforeLock = [&] {
        int16_t answer = moved ? writer.Rewrite(GoneRecordOf(layout, id, 1, 280)) : writer.Delete();
        changed = answer == 0;
        reader.Use();
    };
    pair.io.Plan(plan);
    int16_t answer = call.read(reader, place);
    pair.io.Plan(FaultPlan{});
    EXPECT_TRUE(changed) << "the writer's change between the try's lock and its read";
    reader.Use();
    const uint32_t current = reader.Current();
    const std::string held = RecordLocksHeld(names);
    bool onlyCurrent = true;
    long entries = 0;
    mgForEachLock([&](const mgLockEntry& e) {
        ++entries;
        onlyCurrent = onlyCurrent && answer == 0 && e.position == current;
    });
    EXPECT_TRUE(onlyCurrent) << "answered " << answer << ", holding " << held;
    EXPECT_EQ(answer == 0 ? 1 : 0, entries) << held;
    if (byLockModeZero) {
        EXPECT_EQ(0, mgSetIsamLockMode(0));
    } else if (answer == 0) {
        EXPECT_EQ(0, mgLockRecord(reader.data, kMgLockRelease, current));
    }
    const std::string after = RecordLocksHeld(names);
    printf("[ reader   ] %s: answered %d, holding %s, after letting go %s\n", name.c_str(), answer, held.c_str(),
           after.c_str());
    EXPECT_EQ(0, mgCtx()->lockCount) << after;
    EXPECT_EQ(0, mgCtx()->locksHeld[0]) << "record lock bytes held";
    mgSetIsamLockMode(0);
    EXPECT_EQ(0, writer.Close()) << "the writer's close";
    EXPECT_EQ(0, reader.Close()) << "the reader's close";
}

} // namespace

// A reader in lock mode 3, in a variable-length set or among a host's members, whose first try
// locks a record's place just as another program deletes or moves that record, so that the try
// finds another record or none there and moves on: after the call the reader holds the lock of
// the record it handed back and no other, so that letting that one go, or lock mode 0 outside a
// transaction, leaves it holding nothing. A lock kept of a place it moved on from, which it
// cannot name, kept another program in a lock mode reading the record later at that place
// waiting its whole lock wait; in a host the kept byte could be an index node's, and plain
// writers waited for it.
TEST(LockModeReader, HoldsOnlyTheLockOfTheRecordItHandsBack)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Variable, GoneLayout::Member})
        for (const ReaderCall& call : kReaderCalls)
            for (bool moved : {false, true})
                for (bool byLockModeZero : {false, true})
                    // A host member is of one length: it never moves for its length.
                    if (!moved || layout == GoneLayout::Variable)
                        RunReaderRow(layout, call, moved, byLockModeZero);
}

// A moving rewrite in a lock mode that waits for record locks, whose new place another program
// holds locked (a lock kept of a free piece) and lets go once asked: the new place's lock, asked
// for under the record's change lock, is tried once; refused, the rewrite lets go, waits for it
// holding nothing and starts again, and the move is made. Tried once and answered, the rewrite
// failed with 42 though the lock came free within its lock wait.
TEST(RecordLockTable, AMovingRewriteWaitsForItsNewPlacesLockHoldingNothing)
{
    InstallHooks();
    for (LockMode mode : {LockMode::Three, LockMode::Transaction}) {
        SCOPED_TRACE(kLockModeNames[int(mode)]);
        GonePair pair(GoneLayout::Variable);
        GoneHandle& other = pair.a;
        GoneHandle& writer = pair.b;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        // Record 5 rewritten long and deleted: the one free piece, which record 3's move takes.
        ASSERT_EQ(0, other.Read(5));
        ASSERT_EQ(0, other.Rewrite(GoneRecordOf(GoneLayout::Variable, 5, 0, 300)));
        const uint32_t newPlace = other.Current();
        ASSERT_EQ(0, other.Delete());
        ASSERT_EQ(0, mgLockRecord(other.data, kMgLockWriteNoWait, newPlace));
        ASSERT_EQ(0, writer.Read(3));
        ASSERT_EQ(0, SetLockMode(mode));
        const uint64_t byte = mgLockOffset(mgCtx()->files[writer.data], newPlace, false);
        WaitWatch watch{writer.instance};
        bool letGo = false;
        FaultPlan plan;
        plan.lockAsked = [&](const std::string&, uint64_t offset, bool granted) {
            watch.Asked(offset, granted);
            if (offset != byte || granted || letGo)
                return;
            letGo = true;
            other.Use();
            EXPECT_EQ(0, mgLockRecord(other.data, kMgLockRelease, newPlace));
            writer.Use();
        };
        pair.io.Plan(plan);
        watch.watching = true;
        int16_t answer = writer.Rewrite(GoneRecordOf(GoneLayout::Variable, 3, 1, 280));
        watch.End();
        pair.io.Plan(FaultPlan{});
        EXPECT_TRUE(letGo) << "the new place's lock was never refused";
        EXPECT_EQ(0, answer);
        EXPECT_EQ(newPlace, writer.Current()) << "the place the record moved to";
        EXPECT_EQ(0, watch.brokenOrder) << "waits made holding a change, node or header lock";
        EXPECT_TRUE(mgFindLock(writer.data, newPlace)) << "the lock mode's lock of the record moved";
        EndLockMode(mode);
        writer.Close();
        other.Close();
    }
}

// In a set opened with locked writes and lock mode 0, the caller locks its record itself before
// it changes it: its lock outlives a rewrite that grows or moves the record under it, as it
// outlives one in place; only the locks the rewrite took for itself go at its end.
TEST(RecordLockTable, ACallersOwnLockOutlivesItsLockedWrite)
{
    InstallHooks();
    struct Case {
        const char* why;
        size_t longer;
        bool moves;
    };
    const Case kCases[] = {
        {"rewrite in place", 0, false}, {"growing rewrite", 60, false}, {"moving rewrite", 280, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GonePair pair(GoneLayout::Variable);
        GoneHandle& writer = pair.b;
        writer.modeBits = kMgModeLockedWrites;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        if (c.longer > 0 && !c.moves) {
            ASSERT_EQ(0, pair.a.Read(4));
            ASSERT_EQ(0, pair.a.Delete());
        }
        ASSERT_EQ(0, writer.Read(3));
        const uint32_t place = writer.Current();
        ASSERT_EQ(0, mgLockRecord(writer.data, kMgLockWriteNoWait, place));
        int16_t answer = writer.Rewrite(GoneRecordOf(GoneLayout::Variable, 3, 1, c.longer));
        if (c.moves) {
            // The new place is no record's the caller locked: the write there is refused.
            EXPECT_EQ(kMgNotLocked, answer);
        } else {
            EXPECT_EQ(0, answer);
        }
        EXPECT_TRUE(mgFindLock(writer.data, place)) << "the caller's own lock of record 3";
        mgLockRecord(writer.data, kMgLockRelease, place);
        writer.Close();
        pair.a.Close();
    }
}

namespace {

// A change with locked writes that a lock refuses at a place the call took for it: the new
// place of a moving rewrite or of an add.
struct RefusedWrite {
    const char* why;
    GoneLayout layout;
    LockMode mode;
    bool moves;             // a moving rewrite of record 3, else an add of record 7
    bool newPlaceHeld;      // the other program holds the lock of the free piece the change takes
    int16_t answer;
};

const RefusedWrite kRefusedWrites[] = {
    // Lock mode 0 locks no new place, and the caller cannot have locked it.
    {"lock mode 0, moving rewrite", GoneLayout::Variable, LockMode::Zero, true, false, int16_t(kMgNotLocked)},
    {"lock mode 0, add", GoneLayout::Variable, LockMode::Zero, false, false, int16_t(kMgNotLocked)},
    {"lock mode 0, add of a fixed-length record", GoneLayout::Fixed, LockMode::Zero, false, false,
     int16_t(kMgNotLocked)},
    // The lock mode's lock of the new place refused after its wait.
    {"lock mode 3, add into a piece another program holds locked", GoneLayout::Variable, LockMode::Three, false,
     true, int16_t(kMgHeaderLockFailed)},
};

} // namespace

// A change with locked writes refused for the lock of the place it took changes nothing: it
// answers the lock's refusal, gives the place back, leaves every record as it was, and leaves
// the set unmarked, so that its next open needs no way back. The give-back of the place was
// refused for the same lock, and the set was marked as a failed take-back (105).
TEST(RecordLockTable, ALockedWriteRefusedForItsNewPlaceChangesNothing)
{
    InstallHooks();
    for (const RefusedWrite& c : kRefusedWrites) {
        SCOPED_TRACE(c.why);
        GonePair pair(c.layout);
        GoneHandle& other = pair.a;
        GoneHandle& writer = pair.b;
        writer.modeBits = kMgModeLockedWrites;
        ASSERT_EQ("", pair.Make());
        ASSERT_EQ("", pair.Fill(true, true));
        std::map<uint32_t, GoneBytes> expected = pair.added;
        const size_t longer = c.layout == GoneLayout::Variable ? 280 : 0;
        uint32_t heldPlace = 0;
        if (c.newPlaceHeld) {
            // Record 5 rewritten long and deleted: the one free piece, which the change takes.
            ASSERT_EQ(0, other.Read(5));
            ASSERT_EQ(0, other.Rewrite(GoneRecordOf(c.layout, 5, 0, 300)));
            heldPlace = other.Current();
            ASSERT_EQ(0, other.Delete());
            ASSERT_EQ(0, mgLockRecord(other.data, kMgLockWriteNoWait, heldPlace));
            expected.erase(5);
        }
        const GoneBytes changed = c.moves ? GoneRecordOf(c.layout, 3, 1, longer) : GoneRecordOf(c.layout, 7, 0, longer);
        if (c.moves) {
            ASSERT_EQ(0, writer.Read(3));
        }
        writer.Use();
        ASSERT_EQ(0, SetLockMode(c.mode));
        const int16_t answer = c.moves ? writer.Rewrite(changed) : writer.Add(changed);
        EXPECT_EQ(c.answer, answer);
        writer.Use();
        EXPECT_FALSE(mgLeftInTheMiddle(mgCtx()->files[writer.data])) << "the set marked";
        EXPECT_EQ(0, mgCtx()->lockCount) << "record locks the writer holds";
        EndLockMode(c.mode);
        if (heldPlace != 0) {
            other.Use();
            EXPECT_EQ(0, mgLockRecord(other.data, kMgLockRelease, heldPlace));
        }
        GoneVerdict verdict = JudgeGoneSet(other, expected, {changed});
        SCOPED_TRACE(verdict.firstProblem + " " + verdict.checkerText);
        ExpectGoneVerdictSound(verdict);
        EXPECT_EQ(0, writer.Close());
        EXPECT_EQ(0, other.Close());
        EXPECT_EQ(0, other.Open(true)) << "the next open, with no way back run";
        other.Close();
    }
}
