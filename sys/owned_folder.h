// A working folder inside a folder that other processes may write (the temporary folder), made by this run
// and held open by it, so that nothing written, replaced or deleted there passes through a link or lands
// in a stranger's folder.
#pragma once

#include <string>

#include "runtime/win/scoped_handles.h"

namespace vexo::sys {

class OwnedFolder {
 public:
  OwnedFolder() = default;
  OwnedFolder(const OwnedFolder&) = delete;
  OwnedFolder& operator=(const OwnedFolder&) = delete;

  // Makes the folder `name` in `parent` (a path ending in a backslash). When that name is taken (an earlier
  // run's folder, a stranger's file or folder, a link) what is there is left alone and the folder gets a
  // fresh name beside it: `name`, "-" and 16 random hexadecimal digits. A made folder that turns out to be
  // a link or other reparse point is not used; another fresh name is tried. The folder's access list gives
  // access to the system, the administrators and the folder's owner only. On success the folder is held
  // open without delete sharing until Remove or the holder's end, so that it cannot be renamed, removed or
  // replaced meanwhile; path() names it and ERROR_SUCCESS is returned. Otherwise returns the Windows error
  // of the last try, and nothing is held. A folder held before is let go first.
  DWORD Create(const std::wstring& parent, const std::wstring& name);

  // The held folder, ending in a backslash; empty when none is held.
  const std::wstring& path() const { return path_; }
  // Whether the held folder got a fresh name because the one asked for was taken.
  bool renamed() const { return renamed_; }

  // Deletes the files directly in the folder (a link is deleted itself, never what it points to), then
  // the folder when it is empty, and lets go of it. Files that another process holds open, and subfolders,
  // stay, and then so does the folder. Afterwards path() is empty.
  void Remove();

 private:
  std::wstring path_;
  bool renamed_ = false;
  win::ScopedHandle folder_;
};

}  // namespace vexo::sys
