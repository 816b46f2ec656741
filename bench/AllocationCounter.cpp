#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// Every heap call of the process goes through the C allocator: these definitions in the program
// take the place of the C library's (operator new, the standard containers and the libraries we
// link all call malloc), count the call and hand it to the C library's own implementation.
// Only in optimised builds without sanitizers, whose allocator is their own.
#if defined(__SANITIZE_ADDRESS__)
#define TP_COUNT_HEAP 0  // the sanitizer's allocator is its own; nothing is counted
#else
#define TP_COUNT_HEAP 1
#endif

#if TP_COUNT_HEAP
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

#endif

namespace {
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gFrees{0};
std::atomic<bool> gWatching{false};

[[maybe_unused]] void CountAllocation() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gWatching.load(std::memory_order_relaxed)) tp_bench_watched_allocation();
}
}  // namespace

// Empty and never inlined: a debugger's breakpoint here stops at every watched allocation.
extern "C" __attribute__((noinline)) void tp_bench_watched_allocation() {
    asm volatile("");
}

namespace tp::bench {
std::size_t AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
std::size_t FreeCount() {
    return gFrees.load(std::memory_order_relaxed);
}
void WatchAllocations(bool on) {
    gWatching.store(on, std::memory_order_relaxed);
}
}  // namespace tp::bench

#if TP_COUNT_HEAP
extern "C" {
void* malloc(std::size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    CountAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) {
    if (p) gFrees.fetch_add(1, std::memory_order_relaxed);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    CountAllocation();
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
