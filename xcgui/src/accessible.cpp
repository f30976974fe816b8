/*
 * Exposes a window's client area to accessibility clients through IAccessible and IEnumVARIANT,
 * with the window's widgets as flat simple children whose ids are their handles cast to LONG. A
 * widget counts as a member only if it is alive, has a handle and a role from kRoles, and is not
 * an unnamed picture; visibility is checked separately, where the shown list is built. COM entry
 * points first pass Usable or Resolve, which check the calling thread and the window's HWND and
 * turn a child VARIANT into a widget, or into null for the client object itself. Child counts,
 * navigation and enumeration rebuild the shown list on every call, so enum_position_ is an index
 * into whatever that list is now.
 */
#include "xcgui/src/accessible.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "xcgui/src/button.h"
#include "xcgui/src/context.h"
#include "xcgui/src/edit.h"
#include "xcgui/src/progress_bar.h"
#include "xcgui/src/shape_text.h"
#include "xcgui/src/window.h"

namespace xcgui {
namespace {

// One row of the type-to-role table; a widget type missing from kRoles gets role 0, which
// HasAccessibleRole reads as "no role".
struct RoleRow {
  WidgetType type;
  LONG role;
};
constexpr RoleRow kRoles[] = {
    {WidgetType::kButton, ROLE_SYSTEM_PUSHBUTTON},     {WidgetType::kEdit, ROLE_SYSTEM_TEXT},
    {WidgetType::kProgressBar, ROLE_SYSTEM_PROGRESSBAR}, {WidgetType::kShapeText, ROLE_SYSTEM_STATICTEXT},
    {WidgetType::kShapePic, ROLE_SYSTEM_GRAPHIC},
};

// What a button's default action is called (the UI speaks Chinese).
constexpr wchar_t kPressAction[] = L"按下";

// Linear scan of kRoles; 0 for any unlisted type keeps that widget out of the accessible tree.
LONG RoleOf(const Widget& widget) {
  for (const RoleRow& row : kRoles) {
    if (row.type == widget.type()) return row.role;
  }
  return 0;
}

// Resolve maps this id back to the widget by looking the same pointer value up in the current
// context.
LONG ChildId(const Widget& widget) { return static_cast<LONG>(reinterpret_cast<uintptr_t>(widget.handle())); }

// The shown members of the accessible tree inside `widget`, in tree order.
void CollectShown(const Widget& widget, std::vector<const Widget*>& out) {
  // A hidden widget hides its whole subtree, so recursion stops; a shown non-member still lets its
  // children be collected.
  if (!widget.visible()) return;
  if (InAccessibleTree(widget)) out.push_back(&widget);
  for (const auto& child : widget.children()) CollectShown(*child, out);
}

// The whole tree flattened in pre-order, each parent before its children; Next, NAVDIR_NEXT and
// NAVDIR_FIRSTCHILD all follow this order.
std::vector<const Widget*> ShownChildren(Window& window) {
  std::vector<const Widget*> shown;
  CollectShown(window.root(), shown);
  return shown;
}

// The topmost shown member of the accessible tree at `point` (client coordinates) inside `widget`.
const Widget* AccessibleAt(const Widget& widget, POINT point) {
  if (!widget.visible()) return nullptr;
  RECT rect = widget.ClientRect();
  if (!PtInRect(&rect, point)) return nullptr;
  // Children are tried from last to first, so the last child containing the point wins over its
  // earlier siblings.
  for (size_t i = widget.children().size(); i-- > 0;) {
    if (const Widget* hit = AccessibleAt(*widget.children()[i], point)) return hit;
  }
  // No member child contains the point: the widget answers for itself if it is a member, otherwise
  // null lets the caller go on searching.
  return InAccessibleTree(widget) ? &widget : nullptr;
}

// Null means the client object, named by the window title; otherwise an explicit accessible name
// wins, then shape text (the title or its own text), then a button's text. Anything else gets an
// empty string, which TextProperty turns into S_FALSE.
std::optional<std::wstring> NameOf(const Window& window, const Widget* widget) {
  if (!widget) return window.title();
  if (!widget->accessible_name().empty()) return widget->accessible_name();
  if (auto* text = dynamic_cast<const ShapeText*>(widget)) return text->shows_title() ? window.title() : text->text();
  if (widget->type() == WidgetType::kButton) return widget->text();
  return std::wstring();
}

std::optional<std::wstring> ValueOf(const Window&, const Widget* widget) {
  // For example, position 37 reads as "37%"; anything that is neither a bar nor an edit, the
  // client object included, gives nullopt, so DISP_E_MEMBERNOTFOUND.
  if (auto* bar = dynamic_cast<const ProgressBar*>(widget)) return std::to_wstring(bar->position()) + L"%";
  if (widget && widget->type() == WidgetType::kEdit) return widget->text();
  return std::nullopt;
}

std::optional<std::wstring> DefaultActionOf(const Window&, const Widget* widget) {
  if (widget && widget->type() == WidgetType::kButton) return std::wstring(kPressAction);
  return std::nullopt;
}

// Reader for properties that are never supported.
std::optional<std::wstring> NoText(const Window&, const Widget*) { return std::nullopt; }

LONG StateOf(Window& window, const Widget* widget) {
  bool window_focused = GetFocus() == window.hwnd();
  // Client object: always focusable; focused only while its HWND has keyboard focus and no element
  // holds the window's focus, so the focus is reported on one object at most.
  if (!widget) {
    LONG state = STATE_SYSTEM_FOCUSABLE;
    if (!IsWindowVisible(window.hwnd())) state |= STATE_SYSTEM_INVISIBLE;
    if (window_focused && !window.focus()) state |= STATE_SYSTEM_FOCUSED;
    return state;
  }
  LONG state = widget->VisibleInTree() ? 0 : STATE_SYSTEM_INVISIBLE;
  auto* element = dynamic_cast<const Element*>(widget);
  // Texts and pictures have no enabled or focus state of their own.
  if (!element) return state | STATE_SYSTEM_READONLY;  // texts and pictures
  if (!element->enabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  if (element->CanFocus()) state |= STATE_SYSTEM_FOCUSABLE;
  if (window_focused && window.focus() == element) state |= STATE_SYSTEM_FOCUSED;
  // A press that has been dragged out of the element reads as not pressed.
  if (window.pressed() == element && window.pressed_inside()) state |= STATE_SYSTEM_PRESSED;
  if (window.hot() == element && element->enabled()) state |= STATE_SYSTEM_HOTTRACKED;
  auto* edit = dynamic_cast<const Edit*>(element);
  if ((edit && edit->read_only()) || element->type() == WidgetType::kProgressBar) state |= STATE_SYSTEM_READONLY;
  return state;
}

// How far `to` lies beyond `from` in a spatial direction, counting the sideways offset of their centres;
// -1 when it does not lie wholly on that side.
LONG SpatialDistance(const RECT& from, const RECT& to, LONG direction) {
  LONG gap = -1;
  bool vertical = direction == NAVDIR_UP || direction == NAVDIR_DOWN;
  if (direction == NAVDIR_UP && to.bottom <= from.top) gap = from.top - to.bottom;
  if (direction == NAVDIR_DOWN && to.top >= from.bottom) gap = to.top - from.bottom;
  if (direction == NAVDIR_LEFT && to.right <= from.left) gap = from.left - to.right;
  if (direction == NAVDIR_RIGHT && to.left >= from.right) gap = to.left - from.right;
  // A candidate overlapping the origin along the movement axis does not count as lying in that
  // direction.
  if (gap < 0) return -1;
  // Sums of both edges are doubled centres, so halving gives the centre offset. Example: from
  // {0,0,100,20}, to {0,50,40,70}, DOWN: gap 30, sideways (0+40)-(0+100) = -60, result 30+30 = 60.
  LONG sideways = vertical ? (to.left + to.right) - (from.left + from.right) : (to.top + to.bottom) - (from.top + from.bottom);
  return gap + std::labs(sideways) / 2;
}

// Overwrites vt without clearing; every caller runs VariantInit first.
void SetChild(VARIANT* out, LONG id) {
  out->vt = VT_I4;
  out->lVal = id;
}

// VT_EMPTY with S_FALSE is the "no such object" answer.
HRESULT NoChild(VARIANT* out) {
  out->vt = VT_EMPTY;
  return S_FALSE;
}

}  // namespace

bool HasAccessibleRole(const Widget& widget) { return RoleOf(widget) != 0; }

bool InAccessibleTree(const Widget& widget) {
  if (!widget.alive() || !widget.handle() || !HasAccessibleRole(widget)) return false;
  // Pictures join the tree only when they have an accessible name.
  return widget.type() != WidgetType::kShapePic || !widget.accessible_name().empty();
}

void NotifyAccessible(const Widget& widget, DWORD event) {
  Window* window = widget.window();
  if (!window || !window->hwnd() || !InAccessibleTree(widget)) return;
  // Raised on OBJID_CLIENT with the same child id that Resolve accepts, so listeners can query
  // this object about the widget.
  NotifyWinEvent(event, window->hwnd(), OBJID_CLIENT, ChildId(widget));
}

void NotifyVisibilityChanged(const Widget& widget, bool shown) {
  // Under a hidden parent the subtree was not shown before and is not shown after, so there is
  // nothing to announce.
  if (widget.parent() && !widget.parent()->VisibleInTree()) return;  // nothing inside was or becomes shown
  std::vector<const Widget*> changed;
  // The widget itself is added even if its own visible flag is already off, so a hide is still
  // announced for it; only shown member descendants follow.
  if (InAccessibleTree(widget)) changed.push_back(&widget);
  for (const auto& child : widget.children()) CollectShown(*child, changed);
  for (const Widget* member : changed) NotifyAccessible(*member, shown ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
}

WindowAccessible* WindowAccessible::Create(Window& window) { return new WindowAccessible(window); }

// Records the creating thread; Usable answers RPC_E_WRONG_THREAD to calls from any other thread.
WindowAccessible::WindowAccessible(Window& window) : thread_(GetCurrentThreadId()), window_(&window) {}

HRESULT WindowAccessible::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // One object serves both interfaces; IDispatch requests get the IAccessible face.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
  } else if (iid == IID_IEnumVARIANT) {
    *object = static_cast<IEnumVARIANT*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG WindowAccessible::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG WindowAccessible::Release() {
  LONG left = InterlockedDecrement(&references_);
  // The object deletes itself at zero references; window_ is a non-owning pointer.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT WindowAccessible::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT WindowAccessible::Usable() const {
  if (GetCurrentThreadId() != thread_) return RPC_E_WRONG_THREAD;
  // CO_E_OBJNOTCONNECTED when window_ is null or the window has no HWND.
  return window_ && window_->hwnd() ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT WindowAccessible::Resolve(const VARIANT& child, Widget** widget) const {
  *widget = nullptr;
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  // Only non-negative VT_I4 ids are valid; CHILDID_SELF gives a null widget, meaning the client
  // object.
  if (child.vt != VT_I4 || child.lVal < 0) return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF) return S_OK;
  Context* context = Context::Current();
  Widget* found = context ? context->Find<Widget>(reinterpret_cast<void*>(static_cast<uintptr_t>(child.lVal))) : nullptr;
  // The id must name a member of this window; a member that is hidden still resolves and reports
  // STATE_SYSTEM_INVISIBLE.
  if (!found || found->window() != window_ || !InAccessibleTree(*found)) return E_INVALIDARG;
  *widget = found;
  return S_OK;
}

HRESULT WindowAccessible::TextProperty(const VARIANT& child, BSTR* out,
                                       std::optional<std::wstring> (*read)(const Window&, const Widget*)) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  std::optional<std::wstring> text = read(*window_, widget);
  // nullopt means unsupported, empty means supported but blank (null BSTR with S_FALSE); otherwise
  // the caller owns the allocated BSTR.
  if (!text) return DISP_E_MEMBERNOTFOUND;
  if (text->empty()) return S_FALSE;
  *out = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT WindowAccessible::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  // The client area's parent is the system's object for the whole window (frame, title bar).
  return AccessibleObjectFromWindow(window_->hwnd(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                    reinterpret_cast<void**>(parent));
}

HRESULT WindowAccessible::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  *count = static_cast<LONG>(ShownChildren(*window_).size());
  return S_OK;
}

HRESULT WindowAccessible::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  // Children are simple elements of this object: the caller asks this object about them by id.
  return widget ? S_FALSE : E_INVALIDARG;
}

HRESULT WindowAccessible::get_accName(VARIANT child, BSTR* name) { return TextProperty(child, name, NameOf); }

HRESULT WindowAccessible::get_accValue(VARIANT child, BSTR* value) { return TextProperty(child, value, ValueOf); }

HRESULT WindowAccessible::get_accDescription(VARIANT child, BSTR* description) {
  return TextProperty(child, description, NoText);
}

HRESULT WindowAccessible::get_accHelp(VARIANT child, BSTR* help) { return TextProperty(child, help, NoText); }

HRESULT WindowAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return TextProperty(child, shortcut, NoText);
}

HRESULT WindowAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return TextProperty(child, action, DefaultActionOf);
}

HRESULT WindowAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  if (!file || !topic) return E_POINTER;
  *file = nullptr;
  *topic = 0;
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  // The child is validated only for its error; help topics are never supported.
  return FAILED(resolved) ? resolved : DISP_E_MEMBERNOTFOUND;
}

HRESULT WindowAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  VariantInit(role);
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  // The client object itself reports ROLE_SYSTEM_CLIENT.
  SetChild(role, widget ? RoleOf(*widget) : ROLE_SYSTEM_CLIENT);
  return S_OK;
}

HRESULT WindowAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  VariantInit(state);
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  SetChild(state, StateOf(*window_, widget));
  return S_OK;
}

HRESULT WindowAccessible::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  VariantInit(focus);
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  // Without keyboard focus on the HWND there is no focus to report here; a focused element outside
  // the tree reports as the client object.
  if (GetFocus() != window_->hwnd()) return NoChild(focus);
  Element* element = window_->focus();
  SetChild(focus, element && InAccessibleTree(*element) ? ChildId(*element) : CHILDID_SELF);
  return S_OK;
}

HRESULT WindowAccessible::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  VariantInit(selection);
  HRESULT usable = Usable();
  return FAILED(usable) ? usable : DISP_E_MEMBERNOTFOUND;
}

HRESULT WindowAccessible::accSelect(LONG flags, VARIANT child) {
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  // Nothing here is selectable; taking the focus is the one selection flag that applies.
  if (flags != SELFLAG_TAKEFOCUS) return DISP_E_MEMBERNOTFOUND;
  auto* element = dynamic_cast<Element*>(widget);
  if (widget && (!element || !element->CanFocus())) return DISP_E_MEMBERNOTFOUND;
  // StateOf and get_accFocus report element focus only while the HWND holds keyboard focus, so
  // that is set first.
  if (GetFocus() != window_->hwnd()) ::SetFocus(window_->hwnd());
  if (element && window_ && element->alive()) {
    DispatchScope scope(*Context::Current());
    window_->SetFocus(element);
  }
  return S_OK;
}

HRESULT WindowAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  RECT rect = {};
  if (widget) {
    rect = widget->ClientRect();
  } else {
    GetClientRect(window_->hwnd(), &rect);
  }
  // Both corners go from client to screen coordinates, as MSAA locations are on the screen.
  MapWindowPoints(window_->hwnd(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

HRESULT WindowAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  VariantInit(end);
  Widget* from = nullptr;
  HRESULT resolved = Resolve(start, &from);
  if (FAILED(resolved)) return resolved;
  // Accepts NAVDIR_UP through NAVDIR_LASTCHILD.
  if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD) return E_INVALIDARG;
  std::vector<const Widget*> shown = ShownChildren(*window_);
  if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
    // Simple children have no children; the client object's are the shown widgets.
    if (from || shown.empty()) return NoChild(end);
    SetChild(end, ChildId(direction == NAVDIR_FIRSTCHILD ? *shown.front() : *shown.back()));
    return S_OK;
  }
  // The client object's siblings belong to the window's object, not to this one.
  if (!from) return NoChild(end);
  size_t at = shown.size();
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == from) at = i;
  }
  // A start that is not in the shown list is hidden and has no neighbours.
  if (at == shown.size()) return NoChild(end);  // a hidden child has no shown neighbours
  if (direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS) {
    size_t next = direction == NAVDIR_NEXT ? at + 1 : at - 1;  // wraps past the front to size_t's end
    if (next >= shown.size()) return NoChild(end);
    SetChild(end, ChildId(*shown[next]));
    return S_OK;
  }
  const Widget* nearest = nullptr;
  LONG best = LONG_MAX;
  RECT origin = from->ClientRect();
  for (const Widget* candidate : shown) {
    LONG distance = candidate == from ? -1 : SpatialDistance(origin, candidate->ClientRect(), direction);
    // Strict < keeps the earliest candidate in tree order when distances tie.
    if (distance >= 0 && distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  if (!nearest) return NoChild(end);
  SetChild(end, ChildId(*nearest));
  return S_OK;
}

HRESULT WindowAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (!child) return E_POINTER;
  VariantInit(child);
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  POINT point = {x, y};
  // x and y arrive in screen coordinates; a hidden window or a point outside the client area gives
  // VT_EMPTY.
  ScreenToClient(window_->hwnd(), &point);
  RECT client;
  GetClientRect(window_->hwnd(), &client);
  if (!IsWindowVisible(window_->hwnd()) || !PtInRect(&client, point)) return NoChild(child);
  const Widget* hit = AccessibleAt(window_->root(), point);
  // Inside the client area but over no member: the client object itself.
  SetChild(child, hit ? ChildId(*hit) : CHILDID_SELF);
  return S_OK;
}

HRESULT WindowAccessible::accDoDefaultAction(VARIANT child) {
  Widget* widget = nullptr;
  HRESULT resolved = Resolve(child, &widget);
  if (FAILED(resolved)) return resolved;
  auto* button = dynamic_cast<Button*>(widget);
  if (!button) return DISP_E_MEMBERNOTFOUND;
  // A hidden or unavailable button cannot be pressed by the user either.
  if (!button->enabled() || !button->VisibleInTree()) return E_FAIL;
  // The press is posted, not performed, so S_OK only means the request is queued; the window's
  // message loop carries it out later by handle.
  if (!PostMessageW(window_->hwnd(), kDefaultActionMessage, reinterpret_cast<WPARAM>(button->handle()), 0)) {
    return HRESULT_FROM_WIN32(GetLastError());
  }
  return S_OK;
}

HRESULT WindowAccessible::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  // fetched may be null only when exactly one item is asked for.
  if (!items || (!fetched && count != 1)) return E_POINTER;
  if (fetched) *fetched = 0;
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  std::vector<const Widget*> shown = ShownChildren(*window_);
  ULONG given = 0;
  // If the list has shrunk below enum_position_, nothing is given and the result is S_FALSE.
  for (; given < count && enum_position_ < shown.size(); ++given, ++enum_position_) {
    VariantInit(&items[given]);
    SetChild(&items[given], ChildId(*shown[enum_position_]));
  }
  if (fetched) *fetched = given;
  return given == count ? S_OK : S_FALSE;
}

HRESULT WindowAccessible::Skip(ULONG count) {
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  size_t size = ShownChildren(*window_).size();
  // Clamped so a position past a shrunken list leaves 0. Example: 5 shown, position 3, Skip(4):
  // left 2, position becomes 5, result S_FALSE.
  size_t left = size - std::min(size, enum_position_);
  enum_position_ += std::min<size_t>(count, left);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT WindowAccessible::Reset() {
  HRESULT usable = Usable();
  if (FAILED(usable)) return usable;
  enum_position_ = 0;
  return S_OK;
}

}  // namespace xcgui
