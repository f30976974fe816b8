/*
 * Disk and process helpers for the sys tests. ScratchFolder makes a folder with a fresh name under
 * the temp folder or a given parent, and removes it again when it is destroyed. RemoveTree is used
 * both to clear leftovers before a name is tried and for that final removal. ReadWholeFile returns
 * "" for a file that is missing or cannot be opened, and the tests treat that as "not written
 * yet". RunAndCapture collects a child's output through a pipe, and CountOpenHandles probes this
 * process's handle values so leaks can be compared.
 */
#include "tests/sys/sys_test_support.h"

#include <windows.h>

#include <atomic>

#include "runtime/win/scoped_handles.h"

namespace vexo::test {

namespace {

// Shared by every ScratchFolder in the process and pre-incremented, so names start at 1 and two
// folders never try the same name.
std::atomic<int> g_counter{0};

}  // namespace

// base is joined with the name directly, so a given parent must end in a backslash, as
// GetTempPathW's answer does. On any failure path_ stays empty.
ScratchFolder::ScratchFolder(const std::wstring& parent) {
  wchar_t temp[MAX_PATH + 1] = {};
  if (parent.empty() && ::GetTempPathW(MAX_PATH + 1, temp) == 0) return;
  const std::wstring base = parent.empty() ? std::wstring(temp) : parent;
  // Process ids are reused (under wine within one session), and a folder an earlier process left behind
  // may hold files that cannot be removed (a program still running from it): a name already taken is
  // cleared if it can be, else passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For example, base "C:\Temp\", process 1234 and counter 3 give
    // "C:\Temp\vexo-sys-test-1234-3\".
    const std::wstring candidate = base + L"vexo-sys-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++g_counter) + L"\\";
    RemoveTree(candidate);
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    // Only a name that still exists is skipped for the next counter value. Any other error gives
    // up with path_ empty.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
}

ScratchFolder::~ScratchFolder() {
  if (!path_.empty()) RemoveTree(path_);
}

// Deletes depth first and returns whether `folder` is gone afterwards. Failures on single entries
// are not reported on their own.
bool RemoveTree(const std::wstring& folder) {
  std::wstring base = folder;
  // Without the backslash, base + "*" and base + name would point at siblings of the folder.
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((base + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = base + name;
      // Files lose their read-only attribute first, since DeleteFileW fails on read-only files.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(base.c_str());
  return ::GetFileAttributesW(base.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// Opens with write sharing, so it can read a file that another handle still holds open for
// writing.
std::string ReadWholeFile(const std::wstring& path) {
  win::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
  if (!file) return "";
  std::string content;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) content.append(chunk, read);
  return content;
}

bool WriteWholeFile(const std::wstring& path, const std::string& content) {
  // Share mode 0 and CREATE_ALWAYS: the file is truncated or made new, and nothing else may open
  // it meanwhile.
  win::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
         written == content.size();
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Keeps the trailing backslash. With no backslash in the path, rfind gives npos, npos+1 is 0, and
// the result is "".
std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

std::string RunAndCapture(const std::wstring& command_line) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  win::ScopedHandle read_end;
  win::ScopedHandle write_end;
  if (!::CreatePipe(read_end.receive(), write_end.receive(), &inheritable, 0)) return "";
  ::SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end.get();
  startup.hStdError = write_end.get();
  std::wstring writable = command_line;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info)) {
    return "";
  }
  win::ScopedHandle process(info.hProcess);
  win::ScopedHandle thread(info.hThread);
  write_end.reset();  // the child holds the only write end now, so reading ends when it exits
  std::string output;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(read_end.get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) output.append(chunk, read);
  ::WaitForSingleObject(process.get(), INFINITE);
  return output;
}

// Probes every multiple of 4 below 0x10000 and counts those GetHandleInformation accepts. Higher
// handle values go uncounted.
int CountOpenHandles() {
  int open = 0;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
  }
  return open;
}

}  // namespace vexo::test
