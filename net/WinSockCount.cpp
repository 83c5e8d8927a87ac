// WinSock's start-up and clean-up, one thread at a time.
#include "net/WinSockCount.h"

namespace {

SRWLOCK g_countLock = SRWLOCK_INIT;

} // namespace

int WSAAPI StartWinSock(WORD version, LPWSADATA data)
{
    AcquireSRWLockExclusive(&g_countLock);
    const int result = ::WSAStartup(version, data);
    ReleaseSRWLockExclusive(&g_countLock);
    return result;
}

int WSAAPI StopWinSock()
{
    AcquireSRWLockExclusive(&g_countLock);
    const int result = ::WSACleanup();
    // The error goes with the answer: releasing the lock leaves it as WSACleanup set it.
    ReleaseSRWLockExclusive(&g_countLock);
    return result;
}
