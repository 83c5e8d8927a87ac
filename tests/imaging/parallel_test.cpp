// Rows on the calling thread and worker threads: every row once, a stalled worker's rows
// taken over, progress on the calling thread, prompt cancel, and failures on a worker
// reported instead of escaping its thread.
#include "imaging/Parallel.h"

#include "framework/event_wait_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace parallel_test {

using imaging::BandControl;
using imaging::BandResult;
using imaging::RunRowBands;

// How long a test waits for a thread to get somewhere: only a hang takes longer.
constexpr std::chrono::milliseconds kEventWait(test_support::kEventWaitMs);

TEST(RowBands, EveryRowOnceWithWorkerZeroOnTheCallingThread)
{
    const int kRows = 1000;
    const std::thread::id caller = std::this_thread::get_id();
    for (int workers : {1, 3, 8}) {
        SCOPED_TRACE(workers);
        std::vector<std::atomic<int>> visits(kRows);
        std::atomic<bool> zeroOnCaller{true};
        auto work = [&](int worker, int firstRow, int endRow, BandControl& control) {
            if ((worker == 0) != (std::this_thread::get_id() == caller))
                zeroOnCaller = false;
            for (int y = firstRow; y < endRow; ++y) {
                visits[std::size_t(y)].fetch_add(1);
                if (!control.RowDone())
                    return;
            }
        };
        EXPECT_EQ(BandResult::Done, RunRowBands(kRows, workers, nullptr, work));
        for (int y = 0; y < kRows; ++y)
            ASSERT_EQ(1, visits[std::size_t(y)].load()) << "row " << y;
        EXPECT_TRUE(zeroOnCaller);
    }
}

// A worker that stalls (its thread lost to another program, or here the calling thread
// busy elsewhere) keeps only the piece it holds: the others take the rest of its range over.
// It stalls until they have done all but a few rows, however long a busy machine makes that
// take; without the taking over they never would, and it goes on after the wait only a hang
// reaches.
TEST(RowBands, OthersTakeOverTheRowsOfAStalledWorker)
{
    const int kRows = 800;
    const int kWorkers = 4;
    std::vector<std::atomic<int>> rowsBy(kWorkers);
    std::atomic<int> rowsByOthers{0};
    std::atomic<bool> hasStalled{false};
    auto work = [&](int worker, int firstRow, int endRow, BandControl& control) {
        if (worker == 0 && !hasStalled.exchange(true)) {
            const auto start = std::chrono::steady_clock::now();
            while (rowsByOthers.load() < kRows - kRows / 32 && std::chrono::steady_clock::now() - start < kEventWait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int y = firstRow; y < endRow; ++y) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            rowsBy[std::size_t(worker)].fetch_add(1);
            if (worker != 0)
                rowsByOthers.fetch_add(1);
            if (!control.RowDone())
                return;
        }
    };
    EXPECT_EQ(BandResult::Done, RunRowBands(kRows, kWorkers, nullptr, work));
    int total = 0;
    for (auto& rows : rowsBy)
        total += rows.load();
    EXPECT_EQ(kRows, total);
    // Its own range was a quarter of the rows; after the stall nothing of it was left
    // but the piece it held, a few rows.
    EXPECT_LT(rowsBy[0].load(), kRows / 32);
}

TEST(RowBands, ProgressGoesFromZeroToNinetyNineOnCallingThread)
{
    std::vector<int> seen;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    std::atomic<int> partWay{0};
    auto progress = [&](int percent) {
        seen.push_back(percent);
        onCaller = onCaller && std::this_thread::get_id() == caller;
        if (percent > 0 && percent < 99)
            ++partWay;
        return true;
    };
    // The pool's rows wait until the calling thread, on rows of its own, has reported part way
    // twice: a busy machine that held the calling thread back while the pool did the rest
    // would show it the run only at its start and end.
    auto work = [&](int worker, int firstRow, int endRow, BandControl& control) {
        const auto giveUpAt = std::chrono::steady_clock::now() + kEventWait;
        while (worker != 0 && partWay.load() < 2 && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int y = firstRow; y < endRow; ++y) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!control.RowDone())
                return;
        }
    };
    EXPECT_EQ(BandResult::Done, RunRowBands(300, 2, progress, work));
    EXPECT_EQ(0, seen.front());
    EXPECT_EQ(99, seen.back());
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_GE(std::set<int>(seen.begin(), seen.end()).size(), 3u);
    EXPECT_TRUE(onCaller);
}

// Each worker ends the row it is in and takes no other after it: counted, not timed, so that a busy
// machine, which makes every row slower, cannot fail it. The rows counted are those a worker
// starts once the stop is set, not those after the answer was read: a calling thread taken
// off its core between the two would let the workers go on meanwhile. A worker that ignored
// the cancel would go on through thousands of rows.
// A cancel waits no longer than the work between two reports: on the calling thread alone
// a report comes after every 32 rows or fewer however many rows the run has (a report only
// when the share rose let 1 % of them go by, a 64th of a large run over a second), and while
// the calling thread waits for a worker's rows it reports again and again, its share not
// rising.
TEST(RowBands, ReportsAfterBoundedWorkAndAgainWhileWaiting)
{
    constexpr int kMostRowsBetweenReports = 32;
    for (const int rows : {100, 10000, 100000}) {
        SCOPED_TRACE(rows);
        std::atomic<int> done{0};
        int doneAtLastReport = 0, mostBetweenReports = 0;
        const BandResult result = RunRowBands(rows, 1,
            [&](int) {
                mostBetweenReports = std::max(mostBetweenReports, done.load() - doneAtLastReport);
                doneAtLastReport = done.load();
                return true;
            },
            [&](int, int firstRow, int endRow, BandControl& control) {
                for (int y = firstRow; y < endRow; ++y) {
                    ++done;
                    if (!control.RowDone())
                        return;
                }
            });
        ASSERT_EQ(BandResult::Done, result);
        EXPECT_LE(std::max(mostBetweenReports, rows - doneAtLastReport), kMostRowsBetweenReports);
    }

    // Worker 1 holds its first row until the calling thread, every other row done, has
    // reported this many times; the wait is given up after a minute, failing the test.
    constexpr int kReportsWhileWaiting = 3;
    const int rows = 64;
    std::atomic<int> done{0}, reportsWhileWaiting{0};
    std::atomic<bool> isHolding{false}, isReleased{false};
    const auto waitFor = [](const std::atomic<bool>& flag) {
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!flag.load() && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const BandResult result = RunRowBands(rows, 2,
        [&](int) {
            if (isHolding.load() && done.load() == rows - 1 && ++reportsWhileWaiting >= kReportsWhileWaiting)
                isReleased = true;
            return true;
        },
        [&](int worker, int firstRow, int endRow, BandControl& control) {
            for (int y = firstRow; y < endRow; ++y) {
                if (worker == 1 && !isHolding.exchange(true))
                    waitFor(isReleased);
                if (worker == 0)
                    waitFor(isHolding);
                ++done;
                if (!control.RowDone())
                    return;
            }
        });
    EXPECT_EQ(BandResult::Done, result);
    EXPECT_TRUE(isReleased.load()) << reportsWhileWaiting.load() << " reports while waiting";
}

TEST(RowBands, CancelStopsTheWorkersPromptly)
{
    const int kRows = 8000;
    const int kWorkers = 4;
    std::atomic<int> rows{0};
    std::atomic<int> rowsStartedAfterStop{0};
    bool saidNo = false;
    auto progress = [&](int percent) {
        if (percent < 5)
            return true;
        saidNo = true;
        return false;
    };
    auto work = [&](int, int firstRow, int endRow, BandControl& control) {
        for (int y = firstRow; y < endRow; ++y) {
            if (control.ShouldStop())
                rowsStartedAfterStop.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            rows.fetch_add(1);
            if (!control.RowDone())
                return;
        }
    };
    EXPECT_EQ(BandResult::Cancelled, RunRowBands(kRows, kWorkers, progress, work));
    ASSERT_TRUE(saidNo);
    // A worker between two rows when the stop came may start one more.
    EXPECT_LE(rowsStartedAfterStop.load(), kWorkers);
    // Once the run has returned no worker touches anything: the caller may free the rows.
    int rowsAtReturn = rows.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rowsAtReturn, rows.load());
}

TEST(RowBands, FailureOnAWorkerFailsTheRun)
{
    auto work = [](int, int firstRow, int endRow, BandControl& control) {
        if (firstRow > 0)
            throw std::bad_alloc();
        for (int y = firstRow; y < endRow; ++y)
            if (!control.RowDone())
                return;
    };
    EXPECT_EQ(BandResult::Failed, RunRowBands(500, 3, [](int) { return true; }, work));
}

TEST(RowBands, WorkerCountFollowsRequestAndRows)
{
    EXPECT_EQ(1, imaging::WorkerCount(1, 100));
    EXPECT_EQ(5, imaging::WorkerCount(5, 100));
    EXPECT_EQ(2, imaging::WorkerCount(8, 2));  // never more workers than rows
    EXPECT_EQ(1, imaging::WorkerCount(0, 1));
}

// Rows started on the pool alone: the calling thread goes on with its own work meanwhile,
// and Finish has it do what is left with the pool, each row once; afterwards nothing runs.
TEST(RowBandsAhead, ThePoolWorksWhileTheCallerGoesOnAndFinishCompletesEveryRowOnce)
{
    const int kRows = 400;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::atomic<int>> visits(kRows);
    std::atomic<int> rows{0}, rowsOnCaller{0};
    auto work = [&](int, int firstRow, int endRow, BandControl& control) {
        for (int y = firstRow; y < endRow; ++y) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            visits[std::size_t(y)].fetch_add(1);
            rows.fetch_add(1);
            if (std::this_thread::get_id() == caller)
                rowsOnCaller.fetch_add(1);
            if (!control.RowDone())
                return;
        }
    };
    const std::unique_ptr<imaging::RowBandsAhead> ahead = imaging::StartRowBandsAhead(kRows, 4, work);
    const auto start = std::chrono::steady_clock::now();
    while (rows.load() == 0 && std::chrono::steady_clock::now() - start < kEventWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(rows.load(), 0);
    EXPECT_EQ(0, rowsOnCaller.load());
    ahead->Finish();
    for (int y = 0; y < kRows; ++y)
        ASSERT_EQ(1, visits[std::size_t(y)].load()) << "row " << y;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(kRows, rows.load());
}

// With no pool thread to share them (one worker: one core), every row waits for Finish.
TEST(RowBandsAhead, OnOneWorkerTheCallerWorksEveryRowInFinish)
{
    const int kRows = 50;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> rows{0}, rowsOnCaller{0};
    auto work = [&](int, int firstRow, int endRow, BandControl& control) {
        for (int y = firstRow; y < endRow; ++y) {
            rows.fetch_add(1);
            if (std::this_thread::get_id() == caller)
                rowsOnCaller.fetch_add(1);
            if (!control.RowDone())
                return;
        }
    };
    const std::unique_ptr<imaging::RowBandsAhead> ahead = imaging::StartRowBandsAhead(kRows, 1, work);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, rows.load());
    ahead->Finish();
    EXPECT_EQ(kRows, rowsOnCaller.load());
}

// Dropped unfinished (a decoder that stops part way), the run ends its pieces under way and
// leaves the rest: each pool thread ends the row it is in, and afterwards no thread touches
// the rows, which may be freed. Counted, not timed, and counted from the stop itself: 8000
// rows of 1 ms on 3 pool threads would take close to three seconds, or far longer on a busy
// machine.
TEST(RowBandsAhead, DroppedUnfinishedItStopsPromptlyAndTouchesNothingAfter)
{
    const int kRows = 8000;
    const int kWorkers = 4;
    std::atomic<int> rows{0};
    std::atomic<int> rowsStartedAfterStop{0};
    auto work = [&](int, int firstRow, int endRow, BandControl& control) {
        for (int y = firstRow; y < endRow; ++y) {
            if (control.ShouldStop())
                rowsStartedAfterStop.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            rows.fetch_add(1);
            if (!control.RowDone())
                return;
        }
    };
    std::unique_ptr<imaging::RowBandsAhead> ahead = imaging::StartRowBandsAhead(kRows, kWorkers, work);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ahead.reset();
    const int rowsAtDrop = rows.load();
    EXPECT_LE(rowsStartedAfterStop.load(), kWorkers);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rowsAtDrop, rows.load());
}

} // namespace parallel_test
