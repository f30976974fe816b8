/*
 * Opens the downloaded package once with read-only sharing and serves its size and its SHA-256
 * through that one handle, so every read goes through the handle that keeps writers out. The
 * constructor records the failed open's error for error() and logs either way; Size and Hash both
 * refuse an empty lock.
 */
#include "app/phases/package_lock.h"

#include <cstdint>
#include <vector>

#include "app/install_log.h"

namespace vexo::app {

namespace {

// Package bytes read and hashed at a time.
constexpr DWORD kHashBlockSize = 1 << 20;

}  // namespace

PackageLock::PackageLock(const CWString& path)
    : file_(::CreateFileW(path.GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
      path_(path) {
  if (!file_) {
    error_ = ::GetLastError();
    LogFormat(L"package: cannot hold %s against writing (error %u)", path.GetText(), static_cast<unsigned>(error_));
    return;
  }
  LogFormat(L"package: %s held against writing and deleting", path.GetText());
}

std::int64_t PackageLock::Size() const {
  LARGE_INTEGER size{};
  if (!file_ || !::GetFileSizeEx(file_.get(), &size)) return -1;
  return size.QuadPart;
}

bool PackageLock::Hash(HashedPackage& out) const {
  if (!file_) return false;
  LARGE_INTEGER start{};
  // Rewinds first because each read advances the handle's file pointer: a second Hash call would
  // otherwise start at the end and hash nothing.
  if (!::SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN)) {
    LogFormat(L"package: cannot read %s (error %u)", path_.GetText(), static_cast<unsigned>(::GetLastError()));
    return false;
  }
  PackageHash hash;
  std::vector<std::uint8_t> block(kHashBlockSize);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file_.get(), block.data(), kHashBlockSize, &got, nullptr)) {
      LogFormat(L"package: cannot read %s after %I64u bytes (error %u)", path_.GetText(), hash.bytes(),
                static_cast<unsigned>(::GetLastError()));
      return false;
    }
    // A synchronous ReadFile that succeeds with zero bytes marks the end of the file; a shorter
    // block before it is hashed as it is.
    if (got == 0) break;
    hash.Add(block.data(), got);
  }
  return hash.Finish(out);
}

}  // namespace vexo::app
