// A resolver that never answers, through the clients' socket-call table: while one is in
// force every host-name look-up waits until it goes (at most 30 s), then finds nothing.
// The look-ups of dotted addresses never reach it, so loopback servers stay reachable.
#pragma once

#include "net/SocketCalls.h"

namespace net_test {

class SilentResolver {
public:
    SilentResolver();
    // Puts the real table back and lets every waiting look-up go.
    ~SilentResolver();
    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

    // Look-ups that have reached the resolver since it came into force.
    int LookUpsBegun() const;
};

} // namespace net_test
