// Rounds of programs changing a shared set while others read it: writers rewriting one
// fixed-length record (lengths within a page and across two and three, the cache set's host
// members), and writers growing, shrinking, moving, deleting and adding variable-length records
// beside readers reading them by key and walking the data file in physical order. Every
// version carries its writer and number and bytes made from them alone; a read answering 0
// must be one version, and no call may answer damage on the sound set. The figures per million
// reads are printed; SORVANTA_STRESS_STEPS makes each writer's round that many steps long
// (default 300) for a measurement.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgBytes.h"
#include "database/mgCheck.h"
#include "database/mgDamage.h"
#include "database/mgErrors.h"
#include "set_round_support.h"

using namespace dbtest;

namespace readstress {

// Where a version says who wrote it and its number; its bytes follow. Past every key.
constexpr size_t kWriterAt = 24;
constexpr size_t kSeqAt = 25;
constexpr size_t kPatternAt = 29;
// The variable-length rounds' records, 1 to kRecords, and their fixed part.
constexpr uint32_t kRecords = 40;
constexpr size_t kFixedPart = 64;

uint8_t PatternByte(uint32_t writer, uint32_t seq, size_t i)
{
    return uint8_t(seq * 31u + writer * 7u + i * 13u + 1u);
}

// Record `id` of `length` bytes as writer `writer` writes its version `seq`, keyed by the id.
GoneBytes Version(GoneLayout layout, uint32_t id, uint32_t writer, uint32_t seq, size_t length)
{
    GoneBytes record = layout == GoneLayout::Member ? GoneRecordOf(layout, id, 0) : MakeRecord(id, "same", length);
    record[kWriterAt] = uint8_t(writer);
    mgPut32(record.data() + kSeqAt, seq);
    for (size_t i = kPatternAt; i < record.size(); ++i)
        record[i] = PatternByte(writer, seq, i);
    return record;
}

// Whether the first `length` bytes read are one version as its writer wrote them.
bool OneVersion(const uint8_t* bytes, size_t length)
{
    uint32_t writer = bytes[kWriterAt];
    uint32_t seq = mgGet32(bytes + kSeqAt);
    for (size_t i = kPatternAt; i < length; ++i)
        if (bytes[i] != PatternByte(writer, seq, i))
            return false;
    return true;
}

struct Tally {
    long changes = 0;
    long changeFailed = 0; // a change that answered other than 0, 4 or 160
    long reads = 0;
    long mixed = 0;
    long damage = 0;
    long walks = 0;
    long walkDamage = 0;
    long other = 0; // reads answering other than 0, 101, 160 or damage

    void Add(const Tally& t)
    {
        changes += t.changes;
        changeFailed += t.changeFailed;
        reads += t.reads;
        mixed += t.mixed;
        damage += t.damage;
        walks += t.walks;
        walkDamage += t.walkDamage;
        other += t.other;
    }
};

int16_t ReadByKey(GoneHandle& h, uint32_t id, GoneBytes& found)
{
    h.Use();
    GoneBytes probe = Version(h.layout, id, 0, 0, kFixedPart);
    uint8_t key[kMgMaxKeyLength + 8];
    if (mgBuildKey(int16_t(h.data + 1), probe.data(), key, 0, uint32_t(probe.size())) == 0)
        return kNoKeyBuilt;
    return mgGetEqualRecord(uint16_t(h.data + 1), key, found.data());
}

void CountRead(int16_t answer, Tally& t)
{
    ++t.reads;
    if (mgIsDamage(uint16_t(answer)))
        ++t.damage;
    else if (answer != 0 && answer != kMgNoRecord && answer != kMgRecordChanged)
        ++t.other;
}

// A writer of one record: reads record 1 by its key and rewrites it, keys kept.
void OneRecordWriter(GoneHandle& h, uint32_t writer, size_t length, long steps, Tally& t)
{
    GoneBytes found(length + 64);
    for (long step = 1; step <= steps; ++step) {
        if (ReadByKey(h, 1, found) != 0)
            continue;
        int16_t answer = h.Rewrite(Version(h.layout, 1, writer, uint32_t(step), length));
        ++t.changes;
        t.changeFailed += answer != 0 && answer != kMgKeyNotFound;
    }
}

// A writer of variable-length records: its own records (id % writers == writer % writers)
// rewritten longer or shorter (in place, into the free piece after, or moved), or deleted and
// added again.
void ChurnWriter(GoneHandle& h, uint32_t writer, uint32_t writers, long steps, Tally& t)
{
    std::mt19937 random(writer * 7919u);
    GoneBytes found(9000);
    for (long step = 1; step <= steps; ++step) {
        uint32_t id = uint32_t(random() % kRecords) + 1;
        id = id - id % writers + writer % writers;
        if (id == 0 || id > kRecords)
            continue;
        size_t length = 80 + random() % 2000;
        GoneBytes version = Version(h.layout, id, writer, uint32_t(step), length);
        int16_t read = ReadByKey(h, id, found);
        int16_t answer = 0;
        if (read == kMgNoRecord)
            answer = h.Add(version);
        else if (read != 0)
            continue;
        else if (random() % 4 == 0)
            answer = h.Delete();
        else
            answer = h.Rewrite(version);
        ++t.changes;
        t.changeFailed += answer != 0 && answer != kMgKeyNotFound && answer != kMgDuplicateKey;
    }
}

// A reader until the stop: keyed reads of the records (only record 1 where `oneRecord`), each
// checked to be one version of as much as it reads, and with `walks` a walk of the data file
// in physical order after every 20 reads.
void Reader(GoneHandle& h, HANDLE stop, bool oneRecord, size_t length, bool walks, Tally& t)
{
    std::mt19937 random(GetCurrentProcessId());
    GoneBytes found(9000);
    while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        for (int i = 0; i < 20; ++i) {
            uint32_t id = oneRecord ? 1 : uint32_t(random() % kRecords) + 1;
            int16_t answer = ReadByKey(h, id, found);
            CountRead(answer, t);
            if (answer == 0 && !OneVersion(found.data(), length))
                ++t.mixed;
        }
        if (!walks)
            continue;
        ++t.walks;
        h.Use();
        int16_t answer = mgFirstRecord(uint16_t(h.data), found.data());
        while (answer == 0)
            answer = mgNextRecord(uint16_t(h.data), found.data());
        t.walkDamage += mgIsDamage(uint16_t(answer));
    }
}

} // namespace readstress

// One process of a round: "--child readstress <path> <layout> <length> <role> <writer> <writers>
// <steps> <report> <tag>", role "one", "churn", "read-one" or "read-all"; it opens the set,
// says so by its "ready" event, starts at the round's "go" event, and a reader stops at its
// "stop" event. Exit code 0 once its tally is written.
int RunReadStressChild(int argc, char** argv)
{
    using namespace readstress;
    if (argc < 12)
        return 100;
    RoundEvents events(argv[11], argv[7]);
    InstallHooks();
    GoneInstances instances;
    GoneHandle h{"readstress", GoneLayout(atoi(argv[4])), argv[3]};
    if (StartNamedInstance("readstress") != 0)
        return 101;
    mgSetLockWait(30000, 1);
    if (h.Open(true) != 0)
        return 101;
    size_t length = size_t(atol(argv[5]));
    std::string role = argv[6];
    Tally t;
    if (!events.ReadyAndGo())
        return 102;
    if (role == "one")
        OneRecordWriter(h, uint32_t(atoi(argv[7])), length, atol(argv[9]), t);
    else if (role == "churn")
        ChurnWriter(h, uint32_t(atoi(argv[7])), uint32_t(atoi(argv[8])), atol(argv[9]), t);
    else
        Reader(h, events.stop.handle, role == "read-one", role == "read-one" ? length : kFixedPart, role == "read-all", t);
    if (h.Close() != 0)
        return 103;
    FILE* report = fopen(argv[10], "w");
    if (!report)
        return 104;
    fprintf(report, "%ld %ld %ld %ld %ld %ld %ld %ld\n", t.changes, t.changeFailed, t.reads, t.mixed, t.damage, t.walks,
            t.walkDamage, t.other);
    fclose(report);
    return 0;
}

namespace readstress {

struct Round {
    GoneLayout layout;
    size_t length; // fixed-length records' length (the host's 2,061), 0 for the churn
    int writers;
    int readers;
};

std::string RoundName(const Round& r)
{
    return r.length ? std::string(GoneLayoutName(r.layout)) + " of " + std::to_string(r.length) + " bytes, " +
                          std::to_string(r.writers) + " writers rewriting one record, " + std::to_string(r.readers) +
                          " readers"
                    : "variable-length records grown, shrunk, moved, deleted and added by " +
                          std::to_string(r.writers) + " writers, " + std::to_string(r.readers) +
                          " readers by key and walking";
}

long Steps()
{
    const char* steps = getenv("SORVANTA_STRESS_STEPS");
    return steps && atol(steps) > 0 ? atol(steps) : 300;
}

Tally RunRound(const Round& r, std::string* problem)
{
    GonePair pair(r.layout);
    GoneHandle& a = pair.a;
    Tally sum;
    *problem = pair.Make([&](const ScratchFolder& folder) -> int16_t {
        if (r.layout == GoneLayout::Member)
            return MakeGoneSet(folder, r.layout);
        SetDefinition set = TwoIndexSet(folder.File("set"), uint16_t(r.length ? r.length : kFixedPart),
                                        r.layout == GoneLayout::Variable ? kMgModeVariable : 0);
        if (int16_t error = mgCreateFileSet(set.Build()))
            return error;
        return int16_t(mgCloseFileSet(&set.def));
    });
    if (!problem->empty())
        return sum;
    if (int error = a.Open(true)) {
        *problem = "the open answered " + std::to_string(error);
        return sum;
    }
    int16_t added = 0;
    for (uint32_t id = 1; id <= (r.length ? 5 : kRecords) && added == 0; ++id)
        added = a.Add(Version(r.layout, id, 0, 0, r.length ? r.length : 80 + id * 37 % 900));
    a.Close();
    if (added) {
        *problem = "an add answered " + std::to_string(added);
        return sum;
    }
    // The readers first: they read until the writers are done and the round's "stop" is set.
    std::string tag = std::to_string(GetCurrentProcessId()) + "-readstress";
    std::vector<std::string> arguments;
    for (int p = 0; p < r.readers + r.writers; ++p) {
        const bool writer = p >= r.readers;
        const char* role = writer ? (r.length ? "one" : "churn") : (r.length ? "read-one" : "read-all");
        arguments.push_back("readstress \"" + a.path + "\" " + std::to_string(int(r.layout)) + " " +
                            std::to_string(r.length ? r.length : kFixedPart) + " " + role + " " +
                            std::to_string(p + 1) + " " + std::to_string(r.writers) + " " + std::to_string(Steps()) +
                            " \"" + RoundReport(pair, p + 1) + "\" " + tag);
    }
    *problem = RunProcessRound(tag, arguments, r.readers, [&](int number) -> std::string {
        FILE* report = fopen(RoundReport(pair, number).c_str(), "r");
        Tally t;
        int read = report ? fscanf(report, "%ld %ld %ld %ld %ld %ld %ld %ld", &t.changes, &t.changeFailed, &t.reads,
                                   &t.mixed, &t.damage, &t.walks, &t.walkDamage, &t.other)
                          : 0;
        if (report)
            fclose(report);
        if (read != 8)
            return "process " + std::to_string(number) + " left no tally";
        sum.Add(t);
        return "";
    });
    if (!problem->empty())
        return sum;
    if (int opened = a.Open(true)) {
        *problem = "the open after the round answered " + std::to_string(opened);
        return sum;
    }
    GoneCheck check = CheckGoneSet(a);
    if (check.answer != 0)
        *problem = "the checker answered " + std::to_string(check.answer) + ": " + check.text;
    a.Close();
    std::string log = pair.folder.ReadLog();
    if (problem->empty() && !log.empty())
        *problem = "the status log holds: " + log;
    return sum;
}

const Round kRounds[] = {
    {GoneLayout::Fixed, 128, 4, 2},   {GoneLayout::Fixed, 512, 4, 2},     {GoneLayout::Member, 2061, 4, 2},
    {GoneLayout::Fixed, 3000, 4, 2},  {GoneLayout::Fixed, 9000, 4, 2},    {GoneLayout::Variable, 0, 4, 3},
};

double PerMillion(long count, long of)
{
    return of ? double(count) * 1e6 / double(of) : 0.0;
}

} // namespace readstress

TEST(SharedReadStress, EveryReadBesideWritersIsOneVersionAndNoneAnswersDamage)
{
    using namespace readstress;
    InstallHooks();
    for (const Round& r : kRounds) {
        SCOPED_TRACE(RoundName(r));
        std::string problem;
        Tally t = RunRound(r, &problem);
        printf("[ stress   ] %s: %ld changes (%ld failed); %ld keyed reads, %ld of two versions (%.0f per million), "
               "%ld damage (%.0f per million), %ld otherwise; %ld walks, %ld ended with damage\n",
               RoundName(r).c_str(), t.changes, t.changeFailed, t.reads, t.mixed, PerMillion(t.mixed, t.reads),
               t.damage, PerMillion(t.damage, t.reads), t.other, t.walks, t.walkDamage);
        EXPECT_EQ("", problem);
        EXPECT_EQ(0, t.mixed) << "reads of parts of two versions";
        EXPECT_EQ(0, t.damage) << "reads answering damage on a sound set";
        EXPECT_EQ(0, t.walkDamage) << "walks ending with damage on a sound set";
        EXPECT_EQ(0, t.other);
        EXPECT_EQ(0, t.changeFailed);
        EXPECT_GT(t.reads, 0);
    }
}
