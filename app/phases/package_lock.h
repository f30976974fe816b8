// Package lock: the downloaded package held open for reading only, with writing and deleting denied to
// every other handle, from the end of its download to the end of its unpack, so that the bytes whose
// signature is checked are the bytes that are unpacked.
#pragma once

#include <cstdint>

#include "app/phases/package_hash.h"
#include "runtime/w_string.h"
#include "runtime/win/scoped_handles.h"
#include "runtime/win/windows_api.h"

namespace vexo::app {

class PackageLock {
 public:
  // Holds nothing.
  PackageLock() = default;
  // Opens the file at `path` with read access only, sharing it for reading only: while the lock holds it,
  // nobody can open it to write it, delete it, rename it or move another file over it, and readers such as
  // 7-Zip and libzip still can. Empty when the file cannot be opened (missing, a folder, or open somewhere
  // with write or delete access: a sharing violation); error() then tells why. The outcome is logged.
  explicit PackageLock(const CWString& path);
  PackageLock(PackageLock&&) = default;
  PackageLock& operator=(PackageLock&&) = default;

  explicit operator bool() const { return static_cast<bool>(file_); }
  // The Windows error of a failed open; 0 otherwise.
  DWORD error() const { return error_; }
  // The path the lock was opened with.
  const CWString& path() const { return path_; }

  // The size of the held file in bytes; -1 when the lock is empty or Windows cannot tell.
  std::int64_t Size() const;

  // The SHA-256 of every byte of the held file, read from its start through the held handle in blocks
  // of 1 MiB (any size needs one block of memory). false, logged, when the lock is empty or a read fails.
  bool Hash(HashedPackage& out) const;

 private:
  win::ScopedHandle file_;
  CWString path_;
  DWORD error_ = 0;
};

}  // namespace vexo::app
