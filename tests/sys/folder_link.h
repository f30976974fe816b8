// A symbolic link to a folder, made by a test where the program under test would make or use a folder:
// the stand-in for a junction or link that an unelevated process plants in a shared folder.
#pragma once

#include <string>

namespace vexo::test {

// Makes the link at `link` (no trailing backslash; its parent folder exists) pointing at the folder
// `target` on the same drive, and removes the link itself (never what it points to) when destroyed. Under
// wine the link is a Linux symbolic link made with ln, relative to the link's folder, which Windows
// programs see as a folder at that path (wine's CreateSymbolicLinkW makes nothing); elsewhere
// CreateSymbolicLinkW. A failure shows as ok() false.
class FolderLink {
 public:
  FolderLink(const std::wstring& link, const std::wstring& target);
  ~FolderLink();
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;

  bool ok() const { return ok_; }

 private:
  std::wstring link_;
  std::string unix_link_;
  bool ok_ = false;
};

}  // namespace vexo::test
