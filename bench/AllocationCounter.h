#pragma once

#include <cstddef>

extern "C" void tp_bench_watched_allocation();

namespace tp::bench {

// Heap calls made by this process so far, counted at the C allocator (malloc, calloc, realloc,
// memalign, aligned_alloc, posix_memalign; operator new ends there too) and frees of non-null
// pointers. Counted only in programs linked with AllocationCounter.cpp.
std::size_t AllocationCount();
std::size_t FreeCount();

// While on, every counted allocation also calls tp_bench_watched_allocation(), where a debugger
// can stop to show who allocated (`break tp_bench_watched_allocation`, then `bt`).
void WatchAllocations(bool on);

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
