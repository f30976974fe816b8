/*
 * Makes a directory symbolic link for a test and removes it on destruction. Under wine, detected
 * by kernel32 exporting wine_get_unix_file_name, it builds a relative target, converts the link's
 * parent folder to a Unix path and runs /bin/ln -s, waiting until the link appears as a path. The
 * destructor then runs /bin/rm -f on that Unix path. Elsewhere CreateSymbolicLinkW makes the link
 * and RemoveDirectoryW removes it, and an empty unix_link_ marks that way.
 */
#include "tests/sys/folder_link.h"

#include <windows.h>

#include <vector>

#include "runtime/win/scoped_handles.h"

namespace vexo::test {

namespace {

using UnixFileName = char*(CDECL*)(const wchar_t*);

// Null when kernel32 has no such export.
UnixFileName WineUnixFileName() {
  return reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

std::string Utf8(const std::wstring& text) {
  // The size counts the terminator, so the string gets size - 1 characters; empty input gives size
  // 1 and an empty string.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring Wide(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring text(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), size);
  return text;
}

// Splits at backslashes and drops empty pieces, so "C:\a\\b\" gives C:, a, b.
std::vector<std::wstring> Parts(const std::wstring& path) {
  std::vector<std::wstring> parts;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The target as a path relative to the link's folder ("../elsewhere"): wine follows such a link within its
// drive, while a link through the prefix's dosdevices folder is not followed. Empty across drives.
std::string RelativeTarget(const std::wstring& link, const std::wstring& target) {
  // Parts are compared case-insensitively, the first being the drive; link C:\s\a\link to C:\s\b
  // shares C: and s, giving "../b".
  const std::vector<std::wstring> from = Parts(link.substr(0, link.find_last_of(L'\\')));
  const std::vector<std::wstring> to = Parts(target);
  if (from.empty() || to.empty() || _wcsicmp(from[0].c_str(), to[0].c_str()) != 0) return std::string();
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && _wcsicmp(from[common].c_str(), to[common].c_str()) == 0) {
    ++common;
  }
  std::string relative;
  for (std::size_t i = common; i < from.size(); ++i) relative += "../";
  for (std::size_t i = common; i < to.size(); ++i) relative += Utf8(to[i]) + (i + 1 < to.size() ? "/" : "");
  // A target equal to the link's own folder gives ".".
  return relative.empty() ? "." : relative;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Starts a Linux program under wine (wine starts native programs too, but gives no handle to wait on).
bool StartUnix(const std::wstring& program, const std::string& arguments) {
  std::wstring command_line = program + L" " + Wide(arguments);
  // The Unix program path, with a Z: drive prefix and backslashes, becomes the application name.
  std::wstring windows_path = L"Z:" + program;
  for (wchar_t& unit : windows_path) {
    if (unit == L'/') unit = L'\\';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(windows_path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return false;
  }
  // Handles close at once, so true only means the program started.
  win::ScopedHandle process(info.hProcess);
  win::ScopedHandle thread(info.hThread);
  return true;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Waits up to 5 s for `path` to exist (or to be gone).
bool WaitUntil(const std::wstring& path, bool exists) {
  // 250 polls of 20 ms, then one last check.
  for (int waited = 0; waited < 5000; waited += 20) {
    if (Exists(path) == exists) return true;
    ::Sleep(20);
  }
  return Exists(path) == exists;
}

}  // namespace

FolderLink::FolderLink(const std::wstring& link, const std::wstring& target) : link_(link) {
  const UnixFileName convert = WineUnixFileName();
  if (convert == nullptr) {
    ok_ = ::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE;
    return;
  }
  const std::string relative = RelativeTarget(link, target);
  char* parent = convert(link.substr(0, link.find_last_of(L'\\')).c_str());
  // Different drives or a failed conversion leave ok_ false.
  if (relative.empty() || parent == nullptr) return;
  unix_link_ = std::string(parent) + "/" + Utf8(link.substr(link.find_last_of(L'\\') + 1));
  ::HeapFree(::GetProcessHeap(), 0, parent);
  // ok_ needs both a started ln and the link appearing within 5 s.
  ok_ = StartUnix(L"/bin/ln", "-s " + Quoted(relative) + " " + Quoted(unix_link_)) && WaitUntil(link, true);
}

FolderLink::~FolderLink() {
  // Nothing to remove when creation failed.
  if (!ok_) return;
  if (unix_link_.empty()) {
    ::RemoveDirectoryW(link_.c_str());
  } else {
    // rm -f acts on the link path, then waits for it to be gone.
    if (StartUnix(L"/bin/rm", "-f " + Quoted(unix_link_))) WaitUntil(link_, false);
  }
}

}  // namespace vexo::test
