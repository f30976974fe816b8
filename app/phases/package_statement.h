// Package statement: the signed text beside the package (installpack.zip.sig) that names the product, the
// package's version and the package's SHA-256, followed by the publisher's signature over those lines
// (docs/package-signature.md).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vexo::app {

// The longest statement file: its four lines at their longest and the longest signature line.
inline constexpr std::size_t kMaxStatementSize = 512;

// What a well-formed statement says. Its signature is not checked by parsing.
struct PackageStatement {
  std::string product;  // letters, digits, '.', '_' and '-'
  std::string version;  // dotted decimal, as written (see app/phases/package_version.h)
  std::array<std::uint8_t, 32> sha256{};
  // The number of bytes at the statement's start that the signature covers: every line before its
  // "signature" line.
  std::size_t signed_size = 0;
  // The ECDSA P-256 signature as the 32-byte r then the 32-byte s, big-endian, as CNG verifies it.
  std::array<std::uint8_t, 64> signature{};
};

// Parses `text`, the whole statement file, strictly: exactly the five lines
//   vexo-package-statement 1
//   product <1 to 64 of A-Z a-z 0-9 . _ ->
//   version <1 to 4 dotted parts of 1 to 9 digits>
//   sha256 <64 lower-case hex digits>
//   signature <lower-case hex of one DER SEQUENCE { INTEGER r, INTEGER s } of P-256>
// each ended by one "\n", nothing after, at most kMaxStatementSize bytes. false for anything else (`out`
// is then unspecified).
bool ParsePackageStatement(const std::string& text, PackageStatement& out);

}  // namespace vexo::app
