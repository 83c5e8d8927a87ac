// Host-name look-ups within a bound. The system's look-up can be neither bounded nor
// cancelled, so it runs on a thread of its own: the caller waits for it only as long as
// its bounds allow and then leaves it behind, and that thread ends whenever the resolver
// answers, with nothing left for anyone to read.
#pragma once

#include "net/SocketCalls.h"

#include <atomic>

enum class LookUpResult { Found, NotFound, TimedOut, Cancelled };

// The first IPv4 address of the host, through the active socket-call table's look-up,
// waited for until endTick (GetTickCount64) or until the cancel flag (when given) is set,
// looked at every pollMs. `address` changes only when the answer is Found.
LookUpResult LookUpHost(const char* name, ULONGLONG endTick, const std::atomic<bool>* cancel, int pollMs,
                        in_addr* address);
