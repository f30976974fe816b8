// The window read as a screen reader reads it, in-process: the children and their roles, names, values and
// states; places and hit tests; navigation; default actions and focus; the win events of focus, page and
// progress changes; bad child ids; and a client that keeps the object after the window is gone.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/xcgui/accessible_reader.h"
#include "tests/xcgui/test_support.h"

namespace xcgui_test {
namespace {

// The win events this process raised for client objects, as an out-of-context hook receives them.
std::vector<std::tuple<DWORD, HWND, LONG>>& SeenEvents() {
  static std::vector<std::tuple<DWORD, HWND, LONG>> events;
  return events;
}

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT) SeenEvents().emplace_back(event, hwnd, child);
}

class Accessibility : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_TRUE(XC_LoadResourceZip(kArchive, L"resource.res", kPassword));
    window_ = reinterpret_cast<HWINDOW>(XC_LoadLayoutZip(kArchive, L"access_window.xml", kPassword, nullptr, nullptr));
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(XC_LoadLayoutZip(kArchive, L"access_pages.xml", kPassword, reinterpret_cast<HXCGUI>(window_), nullptr), nullptr);
    hwnd_ = XWnd_GetHWND(window_);
    ASSERT_TRUE(XWnd_Show(window_, TRUE));
    SetForegroundWindow(hwnd_);
    PumpMessages(200);
    HRESULT result = E_FAIL;
    object_ = ClientObject(hwnd_, &result);
    ASSERT_EQ(result, S_OK);
    ASSERT_TRUE(object_);
  }
  void TearDown() override {
    object_.reset();
    LibraryTest::TearDown();
  }

  static LONG Id(const wchar_t* name) {
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(XC_GetObjectByName(name)));
  }
  std::vector<LONG> Ids(std::initializer_list<const wchar_t*> names) {
    std::vector<LONG> ids;
    for (const wchar_t* name : names) ids.push_back(Id(name));
    return ids;
  }
  std::vector<LONG> ShownIds() {
    std::vector<LONG> ids;
    for (const AccessibleItem& item : ReadAccessible(object_.get()).children) ids.push_back(item.id);
    return ids;
  }
  // accNavigate's answer: the child id, or nullopt for "none" (S_FALSE and VT_EMPTY).
  std::optional<LONG> Navigate(LONG direction, LONG from) {
    VARIANT end;
    HRESULT result = object_->accNavigate(direction, ChildVariant(from), &end);
    EXPECT_TRUE(result == S_OK || result == S_FALSE) << std::hex << result;
    if (result == S_FALSE) {
      EXPECT_EQ(end.vt, VT_EMPTY);
      return std::nullopt;
    }
    EXPECT_EQ(end.vt, VT_I4);
    return end.lVal;
  }
  LONG State(LONG id) {
    VARIANT state;
    EXPECT_EQ(object_->get_accState(ChildVariant(id), &state), S_OK);
    return state.lVal;
  }
  std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*), LONG id,
                    HRESULT expected = S_OK) {
    BSTR text = nullptr;
    EXPECT_EQ((object_.get()->*property)(ChildVariant(id), &text), expected);
    std::wstring result = text ? std::wstring(text) : L"";
    SysFreeString(text);
    return result;
  }
  // The point at the middle of a widget, on the screen.
  POINT ScreenCenter(const wchar_t* name) {
    RECT rect = {};
    EXPECT_TRUE(XWidget_GetRect(XC_GetObjectByName(name), &rect));
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(hwnd_, &point);
    return point;
  }

  HWINDOW window_ = nullptr;
  HWND hwnd_ = nullptr;
  vexo::win::ComPtr<IAccessible> object_;
};

TEST_F(Accessibility, TheChildrenAreTheShownWidgetsWithTheirRolesNamesValuesAndStates) {
  const AccessibleView view = ReadAccessible(object_.get());
  ASSERT_EQ(view.result, S_OK) << DescribeView(view);
  EXPECT_EQ(view.role, ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(view.name, L"读屏测试");
  const struct {
    const wchar_t* widget;
    LONG role;
    const wchar_t* name;
    const wchar_t* value;
    LONG state;
    const wchar_t* action;
  } expected[] = {
      {L"acc_logo", ROLE_SYSTEM_GRAPHIC, L"标志", L"", STATE_SYSTEM_READONLY, L""},
      {L"acc_title", ROLE_SYSTEM_STATICTEXT, L"读屏测试", L"", STATE_SYSTEM_READONLY, L""},
      {L"acc_min", ROLE_SYSTEM_PUSHBUTTON, L"最小化", L"", STATE_SYSTEM_FOCUSABLE, L"按下"},
      {L"acc_close", ROLE_SYSTEM_PUSHBUTTON, L"关闭", L"", STATE_SYSTEM_FOCUSABLE, L"按下"},
      {L"acc_path", ROLE_SYSTEM_TEXT, L"安装目录", L"C:\\Vexo\\", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY, L""},
      {L"acc_browse", ROLE_SYSTEM_PUSHBUTTON, L"更改目录", L"", STATE_SYSTEM_FOCUSABLE, L"按下"},
      {L"acc_install", ROLE_SYSTEM_PUSHBUTTON, L"极速安装", L"", STATE_SYSTEM_FOCUSABLE, L"按下"},
      {L"acc_off", ROLE_SYSTEM_PUSHBUTTON, L"不可用", L"", STATE_SYSTEM_UNAVAILABLE, L"按下"},
      {L"acc_bar", ROLE_SYSTEM_PROGRESSBAR, L"安装进度", L"37%", STATE_SYSTEM_READONLY, L""},
      {L"acc_status", ROLE_SYSTEM_STATICTEXT, L"正在下载", L"", STATE_SYSTEM_READONLY, L""},
  };
  ASSERT_EQ(view.child_count, static_cast<LONG>(std::size(expected))) << DescribeView(view);
  ASSERT_EQ(view.children.size(), std::size(expected)) << DescribeView(view);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const AccessibleItem& item = view.children[i];
    SCOPED_TRACE(testing::Message() << "child " << i);
    EXPECT_EQ(item.id, Id(expected[i].widget));
    EXPECT_EQ(item.role, expected[i].role);
    EXPECT_EQ(item.name, expected[i].name);
    EXPECT_EQ(item.value, expected[i].value);
    // The pointer may rest over a control: hot tracking is not part of the answer.
    EXPECT_EQ(item.state & ~STATE_SYSTEM_HOTTRACKED, expected[i].state);
    EXPECT_EQ(item.action, expected[i].action);
  }
  // Containers, the unnamed decoration and the hidden page's button are not children.
  EXPECT_EQ(Text(&IAccessible::get_accName, Id(L"acc_decoration"), E_INVALIDARG), L"");
  EXPECT_EQ(Text(&IAccessible::get_accName, Id(L"acc_start"), E_INVALIDARG), L"");
  // The hidden page's button is known, and invisible.
  EXPECT_EQ(Text(&IAccessible::get_accName, Id(L"acc_launch")), L"立即体验");
  EXPECT_EQ(State(Id(L"acc_launch")) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
  // Properties a child does not have.
  EXPECT_EQ(Text(&IAccessible::get_accValue, Id(L"acc_install"), DISP_E_MEMBERNOTFOUND), L"");
  EXPECT_EQ(Text(&IAccessible::get_accDefaultAction, Id(L"acc_path"), DISP_E_MEMBERNOTFOUND), L"");
}

TEST_F(Accessibility, LocationsAndHitTestsMatchTheWidgetsOnTheScreen) {
  const AccessibleView view = ReadAccessible(object_.get());
  ASSERT_EQ(view.result, S_OK);
  for (const AccessibleItem& item : view.children) {
    RECT rect = {};
    ASSERT_TRUE(XWidget_GetRect(reinterpret_cast<HXCGUI>(static_cast<uintptr_t>(item.id)), &rect));
    MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_TRUE(EqualRect(&rect, &item.location)) << item.location.left << "," << item.location.top;
  }
  // The controls over the banner, and the visible page's button over the hidden page's one.
  for (const wchar_t* name : {L"acc_close", L"acc_path", L"acc_install", L"acc_off", L"acc_bar", L"acc_status"}) {
    POINT point = ScreenCenter(name);
    VARIANT hit;
    EXPECT_EQ(object_->accHitTest(point.x, point.y, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, Id(name)) << "at the middle of " << testing::PrintToString(std::wstring(name));
  }
  // The unnamed decoration is the client area itself; outside the window there is nothing.
  POINT decoration = ScreenCenter(L"acc_decoration");
  VARIANT hit;
  EXPECT_EQ(object_->accHitTest(decoration.x, decoration.y, &hit), S_OK);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);
  RECT window_rect;
  GetWindowRect(hwnd_, &window_rect);
  EXPECT_EQ(object_->accHitTest(window_rect.right + 5, window_rect.bottom + 5, &hit), S_FALSE);
  EXPECT_EQ(hit.vt, VT_EMPTY);
}

TEST_F(Accessibility, NavigationWalksTheShownChildren) {
  const std::vector<LONG> shown = ShownIds();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(Navigate(NAVDIR_FIRSTCHILD, CHILDID_SELF), shown.front());
  EXPECT_EQ(Navigate(NAVDIR_LASTCHILD, CHILDID_SELF), shown.back());
  // Walks from each end until there is no neighbour (at most one step more than there are children).
  std::vector<LONG> forward = {shown.front()};
  while (forward.size() <= shown.size()) {
    auto next = Navigate(NAVDIR_NEXT, forward.back());
    if (!next) break;
    forward.push_back(*next);
  }
  EXPECT_EQ(forward, shown);
  std::vector<LONG> backward = {shown.back()};
  while (backward.size() <= shown.size()) {
    auto previous = Navigate(NAVDIR_PREVIOUS, backward.front());
    if (!previous) break;
    backward.insert(backward.begin(), *previous);
  }
  EXPECT_EQ(backward, shown);
  // Simple children have no children; the hidden page's button has no shown neighbours.
  EXPECT_EQ(Navigate(NAVDIR_FIRSTCHILD, Id(L"acc_install")), std::nullopt);
  EXPECT_EQ(Navigate(NAVDIR_NEXT, Id(L"acc_launch")), std::nullopt);
  // Spatial directions go to the nearest shown child on that side.
  const struct {
    LONG direction;
    const wchar_t* from;
    const wchar_t* to;
  } spatial[] = {{NAVDIR_RIGHT, L"acc_path", L"acc_browse"},  {NAVDIR_LEFT, L"acc_browse", L"acc_path"},
                 {NAVDIR_DOWN, L"acc_install", L"acc_bar"},   {NAVDIR_UP, L"acc_install", L"acc_path"},
                 {NAVDIR_RIGHT, L"acc_install", L"acc_off"}, {NAVDIR_DOWN, L"acc_bar", L"acc_status"}};
  for (const auto& row : spatial) {
    EXPECT_EQ(Navigate(row.direction, Id(row.from)), Id(row.to)) << row.direction;
  }
  EXPECT_EQ(Navigate(NAVDIR_DOWN, Id(L"acc_status")), std::nullopt);
  VARIANT end;
  EXPECT_EQ(object_->accNavigate(0x99, ChildVariant(Id(L"acc_path")), &end), E_INVALIDARG);
}

TEST_F(Accessibility, TheDefaultActionClicksAButtonAsTheUserWould) {
  TestRecord* install_click = TestRecord::Make(1, this, 1);
  ASSERT_TRUE(_XEle_RegEvent(reinterpret_cast<HELE>(XC_GetObjectByName(L"acc_install")), XE_BNCLICK, install_click));
  TestBinding* clicks = install_click->test_binding();
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(Id(L"acc_install"))), S_OK);
  // The click comes from the window's own message loop, after the client's call has returned.
  EXPECT_TRUE(clicks->calls.empty());
  EXPECT_TRUE(PumpUntil([&] { return !clicks->calls.empty(); }));
  PumpMessages(100);
  EXPECT_EQ(clicks->calls.size(), 1u);
  // What the user could not press, the client cannot either; other children have no default action.
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(Id(L"acc_off"))), E_FAIL);
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(Id(L"acc_launch"))), E_FAIL);
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(Id(L"acc_path"))), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
  PumpMessages(100);
  EXPECT_EQ(clicks->calls.size(), 1u);
  // The close control closes the window; the client's object stays safe to call.
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(Id(L"acc_close"))), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd_); }));
  LONG count = -1;
  EXPECT_EQ(object_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
}

TEST_F(Accessibility, FocusFollowsTheKeyboardAndTheClientsRequest) {
  VARIANT focus;
  EXPECT_EQ(object_->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, CHILDID_SELF);
  SendTab(hwnd_);
  EXPECT_EQ(object_->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, Id(L"acc_path"));
  EXPECT_EQ(State(Id(L"acc_path")) & STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, ChildVariant(Id(L"acc_install"))), S_OK);
  EXPECT_EQ(object_->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, Id(L"acc_install"));
  EXPECT_NE(XEle_GetStateFlags(reinterpret_cast<HELE>(XC_GetObjectByName(L"acc_install"))) & element_state_flag_focus, 0);
  EXPECT_EQ(State(Id(L"acc_path")) & STATE_SYSTEM_FOCUSED, 0);
  // Texts and unavailable buttons cannot take the focus; nothing is selectable.
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, ChildVariant(Id(L"acc_status"))), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, ChildVariant(Id(L"acc_off"))), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKESELECTION, ChildVariant(Id(L"acc_install"))), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object_->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, Id(L"acc_install"));
}

TEST_F(Accessibility, FocusPageAndProgressChangesRaiseWinEvents) {
  SeenEvents().clear();
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, RecordEvent, GetCurrentProcessId(), 0,
                                       WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  auto seen = [&](DWORD event, const wchar_t* name) {
    PumpUntil([&] {
      for (const auto& [seen_event, hwnd, child] : SeenEvents()) {
        if (seen_event == event && hwnd == hwnd_ && child == Id(name)) return true;
      }
      return false;
    }, 1000);
    size_t count = 0;
    for (const auto& [seen_event, hwnd, child] : SeenEvents()) count += seen_event == event && hwnd == hwnd_ && child == Id(name);
    return count;
  };

  SendTab(hwnd_);
  EXPECT_EQ(seen(EVENT_OBJECT_FOCUS, L"acc_path"), 1u);
  HELE bar = reinterpret_cast<HELE>(XC_GetObjectByName(L"acc_bar"));
  XProgBar_SetPos(bar, 60);
  XProgBar_SetPos(bar, 60);  // no change, no event
  EXPECT_EQ(seen(EVENT_OBJECT_VALUECHANGE, L"acc_bar"), 1u);
  EXPECT_EQ(Text(&IAccessible::get_accValue, Id(L"acc_bar")), L"60%");
  XShapeText_SetText(XC_GetObjectByName(L"acc_status"), L"下载失败");
  EXPECT_EQ(seen(EVENT_OBJECT_NAMECHANGE, L"acc_status"), 1u);
  EXPECT_EQ(Text(&IAccessible::get_accName, Id(L"acc_status")), L"下载失败");

  // The page changes: everything of the old page hides, the new page's button shows.
  XWidget_Show(XC_GetObjectByName(L"acc_start"), FALSE);
  XWidget_Show(XC_GetObjectByName(L"acc_done"), TRUE);
  for (const wchar_t* name : {L"acc_path", L"acc_browse", L"acc_install", L"acc_off", L"acc_bar", L"acc_status"}) {
    EXPECT_EQ(seen(EVENT_OBJECT_HIDE, name), 1u) << testing::PrintToString(std::wstring(name));
    EXPECT_EQ(State(Id(name)) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
  }
  EXPECT_EQ(seen(EVENT_OBJECT_SHOW, L"acc_launch"), 1u);
  EXPECT_EQ(seen(EVENT_OBJECT_HIDE, L"acc_decoration"), 0u);  // not in the tree
  EXPECT_EQ(ShownIds(), Ids({L"acc_logo", L"acc_title", L"acc_min", L"acc_close", L"acc_launch"}));
  UnhookWinEvent(hook);
}

TEST_F(Accessibility, BadChildIdsAndPointersAreRefused) {
  VARIANT text_id;
  VariantInit(&text_id);
  text_id.vt = VT_BSTR;
  text_id.bstrVal = SysAllocString(L"1");
  const VARIANT bad[] = {text_id, ChildVariant(-1), ChildVariant(Id(L"acc_pages")), ChildVariant(Id(L"acc_decoration")),
                         ChildVariant(0x7FFFFFF0)};
  for (const VARIANT& child : bad) {
    BSTR name = nullptr;
    VARIANT out;
    LONG left, top, width, height;
    EXPECT_EQ(object_->get_accName(child, &name), E_INVALIDARG);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(object_->get_accRole(child, &out), E_INVALIDARG);
    EXPECT_EQ(object_->get_accState(child, &out), E_INVALIDARG);
    EXPECT_EQ(object_->accLocation(&left, &top, &width, &height, child), E_INVALIDARG);
    EXPECT_EQ(object_->accDoDefaultAction(child), E_INVALIDARG);
    EXPECT_EQ(object_->accNavigate(NAVDIR_NEXT, child, &out), E_INVALIDARG);
    EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, child), E_INVALIDARG);
  }
  SysFreeString(text_id.bstrVal);
  EXPECT_EQ(object_->get_accName(ChildVariant(CHILDID_SELF), nullptr), E_POINTER);
  EXPECT_EQ(object_->get_accChildCount(nullptr), E_POINTER);
  EXPECT_EQ(object_->accHitTest(0, 0, nullptr), E_POINTER);
  // Another thread is told so instead of touching the window.
  HRESULT from_other_thread = S_OK;
  std::thread([&] {
    LONG count = 0;
    from_other_thread = object_->get_accChildCount(&count);
  }).join();
  EXPECT_EQ(from_other_thread, RPC_E_WRONG_THREAD);
}

TEST_F(Accessibility, AClientKeepsTheObjectSafelyAfterTheWindowIsGone) {
  ASSERT_TRUE(DestroyWindow(hwnd_));
  LONG count = -1;
  BSTR name = nullptr;
  VARIANT out;
  EXPECT_EQ(object_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(object_->get_accName(ChildVariant(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(object_->accHitTest(1, 1, &out), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(object_->accDoDefaultAction(ChildVariant(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
  // The window let go of its reference: the client's is the last one.
  object_->AddRef();
  EXPECT_EQ(object_->Release(), 1u);
  XExitXCGUI();
  EXPECT_EQ(object_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(object_.release()->Release(), 0u);
  ASSERT_TRUE(XInitXCGUI(FALSE));  // TearDown ends a session
}

}  // namespace
}  // namespace xcgui_test
