#include "app/phases/signature.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "app/install_log.h"
#include "app/phases/package_hash.h"
#include "runtime/win/scoped_bcrypt.h"
#include "runtime/win/scoped_handles.h"

namespace vexo::app {
namespace {

// One coordinate of a P-256 point.
constexpr std::size_t kFieldSize = 32;
// What BCryptVerifySignature answers for a signature that does not verify (ntstatus.h, which clashes
// with windows.h).
constexpr NTSTATUS kStatusInvalidSignature = static_cast<NTSTATUS>(0xC000A000UL);

bool Succeeded(NTSTATUS status) { return status >= 0; }

// Fills `buffer` from `file` until it is full or the file ends; `read` is the byte count. False on a read
// error.
bool ReadUpTo(HANDLE file, char* buffer, DWORD size, DWORD& read) {
  read = 0;
  while (read < size) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer + read, size - read, &got, nullptr)) return false;
    if (got == 0) break;
    read += got;
  }
  return true;
}

// Reads and parses the statement file. kValid here means only that a statement of the right form was
// read into `statement`.
SignatureCheck ReadStatement(const CWString& path, std::string& text, PackageStatement& statement) {
  win::ScopedHandle file(::CreateFileW(path.GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      LogFormat(L"signature: no signature file %s", path.GetText());
      return SignatureCheck::kMissing;
    }
    LogFormat(L"signature: cannot open %s (error %u)", path.GetText(), static_cast<unsigned>(error));
    return SignatureCheck::kError;
  }
  // One byte more than the longest statement tells a longer file from one of exactly that size.
  char bytes[kMaxStatementSize + 1];
  DWORD size = 0;
  if (!ReadUpTo(file.get(), bytes, sizeof(bytes), size)) {
    LogFormat(L"signature: cannot read %s (error %u)", path.GetText(), static_cast<unsigned>(::GetLastError()));
    return SignatureCheck::kError;
  }
  text.assign(bytes, size);
  if (!ParsePackageStatement(text, statement)) {
    LogFormat(L"signature: %s is not a signed package statement (%u bytes read)", path.GetText(),
              static_cast<unsigned>(size));
    return SignatureCheck::kMalformed;
  }
  return SignatureCheck::kValid;
}

void LogCngFailure(const wchar_t* call, NTSTATUS status) {
  LogFormat(L"signature: %s failed (status 0x%08X)", call, static_cast<unsigned>(status));
}

// A P-256 public key imported into CNG; the provider outlives the key made with it.
struct VerifyingKey {
  win::ScopedAlgorithmProvider provider;
  win::ScopedCngKey key;
};

// Imports X || Y as an ECDSA P-256 public key. kValid here means only that `out` holds the key.
SignatureCheck ImportPublicKey(const std::vector<std::uint8_t>& public_key, VerifyingKey& out) {
  if (public_key.size() != 2 * kFieldSize) {
    LogFormat(L"signature: the public key has %u bytes, not %u", static_cast<unsigned>(public_key.size()),
              static_cast<unsigned>(2 * kFieldSize));
    return SignatureCheck::kError;
  }
  NTSTATUS status = ::BCryptOpenAlgorithmProvider(out.provider.receive(), BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0);
  if (!Succeeded(status)) {
    LogCngFailure(L"BCryptOpenAlgorithmProvider(ECDSA_P256)", status);
    return SignatureCheck::kError;
  }
  std::vector<std::uint8_t> blob(sizeof(BCRYPT_ECCKEY_BLOB) + public_key.size());
  const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(kFieldSize)};
  std::memcpy(blob.data(), &header, sizeof(header));
  std::copy(public_key.begin(), public_key.end(), blob.begin() + sizeof(header));
  status = ::BCryptImportKeyPair(out.provider.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, out.key.receive(), blob.data(),
                                 static_cast<ULONG>(blob.size()), 0);
  if (!Succeeded(status)) {
    LogCngFailure(L"BCryptImportKeyPair", status);
    return SignatureCheck::kError;
  }
  return SignatureCheck::kValid;
}

}  // namespace

SignatureCheck VerifyPackageSignature(const PackageLock& package, const CWString& signature_path,
                                      const std::vector<std::uint8_t>& public_key, PackageStatement* statement) {
  std::string text;
  PackageStatement said;
  SignatureCheck check = ReadStatement(signature_path, text, said);
  if (check != SignatureCheck::kValid) return check;
  VerifyingKey key;
  check = ImportPublicKey(public_key, key);
  if (check != SignatureCheck::kValid) return check;

  PackageHash statement_hash;
  HashedPackage signed_lines;
  statement_hash.Add(text.data(), said.signed_size);
  statement_hash.Finish(signed_lines);
  const NTSTATUS status = ::BCryptVerifySignature(
      key.key.get(), nullptr, signed_lines.sha256.data(), static_cast<ULONG>(signed_lines.sha256.size()),
      said.signature.data(), static_cast<ULONG>(said.signature.size()), 0);
  if (status == kStatusInvalidSignature) {
    LogFormat(L"signature: the statement %s is not signed with the installer's key", signature_path.GetText());
    return SignatureCheck::kMismatch;
  }
  if (!Succeeded(status)) {
    LogCngFailure(L"BCryptVerifySignature", status);
    return SignatureCheck::kError;
  }

  HashedPackage hashed;
  if (!package || !package.Hash(hashed)) {
    LogFormat(L"signature: the package %s cannot be read", package.path().GetText());
    return SignatureCheck::kError;
  }
  if (hashed.sha256 != said.sha256) {
    LogFormat(L"signature: %s is signed for another package than %s (%I64u bytes)", signature_path.GetText(),
              package.path().GetText(), hashed.bytes);
    return SignatureCheck::kMismatch;
  }
  CWString product;
  product.SetFromUtf8(said.product.c_str());
  CWString version;
  version.SetFromUtf8(said.version.c_str());
  LogFormat(L"signature: valid for %s (%I64u bytes read through the held file), product %s version %s",
            package.path().GetText(), hashed.bytes, product.GetText(), version.GetText());
  if (statement != nullptr) *statement = said;
  return SignatureCheck::kValid;
}

}  // namespace vexo::app
