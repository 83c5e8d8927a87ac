// A round of processes on one shared set (RunProcessRound), each leaving its tally in a report
// file of the set's folder, and what the set holds after it: it must open again, the checker
// must find it whole, and the round's lines in the status log are kept for the test to judge.
// A Tally has Add, Save(FILE*) and Load(FILE*).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "child_process_support.h"
#include "current_record_support.h"

namespace dbtest {

template <class Tally>
struct RoundOutcome {
    Tally tally;          // the processes' tallies added up
    std::string problem;  // a step that failed: a process, the open after, the checker
    std::string logAdded; // what the round wrote into the status log
};

// The report file of a round's process `number` (from 1).
inline std::string RoundReport(const GonePair& pair, int number)
{
    return pair.folder.File("report" + std::to_string(number));
}

// Makes the set of `pair` with `make` and adds `records` through its first handle, closed
// after: "", or the step that failed.
inline std::string MakeRoundSet(GonePair& pair, const std::function<int16_t(const ScratchFolder&)>& make,
                                const std::vector<GoneBytes>& records)
{
    std::string problem = pair.Make(make);
    if (!problem.empty())
        return problem;
    if (int error = pair.a.Open(true))
        return "the open answered " + std::to_string(error);
    for (const GoneBytes& record : records)
        if (int16_t error = pair.a.Add(record))
            return "an add answered " + std::to_string(error);
    pair.a.Close();
    return "";
}

// The end of a round's process: its handle closed and its tally written to its report. The
// process's exit code: 0, 103 where the close failed, 104 where the report could not be written.
template <class Tally>
int EndRoundProcess(GoneHandle& h, const Tally& t, const char* report)
{
    if (h.Close() != 0)
        return 103;
    FILE* file = fopen(report, "w");
    if (!file)
        return 104;
    bool written = t.Save(file);
    fclose(file);
    return written ? 0 : 104;
}

// Runs the round whose processes `arguments` start (the first `writers` of them writers) on the
// set of `pair`, its first handle closed: each process's tally (Tally::Load from its report,
// added with Tally::Add), then the open, the checker and the status log.
template <class Tally>
RoundOutcome<Tally> RunSetRound(GonePair& pair, const std::string& tag, const std::vector<std::string>& arguments,
                                int writers)
{
    RoundOutcome<Tally> out;
    const std::string logBefore = pair.folder.ReadLog();
    out.problem = RunProcessRound(tag, arguments, writers, [&](int number) -> std::string {
        FILE* report = fopen(RoundReport(pair, number).c_str(), "r");
        Tally t;
        bool read = report && t.Load(report);
        if (report)
            fclose(report);
        if (!read)
            return "process " + std::to_string(number) + " left no tally";
        out.tally.Add(t);
        return "";
    });
    if (!out.problem.empty())
        return out;
    GoneHandle& a = pair.a;
    if (int opened = a.Open(true)) {
        out.problem = "the open after the round answered " + std::to_string(opened);
        return out;
    }
    GoneCheck check = CheckGoneSet(a);
    if (check.answer != 0)
        out.problem = "the checker answered " + std::to_string(check.answer) + ": " + check.text;
    a.Close();
    std::string logAfter = pair.folder.ReadLog();
    out.logAdded = logAfter.size() > logBefore.size() ? logAfter.substr(logBefore.size()) : "";
    return out;
}

} // namespace dbtest
