// Active Accessibility of a skinned window: the IAccessible its client area answers WM_GETOBJECT with, whose
// simple children are the window's shown controls, texts and named pictures, and the win events that tell
// screen readers what changed.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

namespace xcgui {

class Widget;
class Window;

// Whether widgets of this type have an accessible role (and may take a layout's `accname`): buttons,
// edits, progress bars, text and picture shapes. Containers stay out of the tree.
bool HasAccessibleRole(const Widget& widget);
// Whether the widget is a child of its window's accessible object: it has a role and a handle, and a
// picture also has a name (an unnamed picture is decoration).
bool InAccessibleTree(const Widget& widget);

// The message a window posts itself to do a child's default action later, so that the client's call
// returns at once (a click may open a modal dialog); wparam is the widget's handle.
constexpr UINT kDefaultActionMessage = WM_APP + 0x0A11;

// Raises `event` (EVENT_OBJECT_*) for the widget when it is in the accessible tree of a live native window;
// otherwise does nothing.
void NotifyAccessible(const Widget& widget, DWORD event);
// After `widget` was shown or hidden: raises EVENT_OBJECT_SHOW or EVENT_OBJECT_HIDE for every widget of the
// accessible tree inside it (itself included) whose visibility changed with it.
void NotifyVisibilityChanged(const Widget& widget, bool shown);

// The accessible object of one window's client area. Its children are simple ones whose ids are the
// widgets' handles, so an id stays valid while its widget lives; IEnumVARIANT lists the shown ones.
// Every call is served on the UI thread only (RPC_E_WRONG_THREAD elsewhere) and, once the window is
// gone, answers CO_E_OBJNOTCONNECTED, so a client may keep it as long as it likes.
class WindowAccessible final : public IAccessible, public IEnumVARIANT {
 public:
  // A new object for `window` with one reference, which the caller owns.
  static WindowAccessible* Create(Window& window);
  // Cuts the link to the window (it is being destroyed); later calls answer CO_E_OBJNOTCONNECTED.
  void Disconnect() { window_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: no type information; accessibility clients use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }
  // IEnumVARIANT over the shown children (VT_I4 ids), in tree order as they are at each call.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 private:
  explicit WindowAccessible(Window& window);
  ~WindowAccessible() = default;
  // S_OK when calls may be served now: on the UI thread, window still there.
  HRESULT Usable() const;
  // The widget a child id names (null for CHILDID_SELF); Usable()'s failure when calls cannot be served,
  // E_INVALIDARG for an id of no child of this window.
  HRESULT Resolve(const VARIANT& child, Widget** widget) const;
  // Answers a text property read by `read` (nullopt: the child has no such property, DISP_E_MEMBERNOTFOUND):
  // S_OK with the text, S_FALSE with null when it is empty. The caller owns the string.
  HRESULT TextProperty(const VARIANT& child, BSTR* out,
                       std::optional<std::wstring> (*read)(const Window&, const Widget*)) const;

  LONG references_ = 1;
  DWORD thread_;
  Window* window_;
  size_t enum_position_ = 0;
};

}  // namespace xcgui
