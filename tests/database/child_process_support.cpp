// Other processes of the engine's cross-process tests.
#include "child_process_support.h"

#include "tests/framework/process_start_test_support.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dbtest {

// Manual-reset and created unset; the name "isam-<what>-<tag>" lets every process of a test open
// the same event, while tests with other tags get their own.
TaggedEvent::TaggedEvent(const char* what, const std::string& tag)
    : handle(CreateEventA(nullptr, TRUE, FALSE, ("isam-" + std::string(what) + "-" + tag).c_str()))
{
}

TaggedEvent::~TaggedEvent()
{
    CloseHandle(handle);
}

ChildProcess::~ChildProcess()
{
    // A null process handle means Start never succeeded, so there is nothing to wait on or close.
    if (!m_info.hProcess)
        return;
    // A zero-length wait that times out means the child still runs, so it is ended before its
    // handles close.
    if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_info.hProcess, 6);
    CloseHandle(m_info.hProcess);
    CloseHandle(m_info.hThread);
}

bool ChildProcess::Start(const std::string& arguments)
{
    char program[MAX_PATH];
    // The child is this program itself, started again with "--child".
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // The path is quoted so that a folder name with spaces stays one argument.
    std::string command = std::string("\"") + program + "\" --child " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return test_support::StartTestProcess(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                          &m_info);
}

bool ChildProcess::WaitFor(const TaggedEvent& event, DWORD milliseconds) const
{
    // The event is first in the array, so WAIT_OBJECT_0 means the event; the process's end or a
    // timeout both give false.
    HANDLE eventOrEnd[] = {event.handle, m_info.hProcess};
    return WaitForMultipleObjects(2, eventOrEnd, FALSE, milliseconds) == WAIT_OBJECT_0;
}

std::optional<DWORD> ChildProcess::WaitForEnd(DWORD milliseconds) const
{
    if (WaitForSingleObject(m_info.hProcess, milliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    // Starts at 1 so that a failed GetExitCodeProcess does not read as success.
    DWORD code = 1;
    GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

bool ChildProcess::Kill()
{
    TerminateProcess(m_info.hProcess, 9);
    // TerminateProcess returns before the process is gone; this wait of up to 60 s confirms it
    // ended.
    return WaitForSingleObject(m_info.hProcess, 60000) == WAIT_OBJECT_0;
}

std::string ReadyTag(const std::string& tag, int number)
{
    // For tag "walk" and number 2 this gives "walk-2".
    return tag + "-" + std::to_string(number);
}

std::string WaitUntilAllReady(const std::vector<std::unique_ptr<ChildProcess>>& children, const std::string& tag)
{
    // Each process gets a full kRoundStartWaitMs of 120 s, counted from when its turn in this loop
    // comes.
    for (size_t p = 0; p < children.size(); ++p) {
        TaggedEvent ready("ready", ReadyTag(tag, int(p + 1)));
        if (!children[p]->WaitFor(ready, kRoundStartWaitMs))
            return "process " + std::to_string(p + 1) + " did not open the set";
    }
    return "";
}

std::string RunProcessRound(const std::string& tag, const std::vector<std::string>& arguments, int untilStop,
                            const std::function<std::string(int number)>& ended)
{
    // Both events exist, unset, before any child starts, so no child passes "go" before every one
    // has said it is ready.
    TaggedEvent go("go", tag);
    TaggedEvent stop("stop", tag);
    const int processes = int(arguments.size());
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int p = 0; p < processes; ++p) {
        children.push_back(std::make_unique<ChildProcess>());
        // On a failed start the early return destroys the vector, whose destructors end the
        // children already started.
        if (!children.back()->Start(arguments[size_t(p)]))
            return "process " + std::to_string(p + 1) + " did not start: error " + std::to_string(GetLastError());
    }
    if (std::string problem = WaitUntilAllReady(children, tag); !problem.empty())
        return problem;
    // A manual-reset event stays set, so one SetEvent lets every waiting child go.
    SetEvent(go.handle);
    auto collect = [&](int p) -> std::string {
        // Each child gets up to 600000 ms, ten minutes, to end.
        std::optional<DWORD> code = children[size_t(p)]->WaitForEnd(600000);
        if (!code || *code != 0)
            return "process " + std::to_string(p + 1) + (code ? " ended with " + std::to_string(*code) : " did not end");
        return ended(p + 1);
    };
    // The others first: those working until "stop" go on until they are done.
    for (int p = untilStop; p < processes; ++p)
        if (std::string problem = collect(p); !problem.empty())
            return problem;
    // With three arguments and untilStop 1, processes 2 and 3 are collected first, then "stop" is
    // set, then process 1 is collected.
    SetEvent(stop.handle);
    for (int p = 0; p < untilStop; ++p)
        if (std::string problem = collect(p); !problem.empty())
            return problem;
    return "";
}

namespace {

// The Unix name of a file, as Wine maps it; empty where there is none.
std::string UnixPathOf(const std::string& path)
{
    using ToUnix = char*(CDECL*)(const WCHAR*);
    // The Wine export is looked up at run time; where it is absent the result is "".
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH];
    if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return "";
    char* unixPath = toUnix(wide);
    std::string result = unixPath ? unixPath : "";
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

std::string ZPathOf(std::string unixPath)
{
    // For "/tmp/x" this gives "Z:\tmp\x"; an empty Unix name gives just "Z:".
    for (char& c : unixPath)
        if (c == '/')
            c = '\\';
    return "Z:" + unixPath;
}

std::string Environment(const char* name)
{
    char value[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // When the value does not fit, the call returns the size it needs, which is at least the
    // buffer's, so a too-long value counts as unset.
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

} // namespace

std::string PathForAnyPrefix(const std::string& path)
{
    return ZPathOf(UnixPathOf(path));
}

bool CanRunInAnotherPrefix()
{
    return !Environment("SORVANTA_TEST_TEMPLATE").empty() && !Environment("SORVANTA_TOOLS").empty() &&
           !Environment("WINEPREFIX").empty();
}

std::string RunInAnotherPrefix(const std::vector<std::string>& arguments)
{
    std::string tests = Environment("SORVANTA_TEST_TEMPLATE");
    std::string tools = Environment("SORVANTA_TOOLS");
    std::string own = Environment("WINEPREFIX");
    if (!CanRunInAnotherPrefix())
        return "not run by the tests' runner, which names the tests' prefix";
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // Each argument is put in single quotes for the shell.
    std::string child = "wine '" + UnixPathOf(program) + "' --child";
    for (const std::string& argument : arguments)
        child += " '" + argument + "'";
    std::string other = own + "/elsewhere";
    std::string status = own + "/elsewhere-status";
    // Wine starts a Unix program but gives no handle to wait for it by, nor its exit code:
    // the script names the code in a file once the program has ended.
    std::string script = ". '" + tools + "/wine-env'\n"
                         "code=1\n"
                         "if wine_copy_prefix '" + tests + "' '" + other + "'; then\n"
                         "    wine_env '" + other + "'\n"
                         "    wine_start_server\n"
                         "    " + child + "\n"
                         "    code=$?\n"
                         "    wine_stop_server\n"
                         "fi\n"
                         "echo $code > '" + status + ".part'\n"
                         "mv '" + status + ".part' '" + status + "'\n";
    // The script writes the code to a ".part" file and renames it, so the poll below never reads a
    // half-written status.
    std::string scriptPath = own + "/elsewhere.sh";
    // An earlier run's status file is deleted so it cannot be taken for this run's.
    DeleteFileA(ZPathOf(status).c_str());
    FILE* file = fopen(ZPathOf(scriptPath).c_str(), "wb");
    if (!file)
        return "the script could not be written";
    fwrite(script.data(), 1, script.size(), file);
    fclose(file);
    std::string command = "/bin/sh \"" + scriptPath + "\"";
    std::string folder = ZPathOf(own);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The shell runs with this prefix's folder, under its Z: name, as working directory.
    if (!test_support::StartTestProcess(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                        &startup, &info))
        return "the shell did not start";
    // Nothing waits on these handles, so they are closed at once; the status file is the only sign
    // of the end.
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    file = nullptr;
    // 3000 polls 100 ms apart give the 5 minutes the message names.
    for (int waited = 0; !file && waited < 3000; ++waited) {
        Sleep(100);
        file = fopen(ZPathOf(status).c_str(), "rb");
    }
    if (!file)
        return "the program in the other prefix did not end in 5 minutes";
    int code = -1;
    // A status file without a number counts as a failure.
    if (fscanf(file, "%d", &code) != 1)
        code = -1;
    fclose(file);
    return code == 0 ? "" : "the program in the other prefix ended with " + std::to_string(code);
}

} // namespace dbtest
