// What the process holds of memory, as the imaging tests and the load probe measure it.
#pragma once

#include <cstddef>
#include <functional>

namespace imaging_test {

// Private memory committed now, from the process's own view of its address space.
std::size_t CommittedPrivateBytes();

// The most private memory committed while `call` ran, above what was committed before it:
// sampled without pause on another thread from the process's own view of its address space
// (Wine keeps no count of committed memory: its commit and virtual size counters do not
// move). A peak shorter than a sample escapes it; a guard measures a load in the load
// probe's process instead, where the system's record of the peak working set misses nothing.
std::size_t PeakCommittedGrowth(const std::function<void()>& call);

// The samples PeakCommittedGrowth's sampling threads have finished, counted over the process's
// life: a call that holds memory can wait until the sampler has looked at it.
std::size_t CommittedSamplesTaken();

} // namespace imaging_test
