/*
 * Stages a product installation for the package tests. The constructor unpacks the sample package
 * with the system folder's 7z.exe into a folder under a scratch folder, then reads the uninstall
 * list, then writes the shortcuts and uninstall keys. The first failed step records its reason in
 * failure_ and returns with ok_ still false. The destructor deletes the shortcut files and the
 * uninstall keys under HKEY_LOCAL_MACHINE. StartClient and RunUninstaller launch the staged
 * programs. RunUninstaller also waits for processes the uninstaller started and deletes temporary
 * copies made during the run.
 */
#include "tests/package/staged_install.h"

#include <tlhelp32.h>

#include <cstdint>

#include "package/product.h"
#include "runtime/win/scoped_handles.h"
#include "sys/process_launch.h"
#include "sys/registry.h"
#include "sys/shortcut.h"
#include "sys/special_folder.h"
#include "tests/support/time_scale.h"

namespace vexo::test {

namespace {

// How long a started program may take to get ready or to end.
constexpr DWORD kFollowerTimeoutMs = 30000;

std::wstring Text(const CWString& text) { return text.GetText(); }

CWString Owned(const std::wstring& text) { return CWString(text.c_str()); }

// Splits the file on CRLF and converts each line from UTF-8. A wide buffer with as many units as
// the line has bytes is enough, since UTF-8 never yields more UTF-16 units than bytes. Empty
// lines, and lines whose conversion returns 0, are dropped. For example, "a\r\n\r\nb" gives {"a",
// "b"}.
std::vector<std::wstring> ReadList(const std::wstring& path) {
  const std::string bytes = ReadWholeFile(path);
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // A last line without CRLF runs to the end of the file; start then passes the size and the
    // loop ends.
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    std::wstring text(line.size(), L'\0');
    text.resize(::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(),
                                      static_cast<int>(text.size())));
    if (!text.empty()) lines.push_back(text);
    start = end + 2;
  }
  return lines;
}

// Joins the two halves into one 100-nanosecond count so creation times can be compared as
// integers.
std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Waits for every process that `parent_id` started at or after `since`; false if one is still running at
// the deadline. Process ids are reused, and a long-lived process keeps the id of a parent that has ended
// (wine's services and desktop name the long-gone wineboot), so only processes created since the parent
// started can be its children.
bool WaitForChildrenOf(DWORD parent_id, const FILETIME& since) {
  // The snapshot lists processes at a single moment, so a child started after it is neither seen
  // nor waited for.
  win::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  bool all_ended = true;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ParentProcessID != parent_id) continue;
    win::ScopedHandle child(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    // Children that cannot be opened are skipped rather than counted as still running.
    if (!child) continue;
    FILETIME created{}, exited{}, kernel{}, user{};
    // If GetProcessTimes fails, the process is treated as a child and waited for.
    if (::GetProcessTimes(child.get(), &created, &exited, &kernel, &user) && Ticks(created) < Ticks(since)) {
      continue;
    }
    // Each child is waited for in turn with the full scaled timeout, so the total wait can reach
    // children × timeout.
    if (::WaitForSingleObject(child.get(), vexo::test::Scaled(kFollowerTimeoutMs)) != WAIT_OBJECT_0) all_ended = false;
  }
  return all_ended;
}

}  // namespace

StagedInstall::StagedInstall(const std::wstring& folder_name) {
  if (scratch_.path().empty()) {
    failure_ = "cannot create a scratch folder (error " + std::to_string(::GetLastError()) + ")";
    return;
  }
  folder_ = scratch_.path() + folder_name + L"\\";
  // The package path macro is a narrow literal; joining it to L"" makes it wide. "x" keeps folder
  // paths, -y and -aoa answer prompts and overwrite, and -bso0 -bsp0 silence output and progress.
  const std::wstring command = Text(sys::GetSpecialFolder(sys::kSystem)) + L"7z.exe x \"" +
                               std::wstring(L"" VEXO_SAMPLE_PACKAGE) + L"\" -o\"" + folder_ + L"\" -y -aoa -bso0 -bsp0";
  std::uint32_t exit_code = 0;
  if (!sys::RunProgramToExit(command.c_str(), SW_HIDE, &exit_code)) {
    failure_ = "cannot run 7z.exe (error " + std::to_string(::GetLastError()) + ")";
    return;
  }
  if (exit_code != 0) {
    failure_ = "7z.exe exited with " + std::to_string(exit_code);
    return;
  }
  listed_ = ReadList(folder_ + product::kUninstallListName);
  // A list that reads as empty, including a missing file, counts as a failed staging.
  if (listed_.empty()) {
    failure_ = "the unpacked package has no uninstall list";
    return;
  }
  // The installation registers itself, so the shortcuts and the keys both name the unpacked
  // folder.
  if (!Register(folder_, folder_)) {
    failure_ = "cannot write the shortcuts or the uninstall keys";
    return;
  }
  ok_ = true;
}

StagedInstall::~StagedInstall() {
  // Runs whether or not staging succeeded, and ignores errors for items that were never written.
  for (const std::wstring& link : ShortcutPaths()) ::DeleteFileW(link.c_str());
  for (const wchar_t* key : product::kUninstallKeys) ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
}

std::vector<std::wstring> StagedInstall::ShortcutPaths() {
  std::vector<std::wstring> paths;
  // One path per entry of kShortcutFolders, all with the same file name.
  for (sys::SpecialFolder folder : product::kShortcutFolders) {
    paths.push_back(Text(sys::GetSpecialFolder(folder)) + product::kShortcutFileName);
  }
  return paths;
}

bool StagedInstall::Register(const std::wstring& client_folder, const std::wstring& install_folder) {
  // `&=` lets every shortcut and value still be attempted after a failure; the result is true only
  // if each call returned 1.
  bool written = true;
  for (const std::wstring& link : ShortcutPaths()) {
    written &= sys::CreateShortcut(Owned(link), Owned(client_folder + product::kClientExeName), CWString(),
                                   CWString(), Owned(client_folder)) == 1;
  }
  struct TextValue {
    const wchar_t* name;
    std::wstring data;
  };
  const TextValue texts[] = {
      {L"DisplayName", product::kDisplayName},
      {L"Publisher", L"Vexo网络科技有限公司"},
      {L"DisplayVersion", product::kVersion},
      {L"DisplayIcon", install_folder + product::kClientExeName},
      {L"UninstallString", L"\"" + install_folder + product::kUninstallerExeName + L"\""},
      {L"QuietUninstallString", L"\"" + install_folder + product::kUninstallerExeName + L"\" /S"},
      {product::kInstallLocationValue, install_folder},
  };
  for (const wchar_t* key : product::kUninstallKeys) {
    for (const TextValue& value : texts) {
      // Each value name is appended to the key path as its last component.
      written &= sys::WriteRegistryText(Owned(std::wstring(key) + L"\\" + value.name), Owned(value.data)) == 1;
    }
    written &= sys::WriteRegistryNumber(Owned(std::wstring(key) + L"\\EstimatedSize"), 20480) == 1;
  }
  return written;
}

bool StagedInstall::KeyExists(const wchar_t* key_path) {
  win::ScopedRegKey key;
  // ScopedRegKey closes the key when it goes out of scope, so only whether it opened matters.
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

win::ScopedHandle StagedInstall::StartClient() const {
  const std::wstring program = folder_ + product::kClientExeName;
  // The command line is a separate mutable string because CreateProcessW may write into it.
  std::wstring command_line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return win::ScopedHandle();
  }
  win::ScopedHandle process(info.hProcess);
  // Wrapping the thread handle closes it on return; only the process handle is handed back.
  win::ScopedHandle thread(info.hThread);
  ::WaitForInputIdle(process.get(), vexo::test::Scaled(kFollowerTimeoutMs));
  return process;
}

bool StagedInstall::IsCopyName(const std::wstring& name) {
  const std::wstring prefix = L"VexoUninstall-";
  const std::wstring suffix = L".exe";
  constexpr std::size_t kDigits = 16;
  // Accepts only lengths of 14 + 16 + 4 = 34 characters, and only lowercase hexadecimal digits in
  // the middle.
  return name.size() == prefix.size() + kDigits + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(prefix.size() + kDigits, suffix.size(), suffix) == 0 &&
         name.substr(prefix.size(), kDigits).find_first_not_of(L"0123456789abcdef") == std::wstring::npos;
}

UninstallerRun StagedInstall::RunUninstaller(const std::wstring& arguments, const std::vector<int>& answers,
                                             const std::function<void(DWORD process_id)>& before_running) const {
  UninstallerRun run;
  FILETIME started{};
  ::GetSystemTimeAsFileTime(&started);
  run.outcome = testing_support::RunChildAnsweringBoxes(folder_ + product::kUninstallerExeName, arguments, answers,
                                                        30000, before_running);
  // If the uninstaller did not start, or a child outlived its wait, this returns early without
  // deleting any copy.
  run.followers_ended = run.outcome.started && WaitForChildrenOf(run.outcome.process_id, started);
  if (!run.followers_ended) return run;
  // The copy that removed the uninstaller is left for the next restart; a test prefix never restarts.
  const std::wstring temp = Text(sys::GetSpecialFolder(sys::kTemporary));
  WIN32_FIND_DATAW entry{};
  // The wildcard matches more names than IsCopyName accepts, so each match is checked again.
  const win::ScopedFindHandle search(::FindFirstFileW((temp + L"VexoUninstall-*.exe").c_str(), &entry));
  if (!search) return run;
  do {
    // The creation-time check leaves copies from earlier runs alone.
    if (IsCopyName(entry.cFileName) && ::CompareFileTime(&entry.ftCreationTime, &started) >= 0) {
      ::DeleteFileW((temp + entry.cFileName).c_str());
    }
  } while (::FindNextFileW(search.get(), &entry));
  return run;
}

}  // namespace vexo::test
