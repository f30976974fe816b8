// A file this program writes anew and then holds against every other writer, so that what is later read
// or started from it is exactly what was written.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/win/scoped_handles.h"

namespace vexo::sys {

// Writes the `size` bytes at `data` to a new file at `path`, never over anything already there (a file, a
// folder or a link: ERROR_FILE_EXISTS or ERROR_ALREADY_EXISTS), then holds it open for reading in `held`,
// sharing reading only: while `held` is open no process can write, replace, rename or delete the file,
// and others may still read or start it. The bytes are read back through the hold and compared, so that a
// change made in the moment between writing and holding is caught (ERROR_INVALID_DATA). Returns
// ERROR_SUCCESS with `held` set; otherwise the Windows error with `held` empty, and a file that was made but
// could not be filled is deleted again. The caller owns `held`.
DWORD WriteHeldFile(const std::wstring& path, const void* data, std::size_t size, win::ScopedHandle& held);

}  // namespace vexo::sys
