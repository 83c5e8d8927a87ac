// The key counts of record calls. An add, a rewrite or a delete writes each index's key count
// once, after its key changes: the counts of the indexes of one file under one lock, and a
// rewrite whose keys go out and in again writes no count at all. And a call that checks its
// record under the lock its place is freed under reads that header once each time it holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgOs.h"
#include "database/mgSpace.h"

using namespace dbtest;

namespace {

struct CountedCall {
    const char* why;
    // The call on a handle whose current record is record 3.
    std::function<int16_t(GoneHandle&)> call;
    // The records the set holds after the call answered 0.
    std::function<void(GoneLayout, std::map<uint32_t, GoneBytes>&)> after;
    bool changesCounts;
};

const CountedCall kCountedCalls[] = {
    {"add", [](GoneHandle& h) { return h.Add(GoneRecordOf(h.layout, 11, 0)); },
     [](GoneLayout layout, std::map<uint32_t, GoneBytes>& records) { records[11] = GoneRecordOf(layout, 11, 0); },
     true},
    {"delete", [](GoneHandle& h) { return h.Delete(); },
     [](GoneLayout, std::map<uint32_t, GoneBytes>& records) { records.erase(3); }, true},
    {"rewrite changing every key", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 10, 1)); },
     [](GoneLayout layout, std::map<uint32_t, GoneBytes>& records) {
         records.erase(3);
         records[10] = GoneRecordOf(layout, 10, 1);
     },
     false},
    {"rewrite keeping every key", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 2)); },
     [](GoneLayout layout, std::map<uint32_t, GoneBytes>& records) { records[3] = GoneRecordOf(layout, 3, 2); },
     false},
};

// An index's header as the disk sees it: its file, the byte its lock asks for and where its
// count is written (the header after its first 12 bytes).
struct IndexHeader {
    std::string file;
    uint64_t lockByte;
    uint64_t countWrite;
};

std::vector<IndexHeader> IndexHeadersOf(GoneHandle& h)
{
    h.Use();
    std::vector<IndexHeader> headers;
    for (int k = 1; k <= GoneIndexCount(h.layout); ++k) {
        mgFileControl* index = mgCtx()->files[h.data + k];
        headers.push_back({mgPhysicalFile(index)->name, mgLockOffset(index, mgHeaderPosition(index), true),
                           uint64_t(mgHeaderPosition(index)) + 12});
    }
    return headers;
}

// A shared set of records 1 to 6 on the first handle, record 3 current.
std::string ReadyCountedSet(GonePair& pair)
{
    std::string made = pair.Make();
    if (made.empty())
        made = pair.Fill(true, false);
    if (!made.empty())
        return made;
    if (int16_t error = pair.a.Read(3))
        return "the read of record 3 answered " + std::to_string(error);
    return "";
}

// The file calls of a call on the first handle, recorded; its answer in *answer.
std::vector<IoEvent> RecordedCall(GonePair& pair, const CountedCall& c, int16_t* answer)
{
    FaultPlan plan;
    plan.record = true;
    pair.io.Plan(plan);
    *answer = c.call(pair.a);
    std::vector<IoEvent> events = pair.io.Events();
    pair.io.Plan(FaultPlan{});
    return events;
}

// The asks of a lock holding the byte `lockByte` of `file` when each write at `written` of it
// was made: for each such write, the event of the ask it was made under (-1: none).
std::vector<long> AsksOfWrites(const std::vector<IoEvent>& events, const std::string& file, uint64_t lockByte,
                               uint64_t written)
{
    std::vector<long> held;
    std::vector<long> asks;
    for (size_t e = 0; e < events.size(); ++e) {
        const IoEvent& event = events[e];
        if (event.file != file)
            continue;
        if (event.kind == 'l')
            held.push_back(long(e));
        if (event.kind == 'u')
            for (size_t h = 0; h < held.size(); ++h)
                if (events[size_t(held[h])].position == event.position &&
                    events[size_t(held[h])].length == event.length) {
                    held.erase(held.begin() + long(h));
                    break;
                }
        if (event.kind == 'w' && event.position == written) {
            long under = -1;
            for (long ask : held) {
                const IoEvent& lock = events[size_t(ask)];
                if (lock.position <= lockByte && lockByte < lock.position + lock.length)
                    under = ask;
            }
            asks.push_back(under);
        }
    }
    return asks;
}

// A piece too small for a variable-length record's rewrite, the next piece in use: its growth
// is tried under the space's header lock and finds no room, changing nothing.
int16_t TryToGrowThePiece(GoneHandle& h)
{
    h.Use();
    mgFileControl* data = mgCtx()->files[h.data];
    mgVarHeader piece;
    if (uint16_t error = mgReadVarHeader(data, data->currentPosition, &piece))
        return int16_t(error);
    int changed = -1;
    bool grown = true;
    uint16_t error = mgGrowPiece(data, data->currentPosition, piece.allocated + 1,
                                 [&] { return mgCheckCurrentRecord(data, &changed); }, &grown);
    EXPECT_FALSE(grown);
    return int16_t(error);
}

} // namespace

// Every layout, every call on a shared set: a call that changes the counts writes each once,
// those of the indexes of one file whose header bytes lie side by side under one lock (the
// cache set's members lie apart: one lock each); a rewrite writes none. The checker finds
// every count as the keys are.
TEST(KeyCounts, ARecordCallWritesEachIndexsCountOnceUnderOneLockPerFile)
{
    InstallHooks();
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (const CountedCall& c : kCountedCalls) {
            SCOPED_TRACE(std::string(GoneLayoutName(layout)) + ", " + c.why);
            GonePair pair(layout);
            ASSERT_EQ("", ReadyCountedSet(pair));
            const std::vector<IndexHeader> headers = IndexHeadersOf(pair.a);
            int16_t answer = -1;
            const std::vector<IoEvent> events = RecordedCall(pair, c, &answer);
            ASSERT_EQ(0, answer);

            std::map<std::string, std::set<long>> asksOfFile;
            std::map<std::string, std::set<uint64_t>> bytesOfFile;
            for (const IndexHeader& header : headers) {
                const std::vector<long> asks = AsksOfWrites(events, header.file, header.lockByte, header.countWrite);
                ASSERT_EQ(c.changesCounts ? 1u : 0u, asks.size()) << "writes of the count at " << header.countWrite;
                for (long ask : asks) {
                    EXPECT_NE(-1, ask) << "the count at " << header.countWrite << " written with its header unlocked";
                    asksOfFile[header.file].insert(ask);
                }
                bytesOfFile[header.file].insert(header.lockByte);
            }
            for (const auto& [file, asks] : asksOfFile) {
                const std::set<uint64_t>& bytes = bytesOfFile[file];
                const bool sideBySide = *bytes.rbegin() - *bytes.begin() + 1 == bytes.size();
                EXPECT_EQ(sideBySide ? 1u : bytes.size(), asks.size())
                    << "locks the counts of " << file << " were written under";
            }

            std::map<uint32_t, GoneBytes> records = pair.added;
            c.after(layout, records);
            ExpectGoneSetHolds(pair.a, records, {});
            EXPECT_EQ(0, pair.a.Close());
        }
}

// A variable-length record's delete, and a rewrite that moves it, free its piece: the free is
// counted in the free-space index's header under the lock the piece was marked free under.
TEST(KeyCounts, AFreedPieceIsCountedUnderTheLockItWasFreedUnder)
{
    InstallHooks();
    const CountedCall kFrees[] = {
        kCountedCalls[1],
        {"rewrite moving the record", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 3, 1, 200)); },
         [](GoneLayout layout, std::map<uint32_t, GoneBytes>& records) {
             records[3] = GoneRecordOf(layout, 3, 1, 200);
         },
         false},
    };
    for (const CountedCall& c : kFrees) {
        SCOPED_TRACE(c.why);
        GonePair pair(GoneLayout::Variable);
        ASSERT_EQ("", ReadyCountedSet(pair));
        const uint32_t place = pair.a.Current();
        mgFileControl* space = mgSpaceFile(mgCtx()->files[pair.a.data]);
        const std::string file = mgPhysicalFile(space)->name;
        const uint64_t headerByte = mgLockOffset(space, mgHeaderPosition(space), true);
        int16_t answer = -1;
        const std::vector<IoEvent> events = RecordedCall(pair, c, &answer);
        ASSERT_EQ(0, answer);

        const std::vector<long> freed = AsksOfWrites(events, file, headerByte, place);
        const std::vector<long> counted = AsksOfWrites(events, file, headerByte, mgHeaderPosition(space) + 12u);
        ASSERT_EQ(1u, freed.size()) << "writes of the piece's mark";
        EXPECT_NE(-1, freed[0]) << "the piece freed with the header unlocked";
        EXPECT_EQ(1, std::count(counted.begin(), counted.end(), freed[0])) << "counts written under the free's lock";

        std::map<uint32_t, GoneBytes> records = pair.added;
        c.after(GoneLayout::Variable, records);
        ExpectGoneSetHolds(pair.a, records, {});
        EXPECT_EQ(0, pair.a.Close());
    }
}

// A call that checks under the header lock its record's place is freed and taken again under
// that the record is still there reads that header once under the lock: the check reads it,
// and the free (a fixed-length delete's) or the growth of a piece (a variable-length
// rewrite's) goes on from that read rather than reading it a second time.
TEST(KeyCounts, ACheckedChangeReadsItsPlacesHeaderOnceUnderItsLock)
{
    InstallHooks();
    struct Row {
        GoneLayout layout;
        CountedCall call;
    };
    const Row kRows[] = {
        {GoneLayout::Fixed, kCountedCalls[1]},
        {GoneLayout::Member, kCountedCalls[1]},
        {GoneLayout::Variable,
         {"growth of the piece tried", TryToGrowThePiece, [](GoneLayout, std::map<uint32_t, GoneBytes>&) {}, false}},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(GoneLayoutName(row.layout)) + ", " + row.call.why);
        GonePair pair(row.layout);
        ASSERT_EQ("", ReadyCountedSet(pair));
        pair.a.Use();
        mgFileControl* data = mgCtx()->files[pair.a.data];
        mgFileControl* place = mgIsFixed(data) ? data : mgSpaceFile(data);
        const std::string file = mgPhysicalFile(place)->name;
        const uint64_t headerAt = mgHeaderPosition(place);
        const uint64_t headerByte = mgLockOffset(place, mgHeaderPosition(place), true);
        int16_t answer = -1;
        const std::vector<IoEvent> events = RecordedCall(pair, row.call, &answer);
        ASSERT_EQ(0, answer);

        // The header's reads in each hold of its lock byte (a hold may read none: a lock over
        // several files' header bytes that covers this one).
        std::vector<int> readsInHold;
        int held = 0;
        for (const IoEvent& event : events) {
            if (event.file != file)
                continue;
            const bool coversByte = event.position <= headerByte && headerByte < event.position + event.length;
            if (event.kind == 'l' && coversByte && held++ == 0)
                readsInHold.push_back(0);
            if (event.kind == 'u' && coversByte)
                --held;
            if (event.kind == 'r' && held > 0 && event.position == headerAt && event.length == uint32_t(kMgHeaderSize))
                ++readsInHold.back();
        }
        EXPECT_EQ(1, std::count(readsInHold.begin(), readsInHold.end(), 1)) << "holds that read the header once";
        EXPECT_EQ(0, std::count_if(readsInHold.begin(), readsInHold.end(), [](int reads) { return reads > 1; }))
            << "holds that read the header again";

        std::map<uint32_t, GoneBytes> records = pair.added;
        row.call.after(row.layout, records);
        ExpectGoneSetHolds(pair.a, records, {});
        EXPECT_EQ(0, pair.a.Close());
    }
}
