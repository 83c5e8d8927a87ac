// Other processes of the engine's cross-process tests.
#include "child_process_support.h"

namespace dbtest {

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
    if (!m_info.hProcess)
        return;
    if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_info.hProcess, 6);
    CloseHandle(m_info.hProcess);
    CloseHandle(m_info.hThread);
}

bool ChildProcess::Start(const std::string& arguments)
{
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string command = std::string("\"") + program + "\" --child " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_info);
}

bool ChildProcess::WaitFor(const TaggedEvent& event, DWORD milliseconds) const
{
    HANDLE eventOrEnd[] = {event.handle, m_info.hProcess};
    return WaitForMultipleObjects(2, eventOrEnd, FALSE, milliseconds) == WAIT_OBJECT_0;
}

std::optional<DWORD> ChildProcess::WaitForEnd(DWORD milliseconds) const
{
    if (WaitForSingleObject(m_info.hProcess, milliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 1;
    GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

bool ChildProcess::Kill()
{
    TerminateProcess(m_info.hProcess, 9);
    return WaitForSingleObject(m_info.hProcess, 60000) == WAIT_OBJECT_0;
}

} // namespace dbtest
