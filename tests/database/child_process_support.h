// Other processes of the engine's cross-process tests: this test program started again with
// "--child <arguments>", and named events the processes of one test share.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dbtest {

// A named event the processes of a test share, by what it says and the test's tag.
struct TaggedEvent {
    HANDLE handle;
    TaggedEvent(const char* what, const std::string& tag);
    ~TaggedEvent();
    TaggedEvent(const TaggedEvent&) = delete;
    TaggedEvent& operator=(const TaggedEvent&) = delete;
};

// This test program run again as another process of a cross-process test; ended by force
// if it outlives the test.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();
    // Starts "<this program> --child <arguments>".
    bool Start(const std::string& arguments);
    // Waits for the event or for the process's end, whichever comes first: true for the event.
    bool WaitFor(const TaggedEvent& event, DWORD milliseconds) const;
    // Waits for the process to end: its exit code, or none when it did not end in time.
    std::optional<DWORD> WaitForEnd(DWORD milliseconds) const;
    // Ends the process at once, wherever it is, as a crash would; true once it has ended.
    bool Kill();

  private:
    PROCESS_INFORMATION m_info{};
};

// How long the processes of a round wait for one another to start: the test for each to say
// it is ready, each for the round's "go". A loaded machine starts a process in seconds; only
// a hang takes this long.
constexpr DWORD kRoundStartWaitMs = 120000;

// The "ready" event of a round's process `number` (from 1): set once it has opened the set,
// so that the round's processes start their steps together.
std::string ReadyTag(const std::string& tag, int number);
// Waits until each of the round's processes, children[i] numbered i + 1, is ready: "" once
// all are, else the first that ended or took too long.
std::string WaitUntilAllReady(const std::vector<std::unique_ptr<ChildProcess>>& children, const std::string& tag);

// A round of processes of one test (this program again), the one way a round starts them: each
// started once with its arguments and saying by its "ready" event (the tag and its number, from
// 1, RoundEvents) that it is ready, all let go at once by "go", the first `untilStop` of them
// (the writers of a round of walks, the readers of a round of rewrites) working until the
// others have ended and "stop" is set. Each must end with 0; `ended` is called with each one's
// number once it has. "", or what went wrong.
std::string RunProcessRound(const std::string& tag, const std::vector<std::string>& arguments, int untilStop,
                            const std::function<std::string(int number)>& ended);

// The events of one process of such a round: its "ready", the round's "go" and "stop".
struct RoundEvents {
    RoundEvents(const std::string& tag, const std::string& number)
        : ready("ready", ReadyTag(tag, atoi(number.c_str()))), go("go", tag), stop("stop", tag)
    {
    }
    TaggedEvent ready;
    TaggedEvent go;
    TaggedEvent stop;
    // Says it is ready and waits for the round to start: false where it never does.
    bool ReadyAndGo() const
    {
        SetEvent(ready.handle);
        return WaitForSingleObject(go.handle, kRoundStartWaitMs) == WAIT_OBJECT_0;
    }
    bool Stopped() const
    {
        return WaitForSingleObject(stop.handle, 0) == WAIT_OBJECT_0;
    }
};

// This test program run with "--child <arguments>" in a Wine prefix of its own, made afresh
// beside this program's from the tests' prefix, with a server of its own: a program that
// shares the files and their locks with this one and nothing else (no named object). Waits
// for its end: "" when it ended with 0, else what went wrong. Only under the tests' runner
// (tools/test-in-prefix), which names the prefix to copy.
std::string RunInAnotherPrefix(const std::vector<std::string>& arguments);
bool CanRunInAnotherPrefix();
// The name a Windows program of any prefix on this machine opens `path` by (its Z: name).
std::string PathForAnyPrefix(const std::string& path);

} // namespace dbtest
