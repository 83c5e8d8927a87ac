// Mixed rounds of several processes on one shared cache set, and what the set holds after
// each: the answers the processes got, whether every acknowledged record is there by every
// key and no deleted one came back, whether every index walks whole, the checker, adds after
// the round and the next open. Not run by the tests; the processes are this program again.
//   database_mixed stale [rounds] [steps]
//       rounds of 2, 4, 6 and 8 processes that read a record, wait 0 to 19 ms and then
//       rewrite or delete it (a pool of 40 records and each process's own adds)
//   database_mixed walks [walks] [writers] [readers] [sectors] [held]
//       writers adding, rewriting and deleting records of their own while readers walk whole
//       indexes forwards and backwards (walks in all, default 50,000; 8 writers, 4 readers,
//       512-byte nodes; each writer keeps about 30 records, beside 60 made before): how the
//       walks ended, the records they read, and the status log's lines of searches that
//       gave up (the engine before this bench answered those 527)
//   database_mixed gone
//       the tests' table of calls on a record gone since its handle read it (one handle or
//       two, shared or not, fixed-length, host member and variable-length records, deleted or
//       its place taken by another add): each call's answer and what the set holds after it
//   database_mixed opens [rounds] [writers] [openers] [steps]
//       for each layout (fixed-length, host members, variable-length records), rounds of
//       writers (default 6) adding, rewriting and deleting records of their own on one shared
//       set while openers (default 2) open it and close it again and again: how many opens
//       were made and what they answered, and the checker over the set after each round
//   database_mixed writers [programs]
//       programs (default 33) that open one shared set and add a record each, all holding
//       the set open: what the last one's add answers, and after how long, with the engine's
//       own lock wait
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "cache_set_support.h"
#include "child_process_support.h"
#include "current_record_support.h"
#include "database/mgInstance.h"
#include "database/mgRecord.h"
#include "database_test_support.h"
#include "mixed_workload.h"
#include "open_race_workload.h"

using namespace dbtest;

namespace {

std::string Answers(const MixedTally& tally)
{
    std::string text;
    for (const auto& [answer, count] : tally.answers)
        text += answer + ":" + std::to_string(count) + " ";
    return text;
}

long CountInLog(const ScratchFolder& folder, const char* text)
{
    std::string log = folder.ReadLog();
    long count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

void PrintVerdict(const MixedVerdict& v)
{
    printf("  open %d, lost %ld, deleted found again %ld, walks wrong %ld, checker %d, later adds refused %ld of %ld",
           v.openCode, v.lost, v.resurrected, v.walkMismatches, v.checker, v.laterAddsRefused, v.laterAdds);
    for (const auto& [code, count] : v.laterRefusals)
        printf(" (%d: %ld)", code, count);
    printf(", next open %d: %s\n", v.reopenCode, v.Sound() ? "sound" : "DAMAGED");
    if (!v.firstProblem.empty())
        printf("  first problem: %s\n", v.firstProblem.c_str());
}

int RunStale(int rounds, long steps)
{
    int sound = 0;
    int run = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int processes : {2, 4, 6, 8}) {
            ScratchFolder folder;
            std::string path = folder.File("Cache.dat");
            MixedRound shape;
            shape.stale = processes;
            shape.steps = steps;
            shape.seed = uint32_t(100 * round + processes);
            double started = bench::NowMs();
            MixedTally tally = RunMixedRound(path, shape, 600000);
            double seconds = (bench::NowMs() - started) / 1000;
            printf("round %d, %d processes x %ld steps, %.2f s%s%s\n  answers: %s\n", round + 1, processes, steps,
                   seconds, tally.failure.empty() ? "" : ", ", tally.failure.c_str(), Answers(tally).c_str());
            Engine engine;
            MixedVerdict verdict = JudgeMixedRound(path, shape, tally);
            PrintVerdict(verdict);
            long logged = CountInLog(folder, "Deleted-record chain broken");
            if (logged)
                printf("  status log: %ld lines of a broken deleted-record chain\n", logged);
            sound += verdict.Sound() ? 1 : 0;
            ++run;
            fflush(stdout);
        }
    }
    printf("%d of %d rounds sound\n", sound, run);
    return 0;
}

int RunWalks(long walks, int writers, int readers, int sectors, int held)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    MixedRound shape;
    shape.churners = writers;
    shape.walkers = readers;
    shape.walks = (walks + readers - 1) / readers;
    shape.pool = 60;
    shape.held = held;
    shape.sectors = sectors;
    shape.seed = 17;
    double started = bench::NowMs();
    MixedTally tally = RunMixedRound(path, shape, 3600000);
    double seconds = (bench::NowMs() - started) / 1000;
    printf("%d writers keeping about %d records each, %d readers, %d-byte nodes: %ld walks in %.0f s%s%s\n", writers,
           held, readers, sectors * 128, tally.walks, seconds, tally.failure.empty() ? "" : ", ", tally.failure.c_str());
    // Walks cut short by a changed record read less than whole ones: the records read tell
    // the walks' speed apart from how they ended.
    printf("  records read by the walks: %ld, %.0f a second\n", tally.walked, tally.walked / seconds);
    printf("  walks ended: ");
    for (const auto& [end, count] : tally.walkEnds)
        printf("%s %ld  ", end.c_str(), count);
    printf("\n  writers' answers: %s\n", Answers(tally).c_str());
    printf("  status log: %ld searches gave up after their restarts (\"Unexpected deleted node\"), %ld lines"
           " of 527\n",
           CountInLog(folder, "Unexpected deleted node"), CountInLog(folder, ": 527"));
    Engine engine(16, 16, sectors);
    PrintVerdict(JudgeMixedRound(path, shape, tally));
    return 0;
}

int RunGone()
{
    InstallHooks();
    int sound = 0;
    int run = 0;
    for (const GoneRow& row : GoneRows()) {
        GoneOutcome outcome = RunGoneRow(row);
        const GoneVerdict& v = outcome.verdict;
        printf("%s\n", GoneRowName(row).c_str());
        if (!outcome.setupFailure.empty()) {
            printf("  not run: %s\n", outcome.setupFailure.c_str());
            continue;
        }
        bool rowSound = outcome.answer == row.call->answer && outcome.namedFile == outcome.expectedFile &&
                        v.Sound() && outcome.closeAnswer == 0;
        printf("  answer %d (file %d), record-key pairs missing %ld, record 3 back %ld, walk %s, checker %d%s%s,"
               " later add %d%s, close %d: %s\n",
               outcome.answer, outcome.namedFile, v.missing, v.back, v.walkInOrder ? "in order" : "wrong", v.checker,
               v.hostChecker ? ", host " : "", v.hostChecker ? std::to_string(v.hostChecker).c_str() : "", v.laterAdd,
               v.laterFound ? "" : " (not found)", outcome.closeAnswer, rowSound ? "sound" : "WRONG");
        if (!v.firstProblem.empty() || !v.checkerText.empty())
            printf("  first: %s%s%s\n", v.firstProblem.c_str(), v.firstProblem.empty() ? "" : "; ", v.checkerText.c_str());
        sound += rowSound ? 1 : 0;
        ++run;
        fflush(stdout);
    }
    printf("%d of %d rows sound\n", sound, run);
    return 0;
}

int RunOpens(int rounds, int writers, int openers, long steps)
{
    for (GoneLayout layout : {GoneLayout::Fixed, GoneLayout::Member, GoneLayout::Variable}) {
        long opens = 0;
        std::map<int, long> answers;
        int sound = 0;
        for (int round = 0; round < rounds; ++round) {
            ScratchFolder folder;
            OpenRaceRound shape;
            shape.layout = layout;
            shape.writers = writers;
            shape.openers = openers;
            shape.steps = steps;
            shape.seed = uint32_t(31 * round + int(layout) + 1);
            double started = bench::NowMs();
            OpenRaceTally tally = RunOpenRace(folder, shape, 1800000);
            double seconds = (bench::NowMs() - started) / 1000;
            printf("%s, round %d: %d writers x %ld steps, %d openers, %.1f s%s%s\n  opens %ld:", GoneLayoutName(layout),
                   round + 1, writers, steps, openers, seconds, tally.failure.empty() ? "" : ", ",
                   tally.failure.c_str(), tally.opens);
            for (const auto& [answer, count] : tally.openAnswers)
                printf(" %d x %ld", answer, count);
            printf("\n  writers' answers:");
            for (const auto& [answer, count] : tally.writerAnswers)
                printf(" %s:%ld", answer.c_str(), count);
            printf("\n  checker after the round %d%s%s\n", tally.checker, tally.checkerText.empty() ? "" : ": ",
                   tally.checkerText.c_str());
            opens += tally.opens;
            for (const auto& [answer, count] : tally.openAnswers)
                answers[answer] += count;
            sound += tally.failure.empty() && tally.checker == 0 && tally.openAnswers.size() == 1 &&
                     tally.openAnswers.count(0);
            fflush(stdout);
        }
        printf("%s: %ld opens racing writers,", GoneLayoutName(layout), opens);
        for (const auto& [answer, count] : answers)
            printf(" %ld answered %d,", count, answer);
        printf(" %d of %d rounds sound\n", sound, rounds);
        fflush(stdout);
    }
    return 0;
}

// A writer of the writers' run: "--child limit <path> <writer> <tag> <report>". It opens the
// set shared, adds its record, says so and keeps the set open until told to stop; the run's
// last writer notes what its add answered and how long it took.
int RunLimitChild(char** argv)
{
    InstallHooks();
    std::string path = argv[3];
    int writer = atoi(argv[4]);
    std::string tag = argv[5];
    TaggedEvent added(("added" + std::to_string(writer)).c_str(), tag);
    TaggedEvent stop("stop", tag);
    if (mgInitIsam(16, 16, 32) != 0)
        return 3;
    CacheSet set;
    if (set.Open(path, 3) != 0)
        return 4;
    double started = bench::NowMs();
    uint32_t id = uint32_t(writer + 1);
    int16_t answer = mgAddRecord(uint16_t(set.data), CacheRecord(id, id, id).data());
    double ms = bench::NowMs() - started;
    if (FILE* report = fopen(argv[6], "w")) {
        fprintf(report, "%d %.0f\n", answer, ms);
        fclose(report);
    }
    SetEvent(added.handle);
    WaitForSingleObject(stop.handle, INFINITE);
    set.Close();
    mgStopIsam();
    return 0;
}

int RunWriters(int programs)
{
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    {
        Engine engine;
        if (CreateCacheSet(path) != 0)
            return 1;
    }
    std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    TaggedEvent stop("stop", tag);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < programs; ++w) {
        std::string report = folder.File("writer" + std::to_string(w) + ".txt");
        writers.push_back(std::make_unique<ChildProcess>());
        writers.back()->Start("limit \"" + path + "\" " + std::to_string(w) + " " + tag + " \"" + report + "\"");
        TaggedEvent added(("added" + std::to_string(w)).c_str(), tag);
        if (!writers.back()->WaitFor(added, 900000)) {
            printf("writer %d did not add\n", w + 1);
            break;
        }
        FILE* in = fopen(report.c_str(), "r");
        int answer = -1;
        double ms = 0;
        if (in) {
            if (fscanf(in, "%d %lf", &answer, &ms) != 2)
                answer = -1;
            fclose(in);
        }
        if (answer != 0 || w + 1 == programs)
            printf("writer %d of %d holding the set open: add answered %d after %.0f ms\n", w + 1, programs, answer, ms);
    }
    SetEvent(stop.handle);
    for (auto& writer : writers)
        writer->WaitForEnd(120000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 7 && strcmp(argv[1], "--child") == 0 && strcmp(argv[2], "limit") == 0)
        return RunLimitChild(argv);
    if (argc >= 3 && strcmp(argv[1], "--child") == 0 && strcmp(argv[2], "openrace") == 0)
        return RunOpenRaceChild(argc, argv);
    if (argc >= 3 && strcmp(argv[1], "--child") == 0)
        return RunMixedChild(argc, argv);
    std::string work = argc > 1 ? argv[1] : "stale";
    if (work == "stale")
        return RunStale(argc > 2 ? atoi(argv[2]) : 4, argc > 3 ? atol(argv[3]) : 400);
    if (work == "gone")
        return RunGone();
    if (work == "opens")
        return RunOpens(argc > 2 ? atoi(argv[2]) : 4, argc > 3 ? atoi(argv[3]) : 6, argc > 4 ? atoi(argv[4]) : 2,
                        argc > 5 ? atol(argv[5]) : 400);
    if (work == "writers")
        return RunWriters(argc > 2 ? atoi(argv[2]) : 33);
    if (work == "walks")
        return RunWalks(argc > 2 ? atol(argv[2]) : 50000, argc > 3 ? atoi(argv[3]) : 8, argc > 4 ? atoi(argv[4]) : 4,
                        argc > 5 ? atoi(argv[5]) : 4, argc > 6 ? atoi(argv[6]) : 30);
    fprintf(stderr, "usage: database_mixed stale [rounds] [steps] | walks [walks] [writers] [readers] [sectors] "
                    "[held] | gone | opens [rounds] [writers] [openers] [steps] | writers [programs]\n");
    return 2;
}
