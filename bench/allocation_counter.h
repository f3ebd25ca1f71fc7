// Counts heap allocations made through operator new, for benchmarks that report allocations per step.
#pragma once

#include <cstdint>

// Every operator new in the program since it started.
std::uint64_t allocationCount();
