#pragma once

#include <cstddef>

namespace tp::bench {

// Heap allocations made by this process so far (global operator new), for the
// allocations-per-iteration counters of the benchmarks.
std::size_t AllocationCount();

}  // namespace tp::bench
