// Signature check: the downloaded package must come with its package statement (product, version and
// SHA-256, app/phases/package_statement.h) signed with ECDSA P-256 by the private key of the public key
// built into the installer, and the statement's hash must be the held package's, before anything of it is
// unpacked.
#pragma once

#include <cstdint>
#include <vector>

#include "app/phases/package_lock.h"
#include "app/phases/package_statement.h"
#include "runtime/w_string.h"

namespace vexo::app {

enum class SignatureCheck : std::int32_t {
  kValid,      // the statement's signature verifies with the key and its hash is the package's
  kMissing,    // there is no signature file
  kMalformed,  // the file is not one package statement (a bare signature of the older form included)
  kMismatch,   // a well-formed statement whose signature does not verify (another key, a changed statement)
               // or whose hash is not the package's (another package, a changed package)
  kError,      // the package or the signature cannot be read, the key is unusable, or CNG failed
};

// Checks the statement file at `signature_path` with `public_key` (the 64 bytes X then Y, big-endian, of a
// P-256 point) against the package that `package` holds, which is hashed through the lock's handle in
// blocks of 1 MiB, so any size needs one block of memory. On kValid `statement` (when not null) receives
// what the statement says; the caller decides whether its product and version are acceptable. Each outcome
// is written to the install log with its cause. Returns kError for a key that is not 64 bytes or that CNG
// refuses, and for an empty lock or a package that cannot be read.
SignatureCheck VerifyPackageSignature(const PackageLock& package, const CWString& signature_path,
                                      const std::vector<std::uint8_t>& public_key,
                                      PackageStatement* statement = nullptr);

}  // namespace vexo::app
