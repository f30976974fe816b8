/*
 * Starts the installer as a child process with its own TEMP and TMP, waits for its titled window,
 * and clicks elements at positions computed in this process by loading the installer's UI archive
 * into the same UI library once, through Probe. Whatever the driver reports about the child
 * (folders, staged UI archive, outcomes) is parsed from VexoInstall.log in the chosen temporary
 * folder, read fresh on each call. The test server's listeners are steered through mode files and
 * observed through request logs in the server folder. The destructor terminates a child that still
 * runs.
 */
#include "tests/app/installer_driver.h"

#include <algorithm>
#include <map>
#include <vector>

#include "runtime/win/scoped_handles.h"
#include "tests/sys/sys_test_support.h"
#include "tests/support/time_scale.h"
#include "tests/xcgui/screen.h"
#include "xcgui/xcgui.h"

namespace vexo::test {

namespace {

constexpr const wchar_t* kTitle = L"Vexo助手在线安装";
constexpr DWORD kStartTimeoutMs = 30000;
constexpr int kPageTop = 255;

// The element rectangles in the window's client area, read by loading the installer's own UI archive
// (its resource 500) into our UI library in this process, placed the way the installer places pages.
class LayoutProbe {
 public:
  LayoutProbe() {
    const std::wstring archive = ExtractArchive();
    // If extraction or the library's start fails, rects_ stays empty, so every Rect is an empty
    // rectangle and a click lands on the window's client origin.
    if (archive.empty() || !XInitXCGUI(FALSE)) return;
    XC_LoadResourceZip(archive.c_str(), L"resource.res", L"730418");
    HXCGUI window = XC_LoadLayoutZip(archive.c_str(), L"main.xml", L"730418", nullptr, nullptr);
    for (const wchar_t* page : {L"a1.xml", L"a2.xml", L"a3.xml"}) {
      HXCGUI root = XC_LoadLayoutZip(archive.c_str(), page, L"730418", window, nullptr);
      // Each page root goes to x 0, y kPageTop, so the page elements' rectangles come out in the
      // main window's client coordinates.
      XEle_SetPosition(reinterpret_cast<HELE>(root), 0, kPageTop, FALSE, adjustLayout_self, 0);
    }
    // Layout is adjusted before any rectangle is read, so the positions are final.
    XWnd_AdjustLayout(reinterpret_cast<HWINDOW>(window));
    const std::map<Element, const wchar_t*> names = {
        {Element::kInstall, L"main_jsan"}, {Element::kBrowse, L"main_xzlj"}, {Element::kPathField, L"main_lj"},
        {Element::kRetry, L"main_retry"},  {Element::kLaunch, L"main_ljty"}, {Element::kProgressBar, L"main_jdt"},
        {Element::kClose, L"main_close"}};
    for (const auto& [element, name] : names) {
      RECT rect{};
      // An element whose name is not found or whose rectangle cannot be read is left out of
      // rects_.
      if (XWidget_GetRect(XC_GetObjectByName(name), &rect)) rects_[element] = rect;
    }
  }

  RECT Rect(Element element) const {
    auto found = rects_.find(element);
    return found == rects_.end() ? RECT{} : found->second;
  }

 private:
  static std::wstring ExtractArchive() {
    // Loaded as a data and image resource file, so the installer's code is not run in this
    // process.
    HMODULE module = ::LoadLibraryExW(InstallerPath().c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return std::wstring();
    std::string bytes;
    // Resource 500 of type 10 (RT_RCDATA) holds the archive bytes.
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(500), MAKEINTRESOURCEW(10))) {
      const void* data = ::LockResource(::LoadResource(module, found));
      if (data != nullptr) bytes.assign(static_cast<const char*>(data), ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps test processes that run at once from writing over each
    // other's copy.
    const std::wstring path = std::wstring(temp) + L"vexo-e2e-ui-" + std::to_wstring(::GetCurrentProcessId()) + L".zip";
    return !bytes.empty() && WriteWholeFile(path, bytes) ? path : std::wstring();
  }

  std::map<Element, RECT> rects_;
};

const LayoutProbe& Probe() {
  // Built on the first call only, and the constructor of InstallerDriver calls this before
  // starting the child, so the probe is ready before any click.
  static const LayoutProbe probe;
  return probe;
}

std::wstring DefaultTempFolder() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return temp;
}

// The installer's visible main window owned by `process_id`, or null.
HWND FindInstallerWindow(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND found;
  } search{process_id, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) WINAPI -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t title[64] = {};
        ::GetWindowTextW(window, title, 64);
        // Titles are read into 64 characters; a window that is hidden, owned by another process or
        // titled otherwise keeps the enumeration going, and the first match stops it.
        if (owner != s->process_id || !::IsWindowVisible(window) || std::wstring(title) != kTitle) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Writes the mode file of the package listener `listener` ("package" or "mirror") and waits until the
// listener follows it.
void SetListenerMode(const std::wstring& listener, const std::string& mode) {
  WriteWholeFile(std::wstring(L"" VEXO_E2E_SERVER_DIR) + L"\\" + listener + L"-mode", mode);
  // The listener reads the mode at each request and follows "down" within 0.1 s.
  ::Sleep(vexo::test::Scaled(400));
}

std::string ListenerRequests(const std::wstring& listener) {
  return ReadWholeFile(std::wstring(L"" VEXO_E2E_SERVER_DIR) + L"\\" + listener + L"-requests.log");
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // The size counts the terminating null: L"ab" gives 3, so the string holds 2 bytes; a failed
  // conversion gives 0 and an empty string.
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring InstallerPath() {
  // Another build's installer may stand in (the benchmark compares builds).
  wchar_t other[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"VEXO_INSTALLER", other, MAX_PATH);
  // Zero means the variable is unset, and a length of MAX_PATH or more means the value did not
  // fit, so both fall back to the built-in path.
  if (length > 0 && length < MAX_PATH) return other;
  return L"" VEXO_E2E_INSTALLER;
}

void SetPackageMode(const std::string& mode) { SetListenerMode(L"package", mode); }

std::string PackageRequests() { return ListenerRequests(L"package"); }

void SetMirrorMode(const std::string& mode) { SetListenerMode(L"mirror", mode); }

std::string MirrorRequests() { return ListenerRequests(L"mirror"); }

void ClearPackageRequests() {
  for (const wchar_t* listener : {L"package", L"mirror"}) {
    WriteWholeFile(std::wstring(L"" VEXO_E2E_SERVER_DIR) + L"\\" + listener + L"-requests.log", "");
  }
}

InstallerDriver::InstallerDriver(const std::wstring& temp_folder)
    : temp_folder_(temp_folder.empty() ? DefaultTempFolder() : temp_folder) {
  // The log is removed first so that Log and everything parsed from it describe this run only.
  Probe();
  ::DeleteFileW((temp_folder_ + L"VexoInstall.log").c_str());
  // The child gets this process's environment with TEMP and TMP pointing at the chosen folder.
  std::vector<wchar_t> environment;
  const wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    // Existing TEMP and TMP entries are dropped regardless of case, so the child sees only the two
    // added below.
    if (_wcsnicmp(entry, L"TEMP=", 5) == 0 || _wcsnicmp(entry, L"TMP=", 4) == 0) continue;
    environment.insert(environment.end(), text.begin(), text.end());
    environment.push_back(L'\0');
  }
  ::FreeEnvironmentStringsW(const_cast<wchar_t*>(block));
  for (const wchar_t* name : {L"TEMP=", L"TMP="}) {
    // temp_folder_ is expected to end with a backslash, which is cut off here: "C:\T\" gives
    // TEMP=C:\T.
    const std::wstring entry = name + temp_folder_.substr(0, temp_folder_.size() - 1);
    environment.insert(environment.end(), entry.begin(), entry.end());
    environment.push_back(L'\0');
  }
  // The extra null ends the block, which must close with two nulls.
  environment.push_back(L'\0');

  std::wstring command = L"\"" + InstallerPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CREATE_UNICODE_ENVIRONMENT is needed because the block is built of wide characters; on failure
  // process_ stays null and WaitForExit returns -1.
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), nullptr, &startup, &info)) {
    return;
  }
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  ui_thread_ = info.dwThreadId;
  const DWORD start = ::GetTickCount();
  const DWORD start_bound = vexo::test::Scaled(kStartTimeoutMs);
  // The unsigned subtraction keeps the bound correct even when the tick count wraps around.
  while (::GetTickCount() - start < start_bound) {
    if ((window_ = FindInstallerWindow(info.dwProcessId)) != nullptr) break;
    // A child that exits before showing its window leaves window_ null.
    if (::WaitForSingleObject(process_, 50) == WAIT_OBJECT_0) return;
  }
  // The window shows before the install folders are worked out; wait for those, and let the first paint
  // happen before any input arrives.
  while (window_ != nullptr && Log().find("start: ") == std::string::npos && ::GetTickCount() - start < start_bound) {
    ::Sleep(50);
  }
  ::Sleep(vexo::test::Scaled(300));
}

InstallerDriver::~InstallerDriver() {
  if (process_ == nullptr) return;
  // A child still running after the test is terminated and given a scaled 5 s to go.
  if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, vexo::test::Scaled(5000));
  }
  ::CloseHandle(process_);
}

RECT InstallerDriver::ScreenRect(Element element) const {
  RECT rect = Probe().Rect(element);
  POINT origin{0, 0};
  ::ClientToScreen(window_, &origin);
  ::OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

void InstallerDriver::Click(Element element) {
  const RECT rect = ScreenRect(element);
  // The click goes to the element's centre, with a pause after the move so the move arrives before
  // the press.
  xcgui_test::MouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ::Sleep(100);
  xcgui_test::MouseClick();
}

std::string InstallerDriver::Log() const { return ReadWholeFile(temp_folder_ + L"VexoInstall.log"); }

namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring text(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), size);
  return text;
}

// The text of the first log line with `marker` between the marker and `end` (or the line's end); `usual`
// when no line has the marker.
std::wstring LoggedPath(const std::string& log, const std::string& marker, const std::string& end,
                        const std::wstring& usual) {
  const std::size_t at = log.find(marker);
  if (at == std::string::npos) return usual;
  const std::size_t from = at + marker.size();
  const std::size_t line_end = log.find("\r\n", from);
  // When end is not found, find returns npos and std::min picks the line's end; for "download
  // folder A, backup folder B\r\n", DownloadFolder yields A and BackupFolder yields B.
  const std::size_t stop = end.empty() ? line_end : std::min(log.find(end, from), line_end);
  return Wide(log.substr(from, stop == std::string::npos ? std::string::npos : stop - from));
}

}  // namespace

std::wstring InstallerDriver::DownloadFolder() const {
  return LoggedPath(Log(), "download folder ", ", backup folder ", temp_folder_ + L"VexoProxy_temp\\");
}

std::wstring InstallerDriver::BackupFolder() const {
  return LoggedPath(Log(), ", backup folder ", "", temp_folder_ + L"VexoProxy_Backup\\");
}

std::wstring InstallerDriver::UiArchive() const {
  return LoggedPath(Log(), "ui: staged ", "", temp_folder_ + L"VexoInstallUI\\resource.zip");
}

std::string InstallerDriver::WaitForOutcomeCount(int count, DWORD timeout_ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    const std::string log = Log();
    std::vector<std::string> outcomes;
    // Every "outcome: " line is collected on each poll, and 9 is the marker's length, so retries
    // that log later outcomes are counted too.
    for (std::size_t at = log.find("outcome: "); at != std::string::npos; at = log.find("outcome: ", at + 1)) {
      const std::size_t end = log.find("\r\n", at);
      outcomes.push_back(log.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9));
    }
    // A count of 2 returns the second outcome, the one after a retry.
    if (static_cast<int>(outcomes.size()) >= count) return outcomes[static_cast<std::size_t>(count) - 1];
    // An empty string means the scaled timeout passed before that many outcomes were logged.
    if (::GetTickCount() - start > vexo::test::Scaled(timeout_ms)) return std::string();
    ::Sleep(100);
  }
}

std::string InstallerDriver::WaitForOutcome(DWORD timeout_ms) { return WaitForOutcomeCount(1, timeout_ms); }

long InstallerDriver::WaitForExit(DWORD timeout_ms) {
  if (process_ == nullptr) return -1;
  // A timeout and a child that never started both give -1, so WaitForExit(0) returns -1 while the
  // child still runs.
  if (::WaitForSingleObject(process_, vexo::test::Scaled(timeout_ms)) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return static_cast<long>(code);
}

}  // namespace vexo::test
