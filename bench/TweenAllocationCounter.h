#pragma once

#include <cstddef>

namespace tp::bench {

// Number of global operator new calls since the program started (every thread).
[[nodiscard]] std::size_t TweenAllocationCount();

}  // namespace tp::bench
