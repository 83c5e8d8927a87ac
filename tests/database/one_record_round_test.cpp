// Rounds of several processes changing one record of a shared set at once, while others read
// it whole: each version a writer writes tells who wrote it, its number and its length, and
// carries bytes made from them alone, so that a read of parts of two versions shows. A
// writer reads the record by its own number (no key holds it) and rewrites it, keeping the
// keys it read or changing the unique key and the key with duplicates; fixed-length records,
// and variable-length ones growing and shrinking in their piece or moving between a short
// and a long length. Every whole read must answer one version (or 160), no rewrite may answer
// anything but 0 (or 4 where the record moved: the place read was left), and the set must
// open whole afterwards, the checker finding every free piece listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "read_kinds.h"
#include "same_keys_set.h"
#include "set_round_support.h"

using namespace dbtest;

namespace onerecord {

constexpr uint32_t kTarget = 1;
// The record's unique key: its first value, and the values writers that change it give.
constexpr uint32_t kFirstKey = 7;
constexpr uint32_t kKeyValues = 3;
// Where a version says who wrote it: the writer, its number, its length; its bytes follow.
constexpr size_t kWriterAt = 44;
constexpr size_t kSeqAt = 45;
constexpr size_t kLengthAt = 49;
constexpr size_t kPatternAt = 53;

enum class Lengths { Fixed, InPlace, Moving };

const char* LengthsName(Lengths l)
{
    return l == Lengths::Fixed ? "fixed-length" : l == Lengths::InPlace ? "104 to 123 bytes" : "74 and 664 bytes";
}

uint8_t PatternByte(uint32_t writer, uint32_t seq, size_t i)
{
    return uint8_t(seq * 31u + writer * 7u + i * 13u + 1u);
}

GoneBytes Version(uint32_t writer, uint32_t seq, size_t length, uint32_t key, const std::string& text)
{
    GoneBytes record = MakeRecord(key, text, length, uint8_t(seq));
    mgPut32(record.data() + kIdAt, kTarget);
    record[kWriterAt] = uint8_t(writer);
    mgPut32(record.data() + kSeqAt, seq);
    mgPut32(record.data() + kLengthAt, uint32_t(length));
    for (size_t i = kPatternAt; i < length; ++i)
        record[i] = PatternByte(writer, seq, i);
    return record;
}

// Whether the `length` bytes read (at least the version's own length, which it says) are one
// version as a writer wrote it.
bool OneVersion(const uint8_t* bytes, size_t length)
{
    if (mgGet32(bytes + kIdAt) != kTarget)
        return false;
    uint32_t writer = bytes[kWriterAt];
    uint32_t seq = mgGet32(bytes + kSeqAt);
    uint32_t written = mgGet32(bytes + kLengthAt);
    if (written == 0) // the first version, added before the round
        return true;
    if (written > length)
        return false;
    for (size_t i = kPatternAt; i < written; ++i)
        if (bytes[i] != PatternByte(writer, seq, i))
            return false;
    return true;
}

struct Tally {
    long rewrites = 0;
    long done = 0;
    long gone = 0;   // 4
    long stillThere = 0; // ... on a record at the place it was read
    long marked = 0; // 105 or more
    long other = 0;
    long longestMs = 0;
    long reads = 0;
    long mixed = 0;  // whole reads of parts of two versions
    long changed = 0; // 160
    long readOther = 0;

    void Add(const Tally& t)
    {
        rewrites += t.rewrites;
        done += t.done;
        gone += t.gone;
        stillThere += t.stillThere;
        marked += t.marked;
        other += t.other;
        longestMs = std::max(longestMs, t.longestMs);
        reads += t.reads;
        mixed += t.mixed;
        changed += t.changed;
        readOther += t.readOther;
    }
};

// Makes the target current by a walk of the data file, its fixed part in `found`.
int16_t FindTarget(GoneHandle& h, GoneBytes& found)
{
    return WalkPhysicallyUntil(h, found, [](const GoneBytes& read) { return SameKeysId(read) == kTarget; });
}

// Reads the current record whole (a variable-length one after its length, as a program reads
// it): *length is how many bytes the buffer holds.
int16_t ReadWhole(GoneHandle& h, GoneBytes& found, size_t* length)
{
    h.Use();
    if (h.layout != GoneLayout::Variable) {
        *length = 64;
        return mgReadRecordAt(uint16_t(h.data), h.Current(), found.data());
    }
    // The record may be rewritten between the two calls: the version read says its length.
    if (mgVariableRecordLength(uint16_t(h.data)) == 0)
        return int16_t(mgCtx()->isam_code);
    std::fill(found.begin(), found.end(), uint8_t(0));
    *length = found.size();
    return mgReadVariableRecord(uint16_t(h.data), found.data(), int32_t(found.size()));
}

size_t LengthFor(Lengths lengths, std::mt19937& random, uint32_t seq)
{
    switch (lengths) {
    case Lengths::Fixed: return 64;
    case Lengths::InPlace: return 104 + random() % 20;
    case Lengths::Moving: return seq % 2 ? 664 : 74;
    }
    return 64;
}

long MillisecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return long((now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart);
}

void Writer(GoneHandle& h, uint32_t writer, bool changesKeys, Lengths lengths, long steps, Tally& t)
{
    std::mt19937 random(writer * 7919u);
    GoneBytes found(700);
    for (long step = 1; step <= steps; ++step) {
        if (FindTarget(h, found) != 0)
            continue;
        uint32_t key = mgGet32(found.data() + 1);
        std::string text(reinterpret_cast<const char*>(found.data() + 5), 16);
        text = text.c_str();
        if (changesKeys) {
            key = kFirstKey + uint32_t(random() % kKeyValues);
            text = "text" + std::to_string(random() % 3);
        }
        GoneBytes version = Version(writer, uint32_t(step), LengthFor(lengths, random, uint32_t(step)), key, text);
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        uint32_t place = h.Current();
        int16_t answer = h.Rewrite(version);
        t.longestMs = std::max(t.longestMs, MillisecondsSince(start));
        ++t.rewrites;
        t.done += answer == 0;
        if (answer == kMgKeyNotFound) {
            ++t.gone;
            t.stillThere += FindTarget(h, found) == 0 && h.Current() == place;
        }
        t.marked += answer >= kMgKeyNotRestored;
        t.other += answer != 0 && answer != kMgKeyNotFound && answer < kMgKeyNotRestored;
    }
}

void Reader(GoneHandle& h, HANDLE stop, Tally& t)
{
    GoneBytes found(700);
    while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        if (FindTarget(h, found) != 0)
            continue;
        for (int again = 0; again < 20; ++again) {
            size_t length = 0;
            int16_t answer = ReadWhole(h, found, &length);
            ++t.reads;
            if (answer == kMgRecordChanged)
                ++t.changed;
            else if (answer != 0)
                ++t.readOther;
            else if (!OneVersion(found.data(), length))
                ++t.mixed;
            if (answer != 0)
                break;
        }
    }
}

} // namespace onerecord

// One process of a round: "--child onerecord <path> <layout> <role> <writer> <lengths> <steps>
// <report> <tag>", role "keep", "change" or "read"; it opens the set, says so by its "ready"
// event, starts when the round's "go" event is set, and a reader stops at its "stop" event.
// Exit code 0 once its tally is written.
int RunOneRecordChild(int argc, char** argv)
{
    using namespace onerecord;
    if (argc < 11)
        return 100;
    RoundEvents events(argv[10], argv[6]);
    InstallHooks();
    GoneInstances instances;
    GoneHandle h{"onerecord", GoneLayout(atoi(argv[4])), argv[3]};
    if (StartNamedInstance("onerecord") != 0)
        return 101;
    // The cross-process tests' lock wait: a wait that ran out is an answer of its own.
    mgSetLockWait(30000, 1);
    if (h.Open(true) != 0)
        return 101;
    std::string role = argv[5];
    Tally t;
    if (!events.ReadyAndGo())
        return 102;
    if (role == "read")
        Reader(h, events.stop.handle, t);
    else
        Writer(h, uint32_t(atoi(argv[6])), role == "change", Lengths(atoi(argv[7])), atol(argv[8]), t);
    if (h.Close() != 0)
        return 103;
    FILE* report = fopen(argv[9], "w");
    if (!report)
        return 104;
    fprintf(report, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld\n", t.rewrites, t.done, t.gone, t.stillThere, t.marked,
            t.other,
            t.longestMs, t.reads, t.mixed, t.changed, t.readOther);
    fclose(report);
    return 0;
}

namespace onerecord {

struct Round {
    GoneLayout layout;
    Lengths lengths;
    int keeping;  // writers that keep the keys they read
    int changing; // writers that change the unique key and the key with duplicates
    int readers;
    long steps;
};

std::string RoundName(const Round& r)
{
    return std::string(GoneLayoutName(r.layout)) + ", " + LengthsName(r.lengths) + ", " + std::to_string(r.keeping) +
           " writers keeping the keys, " + std::to_string(r.changing) + " changing them, " +
           std::to_string(r.readers) + " readers";
}

// Runs the round's processes on a set holding the target and a few records beside it; the
// tally of them all, or a failure of a process in *problem.
Tally RunRound(const Round& r, std::string* problem)
{
    GonePair pair(r.layout);
    GoneHandle& a = pair.a;
    Tally sum;
    *problem = pair.Make([&](const ScratchFolder& folder) { return MakeSameKeysSet(folder, r.layout, KeyKinds::Mixed); });
    if (!problem->empty())
        return sum;
    if (int error = a.Open(true)) {
        *problem = "the open answered " + std::to_string(error);
        return sum;
    }
    GoneBytes first = Version(0, 0, r.lengths == Lengths::Fixed ? 64 : 104, kFirstKey, "text0");
    mgPut32(first.data() + kLengthAt, 0);
    int16_t added = a.Add(first);
    for (uint32_t id = 2; id <= 5 && added == 0; ++id) {
        GoneBytes beside = MakeRecord(100 + id, "beside", r.lengths == Lengths::Fixed ? 64 : 90, uint8_t(id));
        mgPut32(beside.data() + kIdAt, id);
        added = a.Add(beside);
    }
    a.Close();
    if (added) {
        *problem = "an add answered " + std::to_string(added);
        return sum;
    }
    // The readers first: they read until the writers are done and the round's "stop" is set.
    std::string tag = std::to_string(GetCurrentProcessId()) + "-onerecord";
    const int writers = r.keeping + r.changing;
    std::vector<std::string> arguments;
    for (int p = 0; p < r.readers + writers; ++p) {
        const int writer = p - r.readers;
        const char* role = writer < 0 ? "read" : writer < r.keeping ? "keep" : "change";
        arguments.push_back("onerecord \"" + a.path + "\" " + std::to_string(int(r.layout)) + " " + role + " " +
                            std::to_string(p + 1) + " " + std::to_string(int(r.lengths)) + " " +
                            std::to_string(r.steps) + " \"" + RoundReport(pair, p + 1) + "\" " + tag);
    }
    *problem = RunProcessRound(tag, arguments, r.readers, [&](int number) -> std::string {
        FILE* report = fopen(RoundReport(pair, number).c_str(), "r");
        Tally t;
        int read = report ? fscanf(report, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &t.rewrites, &t.done, &t.gone,
                                   &t.stillThere, &t.marked, &t.other, &t.longestMs, &t.reads, &t.mixed, &t.changed,
                                   &t.readOther)
                          : 0;
        if (report)
            fclose(report);
        if (read != 11)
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
    mgCheckReport report{};
    if (int checked = mgCheckFileSet(uint16_t(a.data), &report))
        *problem = "the checker answered " + std::to_string(checked) + ": " + report.first;
    GoneBytes found(700);
    size_t length = 0;
    if (problem->empty() && (FindTarget(a, found) != 0 || ReadWhole(a, found, &length) != 0 ||
                             !OneVersion(found.data(), length)))
        *problem = "the record is not one version after the round";
    a.Close();
    return sum;
}

const Round kRounds[] = {
    {GoneLayout::Fixed, Lengths::Fixed, 2, 2, 1, 250},
    {GoneLayout::Variable, Lengths::InPlace, 2, 2, 2, 250},
    {GoneLayout::Variable, Lengths::Moving, 2, 2, 2, 150},
    {GoneLayout::Fixed, Lengths::Fixed, 0, 8, 0, 100},
};

} // namespace onerecord

TEST(OneRecordRound, EveryReadIsOneVersionAndNoRewriteMarksTheSet)
{
    using namespace onerecord;
    InstallHooks();
    for (const Round& r : kRounds) {
        SCOPED_TRACE(RoundName(r));
        std::string problem;
        Tally t = RunRound(r, &problem);
        printf("[ round    ] %s: %ld rewrites (%ld done, %ld answered 4 (%ld on the place read), %ld 105 or more, %ld "
               "otherwise), longest "
               "%ld ms; %ld whole reads, %ld of parts of two versions, %ld answered 160, %ld otherwise\n",
               RoundName(r).c_str(), t.rewrites, t.done, t.gone, t.stillThere, t.marked, t.other, t.longestMs, t.reads, t.mixed,
               t.changed, t.readOther);
        EXPECT_EQ("", problem);
        EXPECT_EQ(0, t.mixed) << "whole reads of parts of two versions";
        EXPECT_EQ(0, t.marked) << "rewrites that marked the set";
        EXPECT_EQ(0, t.other);
        EXPECT_EQ(0, t.readOther);
        // A record that stays in its place is the one each writer read: only a move leaves it.
        EXPECT_EQ(0, t.stillThere) << "rewrites of a record still at the place read answering 4";
        EXPECT_GT(t.done, 0);
    }
}
