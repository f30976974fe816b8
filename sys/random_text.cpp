/*
 * Turns bytes from the system's preferred random generator into lower-case hexadecimal text, two
 * characters per byte, high half first.
 */
#include "sys/random_text.h"

#include <vector>

#include "runtime/win/windows_api.h"

#include <bcrypt.h>

namespace vexo::sys {

std::wstring RandomHexText(std::size_t byte_count) {
  // More than 0xFFFF bytes also gives empty text, which keeps the size within the ULONG cast
  // below.
  if (byte_count == 0 || byte_count > 0xFFFF) return std::wstring();
  std::vector<unsigned char> bytes(byte_count);
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return std::wstring();
  }
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  text.reserve(byte_count * 2);
  for (const unsigned char byte : bytes) {
    // Byte 0x3c, for example, gives '3' then 'c'.
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

}  // namespace vexo::sys
