// The tests' start of another process: made again only while Wine lost the new process in
// its start-up, a few times; every other failure is the caller's at once.
#include "process_start_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(ProcessStart, StartsAgainOnlyWhileWineLosesTheNewProcess)
{
    constexpr DWORD kStarted = ERROR_SUCCESS;
    constexpr DWORD kLost = ERROR_INTERNAL_ERROR;
    struct Case {
        const char* why;
        std::vector<DWORD> answers; // each start's, the last one again past the end
        BOOL isStarted;
        int starts;
        DWORD error; // left in GetLastError when not started
    };
    std::vector<DWORD> lostUntilTheLastTry(test_support::kProcessStartTries - 1, kLost);
    lostUntilTheLastTry.push_back(kStarted);
    const Case kCases[] = {
        {"started at once", {kStarted}, TRUE, 1, 0},
        {"lost once, then started", {kLost, kStarted}, TRUE, 2, 0},
        {"lost until the last try, then started", lostUntilTheLastTry, TRUE, test_support::kProcessStartTries, 0},
        {"lost every time: the loss is reported", {kLost}, FALSE, test_support::kProcessStartTries, kLost},
        {"another error is reported at once", {ERROR_FILE_NOT_FOUND}, FALSE, 1, ERROR_FILE_NOT_FOUND},
        {"lost, then another error: that one is reported", {kLost, ERROR_ACCESS_DENIED}, FALSE, 2,
         ERROR_ACCESS_DENIED},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int starts = 0;
        const BOOL isStarted = test_support::StartAgainWhileLost([&] {
            const DWORD answer = c.answers[std::min<std::size_t>(starts, c.answers.size() - 1)];
            ++starts;
            SetLastError(answer);
            return answer == kStarted ? TRUE : FALSE;
        });
        const DWORD error = GetLastError();
        EXPECT_EQ(c.isStarted, isStarted);
        EXPECT_EQ(c.starts, starts);
        if (!c.isStarted) {
            EXPECT_EQ(c.error, error);
        }
    }
}
