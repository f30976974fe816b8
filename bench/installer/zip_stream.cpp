/*
 * Unpacks members as a state machine driven by Feed. Header bytes and descriptor bytes are
 * gathered in pending_ across calls until needed_ bytes are present. StartMember then parses the
 * header, opens the output file and picks the kStored or kDeflated state. Data flows through
 * Write, which keeps the running CRC-32 and writes the file. EndMember checks the CRC, reading it
 * first from a trailing descriptor when the flags say so, and returns to kHeader. A central
 * directory signature ends the stream in kDone, and kFailed stays set once reached.
 */
#include "bench/installer/zip_stream.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace vexo::bench {

namespace {

// Record signatures of the ZIP format, compared against the first four bytes of a record read
// little-endian.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfCentral = 0x06054b50;
constexpr std::uint32_t kDescriptor = 0x08074b50;
constexpr std::size_t kLocalHeaderBytes = 30;
// Size of the buffer each inflate call fills before its output goes to Write.
constexpr std::size_t kOutputBytes = 256 * 1024;
// General purpose flag bits: bit 0 marks encryption, bit 3 a data descriptor after the data, and
// bit 11 names in UTF-8.
constexpr std::uint16_t kFlagEncrypted = 1;
constexpr std::uint16_t kFlagDescriptor = 1 << 3;
constexpr std::uint16_t kFlagUtf8 = 1 << 11;

// Little-endian readers; the caller must make sure the bytes exist.
std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Read32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t Read64(const unsigned char* p) {
  return static_cast<std::uint64_t>(Read32(p)) | static_cast<std::uint64_t>(Read32(p + 4)) << 32;
}

// The member's name as a relative Windows path; empty when it would leave the folder.
std::wstring RelativePath(const unsigned char* name, std::uint16_t length, bool utf8) {
  // Names without the UTF-8 flag are decoded with the OEM code page.
  const UINT code_page = utf8 ? CP_UTF8 : CP_OEMCP;
  const auto* text = reinterpret_cast<const char*>(name);
  const int units = ::MultiByteToWideChar(code_page, 0, text, length, nullptr, 0);
  // An empty name or a failed conversion yields an empty path, which the caller treats as refused.
  if (units <= 0) return {};
  std::wstring path(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(code_page, 0, text, length, path.data(), units);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  // Refuses rooted names and any colon, which covers drive letters and stream names.
  if (path[0] == L'\\' || path.find(L':') != std::wstring::npos) return {};
  std::size_t start = 0;
  // Checks each backslash-separated segment, the last one included. For "a\..\b" the segments are
  // "a", "..", "b", so it is refused. For "a\" the final segment is empty and the loop ends once
  // start passes the size.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(L'\\', start), path.size());
    if (path.compare(start, end - start, L"..") == 0) return {};
    start = end + 1;
  }
  return path;
}

// Creates every folder of `path` up to its last backslash.
bool CreateParents(const std::wstring& path) {
  // Starting the search at index 3 skips the backslash of a drive root such as "C:\". For a folder
  // member ending in a backslash, the last step creates that folder itself.
  for (std::size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
    const std::wstring folder = path.substr(0, slash);
    // Folders that already exist are accepted.
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

}  // namespace

ZipStream::ZipStream(std::wstring folder) : folder_(std::move(folder)), output_(kOutputBytes) {}

ZipStream::~ZipStream() {
  // inflateEnd only runs on a stream that inflateInit2 set up.
  if (inflate_ready_) inflateEnd(&inflate_);
}

bool ZipStream::Fail(const std::string& why) {
  // Only the first error is kept. Closing file_ leaves the partly written file on disk.
  if (state_ != State::kFailed) error_ = why;
  state_ = State::kFailed;
  file_.reset();
  return false;
}

bool ZipStream::Feed(const unsigned char* bytes, std::size_t size) {
  // With no bytes left, a kDeflated state still runs once. inflate then makes no progress, and the
  // call returns true below.
  while (size > 0 || state_ == State::kDeflated) {
    switch (state_) {
      case State::kFailed:
        return false;
      case State::kDone:
        return true;
      case State::kHeader:
      case State::kNameAndExtra:
      case State::kDescriptor: {
        const std::size_t take = std::min(size, needed_ - pending_.size());
        pending_.insert(pending_.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
        // The record is incomplete, so the call waits for the next Feed.
        if (pending_.size() < needed_) return true;
        if (state_ == State::kHeader) {
          const std::uint32_t signature = Read32(pending_.data());
          // Once no more local headers follow, the remaining bytes are ignored, because kDone
          // returns true.
          if (signature == kCentralHeader || signature == kEndOfCentral) {
            state_ = State::kDone;
            return true;
          }
          if (signature != kLocalHeader) return Fail("no local header where a member should begin");
          name_length_ = Read16(&pending_[26]);
          // The full header length: 30 fixed bytes plus the name and extra lengths at offsets 26
          // and 28. For example, a 10-byte name with 20 extra bytes gives 60.
          needed_ = kLocalHeaderBytes + name_length_ + Read16(&pending_[28]);
          state_ = State::kNameAndExtra;
          // The break loops back to gather the name and extra field. It falls through only when
          // both lengths are zero.
          if (pending_.size() < needed_) break;
        }
        if (state_ == State::kNameAndExtra) {
          if (!StartMember()) return false;
        } else if (!EndMember()) {
          return false;
        }
        break;
      }
      case State::kStored: {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, remaining_));
        if (!Write(bytes, take)) return false;
        bytes += take;
        size -= take;
        remaining_ -= take;
        if (remaining_ == 0 && !EndMember()) return false;
        break;
      }
      case State::kDeflated: {
        // inflate reads straight from the caller's bytes. zlib's input pointer is not const, hence
        // the cast.
        inflate_.next_in = const_cast<Bytef*>(bytes);
        inflate_.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        do {
          inflate_.next_out = output_.data();
          inflate_.avail_out = static_cast<uInt>(output_.size());
          result = inflate(&inflate_, Z_NO_FLUSH);
          // Z_BUF_ERROR only means no progress without more input or room, so it is not treated as
          // damage.
          if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            return Fail("damaged deflate data");
          }
          if (!Write(output_.data(), output_.size() - inflate_.avail_out)) return false;
        } while (result != Z_STREAM_END && inflate_.avail_out == 0);
        // Input left after Z_STREAM_END belongs to the descriptor or the next header.
        const std::size_t used = size - inflate_.avail_in;
        bytes += used;
        size -= used;
        if (result == Z_STREAM_END) {
          if (!EndMember()) return false;
        } else if (size == 0) {
          return true;  // the member's data goes on in the next bytes
        }
        break;
      }
    }
  }
  return state_ != State::kFailed;
}

bool ZipStream::StartMember() {
  const unsigned char* header = pending_.data();
  // Fixed header offsets: flags at 6, method at 8, CRC-32 at 14, compressed size at 18.
  flags_ = Read16(header + 6);
  method_ = Read16(header + 8);
  expected_crc_ = Read32(header + 14);
  std::uint64_t compressed = Read32(header + 18);
  // Sizes too large for the header live in the ZIP64 extra field (original size first, then compressed).
  if (compressed == 0xFFFFFFFFu) {
    const unsigned char* extra = header + kLocalHeaderBytes + name_length_;
    const unsigned char* end = header + pending_.size();
    // Each extra record is a 2-byte id and a 2-byte length followed by its data. The walk stops
    // when a record header would pass the end.
    for (; extra + 4 <= end; extra += 4 + Read16(extra + 2)) {
      if (Read16(extra) == 0x0001 && Read16(extra + 2) >= 16 && extra + 20 <= end) compressed = Read64(extra + 12);
    }
  }
  if ((flags_ & kFlagEncrypted) != 0) return Fail("an encrypted member");
  if (method_ != 0 && method_ != 8) return Fail("a member compressed by a method other than deflate");
  // A stored member's end is known only from its size, so it cannot be framed without one.
  if (method_ == 0 && (flags_ & kFlagDescriptor) != 0) return Fail("a stored member with no size in its header");
  const std::wstring relative = RelativePath(header + kLocalHeaderBytes, name_length_, (flags_ & kFlagUtf8) != 0);
  if (relative.empty()) return Fail("a member named outside the target folder");
  const std::wstring path = folder_ + L"\\" + relative;
  if (!CreateParents(path)) return Fail("cannot create a folder");
  // Names ending in a backslash are folders, already made by CreateParents.
  is_folder_ = path.back() == L'\\';
  if (!is_folder_) {
    // CREATE_ALWAYS replaces an existing file of that name.
    file_.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) return Fail("cannot create a file");
  }
  crc_ = 0;
  pending_.clear();
  if (method_ == 0) {
    remaining_ = compressed;
    state_ = State::kStored;
    // A zero-length stored member ends at once.
    return remaining_ > 0 || EndMember();
  }
  if (inflate_ready_) {
    inflateReset(&inflate_);
  } else {
    // Negative window bits select raw deflate with no zlib wrapper, as ZIP stores it.
    if (inflateInit2(&inflate_, -MAX_WBITS) != Z_OK) return Fail("cannot start inflating");
    inflate_ready_ = true;
  }
  state_ = State::kDeflated;
  return true;
}

bool ZipStream::Write(const unsigned char* bytes, std::size_t size) {
  // This returns before the folder check, so folder members without data pass.
  if (size == 0) return true;
  if (is_folder_) return Fail("a folder member with data");
  // The CRC covers the uncompressed bytes, as the header's CRC does.
  crc_ = static_cast<std::uint32_t>(crc32(crc_, bytes, static_cast<uInt>(size)));
  DWORD written = 0;
  if (!::WriteFile(file_.get(), bytes, static_cast<DWORD>(size), &written, nullptr) || written != size) {
    return Fail("cannot write a file");
  }
  bytes_written_ += size;
  return true;
}

bool ZipStream::EndMember() {
  // First call after the data: switch to gathering the descriptor.
  if (state_ != State::kDescriptor && (flags_ & kFlagDescriptor) != 0) {
    // The CRC follows the data: 12 bytes, 16 with the descriptor's optional signature; the first four
    // decide which. ZIP64 descriptors are not expected in packages of this size.
    state_ = State::kDescriptor;
    pending_.clear();
    needed_ = 4;
    return true;
  }
  if (state_ == State::kDescriptor) {
    if (needed_ == 4) {
      // With the signature, the descriptor holds signature, CRC and two sizes (16 bytes); without
      // it, 12. The CRC offset, needed_ - 12, is then 4 or 0.
      needed_ = Read32(pending_.data()) == kDescriptor ? 16 : 12;
      return true;
    }
    expected_crc_ = Read32(&pending_[needed_ - 12]);
  }
  if (crc_ != expected_crc_) return Fail("a member whose CRC-32 does not match");
  if (!is_folder_) ++files_;
  file_.reset();
  pending_.clear();
  // Prepare to gather the next local header.
  needed_ = kLocalHeaderBytes;
  state_ = State::kHeader;
  return true;
}

}  // namespace vexo::bench
