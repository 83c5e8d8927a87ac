// The memory the process holds, as the internet clients' reply-cost test and their benches
// measure it: private bytes in use, under Wine the resident anonymous memory.
#pragma once

#include <cstddef>
#include <functional>

namespace net_test {

// The most private bytes in use at any moment while `work` ran, and right after it, above
// what was in use before it. Wine keeps no peak, so it is sampled every millisecond on
// another thread while the work runs.
std::size_t PeakPrivateGrowth(const std::function<void()>& work);

} // namespace net_test
