// A table of shared rounds: for each layout (fixed-length, host member, variable-length) and
// record length (within a page, across two, across three), programs change records of one
// shared set while two others read them every way a program reads (keyed, whole, at a
// position, a walk in physical order and one in key order). Every version a writer writes
// carries its record's number, its writer, its number and its length after the keys, and
// bytes made from them alone, so that a read of parts of two versions shows byte for byte.
// Every read must answer one version, or that the record changed or went (160, 101, 4, 32);
// no call may answer damage, and the set must open whole after, its status log untouched.
// SHARED_ROUNDS_READS sets the reads of each kind per reader and round (a soak, for
// measuring); the figures of each round and of each layout and length are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "set_round_support.h"
#include "current_record_support.h"
#include "database/mgErrors.h"
#include "versioned_records.h"

using namespace dbtest;

namespace roundstable {

// The record every rewriting program changes, and the neighbours beside it: four groups of
// five, group g numbered 10 g + 1 to 10 g + 5, each changed by one program in the rounds of
// neighbours.
constexpr uint32_t kTarget = 1;
constexpr int kGroups = 4;
constexpr int kGroupSize = 5;
constexpr int kReaders = 2;

enum class Read { Keyed, Whole, AtPosition, PhysicalWalk, KeyWalk, Count };

const char* ReadName(int read)
{
    static const char* const names[] = {"keyed", "whole", "at a position", "walk, physical", "walk, key order"};
    return names[read];
}

// Answers that say the record changed or went under the read: nothing damaged.
bool ChangedOrGone(int16_t answer)
{
    return answer == kMgRecordChanged || answer == kMgNoRecord || answer == kMgKeyNotFound ||
           answer == kMgAlreadyDeleted;
}

struct Tally {
    long reads[int(Read::Count)] = {};
    long mixed[int(Read::Count)] = {};
    long changed[int(Read::Count)] = {}; // 160, 101, 4 or 32
    std::map<int, long> readAnswers;     // any other answer of a read, by read kind and code
    std::string sample;                  // the first read of parts of two versions
    long calls = 0;                      // writers' changes
    std::map<int, long> callAnswers;     // a change's answer other than 0 or 4, by code

    void Add(const Tally& t)
    {
        for (int k = 0; k < int(Read::Count); ++k) {
            reads[k] += t.reads[k];
            mixed[k] += t.mixed[k];
            changed[k] += t.changed[k];
        }
        for (const auto& [code, n] : t.readAnswers)
            readAnswers[code] += n;
        if (sample.empty())
            sample = t.sample;
        calls += t.calls;
        for (const auto& [code, n] : t.callAnswers)
            callAnswers[code] += n;
    }
    long AllReads() const
    {
        long n = 0;
        for (long r : reads)
            n += r;
        return n;
    }
    long AllMixed() const
    {
        long n = 0;
        for (long m : mixed)
            n += m;
        return n;
    }

    bool Save(FILE* file) const
    {
        for (int k = 0; k < int(Read::Count); ++k)
            fprintf(file, "R %d %ld %ld %ld\n", k, reads[k], mixed[k], changed[k]);
        for (const auto& [code, n] : readAnswers)
            fprintf(file, "A %d %ld\n", code, n);
        fprintf(file, "W %ld\n", calls);
        for (const auto& [code, n] : callAnswers)
            fprintf(file, "C %d %ld\n", code, n);
        if (!sample.empty())
            fprintf(file, "S %s\n", sample.c_str());
        return fprintf(file, "E\n") > 0;
    }
    bool Load(FILE* file)
    {
        char kind[2];
        while (fscanf(file, "%1s", kind) == 1) {
            int k = 0;
            long a = 0, b = 0, c = 0;
            if (kind[0] == 'E')
                return true;
            if (kind[0] == 'R' && fscanf(file, "%d %ld %ld %ld", &k, &a, &b, &c) == 4 && k >= 0 &&
                k < int(Read::Count)) {
                reads[k] = a;
                mixed[k] = b;
                changed[k] = c;
            } else if (kind[0] == 'A' && fscanf(file, "%d %ld", &k, &a) == 2) {
                readAnswers[k] = a;
            } else if (kind[0] == 'W' && fscanf(file, "%ld", &a) == 1) {
                calls = a;
            } else if (kind[0] == 'C' && fscanf(file, "%d %ld", &k, &a) == 2) {
                callAnswers[k] = a;
            } else if (kind[0] == 'S') {
                char text[512] = {};
                if (!fgets(text, sizeof text, file))
                    return false;
                sample = text;
                sample.erase(sample.find_last_not_of(" \n") + 1);
                sample.erase(0, sample.find_first_not_of(' '));
            } else {
                return false;
            }
        }
        return false;
    }
};

// How a round's programs change the set.
enum class RoundWriters { Rewrite2, Rewrite4, Rewrite8, Neighbours };

const char* WritersName(RoundWriters w)
{
    return w == RoundWriters::Rewrite2   ? "2 rewriting one record"
           : w == RoundWriters::Rewrite4 ? "4 rewriting one record"
           : w == RoundWriters::Rewrite8 ? "8 rewriting one record"
                                    : "1 rewriting one record, 4 growing, shrinking, deleting and adding neighbours";
}

int WriterCount(RoundWriters w)
{
    return w == RoundWriters::Rewrite2 ? 2 : w == RoundWriters::Rewrite4 ? 4 : w == RoundWriters::Rewrite8 ? 8 : 1 + kGroups;
}

struct Row {
    GoneLayout layout;
    size_t length;
    RoundWriters writers;
};

std::string RowName(const Row& r)
{
    return std::string(GoneLayoutName(r.layout)) + ", " + std::to_string(r.length) + " bytes, " +
           WritersName(r.writers);
}

// The set: two indexes over the records' keys (their number, unique; their group, with
// duplicates), as a plain set or as members of a host.
int16_t MakeRoundsSet(const ScratchFolder& folder, GoneLayout layout, size_t length)
{
    uint16_t recordLength = uint16_t(layout == GoneLayout::Variable ? kVersionFixedPart : length);
    uint16_t mode = layout == GoneLayout::Variable ? kMgModeVariable : 0;
    return MakeSetOfLayout(folder, layout, [recordLength, mode](const std::string& dataName) {
        return TwoIndexSet(dataName, recordLength, mode);
    });
}

// A program of a round: the set on one handle, the length of its records.
struct Program {
    GoneHandle& h;
    size_t length;
    GoneBytes buffer;
    uint8_t key[kMgMaxKeyLength + 8] = {};

    Program(GoneHandle& handle, size_t recordLength) : h(handle), length(recordLength), buffer(2 * recordLength + 64)
    {
    }
    bool Variable() const
    {
        return h.layout == GoneLayout::Variable;
    }
    // The bytes a keyed read, a step or a read at a position hands back.
    size_t StepLength() const
    {
        return Variable() ? kVersionFixedPart : length;
    }
    // Reads record `id` by its number through the first index, making it current.
    int16_t Find(uint32_t id)
    {
        h.Use();
        GoneBytes probe = VersionedRecord(id, 0, 0, StepLength());
        mgBuildKey(int16_t(h.data + 1), probe.data(), key, 0, uint32_t(probe.size()));
        std::fill(buffer.begin(), buffer.end(), uint8_t(0xEE));
        return mgGetEqualRecord(uint16_t(h.data + 1), key, buffer.data());
    }
    // Reads the current record whole: *whole says whether the buffer holds all of it.
    int16_t ReadCurrentWhole(bool* whole)
    {
        h.Use();
        std::fill(buffer.begin(), buffer.end(), uint8_t(0xEE));
        *whole = true;
        if (!Variable())
            return mgReadRecordAt(uint16_t(h.data), h.Current(), buffer.data());
        if (mgVariableRecordLength(uint16_t(h.data)) == 0)
            return int16_t(mgCtx()->isam_code);
        return mgReadVariableRecord(uint16_t(h.data), buffer.data(), int32_t(buffer.size()));
    }
};

void Judge(Tally& t, Read read, int16_t answer, const Program& p, bool whole)
{
    int k = int(read);
    ++t.reads[k];
    if (answer == 0) {
        const uint8_t* bytes = p.buffer.data();
        // A whole variable-length read is judged by the length its version names, within the buffer.
        size_t length = whole && p.Variable() ? std::min<size_t>(mgGet32(bytes + kVersionLengthAt), p.buffer.size() - 1)
                                              : p.StepLength();
        long stray = FirstStrayByte(bytes, length, whole && p.Variable(), 0xEE);
        if (stray < 0)
            return;
        ++t.mixed[k];
        if (t.sample.empty()) {
            char text[200];
            snprintf(text, sizeof text,
                     "%s: record %u, writer %u, version %u, %u bytes; the first byte stray at %ld of %zu read",
                     ReadName(k), mgGet32(bytes + kVersionIdAt), bytes[kVersionWriterAt], mgGet32(bytes + kVersionSeqAt),
                     mgGet32(bytes + kVersionLengthAt), stray, length);
            t.sample = text;
        }
    } else if (ChangedOrGone(answer)) {
        ++t.changed[k];
    } else {
        ++t.readAnswers[k * 1000 + answer];
    }
}

std::vector<uint32_t> AllIds()
{
    std::vector<uint32_t> ids{kTarget};
    for (int g = 1; g <= kGroups; ++g)
        for (int i = 1; i <= kGroupSize; ++i)
            ids.push_back(uint32_t(10 * g + i));
    return ids;
}

// A walk of the data file (physical order) or of the first index, each step judged, and in
// a variable-length file the record read whole after it.
void Walk(Program& p, Read read, Tally& t)
{
    uint16_t file = uint16_t(read == Read::PhysicalWalk ? p.h.data : p.h.data + 1);
    p.h.Use();
    std::fill(p.buffer.begin(), p.buffer.end(), uint8_t(0xEE));
    int16_t answer = mgFirstRecord(file, p.buffer.data());
    for (int steps = 0; steps < 200; ++steps) {
        if (answer == kMgNoRecord)
            return; // the end
        Judge(t, read, answer, p, false);
        if (answer != 0)
            return;
        if (p.Variable()) {
            bool whole = false;
            int16_t wholeAnswer = p.ReadCurrentWhole(&whole);
            Judge(t, read, wholeAnswer, p, whole);
        }
        p.h.Use();
        std::fill(p.buffer.begin(), p.buffer.end(), uint8_t(0xEE));
        answer = mgNextRecord(file, p.buffer.data());
    }
}

// Reads of each kind in turn, `perKind` of each, on the target (in the rounds of neighbours,
// on any record): a walk counts each of its steps.
void Reader(Program& p, bool anyRecord, long perKind, uint32_t seed, Tally& t)
{
    std::mt19937 random(seed);
    const std::vector<uint32_t> ids = AllIds();
    std::map<uint32_t, uint32_t> positions;
    for (int round = 0;; ++round) {
        bool done = true;
        for (int k = 0; k < int(Read::Count); ++k)
            done = done && t.reads[k] >= perKind;
        if (done)
            return;
        Read read = Read(round % int(Read::Count));
        if (t.reads[int(read)] >= perKind)
            continue;
        uint32_t id = anyRecord ? ids[random() % ids.size()] : kTarget;
        switch (read) {
        case Read::Keyed: {
            int16_t answer = p.Find(id);
            if (answer == 0)
                positions[id] = p.h.Current();
            Judge(t, read, answer, p, false);
            break;
        }
        case Read::Whole: {
            int16_t answer = p.Find(id);
            if (answer != 0) {
                Judge(t, read, answer, p, false);
                break;
            }
            bool whole = false;
            answer = p.ReadCurrentWhole(&whole);
            Judge(t, read, answer, p, whole);
            break;
        }
        case Read::AtPosition: {
            auto at = positions.find(id);
            if (at == positions.end()) {
                if (p.Find(id) == 0)
                    positions[id] = p.h.Current();
                break;
            }
            p.h.Use();
            std::fill(p.buffer.begin(), p.buffer.end(), uint8_t(0xEE));
            int16_t answer = mgReadRecordAt(uint16_t(p.h.data), at->second, p.buffer.data());
            Judge(t, read, answer, p, false);
            // The place may hold another record, or none, by now: looked up again next time.
            positions.erase(at);
            break;
        }
        case Read::PhysicalWalk:
        case Read::KeyWalk:
            Walk(p, read, t);
            break;
        case Read::Count:
            break;
        }
    }
}

void CountCall(Tally& t, int16_t answer)
{
    ++t.calls;
    // 4: the record moved or went under the call (another program's change), nothing done.
    if (answer != 0 && answer != kMgKeyNotFound)
        ++t.callAnswers[answer];
}

// Rewrites the target, keys kept, until `stop`: variable-length versions 0 to 48 bytes shorter
// than the round's length, so that they shrink and grow in their piece or move.
void Rewriter(Program& p, uint32_t writer, HANDLE stop, Tally& t)
{
    for (uint32_t seq = 1; WaitForSingleObject(stop, 0) != WAIT_OBJECT_0; ++seq) {
        if (p.Find(kTarget) != 0)
            continue;
        size_t length = p.Variable() ? p.length - (seq % 4) * 16 : p.length;
        CountCall(t, p.h.Rewrite(VersionedRecord(kTarget, writer, seq, std::max(length, kVersionFixedPart))));
    }
}

// Changes the records of group `group` until `stop`: a record there grows, shrinks (variable
// length: from half to twice the round's length; fixed-length ones are rewritten) or is
// deleted, one not there is added.
void NeighbourWriter(Program& p, uint32_t writer, int group, HANDLE stop, Tally& t)
{
    std::mt19937 random(writer * 7919u);
    std::vector<bool> there(kGroupSize, true);
    for (uint32_t seq = 1; WaitForSingleObject(stop, 0) != WAIT_OBJECT_0; ++seq) {
        int i = int(random() % kGroupSize);
        uint32_t id = uint32_t(10 * group + i + 1);
        size_t length = p.length;
        if (p.Variable())
            length = std::max(kVersionFixedPart, p.length / 2 + random() % (p.length * 3 / 2 + 1));
        GoneBytes version = VersionedRecord(id, writer, seq, length);
        if (!there[size_t(i)]) {
            int16_t answer = p.h.Add(version);
            CountCall(t, answer);
            there[size_t(i)] = answer == 0;
            continue;
        }
        int16_t found = p.Find(id);
        if (found != 0) {
            if (!ChangedOrGone(found))
                CountCall(t, found);
            continue;
        }
        if (random() % 3 == 0) {
            int16_t answer = p.h.Delete();
            CountCall(t, answer);
            there[size_t(i)] = answer != 0;
        } else {
            CountCall(t, p.h.Rewrite(version));
        }
    }
}

long ReadsPerKind()
{
    const char* soak = getenv("SHARED_ROUNDS_READS");
    long reads = soak ? atol(soak) : 0;
    return reads > 0 ? reads : 60;
}

// One process of a round: "--child roundstable <path> <layout> <length> <role> <number> <reads>
// <report> <tag>", role "rewrite", "neighbours" or "read" (a reader of the target or, with
// "readany", of any record). It opens the set, says so by its "ready" event, starts at the
// round's "go" and (a writer) stops at its "stop". Exit code 0 once its tally is written.
int RunChild(int argc, char** argv)
{
    if (argc < 11)
        return 100;
    RoundEvents events(argv[10], argv[7]);
    InstallHooks();
    GoneInstances instances;
    GoneHandle h{"first", GoneLayout(atoi(argv[4])), argv[3]};
    if (StartNamedInstance("first") != 0)
        return 101;
    // The cross-process tests' lock wait: a wait that ran out is an answer of its own.
    mgSetLockWait(30000, 1);
    if (h.Open(true) != 0)
        return 101;
    Program p(h, size_t(atol(argv[5])));
    std::string role = argv[6];
    uint32_t number = uint32_t(atoi(argv[7]));
    Tally t;
    if (!events.ReadyAndGo())
        return 102;
    if (role == "read" || role == "readany")
        Reader(p, role == "readany", atol(argv[8]), number * 104729u, t);
    else if (role == "rewrite")
        Rewriter(p, number, events.stop.handle, t);
    else
        NeighbourWriter(p, number, atoi(argv[8]), events.stop.handle, t);
    return EndRoundProcess(h, t, argv[9]);
}


using Outcome = RoundOutcome<Tally>;

// Runs a round on a set holding the target and its neighbours: the readers read their share,
// the writers change records until the readers are done.
Outcome RunRound(const Row& r, long perKind)
{
    GonePair pair(r.layout);
    std::vector<GoneBytes> records;
    for (uint32_t id : AllIds())
        records.push_back(VersionedRecord(id, 0, 0, r.length));
    Outcome out;
    out.problem = MakeRoundSet(
        pair, [&](const ScratchFolder& folder) { return MakeRoundsSet(folder, r.layout, r.length); }, records);
    if (!out.problem.empty())
        return out;
    const GoneHandle& a = pair.a;
    std::string tag = std::to_string(GetCurrentProcessId()) + "-roundstable";
    int writers = WriterCount(r.writers);
    int processes = writers + kReaders;
    bool neighbours = r.writers == RoundWriters::Neighbours;
    std::vector<std::string> arguments;
    for (int p = 0; p < processes; ++p) {
        std::string role = p >= writers ? (neighbours ? "readany" : "read") : neighbours && p > 0 ? "neighbours"
                                                                                                 : "rewrite";
        // A reader's share of reads; a neighbour writer's group.
        std::string extra = p >= writers ? std::to_string(perKind) : std::to_string(p);
        std::string report = RoundReport(pair, p + 1);
        arguments.push_back("roundstable \"" + a.path + "\" " + std::to_string(int(r.layout)) + " " +
                            std::to_string(r.length) + " " + role + " " + std::to_string(p + 1) + " " + extra + " \"" +
                            report + "\" " + tag);
    }
    return RunSetRound<Tally>(pair, tag, arguments, writers);
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (size_t length : {128, 512, 2061, 3000, 9000})
            for (RoundWriters w : {RoundWriters::Rewrite2, RoundWriters::Rewrite4, RoundWriters::Rewrite8, RoundWriters::Neighbours})
                rows.push_back(Row{layout, length, w});
    return rows;
}

// Answers by code; reads' answers say their kind too (kind * 1000 + code).
std::string Codes(const std::map<int, long>& answers, bool byKind)
{
    std::string text;
    for (const auto& [code, n] : answers)
        text += (text.empty() ? "" : ", ") + std::to_string(byKind ? code % 1000 : code) +
                (byKind ? std::string(" (") + ReadName(code / 1000) + ")" : "") + " x" + std::to_string(n);
    return text.empty() ? "none" : text;
}

double PerMillion(long n, long of)
{
    return of ? 1e6 * double(n) / double(of) : 0.0;
}

// The whole table, its figures printed by round and by layout and length.
void RunTable()
{
    InstallHooks();
    const long perKind = ReadsPerKind();
    // By layout and length: the tallies of its rounds.
    std::map<std::pair<int, size_t>, Tally> sums;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(RowName(r));
        Outcome out = RunRound(r, perKind);
        const Tally& t = out.tally;
        std::string kinds;
        for (int k = 0; k < int(Read::Count); ++k)
            kinds += std::string(k ? "; " : "") + ReadName(k) + " " + std::to_string(t.reads[k]) + " (" +
                     std::to_string(t.mixed[k]) + " mixed, " + std::to_string(t.changed[k]) + " changed or gone)";
        printf("[ round    ] %s: %s; other read answers: %s; %ld changes, answers other than 0 or 4: %s%s%s\n",
               RowName(r).c_str(), kinds.c_str(), Codes(t.readAnswers, true).c_str(), t.calls,
               Codes(t.callAnswers, false).c_str(), t.sample.empty() ? "" : "; first mixed read: ", t.sample.c_str());
        sums[{int(r.layout), r.length}].Add(t);
        EXPECT_EQ("", out.problem);
        EXPECT_EQ("", out.logAdded) << "the status log";
        EXPECT_EQ(0, t.AllMixed()) << "reads of parts of two versions";
        EXPECT_TRUE(t.readAnswers.empty()) << "reads answering " << Codes(t.readAnswers, true);
        EXPECT_TRUE(t.callAnswers.empty()) << "changes answering " << Codes(t.callAnswers, false);
        EXPECT_GT(t.AllReads(), 0);
        EXPECT_GT(t.calls, 0);
    }
    printf("[ summary  ] layout, length: reads, mixed per million (mixed by read kind), other answers per "
           "million (reads; changes)\n");
    for (const auto& [key, t] : sums) {
        std::string kinds;
        for (int k = 0; k < int(Read::Count); ++k)
            kinds += std::string(k ? ", " : "") + ReadName(k) + " " + std::to_string(t.mixed[k]) + " of " +
                     std::to_string(t.reads[k]);
        long readOthers = 0, callOthers = 0;
        for (const auto& [code, n] : t.readAnswers)
            readOthers += n;
        for (const auto& [code, n] : t.callAnswers)
            callOthers += n;
        printf("[ summary  ] %s, %zu bytes: %ld reads, %.0f mixed per million (%s); other answers %.0f per million "
               "reads (%s), %.0f per million of %ld changes (%s)\n",
               GoneLayoutName(GoneLayout(key.first)), key.second, t.AllReads(), PerMillion(t.AllMixed(), t.AllReads()),
               kinds.c_str(), PerMillion(readOthers, t.AllReads()), Codes(t.readAnswers, true).c_str(),
               PerMillion(callOthers, t.calls), t.calls, Codes(t.callAnswers, false).c_str());
    }
}

} // namespace roundstable

int RunRoundsTableChild(int argc, char** argv)
{
    return roundstable::RunChild(argc, argv);
}

TEST(SharedRoundsTable, EveryReadIsOneVersionAndNoCallAnswersDamage)
{
    roundstable::RunTable();
}
