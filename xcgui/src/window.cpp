/*
 * Hosts a tree of widgets in a borderless popup Win32 window. The static WindowProc binds the
 * native window to its Window through GWLP_USERDATA and sends each message to HandleMessage.
 * Mouse, keyboard and focus input first raises a window-level event; if no handler claims it and
 * the window is still alive, it goes to the element under the pointer, the pressed element or the
 * focused element. The hot_, pressed_ and focus_ pointers are the shared state of that routing,
 * and OnDestroy clears them before destroying the tree. Painting renders into a 32-bit back buffer
 * and copies only the damaged area to the screen.
 */
#include "xcgui/src/window.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "xcgui/src/accessible.h"
#include "xcgui/src/button.h"
#include "xcgui/src/canvas.h"
#include "xcgui/src/context.h"

namespace xcgui {
namespace {

// RegisterWindowClass, Create and UnregisterWindowClass must all use this same class name.
constexpr wchar_t kWindowClass[] = L"XCGUI_Window";
// A WM_TIMER carrying this id drives the caret blink of the focused element.
constexpr UINT_PTR kBlinkTimer = 1;

// GET_X_LPARAM keeps the sign, so a point left of the client area while capture is held comes out
// as -5 rather than 65531.
POINT PointOf(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// A point in the element's own coordinates, for event values.
POINT LocalPoint(const Element& element, POINT client) {
  // An element at client (40, 20) that is clicked at (45, 27) gets the local point (5, 7).
  RECT rect = element.ClientRect();
  return {client.x - rect.left, client.y - rect.top};
}

// The value is the address of the caller's local point, so it is valid only during the Raise call
// that receives it.
vint PointerValue(POINT* point) { return reinterpret_cast<vint>(point); }

// Where the mouse was when the message being handled was made (not where it is now: input may be queued).
POINT MessageScreenPoint() {
  DWORD position = GetMessagePos();
  return {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
}

void CollectFocusable(Widget& widget, std::vector<Element*>& out) {
  // A hidden widget is skipped together with everything below it, because its children are never
  // visited.
  if (!widget.visible()) return;
  // Only elements that can take focus are collected. Shapes are skipped, but their children are
  // still searched.
  if (auto* element = dynamic_cast<Element*>(&widget); element && element->CanFocus()) out.push_back(element);
  for (const auto& child : widget.children()) CollectFocusable(*child, out);
}

// The Tab order: by group (the page's controls, then the window controls), in tree order within a group.
std::vector<Element*> TabOrder(Element& root) {
  std::vector<Element*> order;
  CollectFocusable(root, order);
  // stable_sort keeps tree order within a group. Groups 1, 0, 1, 0 on A, B, C, D give the order B,
  // D, A, C.
  std::stable_sort(order.begin(), order.end(),
                   [](const Element* a, const Element* b) { return a->TabGroup() < b->TabGroup(); });
  return order;
}

}  // namespace

bool Window::RegisterWindowClass(HINSTANCE module) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // Without CS_DBLCLKS the system would send no WM_LBUTTONDBLCLK, and double-clicks would arrive
  // as a second button-down.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Window::WindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  return RegisterClassExW(&wc) != 0;
}

void Window::UnregisterWindowClass(HINSTANCE module) { UnregisterClassW(kWindowClass, module); }

Window::Window(Context& context, const WindowSpec& window_spec)
    : Object(Kind::kWindow), context_(context), spec_(window_spec), root_(std::make_unique<Element>()) {
  // The root is attached before it is sized, so the root and every child added later belong to
  // this window.
  root_->AttachTo(this);
  root_->SetSize(window_spec.width, window_spec.height);
  root_->style().background_color = window_spec.background;
  root_->set_draw_border(false);  // the window's edge is drawn over the content instead
}

Window::~Window() {
  // Screen readers are cut off first, so they cannot reach a window that is being torn down.
  DisconnectAccessible();
  ReleaseBackBuffer();
  if (hwnd_) {
    // Clearing the pointer first means the messages produced by DestroyWindow find no Window and
    // go to DefWindowProcW, so OnDestroy does not run from inside the destructor.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

std::unique_ptr<Window> Window::Create(Context& context, const WindowSpec& window_spec, HWND owner) {
  std::unique_ptr<Window> window(new Window(context, window_spec));
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  // The window is centred in the primary monitor's work area, which excludes the taskbar. A
  // 1920x1040 area and an 800x600 window give a position of (560, 220).
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  int x = work.left + ((work.right - work.left) - window_spec.width) / 2;
  int y = work.top + ((work.bottom - work.top) - window_spec.height) / 2;
  // WS_POPUP gives no system caption or frame. The maximise box is offered only when the spec
  // allows maximising.
  DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | (window_spec.maximize ? WS_MAXIMIZEBOX : 0);
  // The Window pointer travels as the creation parameter, and WindowProc stores it on WM_NCCREATE
  // before any later message is handled.
  HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, window_spec.title.c_str(), style, x, y, window_spec.width,
                              window_spec.height, owner, nullptr, context.module(), window.get());
  // On failure the unique_ptr deletes the Window.
  if (!hwnd) return nullptr;
  return window;
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages that arrive before WM_NCCREATE, such as the first WM_GETMINMAXINFO, find no Window
  // and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The pointer is null once OnDestroy or the destructor has cleared it.
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  // Objects destroyed by handlers stay in memory until this message is done with them.
  DispatchScope scope(self->context_);
  return self->HandleMessage(message, wparam, lparam);
}

bool Window::Raise(int id, std::initializer_list<vint> values) {
  // Returns whether a handler claimed the event. Callers use that result to skip their own default
  // handling.
  if (!alive() || !handle()) return false;
  return events_.Raise(context_, *this, id, values.begin(), static_cast<int>(values.size()), true);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the back buffer covers everything: no flicker
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SIZE: {
      SIZE size = {LOWORD(lparam), HIWORD(lparam)};
      // A maximise that the spec forbids is undone, and the window lays out nothing and raises
      // nothing for it.
      if (wparam == SIZE_MAXIMIZED && !spec_.maximize) {
        ShowWindow(hwnd_, SW_RESTORE);
        return 0;
      }
      // A minimised window reports 0x0, so layout keeps the last real size.
      if (wparam != SIZE_MINIMIZED) {
        root_->SetSize(size.cx, size.cy);
        root_->Layout(adjustLayout_all);
      }
      // The size is passed by address, so it is valid only during this call.
      Raise(XWM_SIZE, {static_cast<vint>(wparam), reinterpret_cast<vint>(&size)});
      return 0;
    }
    case WM_MOVE:
      Raise(XWM_MOVE, {0, lparam});
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      // Each limit applies only when it is positive; zero keeps the system's default.
      if (limit_size_) {
        if (spec_.min_width > 0) info->ptMinTrackSize.x = spec_.min_width;
        if (spec_.min_height > 0) info->ptMinTrackSize.y = spec_.min_height;
        if (spec_.max_width > 0) info->ptMaxTrackSize.x = spec_.max_width;
        if (spec_.max_height > 0) info->ptMaxTrackSize.y = spec_.max_height;
      }
      if (!spec_.maximize && hwnd_) {
        // A maximise that slips through keeps the window where and as large as it is.
        RECT rect;
        GetWindowRect(hwnd_, &rect);
        info->ptMaxSize = {rect.right - rect.left, rect.bottom - rect.top};
        info->ptMaxPosition = {rect.left, rect.top};
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system, so they are masked off
      // before comparing.
      if ((wparam & 0xFFF0) == SC_MAXIMIZE && !spec_.maximize) return 0;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wparam), PointOf(lparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(static_cast<UINT>(wparam), PointOf(lparam), message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(static_cast<UINT>(wparam), PointOf(lparam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      POINT point = PointOf(lparam);
      bool down = message == WM_RBUTTONDOWN;
      // Right clicks never press, capture or focus anything; they only raise events.
      if (Raise(down ? XWM_RBUTTONDOWN : XWM_RBUTTONUP, {static_cast<vint>(wparam), PointerValue(&point)})) {
        return 0;
      }
      // A window handler may have destroyed the window, so the tree is consulted only while it is
      // alive.
      Element* target = alive() ? root_->ElementAt(point) : nullptr;
      if (target && target != root_.get()) {
        POINT local = LocalPoint(*target, point);
        target->Raise(down ? XE_RBUTTONDOWN : XE_RBUTTONUP, {static_cast<vint>(wparam), PointerValue(&local)});
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      POINT point = PointOf(lparam);
      // Unlike the other mouse messages, the wheel reports screen coordinates, so the point is
      // converted to client coordinates first.
      ScreenToClient(hwnd_, &point);
      UINT keys = GET_KEYSTATE_WPARAM(wparam);
      if (Raise(XWM_MOUSEWHEEL, {static_cast<vint>(keys), PointerValue(&point)}) || !alive()) return 0;
      Element* target = root_->ElementAt(point);
      if (!target || target == root_.get()) return 0;
      POINT local = LocalPoint(*target, point);
      if (target->Raise(XE_MOUSEWHEEL, {static_cast<vint>(keys), PointerValue(&local)})) return 0;
      // The walk goes from the target up through its ancestors until some element's OnWheel
      // consumes the delta, so a wheel over a child scrolls the view that contains it. It stops if
      // a handler has destroyed a widget.
      for (Widget* w = target; w && w->alive() && w != root_.get(); w = w->parent()) {
        auto* element = dynamic_cast<Element*>(w);
        if (element && element->OnWheel(GET_WHEEL_DELTA_WPARAM(wparam))) break;
      }
      return 0;
    }
    case WM_MOUSEHOVER:
      OnMouseHover(static_cast<UINT>(wparam), PointOf(lparam));
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_CAPTURECHANGED:
      // Capture moving to another window, or being released (null lparam), ends a drag and cancels
      // a press. OnButtonUp and CancelPress clear that state before calling ReleaseCapture, so the
      // message they cause finds nothing left to cancel.
      if (reinterpret_cast<HWND>(lparam) != hwnd_) {
        dragging_ = false;
        CancelPress();
      }
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        // The I-beam cursor shows only over an edit while no press is in progress. Outside the
        // client area the system picks the cursor.
        bool text = hot_ && hot_->type() == WidgetType::kEdit && !pressed_;
        SetCursor(LoadCursorW(nullptr, text ? IDC_IBEAM : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
      if (OnKeyDown(static_cast<UINT>(wparam), lparam)) return 0;
      break;
    case WM_KEYUP:
      // focus_ is copied because the handler may move the focus.
      if (Element* target = focus_) {
        if (!target->Raise(XE_KEYUP, {static_cast<vint>(wparam), lparam}) && target->alive()) {
          target->OnKeyUp(static_cast<UINT>(wparam));
        }
      }
      return 0;
    case WM_CHAR: {
      // A window handler that claims the character stops it. A disabled focused element gets
      // neither XE_CHAR nor the typing.
      if (Raise(XWM_CHAR, {static_cast<vint>(wparam), lparam}) || !alive()) return 0;
      Element* target = focus_;
      if (target && target->enabled() && !target->Raise(XE_CHAR, {static_cast<vint>(wparam), lparam}) &&
          target->alive()) {
        target->OnCharacter(static_cast<wchar_t>(wparam));
      }
      return 0;
    }
    case WM_SETFOCUS:
      Raise(XWM_SETFOCUS);
      // The caret blinks only while the window has the keyboard focus; WM_KILLFOCUS stops the
      // timer.
      RestartBlink();
      if (alive() && focus_) NotifyAccessible(*focus_, EVENT_OBJECT_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      Raise(XWM_KILLFOCUS);
      if (alive()) KillTimer(hwnd_, kBlinkTimer);
      return 0;
    case WM_TIMER:
      if (wparam == kBlinkTimer && focus_) focus_->OnBlink();
      return 0;
    case WM_CLOSE:
      // A handler that claims XWM_CLOSE keeps the window open.
      if (!Raise(XWM_CLOSE) && alive()) DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_GETOBJECT:
      // Only the client area is ours; the frame and the rest are the system's standard objects.
      if (static_cast<LONG>(static_cast<DWORD>(lparam)) == OBJID_CLIENT) return AccessibleResult(wparam);
      break;
    case kDefaultActionMessage: {
      // The button is looked up through the context rather than cast from wparam. It is clicked
      // only if it is found, belongs to this window and is shown in the tree.
      auto* button = context_.Find<Button>(reinterpret_cast<void*>(wparam));
      if (button && button->window() == this && button->VisibleInTree()) button->Click();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT Window::AccessibleResult(WPARAM flags) {
  // The accessible object is created on the first request and kept until DisconnectAccessible
  // runs.
  if (!accessible_) accessible_.reset(WindowAccessible::Create(*this));
  return LresultFromObject(__uuidof(IAccessible), flags, static_cast<IAccessible*>(accessible_.get()));
}

void Window::DisconnectAccessible() {
  if (!accessible_) return;
  accessible_->Disconnect();
  // Remote clients' proxies stop reaching the object; their calls fail instead of waiting for it.
  CoDisconnectObject(static_cast<IAccessible*>(accessible_.get()), 0);
  accessible_.reset();
}

void Window::OnDestroy() {
  // XWM_DESTROY is raised while the window still has its handle, because Raise needs one. The hot,
  // pressed and focus pointers are cleared before the tree is destroyed, so none of them is left
  // pointing at a dead element.
  DisconnectAccessible();
  Raise(XWM_DESTROY);
  KillTimer(hwnd_, kBlinkTimer);
  hot_ = pressed_ = focus_ = nullptr;
  dragging_ = false;
  root_->DestroyTree(context_);
  events_.ReleaseAll(context_);
  // Nothing reaches this object from the native window any more; it is freed after the running dispatch.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  context_.Unregister(this);
  // From here alive() is false, so handlers still running in this dispatch stop at their alive()
  // checks.
  mark_dead();
  context_.RetireWindow(this);
}

void Window::EnsureBackBuffer(int width, int height) {
  // The buffer is reused while the client size is unchanged; a resize rebuilds it.
  if (buffer_dc_ && buffer_size_.cx == width && buffer_size_.cy == height) return;
  ReleaseBackBuffer();
  buffer_dc_.reset(CreateCompatibleDC(nullptr));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  // Each side is at least 1, so an empty client still gets a bitmap. The negative height makes the
  // bitmap top-down, so row 0 is the top row of the client.
  info.bmiHeader.biWidth = std::max(1, width);
  info.bmiHeader.biHeight = -std::max(1, height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  buffer_bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // buffer_old_ is set only when the DC, the bitmap and the bits all exist, and OnPaint draws only
  // when buffer_old_ is set.
  if (buffer_dc_ && buffer_bitmap_ && bits) {
    buffer_old_ = SelectObject(buffer_dc_.get(), buffer_bitmap_.get());
    buffer_bits_ = static_cast<uint32_t*>(bits);
  }
  buffer_size_ = {width, height};
}

void Window::ReleaseBackBuffer() {
  // The original bitmap is selected back before the DIB is deleted, so it is not deleted while
  // still selected.
  if (buffer_dc_ && buffer_old_) SelectObject(buffer_dc_.get(), buffer_old_);
  buffer_old_ = nullptr;
  buffer_bits_ = nullptr;
  buffer_bitmap_.reset();
  buffer_dc_.reset();
  buffer_size_ = {};
}

void Window::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  RECT area;
  // Nothing is drawn when the invalid region lies outside the client area.
  if (dc && IntersectRect(&area, &ps.rcPaint, &client)) {
    // The buffer spans the whole client, so the pixels outside the repainted area keep their
    // previous contents.
    EnsureBackBuffer(client.right, client.bottom);
    if (buffer_old_) {
      Gdiplus::Graphics graphics(buffer_dc_.get());
      Canvas canvas(buffer_dc_.get(), graphics, context_.fonts(),
                    PixelTarget{buffer_bits_, std::max<int>(1, client.right), std::max<int>(1, client.bottom)});
      canvas.SetClip(area);
      bool handled = false;
      // The paint handler gets a DrawContext whose handle exists only for the duration of the
      // call. If the handler claims the paint, the root's own face is skipped, but its children
      // are still painted.
      if (events_.Has(XWM_PAINT)) {
        DrawContext draw(canvas);
        HXCGUI handle = context_.Register(&draw);
        handled = Raise(XWM_PAINT, {reinterpret_cast<vint>(handle)});
        context_.Unregister(&draw);
      }
      if (alive()) {
        if (handled) {
          for (size_t i = 0; i < root_->children().size(); ++i) root_->children()[i]->PaintTree(canvas, area);
        } else {
          root_->PaintTree(canvas, area);
        }
      }
      if (alive()) {
        canvas.SetClip(area);
        // The 1-pixel edge is drawn last, over the content, and is clipped to the damaged area.
        canvas.FrameRect(client, spec_.edge, 1);
      }
    }
    if (alive()) {
      BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, buffer_dc_.get(), area.left,
             area.top, SRCCOPY);
    }
  }
  // hwnd_ is null here if a handler destroyed the window during painting.
  if (hwnd_) EndPaint(hwnd_, &ps);
}

void Window::SetHot(Element* element) {
  if (element == hot_) return;
  Element* old = hot_;
  hot_ = element;
  // The old element's leave event carries the new element's handle, or null when there is no new
  // element.
  if (old && old->alive()) {
    old->Invalidate();
    old->Raise(XE_MOUSELEAVE, {reinterpret_cast<vint>(element ? element->handle() : nullptr)});
  }
  // Checking hot_ again prevents a stay event for an element that a leave handler has already
  // replaced by calling SetHot.
  if (element && element->alive() && hot_ == element) {
    element->Invalidate();
    element->Raise(XE_MOUSESTAY);
  }
  if (alive() && tracking_mouse_) {
    // Hover is reported once per element: arm it again for the new one.
    TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, hwnd_, HOVER_DEFAULT};
    TrackMouseEvent(&track);
  }
}

void Window::OnMouseMove(UINT keys, POINT point) {
  // Mouse tracking is one-shot; it is re-armed on the first move after OnMouseLeave clears
  // tracking_mouse_.
  if (!tracking_mouse_) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, hwnd_, HOVER_DEFAULT};
    tracking_mouse_ = TrackMouseEvent(&track) != FALSE;
  }
  if (dragging_) {
    POINT cursor = MessageScreenPoint();
    // The window moves by the cursor's travel since the press. Origin (100, 100), press at (150,
    // 110) and cursor at (170, 115) give (120, 105). Screen points are used because client points
    // shift as the window moves.
    SetWindowPos(hwnd_, nullptr, drag_origin_.x + cursor.x - drag_cursor_.x, drag_origin_.y + cursor.y - drag_cursor_.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (Raise(XWM_MOUSEMOVE, {static_cast<vint>(keys), PointerValue(&point)}) || !alive()) return;
  Element* under = root_->ElementAt(point);
  if (under == root_.get()) under = nullptr;
  // While a press is held, moves go to the pressed element even outside it. The element is
  // repainted only when the pointer crosses its edge, and hot_ changes without leave or stay
  // events.
  if (Element* target = pressed_) {
    RECT rect = target->ClientRect();
    bool inside = PtInRect(&rect, point) != FALSE;
    if (inside != pressed_inside_) {
      pressed_inside_ = inside;
      target->Invalidate();
    }
    hot_ = under;
    POINT local = LocalPoint(*target, point);
    if (target->Raise(XE_MOUSEMOVE, {static_cast<vint>(keys), PointerValue(&local)}) || !target->alive()) return;
    target->OnDrag(point);
    return;
  }
  // Without a press, hover changes raise leave and stay events before the move reaches the new hot
  // element.
  SetHot(under);
  if (Element* target = hot_; target && target->alive()) {
    POINT local = LocalPoint(*target, point);
    target->Raise(XE_MOUSEMOVE, {static_cast<vint>(keys), PointerValue(&local)});
  }
}

void Window::OnMouseHover(UINT keys, POINT point) {
  if (Raise(XWM_MOUSEHOVER, {static_cast<vint>(keys), PointerValue(&point)}) || !alive()) return;
  if (Element* target = hot_) {
    POINT local = LocalPoint(*target, point);
    target->Raise(XE_MOUSEHOVER, {static_cast<vint>(keys), PointerValue(&local)});
  }
}

void Window::OnMouseLeave() {
  tracking_mouse_ = false;
  if (Raise(XWM_MOUSELEAVE) || !alive()) return;
  // During a press the hot element is kept until the button is released.
  if (!pressed_) SetHot(nullptr);
}

void Window::OnButtonDown(UINT keys, POINT point, bool double_click) {
  if (Raise(double_click ? XWM_LBUTTONDBCLICK : XWM_LBUTTONDOWN, {static_cast<vint>(keys), PointerValue(&point)}) ||
      !alive()) {
    return;
  }
  Element* target = root_->ElementAt(point);
  if (target && target != root_.get()) {
    POINT local = LocalPoint(*target, point);
    bool handled = target->Raise(double_click ? XE_LBUTTONDBCLICK : XE_LBUTTONDOWN,
                                 {static_cast<vint>(keys), PointerValue(&local)});
    if (handled || !target->alive() || !alive()) return;
    // Elements that take the mouse become pressed: they get focus, then capture, then
    // XE_SETCAPTURE, then OnPress. The checks after each step stop the sequence if a handler
    // destroys something.
    if (target->TakesMouse()) {
      if (!target->enabled()) return;
      if (target->CanFocus()) SetFocus(target);
      if (!target->alive() || !alive()) return;
      pressed_ = target;
      pressed_inside_ = true;
      hot_ = target;
      SetCapture(hwnd_);
      target->Invalidate();
      target->Raise(XE_SETCAPTURE);
      // pressed_ differs from target if a handler cancelled the press.
      if (!target->alive() || pressed_ != target) return;
      if (double_click) {
        target->OnDoubleClick(point);
      } else {
        target->OnPress(point);
      }
      return;
    }
  }
  // The window's body: drag it (double-clicks never maximise unless maximising is allowed).
  if (double_click && spec_.maximize) {
    ShowWindow(hwnd_, IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE);
    return;
  }
  // A drag starts only when the spec allows it and the window is not maximised. The positions
  // saved here are used by OnMouseMove.
  if (spec_.drag && !IsZoomed(hwnd_)) {
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    drag_cursor_ = MessageScreenPoint();
    drag_origin_ = {rect.left, rect.top};
    dragging_ = true;
    SetCapture(hwnd_);
  }
}

void Window::OnButtonUp(UINT keys, POINT point) {
  // The drag ends before any event is raised.
  if (dragging_) {
    dragging_ = false;
    ReleaseCapture();
  }
  if (Raise(XWM_LBUTTONUP, {static_cast<vint>(keys), PointerValue(&point)}) || !alive()) return;
  if (Element* target = pressed_) {
    RECT rect = target->ClientRect();
    // The release counts as inside only if the pointer never left, as far as the last move
    // reported, and is still over the element. OnRelease receives that value.
    bool inside = pressed_inside_ && PtInRect(&rect, point);
    // The press state is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes has no
    // press to cancel.
    pressed_ = nullptr;
    pressed_inside_ = false;
    ReleaseCapture();
    target->Invalidate();
    target->Raise(XE_KILLCAPTURE);
    POINT local = LocalPoint(*target, point);
    if (target->alive()) target->Raise(XE_LBUTTONUP, {static_cast<vint>(keys), PointerValue(&local)});
    if (target->alive() && alive()) target->OnRelease(point, inside);
  } else if (Element* under = root_->ElementAt(point); under && under != root_.get()) {
    POINT local = LocalPoint(*under, point);
    under->Raise(XE_LBUTTONUP, {static_cast<vint>(keys), PointerValue(&local)});
  }
  if (!alive()) return;
  // The hot element is recomputed, with events, because during the press hot_ changed silently.
  Element* under = root_->ElementAt(point);
  SetHot(under == root_.get() ? nullptr : under);
}

void Window::CancelPress() {
  Element* target = pressed_;
  if (!target) return;
  pressed_ = nullptr;
  pressed_inside_ = false;
  // Capture is released only if this window holds it.
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (target->alive()) {
    target->Invalidate();
    target->Raise(XE_KILLCAPTURE);
  }
}

bool Window::OnKeyDown(UINT key, LPARAM lparam) {
  // A true result makes WM_KEYDOWN return 0 and skips DefWindowProcW.
  if (Raise(XWM_KEYDOWN, {static_cast<vint>(key), lparam}) || !alive()) return true;
  Element* target = focus_;
  if (target && (target->Raise(XE_KEYDOWN, {static_cast<vint>(key), lparam}) || !target->alive() || !alive())) {
    return true;
  }
  if (key == VK_TAB) {
    keyboard_cues_ = true;
    // The high bit of GetKeyState means Shift was down when this message was made; with Shift, Tab
    // moves the focus backwards.
    MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
    return true;
  }
  // Returning false lets DefWindowProcW see the key.
  return target && target->enabled() && target->OnKeyDown(key);
}

void Window::MoveFocus(bool forward) {
  std::vector<Element*> order = TabOrder(*root_);
  if (order.empty()) return;
  // at stays equal to size when the focus is absent or not in the Tab order; the walk then starts
  // at either end.
  size_t at = order.size();
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == focus_) at = i;
  }
  size_t next;
  if (at == order.size()) {
    next = forward ? 0 : order.size() - 1;
  } else {
    // Moving back from the first of 4 entries gives (0 + 4 - 1) % 4 = 3, the last entry.
    next = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
  }
  SetFocus(order[next]);
}

void Window::SetFocus(Element* element) {
  if (element == focus_) return;
  Element* old = focus_;
  // focus_ changes before any notification, so handlers see the new focus. The recheck below skips
  // the new element's events if the old element's kill-focus handler moved the focus elsewhere.
  focus_ = element;
  if (old && old->alive()) {
    old->OnFocusChanged(false);
    old->Invalidate();
    old->Raise(XE_KILLFOCUS);
  }
  if (element && element->alive() && focus_ == element) {
    element->OnFocusChanged(true);
    element->Invalidate();
    NotifyAccessible(*element, EVENT_OBJECT_FOCUS);
    element->Raise(XE_SETFOCUS);
  }
  // The blink timer follows the focus, running only while an edit has it.
  RestartBlink();
}

void Window::RestartBlink() {
  if (!hwnd_) return;
  if (focus_ && focus_->type() == WidgetType::kEdit) {
    // Setting an existing timer id again replaces it with the system's current caret blink
    // interval.
    SetTimer(hwnd_, kBlinkTimer, GetCaretBlinkTime(), nullptr);
  } else {
    KillTimer(hwnd_, kBlinkTimer);
  }
}

void Window::ForgetHidden() {
  // Press, hover and focus are dropped from elements no longer shown in the tree, so input is not
  // routed to them.
  if (pressed_ && !pressed_->VisibleInTree()) CancelPress();
  if (hot_ && !hot_->VisibleInTree()) SetHot(nullptr);
  if (focus_ && !focus_->VisibleInTree()) SetFocus(nullptr);
}

void Window::Show(bool show) { ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE); }

void Window::SetTitle(const std::wstring& title) {
  spec_.title = title;
  SetWindowTextW(hwnd_, title.c_str());
  // The client area is repainted because a shape text with the title role shows the title there.
  Redraw(false);
}

void Window::EnableMaximize(bool enable) {
  spec_.maximize = enable;
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  style = enable ? (style | WS_MAXIMIZEBOX) : (style & ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX));
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  // The window is restored when maximising is turned off while it is maximised.
  if (!enable && IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

void Window::AdjustLayout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  // The root follows the current client size before layout, so fill sizes are computed against it.
  root_->SetSize(client.right, client.bottom);
  root_->Layout(adjustLayout_all);
  Redraw(false);
}

void Window::Redraw(bool now) {
  // FALSE skips erasing; the back buffer repaints every pixel anyway.
  InvalidateRect(hwnd_, nullptr, FALSE);
  if (now) UpdateWindow(hwnd_);
}

void Window::InvalidateClient(const RECT& rect, bool now) {
  if (!hwnd_) return;
  InvalidateRect(hwnd_, &rect, FALSE);
  if (now) UpdateWindow(hwnd_);
}

bool Window::Close() {
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  // SendMessageW runs WM_CLOSE synchronously, so the result shows whether a handler vetoed the
  // close.
  return !alive();
}

}  // namespace xcgui
