// How long a test waits for something that ends its wait the moment it comes: a thread's
// end, a window that closes or shows, a dialog to answer. One rule for the tests of every
// area, so that they agree on what only a hang reaches.
#pragma once

#include <windows.h>

namespace test_support {

// Idle, each of these events comes within a second; with the machine loaded to four times
// its cores, within a few. A wait this long is reached only by a hang, which then fails
// its test well inside the time CTest gives the whole program.
constexpr DWORD kEventWaitMs = 30000;

// The ticks of a timer of intervalMs that add up to the wait above: a timer's messages
// never pile up, so that many ticks take at least that long.
constexpr int EventWaitTicks(UINT intervalMs) { return static_cast<int>(kEventWaitMs / intervalMs); }

} // namespace test_support
