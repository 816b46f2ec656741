#pragma once

#include <cstddef>

namespace tp::bench {

// Heap allocations made through operator new since the program started. The benchmark
// executable replaces the global operator new once, for every benchmark file to share.
std::size_t AllocationCount();

}  // namespace tp::bench
