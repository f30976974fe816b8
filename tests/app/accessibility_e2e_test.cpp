// The real Install.exe read by a screen-reader client in this process, another one than the installer's:
// its window's client object through AccessibleObjectFromWindow on the start page, the failure page, the
// progress page and the done page, a retry pressed through the default action, and the win events the
// installer raises on the way. What the client read from each page is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/win/com_ptr.h"
#include "tests/app/install_traces.h"
#include "tests/app/installer_driver.h"
#include "tests/support/time_scale.h"
#include "tests/xcgui/accessible_reader.h"

namespace {

using vexo::test::InstallerDriver;
using vexo::test::Utf8;
using xcgui_test::AccessibleItem;
using xcgui_test::AccessibleView;

// The win events of client objects that reached this process's out-of-context hook.
std::vector<std::tuple<DWORD, HWND, LONG>>& SeenEvents() {
  static std::vector<std::tuple<DWORD, HWND, LONG>> events;
  return events;
}

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT) SeenEvents().emplace_back(event, hwnd, child);
}

// Dispatches this thread's messages (hook calls arrive through them) for `milliseconds`.
void Pump(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  do {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  } while (::GetTickCount() - start < milliseconds);
}

// The child with that role and name, or null.
const AccessibleItem* Find(const AccessibleView& view, LONG role, const std::wstring& name) {
  for (const AccessibleItem& item : view.children) {
    if (item.role == role && item.name == name) return &item;
  }
  return nullptr;
}

class ScreenReaderClient : public ::testing::Test {
 protected:
  void SetUp() override {
    default_folder_ = vexo::test::DefaultInstallFolder();
    ASSERT_FALSE(default_folder_.empty());
    vexo::test::RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode("ok");
  }
  void TearDown() override {
    vexo::test::RemoveInstallTraces(default_folder_);
    vexo::test::SetPackageMode("ok");
  }

  // Reads the window's client object afresh, as a screen reader does at each page, and prints what it read.
  AccessibleView Read(HWND window, const char* page) {
    HRESULT result = E_FAIL;
    vexo::win::ComPtr<IAccessible> object = xcgui_test::ClientObject(window, &result);
    AccessibleView view;
    if (!object) {
      view.result = result;
      view.failed_call = "AccessibleObjectFromWindow";
    } else {
      view = xcgui_test::ReadAccessible(object.get());
    }
    std::printf("%s page, as a screen reader reads it:\n%s", page, xcgui_test::DescribeView(view).c_str());
    return view;
  }

  vexo::win::ScopedComInit com_;
  std::wstring default_folder_;
};

TEST_F(ScreenReaderClient, ReadsEveryPageAndPressesRetryFromAnotherProcess) {
  ASSERT_TRUE(com_.succeeded());
  SeenEvents().clear();
  InstallerDriver installer;
  ASSERT_TRUE(installer.started());
  DWORD installer_process = 0;
  ::GetWindowThreadProcessId(installer.window(), &installer_process);
  HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, RecordEvent, installer_process, 0,
                                         WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);

  const AccessibleView start = Read(installer.window(), "Start");
  ASSERT_EQ(start.result, S_OK) << start.failed_call;
  EXPECT_EQ(start.role, ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(start.name, L"Vexo助手在线安装");
  const AccessibleItem* path = Find(start, ROLE_SYSTEM_TEXT, L"安装目录");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->value, L"固定目录:" + default_folder_) << Utf8(path->value);
  EXPECT_EQ(path->state & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);
  for (const wchar_t* button : {L"极速安装", L"更改安装目录", L"最小化", L"关闭"}) {
    const AccessibleItem* item = Find(start, ROLE_SYSTEM_PUSHBUTTON, button);
    ASSERT_NE(item, nullptr) << Utf8(button);
    EXPECT_EQ(item->action, L"按下");
    EXPECT_EQ(item->state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE), STATE_SYSTEM_FOCUSABLE);
  }
  EXPECT_NE(Find(start, ROLE_SYSTEM_GRAPHIC, L"Vexo助手"), nullptr);
  EXPECT_EQ(Find(start, ROLE_SYSTEM_PUSHBUTTON, L"立即体验"), nullptr) << "the done page is hidden";
  EXPECT_EQ(Find(start, ROLE_SYSTEM_PROGRESSBAR, L"安装进度"), nullptr) << "the progress page is hidden";

  // The install fails: the failure page says why and offers the retry button.
  vexo::test::SetPackageMode("status-404");
  {
    HRESULT result = E_FAIL;
    vexo::win::ComPtr<IAccessible> object = xcgui_test::ClientObject(installer.window(), &result);
    ASSERT_TRUE(object);
    const AccessibleItem* install = Find(start, ROLE_SYSTEM_PUSHBUTTON, L"极速安装");
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(object->accDoDefaultAction(xcgui_test::ChildVariant(install->id)), S_OK);
  }
  ASSERT_EQ(installer.WaitForOutcome(), "http-status") << installer.Log();
  Pump(vexo::test::Scaled(500));
  const AccessibleView failure = Read(installer.window(), "Failure");
  ASSERT_EQ(failure.result, S_OK) << failure.failed_call;
  const AccessibleItem* retry = Find(failure, ROLE_SYSTEM_PUSHBUTTON, L"重新尝试");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->state & STATE_SYSTEM_INVISIBLE, 0);
  const AccessibleItem* bar = Find(failure, ROLE_SYSTEM_PROGRESSBAR, L"安装进度");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value, L"0%");
  bool says_why = false;
  for (const AccessibleItem& item : failure.children) {
    says_why |= item.role == ROLE_SYSTEM_STATICTEXT && item.name.find(L"404") != std::wstring::npos;
  }
  EXPECT_TRUE(says_why) << "the status line names the failure";
  EXPECT_EQ(Find(failure, ROLE_SYSTEM_PUSHBUTTON, L"极速安装"), nullptr) << "the start page is hidden";

  // Retry pressed by the client: the progress page while the package arrives slowly, then the done page.
  vexo::test::SetPackageMode("slow");
  {
    HRESULT result = E_FAIL;
    vexo::win::ComPtr<IAccessible> object = xcgui_test::ClientObject(installer.window(), &result);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->accDoDefaultAction(xcgui_test::ChildVariant(retry->id)), S_OK);
  }
  AccessibleView progress;
  const DWORD begin = ::GetTickCount();
  for (;;) {
    Pump(100);
    AccessibleView now;
    HRESULT result = E_FAIL;
    if (auto object = xcgui_test::ClientObject(installer.window(), &result)) now = xcgui_test::ReadAccessible(object.get());
    const AccessibleItem* moving = Find(now, ROLE_SYSTEM_PROGRESSBAR, L"安装进度");
    if (moving && moving->value != L"0%" && moving->value != L"100%") {
      progress = now;
      break;
    }
    if (::GetTickCount() - begin > vexo::test::Scaled(20000)) break;
  }
  std::printf("Progress page, as a screen reader reads it:\n%s", xcgui_test::DescribeView(progress).c_str());
  ASSERT_FALSE(progress.children.empty()) << "no reading showed the bar moving";
  const AccessibleItem* retry_now = Find(progress, ROLE_SYSTEM_PUSHBUTTON, L"重新尝试");
  EXPECT_EQ(retry_now, nullptr) << "the retry button hides during the attempt";

  ASSERT_EQ(installer.WaitForOutcomeCount(2), "installed") << installer.Log();
  Pump(vexo::test::Scaled(500));
  const AccessibleView done = Read(installer.window(), "Done");
  ASSERT_EQ(done.result, S_OK) << done.failed_call;
  const AccessibleItem* launch = Find(done, ROLE_SYSTEM_PUSHBUTTON, L"立即体验");
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(launch->action, L"按下");
  EXPECT_NE(Find(done, ROLE_SYSTEM_STATICTEXT, L"已在桌面和开始菜单创建快捷方式"), nullptr);
  EXPECT_EQ(Find(done, ROLE_SYSTEM_PROGRESSBAR, L"安装进度"), nullptr) << "the progress page is hidden";

  // The events on the way, as this process's hook saw them.
  size_t value_changes = 0;
  bool launch_shown = false;
  for (const auto& [event, hwnd, child] : SeenEvents()) {
    if (hwnd != installer.window()) continue;
    value_changes += event == EVENT_OBJECT_VALUECHANGE && child == bar->id;
    launch_shown |= event == EVENT_OBJECT_SHOW && child == launch->id;
  }
  std::printf("Win events seen from the installer: %zu in all, %zu progress value changes, launch shown: %s\n",
              SeenEvents().size(), value_changes, launch_shown ? "yes" : "no");
  EXPECT_GT(value_changes, 0u);
  EXPECT_TRUE(launch_shown);
  ::UnhookWinEvent(hook);
}

}  // namespace
