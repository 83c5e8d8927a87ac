// The processes of a round of opens racing writers on one shared set, and the round's tally.
#include "open_race_workload.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "child_process_support.h"
#include "database/mgCheck.h"
#include "database/mgInstance.h"

namespace dbtest {

namespace {

const char* const kOpenRaceInstance = "first";

// Each process writes its own report beside the set, named by kind and number: for set path "s",
// writer 2 gets "s.openrace-writer2.txt". RunOpenRace reads them back by the same name once every
// process has ended.
std::string OpenRaceReport(const std::string& path, const std::string& kind, int process)
{
    return path + ".openrace-" + kind + std::to_string(process) + ".txt";
}

// The arguments of a round's process: "--child openrace <kind> <layout> <path> <process>
// <steps> <tag> <seed>".
struct OpenRaceArguments {
    std::string kind;
    GoneLayout layout = GoneLayout::Variable;
    std::string path;
    int process = 0;
    long steps = 0;
    std::string tag;
    uint32_t seed = 1;
};

// Adds, rewrites (to a random length for variable-length records, so that a record grows in
// place, moves or leaves space over) and deletes records of its own, keeping about 15.
void OpenRaceWrite(const OpenRaceArguments& a, GoneHandle& h, std::map<std::string, long>& answers)
{
    // Each process has its own seed (round.seed * 7919 + its number), so a writer's run of steps
    // is repeatable.
    std::minstd_rand random(a.seed);
    auto next = [&random](uint32_t below) { return uint32_t(random() % below); };
    // A length of 0 to 159 for variable-length records, so rewrites can grow or shrink them; fixed
    // records always get 0.
    auto longer = [&] { return a.layout == GoneLayout::Variable ? size_t(next(160)) : size_t(0); };
    std::map<uint32_t, uint8_t> held;
    // Ids start a million apart per process (1000000 for process 0, 2000000 for process 1), so no
    // two writers ever add the same id.
    uint32_t fresh = 1000000u * uint32_t(a.process + 1);
    for (long step = 0; step < a.steps; ++step) {
        // Adds when nothing is held, or two times in three while fewer than 15 are held; at 15 it
        // only reads, deletes or rewrites.
        if (held.empty() || (held.size() < 15 && next(3) != 0)) {
            uint32_t id = fresh++;
            int16_t answer = h.Add(GoneRecordOf(a.layout, id, 0, longer()));
            ++answers["add " + std::to_string(answer)];
            if (answer == 0)
                held[id] = 0;
            continue;
        }
        auto it = held.begin();
        // Read by id makes the record current, and Delete and Rewrite act on the current record. A
        // failed read leaves the record in `held` for a later step.
        std::advance(it, long(next(uint32_t(held.size()))));
        int16_t read = h.Read(it->first);
        ++answers["read " + std::to_string(read)];
        if (read != 0)
            continue;
        if (next(2) == 0) {
            int16_t answer = h.Delete();
            ++answers["delete " + std::to_string(answer)];
            if (answer == 0)
                held.erase(it);
        } else {
            // The version wraps at 256 because it is a byte.
            uint8_t version = uint8_t(it->second + 1);
            int16_t answer = h.Rewrite(GoneRecordOf(a.layout, it->first, version, longer()));
            ++answers["rewrite " + std::to_string(answer)];
            if (answer == 0)
                it->second = version;
        }
    }
}

// Opens the set and closes it again until told to stop.
void OpenRaceOpen(const OpenRaceArguments& a, HANDLE stop, std::map<std::string, long>& answers)
{
    // A zero-length wait answers WAIT_TIMEOUT while "stop" is unset. Any other answer, including a
    // failed wait, ends the loop.
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        GoneHandle h{kOpenRaceInstance, a.layout, a.path};
        int answer = h.Open(true);
        ++answers["open " + std::to_string(answer)];
        // Only the open's answer is counted; the close's is not.
        h.Close();
    }
}

int RunOpenRaceProcess(const OpenRaceArguments& a)
{
    InstallHooks();
    TaggedEvent start("openrace-start", a.tag);
    TaggedEvent stop("openrace-stop", a.tag);
    // This name must match the one the parent builds from kind and process before it waits.
    TaggedEvent ready(("openrace-ready-" + a.kind + std::to_string(a.process)).c_str(), a.tag);
    // The report is opened first, so that a failure to start the instance can still be written to
    // it.
    FILE* report = fopen(OpenRaceReport(a.path, a.kind, a.process).c_str(), "w");
    if (!report)
        return 3;
    if (StartNamedInstance(kOpenRaceInstance) != 0) {
        fprintf(report, "fail start\n");
        fclose(report);
        return 3;
    }
    // Several processes take the same locks in turn on a busy machine.
    mgSetLockWait(60000, 1);
    SetEvent(ready.handle);
    WaitForSingleObject(start.handle, 120000);
    std::map<std::string, long> answers;
    int result = 0;
    if (a.kind == "writer") {
        GoneHandle h{kOpenRaceInstance, a.layout, a.path};
        // A writer opens once and keeps that handle for all its steps. Its single open is tallied
        // with the openers' opens.
        int opened = h.Open(true);
        ++answers["open " + std::to_string(opened)];
        if (int error = opened) {
            fprintf(report, "fail open %d\n", error);
            result = 4;
        } else {
            OpenRaceWrite(a, h, answers);
            if (int error = h.Close()) {
                fprintf(report, "fail close %d\n", error);
                result = 5;
            }
        }
    } else {
        OpenRaceOpen(a, stop.handle, answers);
    }
    // One line per call and answer, such as "ans rewrite 0 42". The reader splits this back into
    // call, code and count.
    for (const auto& [answer, count] : answers)
        fprintf(report, "ans %s %ld\n", answer.c_str(), count);
    fclose(report);
    StopNamedInstance(kOpenRaceInstance);
    return result;
}

// Adds one report into the round's tally; several reports add into the same maps. Only the first
// "fail" line of all reports is kept, without its newline.
void ReadOpenRaceReport(const std::string& file, OpenRaceTally& tally)
{
    FILE* in = fopen(file.c_str(), "r");
    if (!in) {
        tally.failure = "no report " + file;
        return;
    }
    char line[256];
    while (fgets(line, sizeof line, in)) {
        char what[16] = {};
        char call[32] = {};
        int code = 0;
        long count = 0;
        // "fail" lines have fewer than four fields (e.g. "fail open 13"), so they fall through to
        // the else branch.
        if (sscanf(line, "%15s %31s %d %ld", what, call, &code, &count) == 4 && strcmp(what, "ans") == 0) {
            if (strcmp(call, "open") == 0) {
                tally.opens += count;
                tally.openAnswers[code] += count;
            } else {
                tally.writerAnswers[std::string(call) + " " + std::to_string(code)] += count;
            }
        } else if (strncmp(line, "fail", 4) == 0 && tally.failure.empty()) {
            tally.failure = std::string(line, strcspn(line, "\n"));
        }
    }
    fclose(in);
}

} // namespace

OpenRaceTally RunOpenRace(const ScratchFolder& folder, const OpenRaceRound& round, unsigned long limitMs)
{
    OpenRaceTally tally;
    std::string path = GoneSetPath(folder, round.layout);
    {
        GoneInstances instances;
        if (int error = StartNamedInstance(kOpenRaceInstance)) {
            tally.failure = "start " + std::to_string(error);
            return tally;
        }
        if (int error = MakeGoneSet(folder, round.layout)) {
            tally.failure = "create " + std::to_string(error);
            return tally;
        }
    }
    // The process id, tick count and seed make the event names differ between rounds.
    std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
                      std::to_string(round.seed);
    TaggedEvent start("openrace-start", tag);
    TaggedEvent stop("openrace-stop", tag);
    struct Started {
        std::string kind;
        int process;
        std::unique_ptr<ChildProcess> child;
    };
    std::vector<Started> started;
    auto launch = [&](const char* kind, int count) {
        for (int p = 0; p < count; ++p) {
            Started s{kind, p, std::make_unique<ChildProcess>()};
            std::string command = std::string("openrace ") + kind + " " + std::to_string(int(round.layout)) + " \"" +
                                  path + "\" " + std::to_string(p) + " " + std::to_string(round.steps) + " " + tag +
                                  " " + std::to_string(round.seed * 7919u + uint32_t(p));
            if (!s.child->Start(command))
                tally.failure = std::string("start of ") + kind;
            started.push_back(std::move(s));
        }
    };
    launch("writer", round.writers);
    launch("opener", round.openers);
    // Each process gets up to 120 s to signal ready. "start" is only set after every wait has
    // returned, so all processes begin together.
    for (Started& s : started) {
        TaggedEvent ready(("openrace-ready-" + s.kind + std::to_string(s.process)).c_str(), tag);
        if (!s.child->WaitFor(ready, 120000) && tally.failure.empty())
            tally.failure = s.kind + " " + std::to_string(s.process) + " did not start";
    }
    SetEvent(start.handle);
    DWORD began = GetTickCount();
    // Time left of the round's single limit: with a limit of 60000 ms and 45000 ms spent, the next
    // wait gets 15000 ms, and 0 once the limit is spent.
    auto left = [&] {
        DWORD spent = GetTickCount() - began;
        return spent < limitMs ? DWORD(limitMs - spent) : DWORD(0);
    };
    auto await = [&](const char* kind) {
        for (Started& s : started) {
            if (s.kind != kind)
                continue;
            std::optional<DWORD> code = s.child->WaitForEnd(left());
            // Covers both a nonzero exit code and no exit before the time ran out (an empty
            // optional).
            if (code != std::optional<DWORD>(0) && tally.failure.empty())
                tally.failure = s.kind + " " + std::to_string(s.process) + " ended with " +
                                (code ? std::to_string(*code) : std::string("none in time"));
        }
    };
    // Writers are awaited before "stop" is set. Openers run until "stop", so awaiting them first
    // would use up the whole limit.
    await("writer");
    SetEvent(stop.handle);
    await("opener");
    // Reports are read even after a failure, so the tally shows what each process answered.
    for (Started& s : started)
        ReadOpenRaceReport(OpenRaceReport(path, s.kind, s.process), tally);

    GoneInstances instances;
    GoneHandle h{kOpenRaceInstance, round.layout, path};
    // An open that fails after the round is recorded as the checker's answer, and no check is run.
    if (int error = h.Open(true)) {
        tally.checker = error;
        tally.checkerText = "the open after the round answered " + std::to_string(error);
        return tally;
    }
    mgCheckReport report{};
    tally.checker = mgCheckFileSet(uint16_t(h.data), &report);
    // The host is checked only for the member layout, and only when the set's own check answered
    // 0.
    if (tally.checker == 0 && round.layout == GoneLayout::Member)
        tally.checker = mgCheckHost(h.cache.host, &report);
    tally.checkerText = report.first;
    h.Close();
    return tally;
}

int RunOpenRaceChild(int argc, char** argv)
{
    // Nine arguments after the program name are needed; too few answers 2 without starting
    // anything.
    if (argc < 10)
        return 2;
    OpenRaceArguments a;
    a.kind = argv[3];
    a.layout = GoneLayout(atoi(argv[4]));
    a.path = argv[5];
    a.process = atoi(argv[6]);
    a.steps = atol(argv[7]);
    a.tag = argv[8];
    a.seed = uint32_t(strtoul(argv[9], nullptr, 10));
    return RunOpenRaceProcess(a);
}

} // namespace dbtest
