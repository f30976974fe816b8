// The real Install.exe against attacks on the package it installs: another process of the user trying to
// swap, delete or write the package while its signature is still arriving, and an older package, validly
// signed, served over a newer installation.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/app/install_traces.h"
#include "tests/app/installer_driver.h"
#include "tests/app/zip_writer.h"
#include "tests/support/test_server.h"
#include "tests/support/time_scale.h"
#include "tests/sys/sys_test_support.h"
#include "tests/xcgui/screen.h"

namespace {

using vexo::test::Element;
using vexo::test::InstallerDriver;
using vexo::test::ReadWholeFile;
using vexo::test::Utf8;

const std::wstring kRequestLog = std::wstring(L"" VEXO_E2E_SERVER_DIR_W) + L"\\package-requests.log";

// The package's path as the installer saved it: the first "download: none -> <path>" line of its log.
std::wstring SavedPackagePath(const std::string& log) {
  const std::string marker = "download: none -> ";
  const std::size_t at = log.find(marker);
  if (at == std::string::npos) return std::wstring();
  const std::size_t end = log.find("\r\n", at);
  const std::string path = log.substr(at + marker.size(), end == std::string::npos ? std::string::npos
                                                                                   : end - at - marker.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return wide;
}

// Waits until the package listener has been asked for the signature; false after `timeout_ms`.
bool WaitForSignatureRequest(DWORD timeout_ms) {
  for (DWORD waited = 0; waited < timeout_ms; waited += 20) {
    if (ReadWholeFile(kRequestLog).find("GET /installpack.zip.sig") != std::string::npos) return true;
    ::Sleep(20);
  }
  return false;
}

class PackageSecurity : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = vexo::test::DefaultInstallFolder();
    ASSERT_FALSE(folder_.empty());
    vexo::test::RemoveInstallTraces(folder_);
    vexo::test::SetPackageMode("ok");
    ::DeleteFileW(kRequestLog.c_str());
  }
  void TearDown() override {
    vexo::test::RemoveInstallTraces(folder_);
    vexo::test::SetPackageMode("ok");
  }

  std::wstring folder_;
};

// Between the end of the download and the end of the unpack the package is held against writing and
// deleting: a process that tries to write it, delete it or move another archive over it while the
// signature is still on its way meets a sharing violation, and the signed programs are installed.
TEST_F(PackageSecurity, ThePackageCannotBeChangedBetweenItsDownloadAndItsUnpack) {
  vexo::test::ScratchFolder scratch;
  const std::wstring replacement = scratch.path() + L"replacement.zip";
  ASSERT_TRUE(vexo::test::WriteZip(replacement, {{"VexoClient.exe", "not the signed client"},
                                                 {"Uninstall.exe", "not the signed uninstaller"}}));
  vexo::test::SetPackageMode("slow-signature");
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kInstall);
  ASSERT_TRUE(WaitForSignatureRequest(vexo::test::Scaled(60000))) << installer.Log();
  const std::wstring package = SavedPackagePath(installer.Log());
  ASSERT_FALSE(package.empty()) << installer.Log();

  HANDLE writer = ::CreateFileW(package.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD write_error = ::GetLastError();
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "the package could be opened for writing";
  EXPECT_EQ(write_error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  const BOOL deleted = ::DeleteFileW(package.c_str());
  const DWORD delete_error = ::GetLastError();
  EXPECT_FALSE(deleted) << "the package could be deleted";
  EXPECT_EQ(delete_error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  const BOOL moved = ::MoveFileExW(replacement.c_str(), package.c_str(), MOVEFILE_REPLACE_EXISTING);
  const DWORD move_error = ::GetLastError();
  EXPECT_FALSE(moved) << "another archive could be moved over the package";
  // Windows refuses to replace a file that is open without delete sharing with one or the other.
  EXPECT_TRUE(move_error == ERROR_SHARING_VIOLATION || move_error == ERROR_ACCESS_DENIED) << move_error;

  EXPECT_EQ(installer.Log().find("signature:"), std::string::npos) << "the attempts came after the check";
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  const std::string signed_client = ReadWholeFile(L"" VEXO_E2E_PACKAGE_DIR L"\\VexoClient.exe");
  ASSERT_FALSE(signed_client.empty());
  EXPECT_TRUE(ReadWholeFile(folder_ + L"VexoClient.exe") == signed_client) << "the installed client is not the signed one";
  EXPECT_NE(ReadWholeFile(folder_ + L"Uninstall.exe"), "not the signed uninstaller");
}

// The line after "shown: " in the log: the message the progress page showed; waits for it up to 10 s.
std::string ShownMessage(const InstallerDriver& installer) {
  for (DWORD waited = 0;; waited += 100) {
    const std::string log = installer.Log();
    const std::size_t at = log.rfind("shown: ");
    if (at != std::string::npos) {
      const std::size_t end = log.find("\r\n", at);
      return log.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
    }
    if (waited >= vexo::test::Scaled(10000)) return std::string();
    ::Sleep(100);
  }
}

// A product installed before: its uninstall entries under both key paths record `version`, and its folder
// holds a client program of its own.
void InstallEarlier(const std::wstring& folder, const std::wstring& version) {
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(vexo::test::WriteWholeFile(folder + L"VexoClient.exe", "the installed client"));
  for (const wchar_t* path : vexo::test::kUninstallPaths) {
    for (const auto& [name, value] : {std::pair<const wchar_t*, std::wstring>{L"DisplayVersion", version},
                                      std::pair<const wchar_t*, std::wstring>{L"InstallLocation", folder}}) {
      ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, path, name, REG_SZ, value.c_str(),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                ERROR_SUCCESS);
    }
  }
}

// A package older than the installed product, or than the oldest version the installer accepts, is
// refused with its own message, however validly it is signed, and the installation stays as it was; a
// newer or equal one installs and its signed version is what the uninstall entry records.
TEST_F(PackageSecurity, AnOlderPackageIsRefusedOverANewerInstallation) {
  // The sample package signed as version 4.0.0, below the build's minimum 4.0.1.
  const std::wstring older = L"" VEXO_E2E_PACKAGE_DIR L"\\faults\\older.zip";
  ASSERT_TRUE(::CopyFileW(L"" VEXO_E2E_PACKAGE_DIR L"\\installpack.zip", older.c_str(), FALSE));
  ASSERT_TRUE(xcgui_test::RunHostProgram(std::string(VEXO_E2E_SIGN_TOOL) + " --version 4.0.0 " + VEXO_E2E_SIGNING_KEY +
                                         " " + VEXO_E2E_PACKAGE_DIR_HOST + "/faults/older.zip"));
  const struct {
    const char* name;
    const wchar_t* installed;  // the version the uninstall entry records; empty: nothing installed
    const char* mode;          // the package served: "ok" is the sample package, version 4.0.1
    bool installs;
  } cases[] = {
      {"4.0.1 over 4.1.0", L"4.1.0", "ok", false},
      {"4.0.1 over 10.0, compared as numbers", L"10.0", "ok", false},
      {"4.0.0, below the build's minimum, with nothing installed", L"", "older", false},
      {"4.0.1 over 4.0.0", L"4.0.0", "ok", true},
      {"4.0.1 over 4.0.1", L"4.0.1", "ok", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vexo::test::RemoveInstallTraces(folder_);
    if (*c.installed != L'\0') InstallEarlier(folder_, c.installed);
    vexo::test::SetPackageMode(c.mode);
    InstallerDriver installer;
    ASSERT_TRUE(installer.started());
    installer.Click(Element::kInstall);
    const std::string outcome = installer.WaitForOutcome();
    if (c.installs) {
      EXPECT_EQ(outcome, "installed") << installer.Log();
      for (const wchar_t* path : vexo::test::kUninstallPaths) {
        EXPECT_EQ(vexo::test::ReadValue(path, L"DisplayVersion").text, L"4.0.1");
      }
      EXPECT_NE(ReadWholeFile(folder_ + L"VexoClient.exe"), "the installed client");
    } else {
      EXPECT_EQ(outcome, "older-package") << installer.Log();
      EXPECT_NE(ShownMessage(installer).find(Utf8(L"低于已安装或要求的版本")), std::string::npos)
          << installer.Log();
      for (const wchar_t* path : vexo::test::kUninstallPaths) {
        EXPECT_EQ(vexo::test::KeyExists(path), *c.installed != L'\0');
        if (*c.installed != L'\0') {
          EXPECT_EQ(vexo::test::ReadValue(path, L"DisplayVersion").text, c.installed);
        }
      }
      for (int csidl : vexo::test::kShortcutFolders) EXPECT_FALSE(vexo::test::IsFile(vexo::test::ShortcutPath(csidl)));
      if (*c.installed != L'\0') {
        EXPECT_EQ(ReadWholeFile(folder_ + L"VexoClient.exe"), "the installed client");
      } else {
        EXPECT_FALSE(vexo::test::IsFile(folder_ + L"VexoClient.exe"));
      }
    }
    installer.Click(Element::kClose);
    installer.WaitForExit();
  }
}

}  // namespace
