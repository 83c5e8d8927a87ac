// Walks in physical order beside programs that delete and add records, the way a program counts
// a variable-length file's records: for each layout (fixed-length, host member, variable-length
// records of 64 to 4,000 bytes), 40 and 200 records, 2 and 6 writers, two programs walk the
// data file from its first record to its end again and again, every record they read checked
// byte for byte (a variable-length one read whole after its step too). A step that meets a
// record changed under it tries again, each try started clean; a walk ends with 101 at the end,
// or 160 where each of its tries met a change. No read may answer parts of two versions or any
// other code, the set must open whole after, its status log untouched. WALK_ROUND_WALKS sets
// the walks of each reader and round (default 12, for measuring more); the share of walks that
// ended whole is printed for each row.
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
#include "database/mgBytes.h"
#include "database/mgErrors.h"
#include "versioned_records.h"

using namespace dbtest;

namespace walkround {

constexpr int kReaders = 2;
// The fixed-length layouts' record, and the variable-length ones' longest.
constexpr size_t kFixedLength = 300;
constexpr size_t kLongest = 4000;

struct Row {
    GoneLayout layout;
    uint32_t records;
    int writers;
};

std::string RowName(const Row& r)
{
    return std::string(GoneLayoutName(r.layout)) + ", " + std::to_string(r.records) + " records, " +
           std::to_string(r.writers) + " writers";
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable})
        for (uint32_t records : {40u, 200u})
            for (int writers : {2, 6})
                rows.push_back(Row{layout, records, writers});
    return rows;
}

struct Tally {
    long walks = 0;
    long whole = 0;           // ended at the end of the file (101)
    long changed = 0;         // ended with 160
    long steps = 0;           // records read by the steps
    long wholeReads = 0;      // variable-length records read whole after their step
    long mixed = 0;           // reads of bytes of no one version
    std::map<int, long> other; // any other answer: a step's (code), a whole read's (1000 + code)
    long calls = 0;            // the writers' deletes and adds
    std::map<int, long> callAnswers; // a writer's answer other than 0

    void Add(const Tally& t)
    {
        walks += t.walks;
        whole += t.whole;
        changed += t.changed;
        steps += t.steps;
        wholeReads += t.wholeReads;
        mixed += t.mixed;
        for (const auto& [code, n] : t.other)
            other[code] += n;
        calls += t.calls;
        for (const auto& [code, n] : t.callAnswers)
            callAnswers[code] += n;
    }
    bool Save(FILE* file) const
    {
        fprintf(file, "T %ld %ld %ld %ld %ld %ld %ld\n", walks, whole, changed, steps, wholeReads, mixed, calls);
        for (const auto& [code, n] : other)
            fprintf(file, "O %d %ld\n", code, n);
        for (const auto& [code, n] : callAnswers)
            fprintf(file, "C %d %ld\n", code, n);
        return fprintf(file, "E\n") > 0;
    }
    bool Load(FILE* file)
    {
        char kind[2];
        while (fscanf(file, "%1s", kind) == 1) {
            int code = 0;
            long n = 0;
            if (kind[0] == 'E')
                return true;
            if (kind[0] == 'T') {
                if (fscanf(file, "%ld %ld %ld %ld %ld %ld %ld", &walks, &whole, &changed, &steps, &wholeReads, &mixed,
                           &calls) != 7)
                    return false;
            } else if (kind[0] == 'O' && fscanf(file, "%d %ld", &code, &n) == 2) {
                other[code] = n;
            } else if (kind[0] == 'C' && fscanf(file, "%d %ld", &code, &n) == 2) {
                callAnswers[code] = n;
            } else {
                return false;
            }
        }
        return false;
    }
};

int16_t MakeWalkSet(const ScratchFolder& folder, GoneLayout layout)
{
    bool variable = layout == GoneLayout::Variable;
    uint16_t recordLength = uint16_t(variable ? kVersionFixedPart : kFixedLength);
    uint16_t mode = variable ? kMgModeVariable : 0;
    return MakeSetOfLayout(folder, layout, [recordLength, mode](const std::string& dataName) {
        return TwoIndexSet(dataName, recordLength, mode);
    });
}

// A version's length: the layout's, or for variable-length records 64 to 4,000 bytes.
size_t LengthOf(GoneLayout layout, std::mt19937& random)
{
    return layout == GoneLayout::Variable ? kVersionFixedPart + random() % (kLongest - kVersionFixedPart + 1)
                                          : kFixedLength;
}

// Walks the data file from its first record to its end `walks` times.
void Walker(GoneHandle& h, long walks, Tally& t)
{
    const bool variable = h.layout == GoneLayout::Variable;
    const size_t stepLength = variable ? kVersionFixedPart : kFixedLength;
    std::vector<uint8_t> record(kLongest + 64);
    for (long w = 0; w < walks; ++w) {
        ++t.walks;
        h.Use();
        std::fill(record.begin(), record.end(), uint8_t(0xEE));
        int16_t answer = mgFirstRecord(uint16_t(h.data), record.data());
        while (answer == 0) {
            ++t.steps;
            t.mixed += FirstStrayByte(record.data(), stepLength, false, 0xEE) >= 0;
            if (variable) {
                std::fill(record.begin(), record.end(), uint8_t(0xEE));
                uint32_t length = mgVariableRecordLength(uint16_t(h.data));
                int16_t whole = length == 0 ? int16_t(mgCtx()->isam_code)
                                            : mgReadVariableRecord(uint16_t(h.data), record.data(),
                                                                   int32_t(record.size()));
                if (whole == 0) {
                    ++t.wholeReads;
                    size_t written = std::min<size_t>(mgGet32(record.data() + kVersionLengthAt), record.size() - 1);
                    t.mixed += FirstStrayByte(record.data(), written, true, 0xEE) >= 0;
                } else if (whole != kMgRecordChanged) {
                    ++t.other[1000 + whole];
                }
            }
            std::fill(record.begin(), record.end(), uint8_t(0xEE));
            answer = mgNextRecord(uint16_t(h.data), record.data());
        }
        if (answer == kMgNoRecord)
            ++t.whole;
        else if (answer == kMgRecordChanged)
            ++t.changed;
        else
            ++t.other[answer];
    }
}

// Deletes and adds again the records numbered `writer` modulo `writers` until the round stops,
// each added as a new version.
void Writer(GoneHandle& h, const Row& r, uint32_t writer, const RoundEvents& events, Tally& t)
{
    std::mt19937 random(writer * 7919u);
    std::vector<uint32_t> own;
    for (uint32_t id = writer; id <= r.records; id += uint32_t(r.writers))
        own.push_back(id);
    std::vector<bool> there(own.size(), true);
    uint8_t key[kMgMaxKeyLength + 8];
    std::vector<uint8_t> found(kLongest + 64);
    for (uint32_t seq = 1; !events.Stopped(); ++seq) {
        size_t i = random() % own.size();
        int16_t answer = 0;
        if (there[i]) {
            std::vector<uint8_t> probe = VersionedRecord(own[i], 0, 0, kVersionFixedPart);
            h.Use();
            mgBuildKey(int16_t(h.data + 1), probe.data(), key, 0, uint32_t(probe.size()));
            answer = mgGetEqualRecord(uint16_t(h.data + 1), key, found.data());
            if (answer == 0)
                answer = h.Delete();
            there[i] = answer != 0;
        } else {
            answer = h.Add(VersionedRecord(own[i], writer, seq, LengthOf(r.layout, random)));
            there[i] = answer == 0;
        }
        ++t.calls;
        if (answer != 0)
            ++t.callAnswers[answer];
    }
}

// One process of a round: "--child walkround <path> <layout> <records> <writers> <role>
// <number> <walks> <report> <tag>", role "write" or "walk".
int RunChild(int argc, char** argv)
{
    if (argc < 12)
        return 100;
    RoundEvents events(argv[11], argv[8]);
    InstallHooks();
    GoneInstances instances;
    Row r{GoneLayout(atoi(argv[4])), uint32_t(atol(argv[5])), atoi(argv[6])};
    GoneHandle h{"first", r.layout, argv[3]};
    if (StartNamedInstance("first") != 0)
        return 101;
    // The cross-process tests' lock wait: a wait that ran out is an answer of its own.
    mgSetLockWait(30000, 1);
    if (h.Open(true) != 0)
        return 101;
    Tally t;
    if (!events.ReadyAndGo())
        return 102;
    if (std::string(argv[7]) == "walk")
        Walker(h, atol(argv[9]), t);
    else
        Writer(h, r, uint32_t(atoi(argv[8])), events, t);
    return EndRoundProcess(h, t, argv[10]);
}

using Outcome = RoundOutcome<Tally>;

Outcome RunRound(const Row& r, long walks)
{
    GonePair pair(r.layout);
    std::mt19937 random(r.records);
    std::vector<GoneBytes> records;
    for (uint32_t id = 1; id <= r.records; ++id)
        records.push_back(VersionedRecord(id, 0, 0, LengthOf(r.layout, random)));
    Outcome out;
    out.problem =
        MakeRoundSet(pair, [&](const ScratchFolder& folder) { return MakeWalkSet(folder, r.layout); }, records);
    if (!out.problem.empty())
        return out;
    const GoneHandle& a = pair.a;
    std::string tag = std::to_string(GetCurrentProcessId()) + "-walkround";
    std::vector<std::string> arguments;
    for (int p = 0; p < r.writers + kReaders; ++p)
        arguments.push_back("walkround \"" + a.path + "\" " + std::to_string(int(r.layout)) + " " +
                            std::to_string(r.records) + " " + std::to_string(r.writers) + " " +
                            (p < r.writers ? "write " : "walk ") + std::to_string(p + 1) + " " +
                            std::to_string(walks) + " \"" + RoundReport(pair, p + 1) +
                            "\" " + tag);
    return RunSetRound<Tally>(pair, tag, arguments, r.writers);
}

std::string Codes(const std::map<int, long>& answers)
{
    std::string text;
    for (const auto& [code, n] : answers)
        text += (text.empty() ? "" : ", ") + std::string(code >= 1000 ? "whole read " : "") +
                std::to_string(code % 1000) + " x" + std::to_string(n);
    return text.empty() ? "none" : text;
}

long WalksPerReader()
{
    const char* soak = getenv("WALK_ROUND_WALKS");
    long walks = soak ? atol(soak) : 0;
    return walks > 0 ? walks : 12;
}

} // namespace walkround

int RunWalkRoundChild(int argc, char** argv)
{
    return walkround::RunChild(argc, argv);
}

TEST(WalkRound, PhysicalWalksBesideDeletesAndAddsReadOneVersionOfEveryRecord)
{
    using namespace walkround;
    InstallHooks();
    for (const Row& r : Rows()) {
        SCOPED_TRACE(RowName(r));
        Outcome out = RunRound(r, WalksPerReader());
        const Tally& t = out.tally;
        printf("[ walks    ] %s: %ld walks, %.0f per hundred ended whole, %ld with 160; %ld steps, %ld whole reads, "
               "%ld mixed; other answers: %s; %ld deletes and adds, answers other than 0: %s\n",
               RowName(r).c_str(), t.walks, t.walks ? 100.0 * double(t.whole) / double(t.walks) : 0.0, t.changed,
               t.steps, t.wholeReads, t.mixed, Codes(t.other).c_str(), t.calls, Codes(t.callAnswers).c_str());
        EXPECT_EQ("", out.problem);
        EXPECT_EQ("", out.logAdded) << "the status log";
        EXPECT_EQ(0, t.mixed) << "reads of bytes of no one version";
        EXPECT_TRUE(t.other.empty()) << "reads answering " << Codes(t.other);
        EXPECT_TRUE(t.callAnswers.empty()) << "deletes and adds answering " << Codes(t.callAnswers);
        EXPECT_GT(t.steps, 0);
        EXPECT_GT(t.calls, 0);
    }
}
