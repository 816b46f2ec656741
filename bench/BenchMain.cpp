// The benchmark program's entry point: every *Bench.cpp of this folder registers its own cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
