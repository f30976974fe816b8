// Unpacks a ZIP archive from its bytes in order, as they arrive, without the central directory: each
// member's local header comes before its data. For the overlap benchmark, not for the product.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/win/scoped_handles.h"

namespace vexo::bench {

class ZipStream {
 public:
  // Members are written below `folder` (an existing folder, no trailing backslash).
  explicit ZipStream(std::wstring folder);
  ~ZipStream();
  ZipStream(const ZipStream&) = delete;
  ZipStream& operator=(const ZipStream&) = delete;

  // Takes the archive's next bytes. Returns false once the archive is found bad (a member that is
  // encrypted, stored with no size, compressed by another method, named outside the folder, or whose
  // CRC-32 does not match) or a file cannot be written; error() then says what. Bytes after the last
  // member's data (the central directory) are skipped.
  bool Feed(const unsigned char* bytes, std::size_t size);
  // True when every member begun has been written whole and the central directory was reached.
  bool Finished() const { return state_ == State::kDone; }
  const std::string& error() const { return error_; }
  int files() const { return files_; }
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  enum class State { kHeader, kNameAndExtra, kStored, kDeflated, kDescriptor, kDone, kFailed };

  bool Fail(const std::string& why);
  bool StartMember();
  bool Write(const unsigned char* bytes, std::size_t size);
  bool EndMember();

  std::wstring folder_;
  State state_ = State::kHeader;
  std::vector<unsigned char> pending_;  // a header or descriptor gathered across Feed calls
  std::size_t needed_ = 30;
  std::uint16_t flags_ = 0;
  std::uint16_t method_ = 0;
  std::uint32_t expected_crc_ = 0;
  std::uint64_t remaining_ = 0;  // of a stored member's data
  std::uint32_t crc_ = 0;
  std::uint16_t name_length_ = 0;
  bool is_folder_ = false;
  win::ScopedHandle file_;
  z_stream inflate_{};
  bool inflate_ready_ = false;
  std::vector<unsigned char> output_;
  std::string error_;
  int files_ = 0;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace vexo::bench
