// What the process holds of memory, as the imaging tests and the load probe measure it.
#pragma once

#include <cstddef>
#include <functional>

namespace imaging_test {

// Private memory committed now, from the process's own view of its address space.
std::size_t CommittedPrivateBytes();

// The most private memory committed at any moment while `call` ran, above what was
// committed before it: sampled without pause on another thread from the process's own view
// of its address space (Wine's process memory counters do not move). A sample a millisecond
// missed the gigabyte a refused file held for less than that.
std::size_t PeakCommittedGrowth(const std::function<void()>& call);

} // namespace imaging_test
