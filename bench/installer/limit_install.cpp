// The fastest install this machine can do, the installer benchmark's yardstick: the project's libcurl build
// downloads the package to a file (reading from the connection as the network engine does, through a 1 MiB
// write buffer), then the 7-Zip console of the system folder extracts it, one after the other, with no
// window and nothing else.
//
//   limit_install URL PACKAGE_FILE TARGET_FOLDER
//
// Prints "<download seconds> <unpack seconds> <package bytes>" and exits 0 when the server answered 200,
// the whole body reached the file and 7-Zip exited with 0; otherwise says what failed and exits 1.
#include <curl/curl.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/installer/clock.h"
#include "bench/installer/file_download.h"
#include "runtime/win/scoped_handles.h"

namespace {

// Runs the system folder's 7z.exe on the package, its output thrown away; true when it exited with 0.
bool Extract(const wchar_t* package, const wchar_t* folder) {
  wchar_t system[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::wstring command =
      L"\"" + std::wstring(system) + L"\\7z.exe\" x \"" + package + L"\" -o\"" + folder + L"\" -y -aoa";
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  const vexo::win::ScopedHandle null_device(
      ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = null_device.get();
  startup.hStdError = null_device.get();
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "limit_install: cannot start 7z.exe\n");
    return false;
  }
  const vexo::win::ScopedHandle process(info.hProcess);
  const vexo::win::ScopedHandle thread(info.hThread);
  DWORD exit_code = 1;
  ::WaitForSingleObject(process.get(), INFINITE);
  ::GetExitCodeProcess(process.get(), &exit_code);
  if (exit_code != 0) std::fprintf(stderr, "limit_install: 7z.exe exited with %lu\n", exit_code);
  return exit_code == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: limit_install URL PACKAGE_FILE TARGET_FOLDER\n");
    return 2;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  const double start = vexo::bench::Now();
  const std::int64_t bytes = vexo::bench::DownloadToFile(vexo::bench::Narrow(argv[1]), argv[2], "limit_install");
  const double downloaded = vexo::bench::Now();
  const bool extracted = bytes >= 0 && Extract(argv[2], argv[3]);
  const double done = vexo::bench::Now();
  curl_global_cleanup();
  if (!extracted) return 1;
  std::printf("%.6f %.6f %lld\n", downloaded - start, done - downloaded, static_cast<long long>(bytes));
  return 0;
}
