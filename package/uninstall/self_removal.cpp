#include "package/uninstall/self_removal.h"

#include <cstdint>
#include <string>

#include "package/product.h"
#include "package/uninstall/file_removal.h"
#include "package/program_path.h"
#include "runtime/win/scoped_handles.h"
#include "sys/held_file.h"
#include "sys/random_text.h"
#include "sys/special_folder.h"

namespace vexo::uninstall {

namespace {

// How long the copy keeps trying to delete the ended uninstaller before leaving it to the next restart.
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeleteRetryMs = 100;
// The copy's name: the prefix and 16 random hexadecimal digits, so that no file can be planted there ahead.
constexpr wchar_t kCopyPrefix[] = L"VexoUninstall-";
constexpr std::size_t kRandomNameBytes = 8;
constexpr int kNameAttempts = 8;
// The uninstaller is a small program; anything far larger at its path is not it.
constexpr long long kMaxProgramBytes = 64LL * 1024 * 1024;

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

bool HasUninstallerName(const std::wstring& path) {
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  return ::CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), product::kUninstallerExeName, -1,
                                TRUE) == CSTR_EQUAL;
}

// The running uninstaller's bytes, read through a handle that lets no one change them meanwhile.
DWORD ReadProgram(const std::wstring& path, std::string& bytes) {
  win::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError();
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return ::GetLastError();
  if (size.QuadPart <= 0 || size.QuadPart > kMaxProgramBytes) return ERROR_BAD_EXE_FORMAT;
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
    return ::GetLastError();
  }
  return read == bytes.size() ? ERROR_SUCCESS : ERROR_HANDLE_EOF;
}

// Writes the copy under a name nobody can predict, as a new file, and holds it against writing until the
// copy has started. A name that is taken (by chance or by a planted file) is passed over.
DWORD WriteHeldCopy(const std::wstring& folder, const std::string& bytes, std::wstring& copy,
                    win::ScopedHandle& held) {
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kNameAttempts && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
       ++attempt) {
    const std::wstring random = sys::RandomHexText(kRandomNameBytes);
    if (random.empty()) return ERROR_NOT_ENOUGH_MEMORY;
    copy = folder + kCopyPrefix + random + L".exe";
    error = sys::WriteHeldFile(copy, bytes.data(), bytes.size(), held);
  }
  return error;
}

}  // namespace

DWORD HandOffSelfRemoval(const std::wstring& uninstaller_path) {
  const CWString temp_folder = sys::GetSpecialFolder(sys::kTemporary);
  if (temp_folder.IsEmpty()) return ERROR_PATH_NOT_FOUND;
  const std::wstring folder = temp_folder.GetText();
  std::string program;
  DWORD error = ReadProgram(uninstaller_path, program);
  if (error != ERROR_SUCCESS) return error;
  std::wstring copy;
  win::ScopedHandle held;
  error = WriteHeldCopy(folder, program, copy, held);
  if (error != ERROR_SUCCESS) return error;

  win::ScopedHandle self;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), self.receive(),
                         SYNCHRONIZE, TRUE, 0)) {
    error = ::GetLastError();
    held.reset();
    ::DeleteFileW(copy.c_str());
    return error;
  }
  std::wstring command_line = Quoted(copy) + L" " + kFinishRemovalArgument + L" " +
                              std::to_wstring(reinterpret_cast<std::uintptr_t>(self.get())) + L" " +
                              Quoted(uninstaller_path);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // The copy runs in the temporary folder so that no process keeps the install folder as its current one.
  if (!::CreateProcessW(copy.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                        &startup, &info)) {
    error = ::GetLastError();
    held.reset();
    ::DeleteFileW(copy.c_str());
    return error;
  }
  win::ScopedHandle process(info.hProcess);
  win::ScopedHandle thread(info.hThread);
  return ERROR_SUCCESS;
}

bool FinishSelfRemoval(HANDLE original, const std::wstring& uninstaller_path) {
  win::ScopedHandle original_process(original);
  if (!HasUninstallerName(uninstaller_path)) return false;
  const std::wstring copy = product::ProgramPath();
  if (!copy.empty()) ::MoveFileExW(copy.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);

  ::WaitForSingleObject(original_process.get(), INFINITE);
  original_process.reset();
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (RemoveFile(uninstaller_path) == ERROR_SUCCESS) {
      ::RemoveDirectoryW(FolderOf(uninstaller_path).c_str());
      return true;
    }
    ::Sleep(kDeleteRetryMs);
  }
  ::MoveFileExW(uninstaller_path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return true;
}

}  // namespace vexo::uninstall
