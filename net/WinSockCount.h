// WinSock's start-up count, taken and given back under one lock for the whole process.
// Windows keeps that count safely; Wine keeps it in a plain integer, so a start-up on one
// thread beside a clean-up on another can lose a step either way, and a count that reaches
// 0 early closes every socket the process holds (a server's listener, a fetch under way).
// Every start-up and clean-up of this program and its tests goes through these two.
#pragma once

#include "net/SocketCalls.h"

// WSAStartup under the lock: 0 or its error.
int WSAAPI StartWinSock(WORD version, LPWSADATA data);
// WSACleanup under the lock: 0 or SOCKET_ERROR.
int WSAAPI StopWinSock();
