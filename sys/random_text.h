// Unpredictable text for names that another process must not be able to guess, from the system's
// cryptographic random source.
#pragma once

#include <cstddef>
#include <string>

namespace vexo::sys {

// `byte_count` random bytes from BCryptGenRandom written as lower-case hexadecimal digits (two per byte).
// Returns an empty text when the system gives no random bytes or `byte_count` is 0.
std::wstring RandomHexText(std::size_t byte_count);

}  // namespace vexo::sys
