#include "sys/owned_folder.h"

#include "runtime/win/scoped_memory.h"
#include "runtime/win/windows_api.h"
#include "sys/random_text.h"

#include <sddl.h>

namespace vexo::sys {

namespace {

// Fresh names tried after the asked-for one, before giving up.
constexpr int kFreshNameTries = 8;
constexpr std::size_t kRandomBytes = 8;

// The system, the administrators and the owner (the administrators, for an elevated run) have full
// access, inherited by everything inside; nothing is inherited from the shared parent.
constexpr wchar_t kOwnFolderAccess[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;OW)";

// Creates `path` anew and holds it: ERROR_ALREADY_EXISTS when the name is taken, ERROR_REPARSE_TAG_MISMATCH
// when what was made is not a plain folder by the time it is opened.
DWORD MakeAndHold(const std::wstring& path, win::ScopedHandle& held) {
  win::ScopedLocalMemory descriptor;
  SECURITY_ATTRIBUTES security{sizeof(security), nullptr, FALSE};
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(kOwnFolderAccess, SDDL_REVISION_1,
                                                            descriptor.receive(), nullptr)) {
    security.lpSecurityDescriptor = descriptor.get();
  }
  if (!::CreateDirectoryW(path.c_str(), &security)) return ::GetLastError();
  // Opened without following a link: a folder swapped for a link since it was made is seen as one.
  // Without delete sharing nobody renames or removes the folder while this handle is open; it asks for no
  // delete access itself, so that listing the folder stays possible.
  win::ScopedHandle folder(::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder) return ::GetLastError();
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(folder.get(), &information)) return ::GetLastError();
  // wine shows a Linux symbolic link as a reparse point in the path's attributes, not in the handle's.
  const DWORD path_attributes = ::GetFileAttributesW(path.c_str());
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      ((information.dwFileAttributes | path_attributes) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return ERROR_REPARSE_TAG_MISMATCH;
  }
  held = std::move(folder);
  return ERROR_SUCCESS;
}

bool DeleteThroughHandle(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

}  // namespace

DWORD OwnedFolder::Create(const std::wstring& parent, const std::wstring& name) {
  folder_.reset();
  path_.clear();
  renamed_ = false;
  std::wstring path = parent + name;
  DWORD error = MakeAndHold(path, folder_);
  for (int attempt = 0; error != ERROR_SUCCESS && attempt < kFreshNameTries; ++attempt) {
    const std::wstring random = RandomHexText(kRandomBytes);
    if (random.empty()) return ERROR_NOT_ENOUGH_MEMORY;
    path = parent + name + L"-" + random;
    error = MakeAndHold(path, folder_);
    renamed_ = true;
  }
  if (error != ERROR_SUCCESS) {
    renamed_ = false;
    return error;
  }
  path_ = path + L"\\";
  return ERROR_SUCCESS;
}

void OwnedFolder::Remove() {
  if (!folder_) return;
  WIN32_FIND_DATAW entry{};
  const win::ScopedFindHandle search(::FindFirstFileExW((path_ + L"*").c_str(), FindExInfoBasic, &entry,
                                                       FindExSearchNameMatch, nullptr, 0));
  if (search) {
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      win::ScopedHandle file(::CreateFileW((path_ + entry.cFileName).c_str(), DELETE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      if (file) DeleteThroughHandle(file.get());
    } while (::FindNextFileW(search.get(), &entry));
  }
  // Let go first: the hold shares no deleting. Should a link have taken the folder's place in between, only
  // the link would go.
  folder_.reset();
  ::RemoveDirectoryW(path_.c_str());
  path_.clear();
  renamed_ = false;
}

}  // namespace vexo::sys
