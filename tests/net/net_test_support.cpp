// The socket-call spy: the real WinSock calls, counted, and failed on request.
#include "net_test_support.h"

namespace net_test {

namespace {

SocketCallSpy* activeSpy = nullptr;

int WSAAPI SpyStartup(WORD version, LPWSADATA data)
{
    // A refused start-up returns before the real call, so it is neither made nor counted in
    // `startups`.
    if (activeSpy->failStartup)
        return WSASYSNOTREADY;
    int result = RealSocketCalls().startup(version, data);
    // Only successful start-ups are counted, while `cleanups` counts every call whatever it
    // returns.
    if (result == 0)
        ++activeSpy->startups;
    return result;
}

int WSAAPI SpyCleanup()
{
    ++activeSpy->cleanups;
    return RealSocketCalls().cleanup();
}

SOCKET WSAAPI SpyOpen(int family, int type, int protocol)
{
    SOCKET s = RealSocketCalls().open(family, type, protocol);
    if (s != INVALID_SOCKET)
        ++activeSpy->opened;
    return s;
}

int WSAAPI SpyClose(SOCKET s)
{
    int result = RealSocketCalls().close(s);
    if (result == 0)
        ++activeSpy->closed;
    return result;
}

int WSAAPI SpyRecv(SOCKET s, char* buffer, int length, int flags)
{
    // The call is counted before either failure check, so a failed receive still counts: with
    // `failRecvAt` at 3, two calls go through and the third fails without reaching the socket.
    int call = ++activeSpy->recvCalls;
    if (activeSpy->failRecvAt > 0 && call == activeSpy->failRecvAt) {
        WSASetLastError(WSAECONNRESET);
        return SOCKET_ERROR;
    }
    const long long after = activeSpy->failRecvAfterBytes;
    // The total is checked before the call, so the receive after the limit is reached fails, not
    // the one that crosses it. Example: with a limit of 100, receives of 60 and 60 succeed (120 in
    // all) and the third fails. Clearing the setting makes only that one receive fail.
    if (after > 0 && activeSpy->bytesReceived >= after) {
        activeSpy->failRecvAfterBytes = 0;
        WSASetLastError(WSAECONNRESET);
        return SOCKET_ERROR;
    }
    const int got = RealSocketCalls().recv(s, buffer, length, flags);
    // Peeked bytes stay queued and are read again, so counting them here would count them twice.
    if (got > 0 && !(flags & MSG_PEEK))
        activeSpy->bytesReceived += got;
    return got;
}

int WSAAPI SpySend(SOCKET s, const char* data, int length, int flags)
{
    ++activeSpy->sendCalls;
    int limit = activeSpy->maxSendBytes;
    // Capping the length gives a short send, so the caller sees fewer bytes sent than it asked for
    // and must send the rest itself.
    return RealSocketCalls().send(s, data, limit > 0 && length > limit ? limit : length, flags);
}

hostent* WSAAPI SpyLookUp(const char* name)
{
    ++activeSpy->lookUps;
    return RealSocketCalls().lookUp(name);
}

} // namespace

HangingPort::HangingPort()
{
    // A backlog of 1 and no accept thread, so connections stay in the queue and are never taken.
    if (!m_listener.Start(0, 1, false))
        return;
    m_port = m_listener.Port();
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The queue holds a connection or two; the first connect that stays unanswered
    // for 300 ms shows that the port now drops SYNs.
    for (int i = 0; i < 8 && !m_isHanging; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long on = 1;
        ioctlsocket(s, FIONBIO, &on);
        // The connect is non-blocking and returns at once; select on writability then tells
        // whether it completed within the timeout.
        connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(s, &writable);
        timeval timeout = {0, 300 * 1000};
        if (select(0, nullptr, &writable, nullptr, &timeout) == 0)
            m_isHanging = true;
        // Every socket is kept, the hanging one too, so the queue stays full until the destructor
        // closes them.
        m_fillers.push_back(s);
    }
}

HangingPort::~HangingPort()
{
    for (SOCKET s : m_fillers)
        closesocket(s);
}

SocketCallSpy::SocketCallSpy() : m_calls(RealSocketCalls())
{
    m_calls.startup = SpyStartup;
    m_calls.cleanup = SpyCleanup;
    m_calls.open = SpyOpen;
    m_calls.close = SpyClose;
    m_calls.recv = SpyRecv;
    m_calls.send = SpySend;
    m_calls.lookUp = SpyLookUp;
    // `activeSpy` is set before the table is installed, so a call routed to a Spy function finds
    // the spy in place.
    activeSpy = this;
    SetSocketCalls(&m_calls);
}

SocketCallSpy::~SocketCallSpy()
{
    // The table is removed before the pointer is cleared, in the reverse order of the constructor.
    SetSocketCalls(nullptr);
    activeSpy = nullptr;
}

} // namespace net_test
