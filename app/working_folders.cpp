/*
 * Makes this run's working folders in the temporary folder and keeps every one in a process-wide
 * list until ReleaseWorkingFolders. Only a folder that had to take a fresh name is removed at the
 * end.
 */
#include "app/working_folders.h"

#include <memory>
#include <vector>

#include "app/install_log.h"
#include "sys/owned_folder.h"
#include "sys/special_folder.h"

namespace vexo::app {

namespace {

std::vector<std::unique_ptr<sys::OwnedFolder>>& HeldFolders() {
  // A function-local static, so the list is built on its first use.
  static std::vector<std::unique_ptr<sys::OwnedFolder>> folders;
  return folders;
}

}  // namespace

CWString MakeWorkingFolder(const wchar_t* name) {
  const CWString temporary = sys::GetSpecialFolder(sys::kTemporary);
  if (temporary.IsEmpty()) {
    LogFormat(L"folder: %s not made: no temporary folder", name);
    return CWString();
  }
  auto folder = std::make_unique<sys::OwnedFolder>();
  const DWORD error = folder->Create(temporary.GetText(), name);
  if (error != ERROR_SUCCESS) {
    LogFormat(L"folder: %s not made in %s: error %lu", name, temporary.GetText(),
              static_cast<unsigned long>(error));
    return CWString();
  }
  if (folder->renamed()) LogFormat(L"folder: %s is taken; this run uses %s", name, folder->path().c_str());
  const CWString path(folder->path().c_str());
  // The list takes ownership, and that keeps the folder held until the release.
  HeldFolders().push_back(std::move(folder));
  return path;
}

void ReleaseWorkingFolders() {
  for (const std::unique_ptr<sys::OwnedFolder>& folder : HeldFolders()) {
    // Folders that kept their own name stay for later runs.
    if (folder->renamed()) folder->Remove();
  }
  // Destroying the entries lets go of every folder, removed or not.
  HeldFolders().clear();
}

}  // namespace vexo::app
