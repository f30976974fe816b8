/*
 * Writes bytes to a new file, then keeps a read handle that shares reading only, and checks
 * through that handle that the file holds exactly those bytes. WriteHeldFile fills the file with
 * WriteAll, closes the writer, reopens the file for reading, and lets MatchesWhole compare its
 * length and content. The caller's handle is cleared on entry and is set only on the final success
 * path.
 */
#include "sys/held_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/win/windows_api.h"

namespace vexo::sys {

namespace {

// Each WriteFile or ReadFile moves at most 1 MiB, so the count always fits the DWORD those calls
// take; a 3 MiB block goes in three calls.
constexpr std::size_t kChunkBytes = 1 << 20;

DWORD WriteAll(HANDLE file, const unsigned char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const DWORD chunk = static_cast<DWORD>(std::min(kChunkBytes, size - done));
    DWORD written = 0;
    if (!::WriteFile(file, data + done, chunk, &written, nullptr)) return ::GetLastError();
    // A short write is not retried; it is reported as ERROR_WRITE_FAULT.
    if (written != chunk) return ERROR_WRITE_FAULT;
    done += chunk;
  }
  return ERROR_SUCCESS;
}

DWORD MatchesWhole(HANDLE file, const unsigned char* data, std::size_t size) {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(file, &length)) return ::GetLastError();
  // A file whose length differs from `size` fails before any byte is read, so matching data
  // followed by extra bytes is still rejected.
  if (static_cast<unsigned long long>(length.QuadPart) != size) return ERROR_INVALID_DATA;
  std::vector<unsigned char> buffer(std::min(kChunkBytes, std::max<std::size_t>(size, 1)));
  for (std::size_t done = 0; done < size;) {
    const DWORD chunk = static_cast<DWORD>(std::min(buffer.size(), size - done));
    DWORD read = 0;
    if (!::ReadFile(file, buffer.data(), chunk, &read, nullptr)) return ::GetLastError();
    if (read != chunk || std::memcmp(buffer.data(), data + done, chunk) != 0) return ERROR_INVALID_DATA;
    done += chunk;
  }
  LARGE_INTEGER start{};
  // The reads leave the position at the end; rewinding lets whoever reads through the held handle
  // start at byte 0.
  return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

DWORD WriteHeldFile(const std::wstring& path, const void* data, std::size_t size, win::ScopedHandle& held) {
  held.reset();
  const auto* bytes = static_cast<const unsigned char*>(data);
  {
    // Nobody else may open the file while it is being written.
    win::ScopedHandle writer(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!writer) return ::GetLastError();
    const DWORD error = WriteAll(writer.get(), bytes, size);
    if (error != ERROR_SUCCESS) {
      // Marks the new file for deletion, which happens when the writer's handle closes at the end
      // of this block.
      FILE_DISPOSITION_INFO disposition{TRUE};
      ::SetFileInformationByHandle(writer.get(), FileDispositionInfo, &disposition, sizeof(disposition));
      return error;
    }
  }
  // The writer, opened with no sharing, is closed by now; opening the reader while it stood would
  // fail with a sharing violation.
  win::ScopedHandle reader(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!reader) return ::GetLastError();
  const DWORD error = MatchesWhole(reader.get(), bytes, size);
  if (error != ERROR_SUCCESS) return error;
  held = std::move(reader);
  return ERROR_SUCCESS;
}

}  // namespace vexo::sys
