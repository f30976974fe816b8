// How much more time the tests give what they drive than on the build machine: one factor, for runs on a
// slower machine such as the emulated one of the 32-bit lane, read from the environment (VEXO_TIME_SCALE).
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace vexo::test {

// The factor: VEXO_TIME_SCALE, a whole number from 1 to 100; 1 when unset. Any other value ends the test
// program with a message, so that a mistyped factor never runs the tests with the build machine's bounds.
inline DWORD TimeScale() {
  static const DWORD factor = [] {
    char text[16] = {};
    const DWORD length = ::GetEnvironmentVariableA("VEXO_TIME_SCALE", text, sizeof(text));
    if (length == 0) return 1ul;
    char* end = nullptr;
    const unsigned long value = length < sizeof(text) ? std::strtoul(text, &end, 10) : 0;
    if (end == nullptr || end == text || *end != '\0' || value < 1 || value > 100) {
      std::fprintf(stderr, "VEXO_TIME_SCALE must be a whole number from 1 to 100, not \"%s\"\n", text);
      std::exit(2);
    }
    return value;
  }();
  return factor;
}

// `milliseconds` stretched by the factor: for a bound on how long something may take, or a pause that lets
// something settle.
inline DWORD Scaled(DWORD milliseconds) { return milliseconds * TimeScale(); }

}  // namespace vexo::test
