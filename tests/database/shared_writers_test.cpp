// Several processes writing one shared cache set at once, as two running copies of the
// program do: whatever each one was told had been done is there afterwards, the checker
// finds the set whole, and a writer that dies without closing leaves the set refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cache_set_support.h"
#include "child_process_support.h"
#include "database/mgCheck.h"
#include "database/mgInstance.h"
#include "database/mgLock.h"
#include "database/mgRecord.h"
#include "database_test_support.h"
#include "tests/framework/event_wait_test_support.h"

using namespace dbtest;

namespace {

constexpr int kWriters = 3;

// The records a writer owns: ids from its own base on, and keys on the time and the order
// that no other record of the set has (every index of the cache is unique).
uint32_t BaseOf(int writer)
{
    return 1000000u * uint32_t(writer + 1);
}

std::vector<uint8_t> OwnRecord(uint32_t id, uint32_t version)
{
    return CacheRecord(id, id * 64 + version % 64, id * 64 + (version * 5 + 3) % 64);
}

// What one writer holds: id -> version of its record.
using Holding = std::map<uint32_t, uint32_t>;

std::string ReportPath(const std::string& path, int writer)
{
    return path + "." + std::to_string(writer) + ".txt";
}

// Writes what the writer was told it holds, or the first call that failed.
void WriteReport(const std::string& file, const Holding& holding, const std::string& failure)
{
    FILE* out = fopen(file.c_str(), "w");
    if (!out)
        return;
    if (!failure.empty())
        fprintf(out, "failed %s\n", failure.c_str());
    for (const auto& [id, version] : holding)
        fprintf(out, "%u %u\n", id, version);
    fclose(out);
}

// The holding a writer reported; a failure line lands in `failure`.
Holding ReadReport(const std::string& file, std::string& failure)
{
    Holding holding;
    FILE* in = fopen(file.c_str(), "r");
    if (!in) {
        failure = "no report";
        return holding;
    }
    char line[256];
    while (fgets(line, sizeof line, in)) {
        unsigned id = 0;
        unsigned version = 0;
        if (strncmp(line, "failed ", 7) == 0)
            failure = std::string(line + 7, strcspn(line + 7, "\n"));
        else if (sscanf(line, "%u %u", &id, &version) == 2)
            holding[id] = version;
    }
    fclose(in);
    return holding;
}

// A writer's work on an open set. Every call must answer 0 and every record it changed
// must read back as written; the first that does not ends the work.
class Writer {
  public:
    Writer(int writer, uint32_t seed) : m_next(BaseOf(writer)), m_random(seed) {}

    bool Add(int data)
    {
        uint32_t id = m_next++;
        std::vector<uint8_t> record = OwnRecord(id, 0);
        if (int16_t error = mgAddRecord(uint16_t(data), record.data()))
            return Fail("add of " + std::to_string(id), error);
        m_holding[id] = 0;
        return ReadBack(data, id);
    }

    // A rewrite that changes two keys of a record held, or a delete of one.
    bool ChangeOne(int data, bool remove)
    {
        if (m_holding.empty())
            return true;
        auto it = m_holding.begin();
        std::advance(it, Random() % m_holding.size());
        uint32_t id = it->first;
        std::vector<uint8_t> found(2061);
        if (int16_t error = FindByKey(data + 1, OwnRecord(id, 0), found))
            return Fail("look-up of " + std::to_string(id), error);
        if (remove) {
            if (int16_t error = mgDeleteRecord(uint16_t(data)))
                return Fail("delete of " + std::to_string(id), error);
            m_holding.erase(it);
            std::vector<uint8_t> gone(2061);
            if (int16_t answer = FindByKey(data + 1, OwnRecord(id, 0), gone); answer != kMgKeyNotFound && answer != kMgNoRecord)
                return Fail("look-up of deleted " + std::to_string(id), answer);
            return true;
        }
        uint32_t version = it->second + 1;
        std::vector<uint8_t> record = OwnRecord(id, version);
        if (int16_t error = mgRewriteRecord(uint16_t(data), record.data()))
            return Fail("rewrite of " + std::to_string(id), error);
        it->second = version;
        return ReadBack(data, id);
    }

    // One step of the mixed work: half adds, a quarter rewrites, a quarter deletes.
    bool Step(int data)
    {
        uint32_t pick = Random() % 4;
        return pick < 2 ? Add(data) : ChangeOne(data, pick == 3);
    }

    const Holding& Held() const
    {
        return m_holding;
    }
    const std::string& Failure() const
    {
        return m_failure;
    }
    bool Fail(const std::string& what, int error)
    {
        m_failure = what + " answered " + std::to_string(error);
        return false;
    }

  private:
    bool ReadBack(int data, uint32_t id)
    {
        std::vector<uint8_t> expected = OwnRecord(id, m_holding[id]);
        for (int index = 1; index <= 3; ++index) {
            std::vector<uint8_t> found(2061);
            if (int16_t error = FindByKey(data + index, expected, found))
                return Fail("read-back of " + std::to_string(id) + " by index " + std::to_string(index), error);
            if (found != expected)
                return Fail("read-back of " + std::to_string(id) + " gave another record", 0);
        }
        return true;
    }
    uint32_t Random()
    {
        m_random = m_random * 1103515245u + 12345u;
        return m_random >> 8;
    }

    Holding m_holding;
    uint32_t m_next;
    uint32_t m_random;
    std::string m_failure;
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The writer process: "writer <work> <path> <writer> <steps> <tag>". Work "cycles" opens the
// set, adds a few records and closes it, over and over; "mixed" keeps it open for adds,
// rewrites and deletes, and says "busy" once under way; both stop early at "stop".
int RunWriter(char** argv)
{
    InstallHooks();
    std::string work = argv[3];
    std::string path = argv[4];
    int writer = atoi(argv[5]);
    long steps = atol(argv[6]);
    std::string tag = argv[7];
    TaggedEvent start("start", tag);
    TaggedEvent stop("stop", tag);
    TaggedEvent busy(("busy" + std::to_string(writer)).c_str(), tag);
    if (mgInitIsam(16, 16, 32) != 0)
        return 3;
    // Three processes take the locks in turn: short steps, and long enough in all for a
    // busy machine.
    mgSetLockWait(60000, 1);
    WaitForSingleObject(start.handle, 60000);
    Writer w(writer, 7919u * uint32_t(writer + 1));
    bool ok = true;
    CacheSet set;
    bool open = false;
    for (long step = 0; ok && step < steps && WaitForSingleObject(stop.handle, 0) == WAIT_TIMEOUT; ++step) {
        if (!open) {
            if (int error = set.Open(path, 3))
                ok = w.Fail("open", error);
            open = ok;
        }
        if (ok)
            ok = work == "cycles" ? w.Add(set.data) : w.Step(set.data);
        if (step == 20)
            SetEvent(busy.handle);
        bool closeNow = work == "cycles" && step % 2 == 1;
        if (ok && open && closeNow) {
            open = false;
            if (int error = set.Close())
                ok = w.Fail("close", error);
        }
    }
    if (open) {
        if (int error = set.Close(); error && ok)
            ok = w.Fail("close", error);
    }
    mgStopIsam();
    WriteReport(ReportPath(path, writer), w.Held(), w.Failure());
    return ok ? 0 : 5;
}

// Three writers on one set made for them, started together.
struct Writers {
    ScratchFolder folder;
    std::string path = folder.File("Cache.dat");
    std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    TaggedEvent start{"start", tag};
    TaggedEvent stop{"stop", tag};
    std::unique_ptr<ChildProcess> processes[kWriters];

    void Run(const char* work, long steps)
    {
        {
            Engine engine;
            ASSERT_EQ(0, CreateCacheSet(path));
        }
        for (int w = 0; w < kWriters; ++w) {
            processes[w] = std::make_unique<ChildProcess>();
            ASSERT_TRUE(processes[w]->Start("writer " + std::string(work) + " " + Quoted(path) + " " +
                                            std::to_string(w) + " " + std::to_string(steps) + " " + tag));
        }
        SetEvent(start.handle);
    }
    // Waits until every writer is under way; false when one is not within a minute.
    bool WaitUntilBusy()
    {
        for (int w = 0; w < kWriters; ++w) {
            TaggedEvent busy(("busy" + std::to_string(w)).c_str(), tag);
            if (!processes[w]->WaitFor(busy, 60000))
                return false;
        }
        return true;
    }
    // Waits for every writer to end; each one's exit code, or none when it did not end.
    void Finish(std::optional<DWORD> (&codes)[kWriters])
    {
        for (int w = 0; w < kWriters; ++w)
            codes[w] = processes[w]->WaitForEnd(180000);
    }
};

// Opens the set and checks that it holds exactly what the writers were told, that every
// index finds each record, and that the checker finds the set and its host whole.
void ExpectHoldsExactly(const std::string& path, const Holding& expected)
{
    Engine engine;
    CacheSet set;
    ASSERT_EQ(0, set.Open(path, 3));
    size_t missing = 0;
    std::string firstMissing;
    for (const auto& [id, version] : expected) {
        std::vector<uint8_t> record = OwnRecord(id, version);
        for (int index = 1; index <= 3; ++index) {
            std::vector<uint8_t> found(2061);
            if (FindByKey(set.data + index, record, found) != 0 || found != record) {
                if (missing++ == 0)
                    firstMissing = std::to_string(id) + " by index " + std::to_string(index);
                break;
            }
        }
    }
    EXPECT_EQ(0u, missing) << "acknowledged records lost, the first " << firstMissing;
    size_t walked = 0;
    std::vector<uint8_t> record(2061);
    int16_t answer = mgFirstRecord(uint16_t(set.data + 1), record.data());
    for (; answer == 0; answer = mgNextRecord(uint16_t(set.data + 1), record.data()))
        ++walked;
    EXPECT_EQ(kMgNoRecord, answer) << "the walk stopped";
    EXPECT_EQ(expected.size(), walked);
    EXPECT_EQ(expected.size(), mgRecordCount(uint16_t(set.data)));
    mgCheckReport report;
    EXPECT_EQ(0, mgCheckFileSet(uint16_t(set.data), &report)) << report.first;
    EXPECT_EQ(0, mgCheckHost(set.host, &report)) << report.first;
    EXPECT_EQ(0, set.Close());
}

void ExpectWritersLostNothing(const char* work, long steps)
{
    Writers writers;
    ASSERT_NO_FATAL_FAILURE(writers.Run(work, steps));
    std::optional<DWORD> codes[kWriters];
    writers.Finish(codes);
    Holding all;
    for (int w = 0; w < kWriters; ++w) {
        std::string failure;
        Holding held = ReadReport(ReportPath(writers.path, w), failure);
        EXPECT_EQ(std::optional<DWORD>(0), codes[w]) << "writer " << w << ": " << failure;
        all.insert(held.begin(), held.end());
    }
    ExpectHoldsExactly(writers.path, all);
}

} // namespace

// Entry of the writer processes, "--child writer ...".
int RunSharedWriter(int argc, char** argv)
{
    return argc >= 8 ? RunWriter(argv) : 2;
}

TEST(SharedWriters, ThreeProcessesOpeningAddingAndClosingLoseNothing)
{
    ExpectWritersLostNothing("cycles", 200);
}

TEST(SharedWriters, ThreeProcessesAddingRewritingAndDeletingLoseNothing)
{
    ExpectWritersLostNothing("mixed", 400);
}

// Writers killed in the middle of their work while the others go on: the set is refused as
// left in the middle of a change, by an open made while the others still work and by one
// after their clean closes, as it is when every writer dies.
TEST(SharedWriters, AWriterKilledWhileOthersGoOnLeavesTheSetRefused)
{
    for (int killed : {1, 2}) {
        SCOPED_TRACE(std::to_string(killed) + " of 3 writers killed");
        Writers writers;
        ASSERT_NO_FATAL_FAILURE(writers.Run("mixed", 1000000));
        ASSERT_TRUE(writers.WaitUntilBusy());
        for (int w = 0; w < killed; ++w)
            ASSERT_TRUE(writers.processes[w]->Kill());
        {
            // The system gives a dead process's locks up when it can, not always by the time
            // the process is seen ended: until then its session looks alive. A loaded machine
            // only makes that later.
            Engine engine;
            mgSetLockWait(60000, 1);
            int answer = 0;
            const ULONGLONG end = GetTickCount64() + test_support::kEventWaitMs;
            while (answer == 0 && GetTickCount64() < end) {
                CacheSet set;
                answer = set.Open(writers.path, 3);
                set.Close();
                if (answer == 0)
                    Sleep(20);
            }
            EXPECT_EQ(kMgNotClosedCleanly, answer) << "beside the writers still at work";
        }
        SetEvent(writers.stop.handle);
        for (int w = killed; w < kWriters; ++w)
            EXPECT_TRUE(writers.processes[w]->WaitForEnd(180000).has_value()) << "writer " << w << " did not end";
        Engine engine;
        CacheSet set;
        EXPECT_EQ(kMgNotClosedCleanly, set.Open(writers.path, 3)) << "after the others closed";
        set.Close();
    }
}
