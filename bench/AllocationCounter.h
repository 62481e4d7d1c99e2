#pragma once
// Counts heap allocations made through the global operator new, so a benchmark can show that a
// steady-state frame allocates nothing. AllocationCounter.cpp replaces the global operator new
// and delete for the whole benchmark program; the count is all it adds.
//
//   const auto before = benchsupport::allocationCount();
//   director->step(1.0f / 60);
//   const auto allocated = benchsupport::allocationCount() - before;
#include <cstdint>

namespace benchsupport {

uint64_t allocationCount();

}  // namespace benchsupport
