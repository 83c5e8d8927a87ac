// Host-name look-ups on a thread of their own, waited for within the caller's bounds.
#include "net/HostLookUp.h"

#include "net/WinSockCount.h"

#include <process.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using LookUpCall = decltype(SocketCalls::lookUp);

// Shared by the caller and the look-up's thread; the last of them to let go frees it.
struct LookUpJob {
    LookUpJob(const char* host, LookUpCall call)
        : name(host), lookUp(call), done(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~LookUpJob()
    {
        if (done)
            CloseHandle(done);
    }
    LookUpJob(const LookUpJob&) = delete;
    LookUpJob& operator=(const LookUpJob&) = delete;

    const std::string name;
    // The call itself, not the table it came from: the table need not outlive a caller
    // that has stopped waiting.
    const LookUpCall lookUp;
    // Set once the look-up has answered; `found` and `address` are read only after it.
    const HANDLE done;
    bool found = false;
    in_addr address = {};
};

unsigned __stdcall RunLookUp(void* parameter)
{
    std::unique_ptr<std::shared_ptr<LookUpJob>> owner(static_cast<std::shared_ptr<LookUpJob>*>(parameter));
    LookUpJob& job = **owner;
    // A reference of its own to the socket library: the caller, and its reference, may be
    // gone by the time the resolver answers.
    WSADATA data;
    const bool isStarted = StartWinSock(MAKEWORD(2, 2), &data) == 0;
    const hostent* entry = job.lookUp(job.name.c_str());
    if (entry && entry->h_addrtype == AF_INET && entry->h_length == sizeof(in_addr) && entry->h_addr_list &&
        entry->h_addr_list[0]) {
        memcpy(&job.address, entry->h_addr_list[0], sizeof(job.address));
        job.found = true;
    }
    if (isStarted)
        StopWinSock();
    SetEvent(job.done);
    return 0;
}

} // namespace

LookUpResult LookUpHost(const char* name, ULONGLONG endTick, const std::atomic<bool>* cancel, int pollMs,
                        in_addr* address)
{
    // A dotted address is its own answer: no resolver, no thread.
    const unsigned long dotted = inet_addr(name);
    if (dotted != INADDR_NONE) {
        address->s_addr = dotted;
        return LookUpResult::Found;
    }
    auto job = std::make_shared<LookUpJob>(name, ActiveSocketCalls().lookUp);
    if (!job->done)
        return LookUpResult::NotFound;
    auto* handedOver = new std::shared_ptr<LookUpJob>(job);
    const uintptr_t thread = _beginthreadex(nullptr, 0, RunLookUp, handedOver, 0, nullptr);
    if (!thread) {
        delete handedOver;
        return LookUpResult::NotFound;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return LookUpResult::Cancelled;
        const ULONGLONG now = GetTickCount64();
        ULONGLONG waitMs = endTick > now ? endTick - now : 0;
        if (cancel && waitMs > static_cast<ULONGLONG>(pollMs))
            waitMs = static_cast<ULONGLONG>(pollMs);
        if (WaitForSingleObject(job->done, static_cast<DWORD>(waitMs)) == WAIT_OBJECT_0)
            break;
        if (GetTickCount64() >= endTick)
            return LookUpResult::TimedOut;
    }
    if (!job->found)
        return LookUpResult::NotFound;
    *address = job->address;
    return LookUpResult::Found;
}
