// VexoClient.exe as installed: its window names the product, the version and the folder it runs from, and
// every way of closing it ends the program with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "package/product.h"
#include "runtime/win/scoped_handles.h"
#include "runtime/win/windows_api.h"
#include "tests/package/staged_install.h"
#include "tests/support/time_scale.h"

namespace {

using vexo::test::StagedInstall;
namespace product = vexo::product;

// Base deadline for both the window search and the wait for exit, passed through
// vexo::test::Scaled. With no scaling, the search makes at most 30000 / 50 = 600 tries.
constexpr DWORD kDeadlineMs = 30000;
constexpr DWORD kPollMs = 50;

// Copies at most 1023 characters plus the terminator, so a longer title comes back cut short. If
// the call fails, the zeroed buffer makes the result empty.
std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

struct WindowSearch {
  DWORD process_id;
  HWND found = nullptr;
};

// Skips windows of other processes and hidden ones. Returning FALSE at the first match stops
// EnumWindows, so with several visible windows the one kept depends on enumeration order.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id || !::IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectChildren(HWND child, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
  return TRUE;
}

// EnumChildWindows also visits grandchildren, so nested controls are included as well.
std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  ::EnumChildWindows(window, CollectChildren, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::vector<std::wstring> ChildTexts(HWND window) {
  std::vector<std::wstring> texts;
  for (HWND child : Children(window)) texts.push_back(WindowText(child));
  return texts;
}

// Returns the first child whose text equals the caption exactly, or nullptr if none does.
HWND CloseButton(HWND window) {
  for (HWND child : Children(window)) {
    if (WindowText(child) == L"关闭") return child;
  }
  return nullptr;
}

// `name` becomes the test-name suffix through the generator passed to INSTANTIATE_TEST_SUITE_P.
struct CloseCase {
  const char* name;
  std::function<void(HWND window)> close;
};

class ClientTest : public testing::TestWithParam<CloseCase> {};

TEST_P(ClientTest, ShowsWhatIsInstalledWhereAndEndsWithZeroWhenClosed) {
  StagedInstall install;
  ASSERT_TRUE(install.ok()) << install.failure();
  vexo::win::ScopedHandle process = install.StartClient();
  ASSERT_TRUE(process);

  WindowSearch search{::GetProcessId(process.get())};
  // Sleeps before each enumeration and stops as soon as a window is found or the scaled deadline
  // passes.
  for (DWORD waited = 0; search.found == nullptr && waited < vexo::test::Scaled(kDeadlineMs); waited += kPollMs) {
    ::Sleep(kPollMs);
    ::EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
  }
  // Ends the client before the assertion, because a failed ASSERT returns from the test and would
  // leave it running.
  if (search.found == nullptr) ::TerminateProcess(process.get(), 1);
  ASSERT_NE(search.found, nullptr) << "no window appeared";

  EXPECT_EQ(WindowText(search.found), product::kDisplayName);
  const std::vector<std::wstring> texts = ChildTexts(search.found);
  // The child text must equal the folder exactly, trailing backslash included. The version only
  // has to appear somewhere, as "<display name> <version>".
  EXPECT_NE(std::find(texts.begin(), texts.end(), install.folder()), texts.end()) << "the folder is not shown";
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const std::wstring& text) {
                           return text.find(std::wstring(product::kDisplayName) + L" " + product::kVersion) !=
                                  std::wstring::npos;
                         }),
            texts.end())
      << "the version is not shown";

  GetParam().close(search.found);
  const bool ended = ::WaitForSingleObject(process.get(), vexo::test::Scaled(kDeadlineMs)) == WAIT_OBJECT_0;
  // As with the window search, the client is killed before asserting, so a hang does not outlive
  // the test.
  if (!ended) ::TerminateProcess(process.get(), 1);
  ASSERT_TRUE(ended) << "the client did not end";
  // Starts at 1, so a failed GetExitCodeProcess cannot pass as 0.
  DWORD exit_code = 1;
  ::GetExitCodeProcess(process.get(), &exit_code);
  EXPECT_EQ(exit_code, 0u);
}

// Keys go to the close button, not to the top-level window. lParam gives a repeat count of 1; on
// key-up, bit 30 marks the key as previously down and bit 31 as being released.
void PressKey(HWND window, WPARAM key) {
  HWND target = CloseButton(window);
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

INSTANTIATE_TEST_SUITE_P(
    Closing, ClientTest,
    testing::Values(CloseCase{"WindowClose", [](HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); }},
                    CloseCase{"CloseButton",
                              [](HWND window) { ::PostMessageW(CloseButton(window), BM_CLICK, 0, 0); }},
                    CloseCase{"EscapeKey", [](HWND window) { PressKey(window, VK_ESCAPE); }},
                    CloseCase{"EnterKey", [](HWND window) { PressKey(window, VK_RETURN); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
