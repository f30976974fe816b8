// The clock of every figure the installer benchmarks take.
#pragma once

#include <windows.h>

namespace vexo::bench {

// Seconds on the performance counter, for differences.
inline double Now() {
  LARGE_INTEGER frequency, counter;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace vexo::bench
