// The memory the probe's process commits, counted at every call that commits or frees it:
// Wine keeps no count of a process's committed memory, nor of its peak, and samples miss
// what is held briefly. The calls are taken over in the program's own import table, through
// which the library and the codec libraries linked into it reach the C runtime's heap
// (malloc, calloc, realloc, free, _strdup, _aligned_malloc, _aligned_free) and the system's
// VirtualAlloc and VirtualFree; memory Wine's own libraries take is not counted.
#pragma once

#include <cstddef>

namespace probe {

// Takes the calls over; false when the import table does not name them all.
[[nodiscard]] bool StartCountingMemory();

// The bytes held now through the counted calls, and the most held at any moment since the
// count started or the peak was last reset.
std::size_t CountedBytes();
std::size_t PeakCountedBytes();
void ResetCountedPeak();

} // namespace probe
