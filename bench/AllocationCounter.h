#pragma once

#include <cstddef>

namespace tp::bench {

// Heap allocations made by this process so far (global operator new), for the
// allocations-per-iteration counters of the benchmarks.
std::size_t AllocationCount();

// Heap allocations made by the wrapped code, added up over the timed loop. Counted around the
// measured calls only, so the benchmark library's own bookkeeping does not show.
class AllocationTally {
public:
    template <typename F>
    void Count(F&& f) {
        const std::size_t before = tp::bench::AllocationCount();
        f();
        total_ += tp::bench::AllocationCount() - before;
    }
    [[nodiscard]] std::size_t Total() const { return total_; }

private:
    std::size_t total_ = 0;
};

}  // namespace tp::bench
