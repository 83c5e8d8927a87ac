// A call on a shared set that another program's locks stop part way takes its changes back;
// where even that is refused, the set is left marked, so that no later open trusts what is
// half made. Each call (a delete, a rewrite changing every key, an add), in each layout, is
// made once to count the locks it asks for, and then once for each of them on a set of its
// own with every lock from that one on refused (of every file, or of the data file alone,
// where a variable-length set lists its free pieces), as when another program holds them:
// the call answers 0 and has done all it should, or answers an error and, once its set is
// closed, the set opens whole as it was before the call or is refused as not closed cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "current_record_support.h"

using namespace dbtest;

namespace {

struct LockCall {
    const char* why;
    // The call on a handle whose current record is record 3.
    std::function<int16_t(GoneHandle&)> call;
    // The records the set holds after the call answered 0.
    std::function<void(GoneLayout, std::map<uint32_t, GoneBytes>&)> after;
};

const LockCall kLockCalls[] = {
    {"delete", [](GoneHandle& h) { return h.Delete(); },
     [](GoneLayout, std::map<uint32_t, GoneBytes>& records) { records.erase(3); }},
    {"rewrite changing every key", [](GoneHandle& h) { return h.Rewrite(GoneRecordOf(h.layout, 10, 1)); },
     [](GoneLayout layout, std::map<uint32_t, GoneBytes>& records) {
         records.erase(3);
         records[10] = GoneRecordOf(layout, 10, 1);
     }},
    {"add", [](GoneHandle& h) { return h.Add(GoneRecordOf(h.layout, 11, 0)); },
     [](GoneLayout layout, std::map<uint32_t, GoneBytes>& records) { records[11] = GoneRecordOf(layout, 11, 0); }},
};

// How a row ended: the call done, the call refused with the set as it was, or the set
// refused at its next open.
enum class Ending { Done, Whole, Marked, Count };

// Whose locks are refused: every file's, or the data file's alone, where a variable-length
// set lists its free pieces, while its indexes take their keys back.
enum class Refused { EveryFile, DataFileOnly };

// The call on a fresh shared set of records 1 to 6, record 3 current, with every lock from
// the `refusedFrom`th on of the files `refused` names refused (0: none): "" when the set holds
// afterwards, else what is wrong. `locks` is the count of those locks the call asked for.
std::string RunWithLocksRefused(GoneLayout layout, const LockCall& c, Refused refused, long refusedFrom, long* locks,
                                Ending* ending)
{
    GonePair pair(layout);
    std::string made = pair.Make();
    if (made.empty())
        made = pair.Fill(true, false);
    if (!made.empty())
        return "the set: " + made;
    GoneHandle& a = pair.a;
    if (int16_t error = a.Read(3))
        return "the read of record 3 answered " + std::to_string(error);
    std::map<uint32_t, GoneBytes> records = pair.added;
    long asked = 0;
    FaultPlan plan;
    plan.refuseLockWhere = [&asked, refused, refusedFrom](const std::string& file, uint64_t) {
        if (refused == Refused::DataFileOnly && file.substr(file.size() - 4) != ".dat")
            return false;
        ++asked;
        return refusedFrom > 0 && asked >= refusedFrom;
    };
    pair.io.Plan(plan);
    const int16_t answer = c.call(a);
    pair.io.Plan(FaultPlan{});
    *locks = asked;
    if (answer == 0)
        c.after(layout, records);
    const std::string said = "answered " + std::to_string(answer) + ": ";
    // A close after a call that could not take its changes back answers that the session
    // failed (37); the open after it tells what the set is.
    const int closed = a.Close();
    if (answer == 0 && closed != 0)
        return said + "the close answered " + std::to_string(closed);
    if (int error = a.Open(true)) {
        *ending = Ending::Marked;
        if (answer != 0 && error == kMgNotClosedCleanly)
            return "";
        return said + "the open after it answered " + std::to_string(error);
    }
    *ending = answer == 0 ? Ending::Done : Ending::Whole;
    const GoneVerdict verdict = JudgeGoneSet(a, records, {});
    a.Close();
    return verdict.Sound() ? "" : said + verdict.firstProblem;
}

} // namespace

TEST(RefusedLockUndo, ACallStoppedByLocksAtAnyPointLeavesTheSetWholeOrMarked)
{
    InstallHooks();
    long endings[int(Ending::Count)] = {};
    struct Mode { GoneLayout layout; Refused refused; };
    // The host's members and their keys are one file.
    const Mode kModes[] = {{GoneLayout::Fixed, Refused::EveryFile}, {GoneLayout::Member, Refused::EveryFile},
                           {GoneLayout::Variable, Refused::EveryFile}, {GoneLayout::Fixed, Refused::DataFileOnly},
                           {GoneLayout::Variable, Refused::DataFileOnly}};
    for (const Mode& mode : kModes) {
        for (const LockCall& c : kLockCalls) {
            SCOPED_TRACE(std::string(GoneLayoutName(mode.layout)) + ", " + c.why +
                         (mode.refused == Refused::DataFileOnly ? ", the data file's locks" : ", every file's locks"));
            long locks = 0;
            Ending ending = Ending::Done;
            ASSERT_EQ("", RunWithLocksRefused(mode.layout, c, mode.refused, 0, &locks, &ending)) << "with no lock refused";
            ASSERT_GT(locks, 0) << "the call on a shared set asked for no lock";
            for (long from = 1; from <= locks; ++from) {
                long asked = 0;
                EXPECT_EQ("", RunWithLocksRefused(mode.layout, c, mode.refused, from, &asked, &ending))
                    << "every lock from the " << from << "th of " << locks << " refused";
                ++endings[int(ending)];
            }
        }
    }
    printf("      calls stopped by locks: %ld done, %ld refused with the set as it was, %ld left marked\n",
           endings[int(Ending::Done)], endings[int(Ending::Whole)], endings[int(Ending::Marked)]);
}
