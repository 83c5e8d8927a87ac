// The processes of a mixed round on one shared cache set, and the round's verdict.
#include "mixed_workload.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cache_set_support.h"
#include "child_process_support.h"
#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "database/mgInstance.h"
#include "database/mgLock.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

namespace dbtest {

namespace {

// Ids for the adds made after the round; they lie above every stale range (1000000 up) and every
// churn range (50000000 up), so they cannot meet a record the round made.
constexpr uint32_t kLaterBase = 90000000u;

// Each stale process numbers its fresh records from its own million-wide block: process 0 from
// 1000000, process 2 from 3000000. The pool's ids 1..pool lie below every block.
uint32_t StaleBase(int process)
{
    return 1000000u * uint32_t(process + 1);
}

// Churn blocks start at 50000000, so process 1 uses 51000000 up. No stale process picks ids from
// these blocks, so each churner's records are touched only by that churner.
uint32_t ChurnBase(int process)
{
    return 50000000u + 1000000u * uint32_t(process);
}

// Record `id` at `version`: the time key stays, the order key moves with the version, so
// that some rewrites change a key and others do not.
std::vector<uint8_t> MixedRecord(uint32_t id, uint32_t version)
{
    // Example: id 3 at version 70 gives CacheRecord(3, 192, 198). The second value depends only on
    // the id; the third moves with the version modulo 64, so versions 70 and 6 share it.
    std::vector<uint8_t> record = CacheRecord(id, id * 64, id * 64 + version % 64);
    // Keeps the low byte of the version in the record's body, so a rewrite that leaves both keys
    // alone still changes the stored bytes.
    record[2000] = uint8_t(version);
    return record;
}

class Random {
  public:
    explicit Random(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next(uint32_t below)
    {
        // A linear congruential step on the 32-bit state; the seed 0 is turned into 1 by the
        // constructor.
        m_state = m_state * 1103515245u + 12345u;
        // Drops the lowest 8 bits before the modulo. Next(0) answers 0, so a zero pool or zero
        // wait still gives a usable value.
        return below ? (m_state >> 8) % below : 0;
    }

  private:
    uint32_t m_state;
};

// For example, path "x.db", kind "stale" and process 2 give "x.db.stale2.txt". The parent rebuilds
// the same name to read the report back.
std::string ReportPath(const std::string& path, const char* kind, int process)
{
    return path + "." + kind + std::to_string(process) + ".txt";
}

// One process's report, written as it goes (one line an event) and flushed at the end.
class Report {
  public:
    // If the file cannot be opened, m_out stays null and every line is dropped; the parent then
    // sees a missing or short report.
    explicit Report(const std::string& file) : m_out(fopen(file.c_str(), "w")) {}
    ~Report()
    {
        if (m_out)
            fclose(m_out);
    }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    // Counts answers by "<call> <code>", such as "read 0", instead of writing one line per call;
    // Flush writes the sums.
    void Answer(const char* call, int code)
    {
        ++m_answers[std::string(call) + " " + std::to_string(code)];
    }
    void Line(const char* what, const std::string& text)
    {
        if (m_out)
            fprintf(m_out, "%s %s\n", what, text.c_str());
    }
    // Writes each sum as "ans <call> <code> <count>", the four-field form that ReadReport expects,
    // then clears the map so a second Flush adds no duplicates.
    void Flush()
    {
        for (const auto& [key, count] : m_answers)
            Line("ans", key + " " + std::to_string(count));
        m_answers.clear();
        if (m_out)
            fflush(m_out);
    }

  private:
    FILE* m_out;
    std::map<std::string, long> m_answers;
};

// The arguments of a round's process: "--child mixed <kind> <path> <process> <count> <tag>
// <seed> <pool> <max wait> <sectors> <stale processes> <held>".
struct ChildArguments {
    std::string kind;
    std::string path;
    int process = 0;
    long count = 0;
    std::string tag;
    uint32_t seed = 1;
    int pool = 0;
    int maxWaitMs = 0;
    int sectors = 32;
    int staleProcesses = 0;
    int held = 15;
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string ChildCommand(const char* kind, const std::string& path, int process, long count, const std::string& tag,
                         const MixedRound& round)
{
    // The arguments follow the order RunMixedChild reads from argv[3] on. Each process gets its
    // own seed: round seed 1 gives process 2 the seed 1 * 7919 + 2 = 7921.
    return std::string("mixed ") + kind + " " + Quoted(path) + " " + std::to_string(process) + " " +
           std::to_string(count) + " " + tag + " " + std::to_string(round.seed * 7919u + uint32_t(process)) + " " +
           std::to_string(round.pool) + " " + std::to_string(round.maxWaitMs) + " " + std::to_string(round.sectors) +
           " " + std::to_string(round.stale) + " " + std::to_string(round.held);
}

// Reads a record by its id through the first index, making it current.
int16_t ReadById(int data, uint32_t id)
{
    // Only the id matters for the key given to the first index; the found record is left current
    // for a following rewrite or delete.
    std::vector<uint8_t> found(2061);
    return FindByKey(data + 1, CacheRecord(id, 0, 0), found);
}

// Reads a record, waits, then rewrites or deletes it: meanwhile another process may have
// deleted it, put another record in its place or changed it.
void StaleWork(const ChildArguments& a, int data, Report& report)
{
    Random random(a.seed);
    uint32_t fresh = 0;
    for (long step = 0; step < a.count; ++step) {
        // One step in four adds a fresh record from this process's own block; its id is logged
        // only when the add answers 0, so the tally holds acknowledged adds only.
        if (random.Next(100) < 25) {
            uint32_t id = StaleBase(a.process) + fresh++;
            int16_t answer = mgAddRecord(uint16_t(data), MixedRecord(id, 0).data());
            report.Answer("add", answer);
            if (answer == 0)
                report.Line("add", std::to_string(id));
            continue;
        }
        uint32_t id;
        // Half the targets come from the shared pool. The rest are guessed from the fresh blocks
        // of the stale processes, which are likely to have been made, deleted or changed by
        // someone else.
        if (random.Next(2) == 0 || a.staleProcesses == 0) {
            id = 1 + random.Next(uint32_t(a.pool));
        } else {
            // About one step in four adds, so by step 40 a process has made roughly 11 records:
            // the guess takes offsets 0..10. An id that does not exist only gives a failed read.
            uint32_t made = uint32_t(step / 4 + 1);
            id = StaleBase(int(random.Next(uint32_t(a.staleProcesses)))) + random.Next(made);
        }
        std::vector<uint8_t> record(2061);
        int16_t read = FindByKey(data + 1, CacheRecord(id, 0, 0), record);
        report.Answer("read", read);
        if (read != 0)
            continue;
        // The wait between read and write is what lets another process delete, replace or change
        // the record in the meantime.
        Sleep(random.Next(uint32_t(a.maxWaitMs + 1)));
        // Values 0 and 1 rewrite and values 2 and 3 delete. Neither call names the id, so each
        // acts on the record the read just made current.
        uint32_t change = random.Next(4);
        if (change < 2) {
            // Half the rewrites keep every key (the page changes), half move the order key.
            uint32_t version = 1 + random.Next(1000);
            if (change == 0)
                record[2000] = uint8_t(version);
            else
                record = MixedRecord(id, version);
            report.Answer("rewrite", mgRewriteRecord(uint16_t(data), record.data()));
        } else {
            int16_t answer = mgDeleteRecord(uint16_t(data));
            report.Answer("delete", answer);
            // Only acknowledged deletes are logged. The verdict takes these ids out of the
            // expected set and checks that they are not found again.
            if (answer == 0)
                report.Line("del", std::to_string(id));
        }
    }
}

// Adds, rewrites (changing keys) and deletes records of its own, keeping about `held`,
// until told to stop.
void ChurnWork(const ChildArguments& a, int data, Report& report, HANDLE stop)
{
    Random random(a.seed);
    // Maps each record this churner holds to its current version, which goes up by one with each
    // acknowledged rewrite.
    std::map<uint32_t, uint32_t> held;
    uint32_t next = ChurnBase(a.process);
    // Polls the stop event without blocking; the parent sets it once the stale and walk processes
    // have ended.
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        // Below the target, two steps in three add. Otherwise, or once the target is reached, the
        // churner works on a held record.
        if (held.size() < size_t(a.held) && random.Next(3) != 0) {
            uint32_t id = next++;
            int16_t answer = mgAddRecord(uint16_t(data), MixedRecord(id, 0).data());
            report.Answer("add", answer);
            if (answer == 0) {
                held[id] = 0;
                report.Line("add", std::to_string(id));
            }
            continue;
        }
        if (held.empty())
            continue;
        auto it = held.begin();
        std::advance(it, random.Next(uint32_t(held.size())));
        // The read makes the record current for the delete or rewrite that follows; a failed read
        // skips the step.
        int16_t read = ReadById(data, it->first);
        report.Answer("read", read);
        if (read != 0)
            continue;
        if (random.Next(2) == 0) {
            int16_t answer = mgDeleteRecord(uint16_t(data));
            report.Answer("delete", answer);
            if (answer == 0) {
                report.Line("del", std::to_string(it->first));
                held.erase(it);
            }
        } else {
            // Moving the version moves the order key. This rewrite changes a key on each call,
            // unlike the stale rewrites that keep every key.
            uint32_t version = it->second + 1;
            int16_t answer = mgRewriteRecord(uint16_t(data), MixedRecord(it->first, version).data());
            report.Answer("rewrite", answer);
            if (answer == 0)
                it->second = version;
        }
    }
}

// How a walk of a whole index ended: "whole" at its end (101), else the code, and for 160
// whether the search gave up (naming the index) or a record changed under every one of its
// reads (naming the data file).
std::string WalkEnd(int16_t answer, int index)
{
    if (answer == kMgNoRecord)
        return "whole";
    // The context names the file that gave the last answer, so comparing it with the walked index
    // tells the two 160 cases apart.
    if (answer == kMgRecordChanged)
        return mgCtx()->isam_file == index ? "160-search" : "160-record";
    return std::to_string(answer);
}

void WalkWork(const ChildArguments& a, int data, Report& report)
{
    std::vector<uint8_t> record(2061);
    std::map<std::string, long> ends;
    long read = 0;
    for (long walk = 0; walk < a.count; ++walk) {
        // Walks take the three indexes in turn, and the direction flips every three walks: walks
        // 0-2 go forward, walks 3-5 go backward.
        int index = data + 1 + int(walk % 3);
        bool forward = (walk / 3) % 2 == 0;
        int16_t answer = forward ? mgFirstRecord(uint16_t(index), record.data())
                                 : mgLastRecord(uint16_t(index), record.data());
        // read goes up once for each record the walk returned, the first included: a First that
        // succeeds followed by a Next that answers 101 counts 1.
        for (; answer == 0; ++read)
            answer = forward ? mgNextRecord(uint16_t(index), record.data())
                             : mgPreviousRecord(uint16_t(index), record.data());
        ++ends[WalkEnd(answer, index)];
    }
    for (const auto& [end, count] : ends)
        report.Line("walk", end + " " + std::to_string(count));
    report.Line("walked", std::to_string(read));
}

int RunChild(const ChildArguments& a)
{
    InstallHooks();
    TaggedEvent start("start", a.tag);
    TaggedEvent stop("stop", a.tag);
    // Each process has its own ready event, named by kind and number, so the parent can wait for
    // every process one by one.
    TaggedEvent ready(("ready-" + a.kind + std::to_string(a.process)).c_str(), a.tag);
    Report report(ReportPath(a.path, a.kind.c_str(), a.process));
    // A nonzero exit code tells the parent which stage failed: 3 start, 4 open, 5 close;
    // RunMixedChild gives 2 for too few arguments.
    if (mgInitIsam(16, 16, a.sectors) != 0) {
        report.Line("fail", "start");
        return 3;
    }
    // Many processes take the same locks in turn on a busy machine.
    mgSetLockWait(60000, 1);
    // Signals that this process has started before it waits for the shared start event, so every
    // process begins its work at about the same moment.
    SetEvent(ready.handle);
    WaitForSingleObject(start.handle, 120000);
    CacheSet set;
    if (int error = set.Open(a.path, 3)) {
        report.Line("fail", "open " + std::to_string(error));
        mgStopIsam();
        return 4;
    }
    if (a.kind == "stale")
        StaleWork(a, set.data, report);
    else if (a.kind == "churn")
        ChurnWork(a, set.data, report, stop.handle);
    else
        WalkWork(a, set.data, report);
    // Flushes before closing, so the sums reach the report even if the close fails; the second
    // Flush below writes the fail line.
    report.Flush();
    int closed = set.Close();
    mgStopIsam();
    if (closed) {
        report.Line("fail", "close " + std::to_string(closed));
        report.Flush();
        return 5;
    }
    return 0;
}

void ReadReport(const std::string& file, MixedTally& tally)
{
    FILE* in = fopen(file.c_str(), "r");
    if (!in) {
        tally.failure = "no report " + file;
        return;
    }
    char line[512];
    while (fgets(line, sizeof line, in)) {
        char what[16] = {};
        char first[128] = {};
        char second[64] = {};
        long count = 0;
        // An "ans" line fills all four fields, for example "ans add 0 12" gives the key "add 0"
        // and the count 12. "walk whole 5" gives the end "whole" with 5 walks.
        int fields = sscanf(line, "%15s %127s %63s %ld", what, first, second, &count);
        if (strcmp(what, "add") == 0 && fields >= 2) {
            tally.added.insert(uint32_t(strtoul(first, nullptr, 10)));
        } else if (strcmp(what, "del") == 0 && fields >= 2) {
            tally.deleted.insert(uint32_t(strtoul(first, nullptr, 10)));
        } else if (strcmp(what, "ans") == 0 && fields == 4) {
            tally.answers[std::string(first) + " " + second] += count;
        } else if (strcmp(what, "walk") == 0 && fields >= 3) {
            long walks = strtol(second, nullptr, 10);
            tally.walkEnds[first] += walks;
            tally.walks += walks;
        } else if (strcmp(what, "walked") == 0 && fields >= 2) {
            tally.walked += strtol(first, nullptr, 10);
        } else if (strcmp(what, "fail") == 0 && tally.failure.empty()) {
            tally.failure = std::string(line, strcspn(line, "\n"));
        }
    }
    fclose(in);
}

// The ids the set should hold after the round.
std::set<uint32_t> ExpectedIds(const MixedRound& round, const MixedTally& tally)
{
    std::set<uint32_t> ids;
    for (int id = 1; id <= round.pool; ++id)
        ids.insert(uint32_t(id));
    // Fresh ids are never used twice, so taking acknowledged deletes off the pool plus
    // acknowledged adds leaves the records that should still be there.
    ids.insert(tally.added.begin(), tally.added.end());
    for (uint32_t id : tally.deleted)
        ids.erase(id);
    return ids;
}

void Note(MixedVerdict& verdict, const std::string& problem)
{
    if (verdict.firstProblem.empty())
        verdict.firstProblem = problem;
}

} // namespace

MixedTally RunMixedRound(const std::string& path, const MixedRound& round, unsigned long limitMs)
{
    MixedTally tally;
    {
        // The set is made and filled in this block, so the engine and the set are out of scope
        // before any worker starts.
        Engine engine(16, 16, round.sectors);
        mgSetLockWait(60000, 1);
        if (int error = CreateCacheSet(path)) {
            tally.failure = "create " + std::to_string(error);
            return tally;
        }
        CacheSet set;
        if (int error = set.Open(path, 3)) {
            tally.failure = "open " + std::to_string(error);
            return tally;
        }
        // Pool records 1..pool start at version 0; their answers are not checked here, and the
        // verdict later looks for every one of them.
        for (int id = 1; id <= round.pool; ++id)
            mgAddRecord(uint16_t(set.data), MixedRecord(uint32_t(id), 0).data());
        set.Close();
    }
    // The process id, the tick count and the seed make the event names unique to this round, so
    // rounds running side by side do not share events.
    std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
                      std::to_string(round.seed);
    TaggedEvent start("start", tag);
    TaggedEvent stop("stop", tag);
    struct Started {
        const char* kind;
        int process;
        std::unique_ptr<ChildProcess> child;
    };
    std::vector<Started> started;
    auto launch = [&](const char* kind, int count, long work) {
        for (int p = 0; p < count; ++p) {
            Started s{kind, p, std::make_unique<ChildProcess>()};
            // A process that fails to start is still kept in the list, so the later waits and
            // report reads still name it.
            if (!s.child->Start(ChildCommand(kind, path, p, work, tag, round)))
                tally.failure = std::string("start of ") + kind;
            started.push_back(std::move(s));
        }
    };
    launch("stale", round.stale, round.steps);
    launch("churn", round.churners, 0);
    launch("walk", round.walkers, round.walks);
    // All begin together, however long a busy machine takes to start them.
    for (Started& s : started) {
        TaggedEvent ready(("ready-" + std::string(s.kind) + std::to_string(s.process)).c_str(), tag);
        // Every wait that fails is recorded, but only the first failure text is kept.
        if (!s.child->WaitFor(ready, 120000) && tally.failure.empty())
            tally.failure = std::string(s.kind) + " " + std::to_string(s.process) + " did not start";
    }
    SetEvent(start.handle);
    DWORD began = GetTickCount();
    // The time left from the shared limit; unsigned subtraction survives a tick wrap. With a limit
    // of 60000 and 45000 spent, 15000 is left; past the limit, 0 is left.
    auto left = [&] {
        DWORD spent = GetTickCount() - began;
        return spent < limitMs ? DWORD(limitMs - spent) : DWORD(0);
    };
    for (Started& s : started) {
        if (strcmp(s.kind, "churn") == 0)
            continue;
        // A process that has not ended in time, or that ends with a nonzero code, counts as a
        // failure.
        if (s.child->WaitForEnd(left()) != std::optional<DWORD>(0) && tally.failure.empty())
            tally.failure = std::string(s.kind) + " " + std::to_string(s.process) + " did not end well";
    }
    // The churners run until the others are done, so the walks and stale work always overlap with
    // churn.
    SetEvent(stop.handle);
    for (Started& s : started) {
        if (strcmp(s.kind, "churn") != 0)
            continue;
        if (s.child->WaitForEnd(left()) != std::optional<DWORD>(0) && tally.failure.empty())
            tally.failure = std::string(s.kind) + " " + std::to_string(s.process) + " did not end well";
    }
    // Reports are read from every process, failed ones included, and summed into one tally.
    for (Started& s : started)
        ReadReport(ReportPath(path, s.kind, s.process), tally);
    return tally;
}

MixedVerdict JudgeMixedRound(const std::string& path, const MixedRound& round, const MixedTally& tally)
{
    MixedVerdict verdict;
    CacheSet set;
    verdict.openCode = set.Open(path, 3);
    if (verdict.openCode != 0) {
        Note(verdict, "open answered " + std::to_string(verdict.openCode));
        set.Close();
        return verdict;
    }
    std::set<uint32_t> expected = ExpectedIds(round, tally);
    for (uint32_t id : expected) {
        std::vector<uint8_t> record(2061);
        // A record counts as whole only if the first index finds it with the right id and indexes
        // 2 and 3, searched with the full record, return the same bytes.
        bool whole = FindByKey(set.data + 1, CacheRecord(id, 0, 0), record) == 0 && CacheId(record) == id;
        for (int index = 2; whole && index <= 3; ++index) {
            std::vector<uint8_t> again(2061);
            whole = FindByKey(set.data + index, record, again) == 0 && again == record;
        }
        if (!whole) {
            ++verdict.lost;
            Note(verdict, "record " + std::to_string(id) + " missing by some key");
        }
    }
    for (uint32_t id : tally.deleted) {
        std::vector<uint8_t> record(2061);
        // Any hit by the first index on an acknowledged delete counts as a resurrection.
        if (FindByKey(set.data + 1, CacheRecord(id, 0, 0), record) == 0) {
            ++verdict.resurrected;
            Note(verdict, "deleted record " + std::to_string(id) + " found again");
        }
    }
    for (int index = 1; index <= 3; ++index) {
        for (bool forward : {true, false}) {
            std::vector<uint8_t> record(2061);
            uint16_t file = uint16_t(set.data + index);
            size_t walked = 0;
            int16_t answer = forward ? mgFirstRecord(file, record.data()) : mgLastRecord(file, record.data());
            for (; answer == 0; ++walked)
                answer = forward ? mgNextRecord(file, record.data()) : mgPreviousRecord(file, record.data());
            // Each walk must end with "no record" after exactly as many records as expected, in
            // both directions on all three indexes.
            if (answer != kMgNoRecord || walked != expected.size()) {
                ++verdict.walkMismatches;
                Note(verdict, "walk of index " + std::to_string(index) + (forward ? " forward" : " backward") +
                                  " ended " + std::to_string(answer) + " after " + std::to_string(walked) + " of " +
                                  std::to_string(expected.size()));
            }
        }
    }
    mgCheckReport report{};
    // The host is checked only when the file set passes, and report.first gives the text of the
    // first problem found.
    verdict.checker = mgCheckFileSet(uint16_t(set.data), &report);
    if (verdict.checker == 0)
        verdict.checker = mgCheckHost(set.host, &report);
    if (verdict.checker != 0) {
        verdict.checkerText = report.first;
        Note(verdict, "checker: " + verdict.checkerText);
    }
    // 200 adds after the round show whether the set still accepts new records; refusals are
    // counted by their answer code.
    for (uint32_t k = 0; k < 200; ++k) {
        int16_t answer = mgAddRecord(uint16_t(set.data), MixedRecord(kLaterBase + k, 0).data());
        ++verdict.laterAdds;
        if (answer != 0) {
            ++verdict.laterAddsRefused;
            ++verdict.laterRefusals[answer];
        }
    }
    if (verdict.laterAddsRefused)
        Note(verdict, std::to_string(verdict.laterAddsRefused) + " later adds refused");
    set.Close();
    CacheSet again;
    // A second open after the clean close checks that the set can be opened again.
    verdict.reopenCode = again.Open(path, 2);
    again.Close();
    if (verdict.reopenCode != 0)
        Note(verdict, "next open answered " + std::to_string(verdict.reopenCode));
    return verdict;
}

int RunMixedChild(int argc, char** argv)
{
    // Needs argv[3] to argv[13], the eleven values that ChildCommand writes after the child
    // marker.
    if (argc < 14)
        return 2;
    ChildArguments a;
    a.kind = argv[3];
    a.path = argv[4];
    a.process = atoi(argv[5]);
    a.count = atol(argv[6]);
    a.tag = argv[7];
    a.seed = uint32_t(strtoul(argv[8], nullptr, 10));
    a.pool = atoi(argv[9]);
    a.maxWaitMs = atoi(argv[10]);
    a.sectors = atoi(argv[11]);
    a.staleProcesses = atoi(argv[12]);
    a.held = atoi(argv[13]);
    return RunChild(a);
}

} // namespace dbtest
