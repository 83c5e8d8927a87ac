// The resolver that never answers. Its table and state are the process's own, not the
// object's: a look-up left behind by its caller may still be reading them when the object
// has gone.
#include "tests/net/servers/silent_resolver_test_support.h"

#include <atomic>

namespace net_test {

namespace {

constexpr DWORD kLongestLookUpMs = 30000;

HANDLE ReleaseEvent()
{
    static const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}

std::atomic<int> g_lookUpsBegun{0};

hostent* WSAAPI NeverAnswer(const char*)
{
    ++g_lookUpsBegun;
    WaitForSingleObject(ReleaseEvent(), kLongestLookUpMs);
    WSASetLastError(WSATRY_AGAIN);
    return nullptr;
}

const SocketCalls& SilentCalls()
{
    static const SocketCalls calls = [] {
        SocketCalls table = RealSocketCalls();
        table.lookUp = NeverAnswer;
        return table;
    }();
    return calls;
}

} // namespace

SilentResolver::SilentResolver()
{
    ResetEvent(ReleaseEvent());
    g_lookUpsBegun = 0;
    SetSocketCalls(&SilentCalls());
}

SilentResolver::~SilentResolver()
{
    SetSocketCalls(nullptr);
    SetEvent(ReleaseEvent());
}

int SilentResolver::LookUpsBegun() const
{
    return g_lookUpsBegun.load();
}

} // namespace net_test
