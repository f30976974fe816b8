#include "app/phases/package_statement.h"

#include <algorithm>
#include <vector>

#include "app/phases/package_version.h"

namespace vexo::app {

namespace {

// One coordinate of a P-256 point, and each of the r and s halves of a signature.
constexpr std::size_t kFieldSize = 32;
// The longest DER signature: SEQUENCE { INTEGER r, INTEGER s } whose integers both need a leading zero.
constexpr std::size_t kMaxDerSize = 2 + 2 * (2 + 1 + kFieldSize);
constexpr std::size_t kMaxProductSize = 64;

// Reads the DER INTEGER at `at` into the kFieldSize bytes at `out`, right-aligned, and moves `at` past
// it. Only the strict form is accepted: the shortest encoding of a non-negative value of at most
// kFieldSize bytes.
bool ReadDerInteger(const std::uint8_t*& at, const std::uint8_t* end, std::uint8_t* out) {
  if (end - at < 2 || at[0] != 0x02) return false;
  std::size_t length = at[1];
  const std::uint8_t* value = at + 2;
  if (length == 0 || length > static_cast<std::size_t>(end - value)) return false;
  if ((value[0] & 0x80) != 0) return false;
  if (value[0] == 0 && length > 1) {
    if ((value[1] & 0x80) == 0) return false;
    ++value;
    --length;
  }
  if (length > kFieldSize) return false;
  std::fill(out, out + kFieldSize - length, std::uint8_t{0});
  std::copy(value, value + length, out + kFieldSize - length);
  at = value + length;
  return true;
}

// The r || s form that CNG verifies, from SEQUENCE { INTEGER r, INTEGER s } with nothing after it.
bool DecodeDerSignature(const std::vector<std::uint8_t>& der, std::array<std::uint8_t, 64>& raw) {
  const std::size_t size = der.size();
  if (size < 2 || size > kMaxDerSize || der[0] != 0x30 || der[1] != size - 2) return false;
  const std::uint8_t* at = der.data() + 2;
  const std::uint8_t* end = der.data() + size;
  return ReadDerInteger(at, end, raw.data()) && ReadDerInteger(at, end, raw.data() + kFieldSize) && at == end;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of lower-case hex `text` of even length; false for any other text.
bool DecodeHex(const std::string& text, std::vector<std::uint8_t>& out) {
  if (text.empty() || text.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

bool IsProductName(const std::string& name) {
  if (name.empty() || name.size() > kMaxProductSize) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// Reads the line at `at` that must be `key`, one space and a value, ended by "\n"; moves `at` past it.
bool ReadLine(const std::string& text, std::size_t& at, const char* key, std::string& value) {
  const std::string prefix = std::string(key) + ' ';
  if (text.compare(at, prefix.size(), prefix) != 0) return false;
  const std::size_t end = text.find('\n', at);
  if (end == std::string::npos) return false;
  value = text.substr(at + prefix.size(), end - at - prefix.size());
  at = end + 1;
  return true;
}

}  // namespace

bool ParsePackageStatement(const std::string& text, PackageStatement& out) {
  if (text.size() > kMaxStatementSize) return false;
  std::size_t at = 0;
  std::string value;
  if (!ReadLine(text, at, "vexo-package-statement", value) || value != "1") return false;
  if (!ReadLine(text, at, "product", out.product) || !IsProductName(out.product)) return false;
  std::vector<std::uint32_t> parts;
  if (!ReadLine(text, at, "version", out.version) || !ParseVersion(out.version, parts)) return false;
  std::vector<std::uint8_t> bytes;
  if (!ReadLine(text, at, "sha256", value) || value.size() != 2 * out.sha256.size() || !DecodeHex(value, bytes)) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), out.sha256.begin());
  out.signed_size = at;
  if (!ReadLine(text, at, "signature", value) || !DecodeHex(value, bytes) || !DecodeDerSignature(bytes, out.signature)) {
    return false;
  }
  return at == text.size();
}

}  // namespace vexo::app
