// The real Install.exe under real input: the default install, choosing a folder, every failure the user
// can meet with its retry, closing the window during the download, and a test build with a mirror address
// moving on from a failed first address. Outcomes are read where they land: the file system, the
// registry, the shortcuts, the process list and the install log.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/win/scoped_handles.h"
#include "tests/app/install_traces.h"
#include "tests/support/proxy_setting.h"
#include "tests/support/test_server.h"
#include "tests/support/time_scale.h"
#include "tests/app/installer_driver.h"
#include "tests/runtime/child_process.h"
#include "tests/sys/folder_dialog_driver.h"
#include "tests/sys/folder_link.h"
#include "tests/sys/sys_test_support.h"
#include "tests/xcgui/screen.h"

namespace {

constexpr const wchar_t* kDialogTitle = L"请选择安装目录路径";

using vexo::test::Element;
using vexo::test::InstallerDriver;
using vexo::test::IsFile;
using vexo::test::IsFolder;
using vexo::test::kShortcutFolders;
using vexo::test::kUninstallPaths;
using vexo::test::DefaultInstallFolder;
using vexo::test::KeyExists;
using vexo::test::ReadShortcut;
using vexo::test::ReadValue;
using vexo::test::RegistryValue;
using vexo::test::RemoveInstallTraces;
using vexo::test::Shortcut;
using vexo::test::ShortcutPath;

// Nothing of the product is registered or linked.
void ExpectNothingRegistered() {
  for (const wchar_t* path : kUninstallPaths) EXPECT_FALSE(KeyExists(path)) << "key left: " << path;
  for (int folder : kShortcutFolders) EXPECT_FALSE(IsFile(ShortcutPath(folder))) << folder;
}

// Everything the installer promises after a success, for an install into `folder`.
void ExpectInstalledInto(const std::wstring& folder) {
  EXPECT_TRUE(IsFile(folder + L"VexoClient.exe")) << "client missing in " << std::string(folder.begin(), folder.end());
  EXPECT_TRUE(IsFile(folder + L"Uninstall.exe"));
  for (int csidl : kShortcutFolders) {
    const Shortcut shortcut = ReadShortcut(ShortcutPath(csidl));
    EXPECT_TRUE(shortcut.exists) << csidl;
    EXPECT_EQ(shortcut.target, folder + L"VexoClient.exe");
    EXPECT_EQ(shortcut.working_folder, folder);
    EXPECT_EQ(shortcut.show_command, static_cast<DWORD>(SW_SHOW));
  }
  const struct {
    const wchar_t* name;
    DWORD type;
    std::wstring text;
    DWORD number;
  } values[] = {
      {L"DisplayName", REG_SZ, L"Vexo助手", 0},
      {L"Publisher", REG_SZ, L"Vexo网络科技有限公司", 0},
      {L"DisplayVersion", REG_SZ, L"4.0.1", 0},
      {L"DisplayIcon", REG_SZ, folder + L"VexoClient.exe", 0},
      {L"UninstallString", REG_SZ, L"\"" + folder + L"Uninstall.exe\"", 0},
      {L"QuietUninstallString", REG_SZ, L"\"" + folder + L"Uninstall.exe\" /S", 0},
      {L"InstallLocation", REG_SZ, folder, 0},
      {L"EstimatedSize", REG_DWORD, L"", 20480},
  };
  for (const wchar_t* path : kUninstallPaths) {
    for (const auto& expected : values) {
      const RegistryValue value = ReadValue(path, expected.name);
      EXPECT_EQ(value.type, expected.type) << expected.name;
      EXPECT_EQ(value.text, expected.text) << expected.name;
      EXPECT_EQ(value.number, expected.number) << expected.name;
    }
  }
}

// The clipboard's text, empty when it holds none.
std::wstring ClipboardText() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) text = chars;
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

bool SetClipboardText(const std::wstring& text) {
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return false;
  std::memcpy(::GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  if (!::OpenClipboard(nullptr)) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  const bool set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  ::CloseClipboard();
  if (!set) ::GlobalFree(memory);
  return set;
}

// What the path field shows, read as a user would: select all of it and copy.
std::wstring CopyPathField(InstallerDriver& installer) {
  SetClipboardText(L"");
  installer.Click(Element::kPathField);
  xcgui_test::Keys("ctrl+a ctrl+c");
  std::wstring copied;
  for (DWORD waited = 0; waited < vexo::test::Scaled(3000) && copied.empty(); waited += 100) {
    ::Sleep(100);
    copied = ClipboardText();
  }
  return copied;
}

// Picks the install folder's first subfolder in the browse dialog. Under wine the first dialog of a process
// may take the gesture before its tree has moved to the install folder, so a first opening is cancelled.
void ChooseFirstSubfolder(InstallerDriver& installer) {
  for (auto gesture : {vexo::test::FolderDialogDriver::Gesture::kClickCancel,
                       vexo::test::FolderDialogDriver::Gesture::kOpenFirstSubfolderAndPressEnter}) {
    vexo::test::FolderDialogDriver driver(installer.ui_thread(), kDialogTitle, gesture);
    installer.Click(Element::kBrowse);
    const auto seen = driver.Finish();
    EXPECT_TRUE(seen.dialog_found);
    EXPECT_TRUE(seen.closed_by_gesture);
  }
}

class InstallerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    default_folder_ = DefaultInstallFolder();
    ASSERT_FALSE(default_folder_.empty());
    RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode("ok");
  }
  void TearDown() override {
    RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode("ok");
  }

  // The test server's listener ports by name.
  static std::map<std::string, long> ServerPorts() { return vexo::test::ReadServerPorts(L"" VEXO_E2E_SERVER_DIR_W); }

  // Installs with `setting` as the user's proxy setting for Windows and checks that the download went
  // through the test server's proxy listener, whose log shows the tunnel to the package port.
  void ExpectInstallThroughProxyListener(const vexo::test::ProxySetting& setting) {
    const std::map<std::string, long> ports = ServerPorts();
    ASSERT_EQ(ports.count("package"), 1u);
    const std::wstring log = std::wstring(L"" VEXO_E2E_SERVER_DIR_W) + L"\\proxy-requests.log";
    ::DeleteFileW(log.c_str());
    vexo::test::ScopedProxySetting proxy(setting);
    ASSERT_TRUE(proxy.ok());
    InstallerDriver installer;
    ASSERT_TRUE(installer.started());
    installer.Click(Element::kInstall);
    ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
    EXPECT_NE(installer.Log().find("through proxy http://127.0.0.1:"), std::string::npos) << installer.Log();
    EXPECT_NE(vexo::test::ReadWholeFile(log).find("CONNECT localhost:" + std::to_string(ports.at("package"))),
              std::string::npos);
    ExpectInstalledInto(default_folder_);
  }

  std::wstring default_folder_;
};

TEST_F(InstallerEndToEnd, DefaultInstallThenLaunch) {
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  EXPECT_NE(installer.Log().find("start: install folder"), std::string::npos);
  EXPECT_TRUE(IsFolder(default_folder_)) << "the install folder is created at start";
  EXPECT_TRUE(IsFolder(installer.BackupFolder()));
  EXPECT_TRUE(IsFile(installer.UiArchive()));

  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  ExpectInstalledInto(default_folder_);
  EXPECT_TRUE(IsFile(installer.DownloadFolder() + L"installpack.zip"));

  installer.Click(Element::kLaunch);
  EXPECT_EQ(installer.WaitForExit(), 0);
  // The client's own window shows up; close it again.
  HWND client = nullptr;
  for (DWORD waited = 0; waited < vexo::test::Scaled(10000) && client == nullptr; waited += 100) {
    client = ::FindWindowW(nullptr, L"Vexo助手");
    ::Sleep(100);
  }
  ASSERT_NE(client, nullptr) << "the installed client did not start";
  DWORD client_id = 0;
  ::GetWindowThreadProcessId(client, &client_id);
  HANDLE client_process = ::OpenProcess(SYNCHRONIZE, FALSE, client_id);
  ::PostMessageW(client, WM_CLOSE, 0, 0);
  if (client_process != nullptr) {
    EXPECT_EQ(::WaitForSingleObject(client_process, vexo::test::Scaled(10000)), WAIT_OBJECT_0);
    ::CloseHandle(client_process);
  }
}

// The dialog opens on the current install folder each time: choosing "the first subfolder" twice walks
// down two levels, which only happens when the second opening starts on the first choice.
TEST_F(InstallerEndToEnd, TheCloseControlEndsTheInstallerWithNothingInstalled) {
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kClose);
  EXPECT_EQ(installer.WaitForExit(), 0);
  ExpectNothingRegistered();
  EXPECT_FALSE(IsFile(default_folder_ + L"VexoClient.exe"));
  EXPECT_NE(installer.Log().find("exit: window closed"), std::string::npos);
}

TEST_F(InstallerEndToEnd, AChosenFolderWithAChineseNameReceivesTheInstall) {
  const std::wstring first = default_folder_ + L"中文目录\\";
  const std::wstring second = first + L"子目录\\";
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  ASSERT_TRUE(::CreateDirectoryW(first.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(second.c_str(), nullptr));

  const auto browse = [&](vexo::test::FolderDialogDriver::Gesture gesture) {
    vexo::test::FolderDialogDriver driver(installer.ui_thread(), kDialogTitle, gesture);
    installer.Click(Element::kBrowse);
    const auto seen = driver.Finish();
    EXPECT_TRUE(seen.dialog_found);
    EXPECT_TRUE(seen.closed_by_gesture);
  };
  browse(vexo::test::FolderDialogDriver::Gesture::kClickCancel);
  browse(vexo::test::FolderDialogDriver::Gesture::kOpenFirstSubfolderAndPressEnter);
  browse(vexo::test::FolderDialogDriver::Gesture::kOpenFirstSubfolderAndPressEnter);
  browse(vexo::test::FolderDialogDriver::Gesture::kClickCancel);

  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  ExpectInstalledInto(second);
  EXPECT_FALSE(IsFile(default_folder_ + L"VexoClient.exe"));
  EXPECT_FALSE(IsFile(first + L"VexoClient.exe"));
}

// The path field cannot be typed into: what a user types, deletes or pastes there changes nothing, so
// the field always shows the folder the install goes to, before and after the browse dialog changed it.
TEST_F(InstallerEndToEnd, ThePathFieldRefusesTypingAndShowsWhereTheInstallGoes) {
  const std::wstring chosen = default_folder_ + L"选择 目录\\";
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  ASSERT_TRUE(::CreateDirectoryW(chosen.c_str(), nullptr));
  const auto type_into_field = [&] {
    installer.Click(Element::kPathField);
    ASSERT_TRUE(SetClipboardText(L"C:\\测试 目录\\Vexo Proxy\\"));
    xcgui_test::TypeText("C:/Other/");
    xcgui_test::Keys("BackSpace Delete ctrl+a BackSpace ctrl+a ctrl+x ctrl+v Return");
    xcgui_test::TypeText("D:/Apps");
    xcgui_test::Keys("Tab");
  };
  type_into_field();
  EXPECT_EQ(CopyPathField(installer), L"固定目录:" + default_folder_);
  ChooseFirstSubfolder(installer);
  type_into_field();
  EXPECT_EQ(CopyPathField(installer), L"固定目录:" + chosen);
  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  ExpectInstalledInto(chosen);
  EXPECT_FALSE(IsFile(default_folder_ + L"VexoClient.exe"));
  EXPECT_FALSE(IsFolder(L"C:\\测试 目录\\"));
}

// Windows runs the stored uninstall commands as command lines, directly or through cmd /c, from folders whose
// names have spaces, Chinese letters and cmd's special characters: the interactive one starts the uninstaller
// (its confirmation is declined, so nothing goes) and the quiet one removes the installation without a
// question. cmd /c strips the outer quotes of a command with parentheses in it, so a caller going through cmd
// quotes the whole stored value once more, as scripts do.
class StoredUninstallCommands : public InstallerEndToEnd, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(StoredUninstallCommands, RunDirectlyAndThroughCmd) {
  const std::wstring chosen = default_folder_ + GetParam();
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  ASSERT_TRUE(::CreateDirectoryW(chosen.c_str(), nullptr));
  ChooseFirstSubfolder(installer);
  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  installer.Click(Element::kClose);
  EXPECT_EQ(installer.WaitForExit(), 0);
  ExpectInstalledInto(chosen);

  const std::wstring interactive = ReadValue(kUninstallPaths[1], L"UninstallString").text;
  const std::wstring quiet = ReadValue(kUninstallPaths[1], L"QuietUninstallString").text;
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
  const auto through_cmd = [&](const std::wstring& command) {
    return std::wstring(system) + L"\\cmd.exe /c \"" + command + L"\"";
  };
  for (const std::wstring& command : {interactive, through_cmd(interactive)}) {
    const testing_support::ChildOutcome run = testing_support::RunCommandLineAnsweringBoxes(command, {IDNO});
    const std::string shown = vexo::test::Utf8(command);
    ASSERT_TRUE(run.started) << "cannot run: " << shown;
    EXPECT_FALSE(run.timed_out);
    ASSERT_EQ(run.boxes.size(), 1u) << "the uninstaller did not ask: " << shown;
    EXPECT_EQ(run.boxes[0].caption, L"Vexo助手 卸载");
    EXPECT_NE(run.boxes[0].text.find(chosen), std::wstring::npos);
  }
  EXPECT_TRUE(IsFile(chosen + L"VexoClient.exe")) << "declining removed something";

  const testing_support::ChildOutcome removal = testing_support::RunCommandLineAnsweringBoxes(through_cmd(quiet));
  ASSERT_TRUE(removal.started);
  EXPECT_FALSE(removal.timed_out);
  EXPECT_EQ(removal.exit_code, 0u);
  EXPECT_TRUE(removal.boxes.empty()) << "the quiet uninstall asked something";
  EXPECT_FALSE(IsFile(chosen + L"VexoClient.exe"));
  EXPECT_FALSE(IsFile(chosen + L"Uninstall.exe"));
  ExpectNothingRegistered();
}

INSTANTIATE_TEST_SUITE_P(Folders, StoredUninstallCommands,
                         ::testing::Values(L"测试 目录\\", L"Vexo (x86) 测试 & 目录\\"));

// A download that breaks off at 40 % is retried by itself; the install ends on the done page without a
// click on retry, whether the server continues the bytes, ignores the range or answers it wrongly.
TEST_F(InstallerEndToEnd, ABrokenDownloadIsRetriedAndResumedByItself) {
  const struct {
    const char* mode;
    bool resumed;  // the log says the server continued the package
  } cases[] = {{"drop-once", true}, {"drop-once-ignore-range", false}, {"drop-once-wrong-start", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode(c.mode);
    InstallerDriver installer;
    ASSERT_TRUE(installer.started());
    installer.Click(Element::kInstall);
    EXPECT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
    const std::string log = installer.Log();
    EXPECT_NE(log.find("attempt from byte 0"), std::string::npos);
    EXPECT_EQ(log.find("the server continued the package") != std::string::npos, c.resumed) << log;
    EXPECT_NE(vexo::test::PackageRequests().find("bytes="), std::string::npos) << "a retry asked for a range";
    ExpectInstalledInto(default_folder_);
  }
}

// With a proxy set up for Windows, the download goes through it.
TEST_F(InstallerEndToEnd, TheDownloadGoesThroughTheUsersProxy) {
  const std::map<std::string, long> ports = ServerPorts();
  ASSERT_EQ(ports.count("proxy"), 1u);
  ExpectInstallThroughProxyListener(
      {vexo::test::kProxyDirect | vexo::test::kProxyUseServer, "127.0.0.1:" + std::to_string(ports.at("proxy")), "", ""});
}

// With automatic configuration set up for Windows, the download goes where the script's answer (asked
// while the start page shows) says.
TEST_F(InstallerEndToEnd, TheDownloadFollowsTheUsersConfigurationScript) {
  const std::map<std::string, long> ports = ServerPorts();
  ASSERT_EQ(ports.count("proxy"), 1u);
  ASSERT_EQ(ports.count("http"), 1u);
  const std::string script = "http://127.0.0.1:" + std::to_string(ports.at("http")) + "/pac/PROXY%20127.0.0.1:" +
                             std::to_string(ports.at("proxy")) + "?tag=e2e-script";
  ExpectInstallThroughProxyListener({vexo::test::kProxyDirect | vexo::test::kProxyUseScript, "", "", script});
}

TEST_F(InstallerEndToEnd, ASecondInstallerHandsOverToTheFirstAndEnds) {
  InstallerDriver first;
  ASSERT_TRUE(first.started());
  std::wstring command = L"\"" + vexo::test::InstallerPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  ::CloseHandle(info.hThread);
  EXPECT_EQ(::WaitForSingleObject(info.hProcess, vexo::test::Scaled(10000)), WAIT_OBJECT_0);
  DWORD code = 1;
  ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hProcess);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(first.WaitForExit(0), -1) << "the first installer still runs";
  EXPECT_EQ(::GetForegroundWindow(), first.window());
}

// Moves the system folder's 7z.exe aside for one test.
class SevenZipHidden {
 public:
  SevenZipHidden() {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    path_ = std::wstring(system) + L"\\7z.exe";
    moved_ = ::MoveFileExW(path_.c_str(), (path_ + L".hidden").c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  ~SevenZipHidden() {
    if (moved_) ::MoveFileExW((path_ + L".hidden").c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  bool moved() const { return moved_; }

 private:
  std::wstring path_;
  bool moved_ = false;
};

TEST_F(InstallerEndToEnd, WithoutSevenZipTheBuiltInUnpackInstalls) {
  SevenZipHidden hidden;
  ASSERT_TRUE(hidden.moved());
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  EXPECT_NE(installer.Log().find("unpack: built-in extraction"), std::string::npos);
  ExpectInstalledInto(default_folder_);
}

TEST_F(InstallerEndToEnd, ATemporaryFolderWithASpaceStillUnpacks) {
  vexo::test::ScratchFolder scratch;
  const std::wstring temp = scratch.path() + L"Temp Folder With Space\\";
  ASSERT_TRUE(::CreateDirectoryW(temp.c_str(), nullptr));
  InstallerDriver installer(temp);
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  EXPECT_EQ(installer.DownloadFolder().compare(0, temp.size(), temp), 0);
  EXPECT_TRUE(IsFile(installer.DownloadFolder() + L"installpack.zip"));
  ExpectInstalledInto(default_folder_);
}

// A link planted where the download folder would be, leading to a folder with a file of the package's
// name: the installer downloads into a folder of its own and leaves that file alone.
TEST_F(InstallerEndToEnd, ALinkWhereTheDownloadFolderWouldBeIsNotFollowed) {
  vexo::test::ScratchFolder scratch;
  const std::wstring temp = scratch.path() + L"Temp\\";
  const std::wstring elsewhere = scratch.path() + L"elsewhere\\";
  ASSERT_TRUE(::CreateDirectoryW(temp.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(elsewhere.c_str(), nullptr));
  ASSERT_TRUE(vexo::test::WriteWholeFile(elsewhere + L"installpack.zip", "sentinel"));
  vexo::test::FolderLink link(temp + L"VexoProxy_temp", elsewhere);
  ASSERT_TRUE(link.ok());
  ASSERT_TRUE(IsFile(temp + L"VexoProxy_temp\\installpack.zip")) << "the link does not lead to the folder";

  InstallerDriver installer(temp);
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kInstall);
  ASSERT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  ExpectInstalledInto(default_folder_);
  EXPECT_TRUE(vexo::test::ReadWholeFile(elsewhere + L"installpack.zip") == "sentinel") << "written through the link";
  EXPECT_FALSE(IsFile(elsewhere + L"installpack.zip.part"));
  EXPECT_NE(installer.DownloadFolder(), temp + L"VexoProxy_temp\\");
  const std::wstring download_folder = installer.DownloadFolder();
  EXPECT_TRUE(IsFile(download_folder + L"installpack.zip"));
  xcgui_test::Keys("alt+F4");
  EXPECT_EQ(installer.WaitForExit(), 0);
  EXPECT_FALSE(IsFolder(download_folder)) << "a folder under a fresh name stays after the run";
  EXPECT_TRUE(vexo::test::ReadWholeFile(elsewhere + L"installpack.zip") == "sentinel") << "removed through the link";
}

// A resource.zip planted where the UI archive is staged, and held open by its planter so that it cannot
// be written over: the installer never parses it and shows its normal window from its own archive.
TEST_F(InstallerEndToEnd, APlantedUiArchiveIsNeverParsed) {
  vexo::test::ScratchFolder scratch;
  const std::wstring temp = scratch.path() + L"Temp\\";
  const std::wstring planted = temp + L"VexoInstallUI\\resource.zip";
  ASSERT_TRUE(::CreateDirectoryW(temp.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW((temp + L"VexoInstallUI").c_str(), nullptr));
  ASSERT_TRUE(vexo::test::WriteWholeFile(planted, "PK\x03\x04 not the installer's archive"));
  vexo::win::ScopedHandle held(::CreateFileW(planted.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  InstallerDriver installer(temp);
  ASSERT_TRUE(installer.started()) << "no window: " << installer.Log();
  EXPECT_NE(installer.UiArchive(), planted);
  EXPECT_TRUE(IsFile(installer.UiArchive()));
  EXPECT_NE(installer.Log().find("ui: staged "), std::string::npos) << installer.Log();
  // The window is the one the archive lays out: its install button starts the download.
  installer.Click(Element::kInstall);
  EXPECT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
  EXPECT_EQ(vexo::test::ReadWholeFile(planted), "PK\x03\x04 not the installer's archive");
}

// With no folder of its own to stage the UI archive in (the temporary folder is missing), the installer
// says so in a message box and ends with code 1 instead of reading an archive from anywhere else.
TEST_F(InstallerEndToEnd, AUiArchiveThatCannotBeStagedIsReported) {
  vexo::test::ScratchFolder scratch;
  const std::wstring missing = scratch.path() + L"missing";
  std::vector<std::pair<std::wstring, std::wstring>> saved;
  for (const wchar_t* name : {L"TEMP", L"TMP"}) {
    wchar_t value[MAX_PATH] = {};
    ::GetEnvironmentVariableW(name, value, MAX_PATH);
    saved.emplace_back(name, value);
    ::SetEnvironmentVariableW(name, missing.c_str());
  }
  const testing_support::ChildOutcome outcome =
      testing_support::RunChildAnsweringBoxes(vexo::test::InstallerPath(), L"", {}, 20000);
  for (const auto& [name, value] : saved) ::SetEnvironmentVariableW(name.c_str(), value.c_str());

  ASSERT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 1u);
  ASSERT_EQ(outcome.boxes.size(), 1u);
  EXPECT_NE(outcome.boxes[0].text.find(L"界面文件无法写入临时文件夹"), std::wstring::npos)
      << vexo::test::Utf8(outcome.boxes[0].text);
  EXPECT_FALSE(IsFolder(missing));
}

TEST_F(InstallerEndToEnd, ClosingDuringTheDownloadEndsAtOnceWithNothingRegistered) {
  vexo::test::SetPackageMode("slow");
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kInstall);
  const DWORD bound = vexo::test::Scaled(10000);
  for (DWORD waited = 0; waited < bound && vexo::test::PackageRequests().find("slow") == std::string::npos;
       waited += 50) {
    ::Sleep(50);
  }
  ASSERT_NE(vexo::test::PackageRequests().find("slow"), std::string::npos);
  xcgui_test::Keys("alt+F4");
  EXPECT_EQ(installer.WaitForExit(), 0);
  ExpectNothingRegistered();
  EXPECT_FALSE(IsFile(installer.DownloadFolder() + L"installpack.zip"));
}

// The shipped build has no mirror: a first address that is down ends on the failure page, and nothing
// else is asked.
TEST_F(InstallerEndToEnd, TheShippedInstallerAsksNoOtherServer) {
  vexo::test::SetPackageMode("down");
  vexo::test::ClearPackageRequests();
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  installer.Click(Element::kInstall);
  EXPECT_EQ(installer.WaitForOutcome(), "no-connection") << installer.Log();
  EXPECT_EQ(vexo::test::MirrorRequests(), "");
  EXPECT_EQ(installer.Log().find("正在尝试其他服务器"), std::string::npos) << installer.Log();
  ExpectNothingRegistered();
}

// Runs the test build of the installer whose package addresses are the package listener's, then the
// mirror listener's, for the duration of a test.
class MirroredInstaller : public InstallerEndToEnd {
 protected:
  void SetUp() override {
    InstallerEndToEnd::SetUp();
    ::SetEnvironmentVariableW(L"VEXO_INSTALLER", L"" VEXO_E2E_MIRRORED_INSTALLER);
    vexo::test::SetMirrorMode("ok");
    const std::map<std::string, long> ports = ServerPorts();
    ASSERT_EQ(ports.count("package"), 1u);
    ASSERT_EQ(ports.count("mirror"), 1u);
    first_ = "https://localhost:" + std::to_string(ports.at("package")) + "/installpack.zip";
    mirror_ = "https://localhost:" + std::to_string(ports.at("mirror")) + "/installpack.zip";
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"VEXO_INSTALLER", nullptr);
    vexo::test::SetMirrorMode("ok");
    InstallerEndToEnd::TearDown();
  }

  // The "shown: " message of the failure page, once the UI thread has logged it; "" after 10 s.
  static std::string WaitForShownMessage(const InstallerDriver& installer) {
    for (DWORD waited = 0; waited < vexo::test::Scaled(10000); waited += 100) {
      const std::string log = installer.Log();
      const std::size_t at = log.rfind("shown: ");
      if (at != std::string::npos) return log.substr(at + 7, log.find("\r\n", at) - at - 7);
      ::Sleep(100);
    }
    return std::string();
  }

  std::string first_;
  std::string mirror_;
};

// Whatever a server or the way to it gets wrong at the first address, the package comes from the mirror,
// under the same signature check; the log names both addresses and why the first was left, and the
// status line says that another server is tried.
TEST_F(MirroredInstaller, AFailedFirstAddressIsLeftForTheMirror) {
  const struct {
    const char* first_mode;
    const char* reason;  // why the log says the first address was left
  } cases[] = {
      {"down", "no-connection"},
      {"bad-signature", "signature-invalid"},
      {"no-signature", "signature-missing"},
      {"status-500", "http-status 500"},
      {"empty", "damaged-package"},
      {"other-ca", "secure-connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_mode);
    RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode(c.first_mode);
    vexo::test::ClearPackageRequests();
    InstallerDriver installer;
    ASSERT_TRUE(installer.started());
    installer.Click(Element::kInstall);
    EXPECT_EQ(installer.WaitForOutcome(), "installed") << installer.Log();
    const std::string log = installer.Log();
    EXPECT_NE(log.find("address 1 of 2: " + first_), std::string::npos) << log;
    EXPECT_NE(log.find("address 1 of 2 left (" + std::string(c.reason) + "): " + first_), std::string::npos) << log;
    EXPECT_NE(log.find("address 2 of 2: " + mirror_), std::string::npos) << log;
    EXPECT_NE(log.find("status: 正在尝试其他服务器…"), std::string::npos) << log;
    // The package and its signature came from the mirror.
    const std::string mirror_requests = vexo::test::MirrorRequests();
    EXPECT_NE(mirror_requests.find("GET /installpack.zip "), std::string::npos) << mirror_requests;
    EXPECT_NE(mirror_requests.find("GET /installpack.zip.sig "), std::string::npos) << mirror_requests;
    ExpectInstalledInto(default_folder_);
  }
}

// When every address fails, the failure page shows the last address's reason and nothing is installed;
// the retry installs once a server is back.
TEST_F(MirroredInstaller, WhenEveryAddressFailsTheLastReasonIsShownAndRetryInstalls) {
  const struct {
    const char* first_mode;
    const char* mirror_mode;
    const char* outcome;
    const wchar_t* words;  // a part of the failure page's message
    bool mirror_comes_back;  // else the first address does
  } cases[] = {
      {"down", "down", "no-connection", L"无法连接到下载服务器", true},
      {"down", "bad-signature", "signature-invalid", L"数字签名无效", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first_mode) + " / " + c.mirror_mode);
    RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode(c.first_mode);
    vexo::test::SetMirrorMode(c.mirror_mode);
    InstallerDriver installer;
    ASSERT_TRUE(installer.started());
    installer.Click(Element::kInstall);
    EXPECT_EQ(installer.WaitForOutcome(120000), c.outcome) << installer.Log();
    EXPECT_NE(WaitForShownMessage(installer).find(vexo::test::Utf8(c.words)), std::string::npos) << installer.Log();
    const std::string log = installer.Log();
    EXPECT_NE(log.find("address 1 of 2 left (no-connection): " + first_), std::string::npos) << log;
    EXPECT_NE(log.find("address 2 of 2: " + mirror_), std::string::npos) << log;
    ExpectNothingRegistered();
    EXPECT_FALSE(IsFile(default_folder_ + L"VexoClient.exe"));
    EXPECT_FALSE(IsFile(installer.DownloadFolder() + L"installpack.zip"));

    if (c.mirror_comes_back) {
      vexo::test::SetMirrorMode("ok");
    } else {
      vexo::test::SetPackageMode("ok");
    }
    installer.Click(Element::kRetry);
    EXPECT_EQ(installer.WaitForOutcomeCount(2, 120000), "installed") << installer.Log();
    ExpectInstalledInto(default_folder_);
  }
}

}  // namespace
