// alloc_count.h - every allocation of the benchmark program, counted.
//
// alloc_count.cpp replaces the global operator new for the whole program; a benchmark
// reads the count before and after the work it measures.
#pragma once

namespace bench {

long long allocations();         // operator new calls since the program started
long long thread_allocations();  // those made by the calling thread

}  // namespace bench
