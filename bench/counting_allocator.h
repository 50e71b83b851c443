#pragma once

#include <cstdint>

namespace oblast::bench {

// The number of allocations made through the global operator new since the program started.
// The benchmark program replaces operator new (counting_allocator.cpp) to count them.
std::uint64_t AllocationCount();

}  // namespace oblast::bench
