#pragma once

#include <cstdint>

namespace tp::bench {

// Calls of the global operator new (every form) since the program started. The benchmark
// program replaces the global allocation functions to count them; a benchmark reads the count
// before and after its timed loop.
[[nodiscard]] std::uint64_t AllocationCount();

}  // namespace tp::bench
