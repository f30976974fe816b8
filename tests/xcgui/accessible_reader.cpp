/*
 * Turns an IAccessible object into an AccessibleView and then into text. ReadAccessible reads the
 * object's own role and name, its child count and the list from AccessibleChildren, then each
 * VT_I4 child's role, state, name, value, default action and location. Reader keeps only the first
 * failed call in view.result and failed_call. DescribeView renders the view through RoleText,
 * StateText and Utf8.
 */
#include "tests/xcgui/accessible_reader.h"

#include <memory>

namespace xcgui_test {
namespace {

// Asks for the byte count first, then converts. Empty text or a failed count gives "".
std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  }
  return bytes;
}

// Takes over a BSTR a call returned.
std::wstring TakeString(BSTR text) {
  // Uses SysStringLen so embedded nulls are kept. A null BSTR gives "", and the BSTR is freed in
  // every case.
  std::wstring result = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return result;
}

struct Reader {
  AccessibleView& view;
  // Records the first failure; true when `result` succeeded.
  bool Check(HRESULT result, const char* call) {
    if (SUCCEEDED(result)) return true;
    // Only the first failure is recorded; later ones return false but leave result and failed_call
    // alone.
    if (view.result == S_OK) {
      view.result = result;
      view.failed_call = call;
    }
    return false;
  }
};

}  // namespace

// VT_I4 holds no resources, so these variants need no VariantClear.
VARIANT ChildVariant(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

vexo::win::ComPtr<IAccessible> ClientObject(HWND hwnd, HRESULT* result) {
  vexo::win::ComPtr<IAccessible> object;
  *result = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                       reinterpret_cast<void**>(object.receive()));
  // Dropped on failure, so callers can test the pointer as well as *result.
  if (FAILED(*result)) object.reset();
  return object;
}

AccessibleView ReadAccessible(IAccessible* object) {
  AccessibleView view;
  Reader reader{view};
  const VARIANT self = ChildVariant(CHILDID_SELF);
  VARIANT role;
  VariantInit(&role);
  // A role that is not VT_I4 leaves view.role at 0.
  if (reader.Check(object->get_accRole(self, &role), "get_accRole(self)") && role.vt == VT_I4) view.role = role.lVal;
  BSTR name = nullptr;
  if (reader.Check(object->get_accName(self, &name), "get_accName(self)")) view.name = TakeString(name);
  // Without a count the children cannot be listed, so the view returns with what was read so far.
  if (!reader.Check(object->get_accChildCount(&view.child_count), "get_accChildCount")) return view;
  // At least one element, so a real array is passed even when the count is 0.
  std::unique_ptr<VARIANT[]> children(new VARIANT[view.child_count > 0 ? view.child_count : 1]);
  LONG obtained = 0;
  if (!reader.Check(AccessibleChildren(object, 0, view.child_count, children.get(), &obtained), "AccessibleChildren")) {
    return view;
  }
  // Only the `obtained` entries are filled, which may be fewer than child_count.
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = children[i];
    // A child that is not an id is recorded as a failure, cleared to release what it holds, and
    // skipped.
    if (child.vt != VT_I4) {
      reader.Check(E_UNEXPECTED, "AccessibleChildren gave a child that is not a VT_I4 id");
      VariantClear(&child);
      continue;
    }
    AccessibleItem item;
    item.id = child.lVal;
    VARIANT value;
    VariantInit(&value);
    if (reader.Check(object->get_accRole(child, &value), "get_accRole") && value.vt == VT_I4) item.role = value.lVal;
    VariantInit(&value);
    if (reader.Check(object->get_accState(child, &value), "get_accState") && value.vt == VT_I4) item.state = value.lVal;
    BSTR text = nullptr;
    if (reader.Check(object->get_accName(child, &text), "get_accName")) item.name = TakeString(text);
    // Reset after TakeString freed the string, so a call that fails does not leave the freed
    // pointer in text.
    text = nullptr;
    // Children without a value or a default action say DISP_E_MEMBERNOTFOUND: not a failure.
    if (object->get_accValue(child, &text) == S_OK) item.value = TakeString(text);
    text = nullptr;
    if (object->get_accDefaultAction(child, &text) == S_OK) item.action = TakeString(text);
    LONG left = 0, top = 0, width = 0, height = 0;
    if (reader.Check(object->accLocation(&left, &top, &width, &height, child), "accLocation")) {
      // Width and height become right and bottom: left 10, width 30 gives right 40.
      item.location = {left, top, left + width, top + height};
    }
    view.children.push_back(item);
  }
  return view;
}

std::wstring RoleText(LONG role) {
  wchar_t text[128] = {};
  GetRoleTextW(static_cast<DWORD>(role), text, 128);
  return text;
}

std::wstring StateText(LONG state) {
  std::wstring text;
  // Bits 0 to 30. State 0x41, for example, yields the words for bits 0 and 6 joined by ", ".
  for (int bit = 0; bit < 31; ++bit) {
    DWORD flag = 1u << bit;
    if (!(static_cast<DWORD>(state) & flag)) continue;
    wchar_t word[128] = {};
    GetStateTextW(flag, word, 128);
    if (!text.empty()) text += L", ";
    text += word;
  }
  // A state of 0 is shown as "normal".
  return text.empty() ? L"normal" : text;
}

std::string DescribeView(const AccessibleView& view) {
  std::string lines = Utf8(RoleText(view.role)) + " \"" + Utf8(view.name) + "\", " +
                      std::to_string(view.child_count) + " children\n";
  for (const AccessibleItem& item : view.children) {
    lines += "  " + Utf8(RoleText(item.role)) + " | \"" + Utf8(item.name) + "\" | " +
             (item.value.empty() ? "-" : "\"" + Utf8(item.value) + "\"") + " | " + Utf8(StateText(item.state)) +
             " | " + (item.action.empty() ? "-" : Utf8(item.action)) + "\n";
  }
  if (view.result != S_OK) {
    char code[16];
    // Eight upper-case hex digits, e.g. E_INVALIDARG prints as 0x80070057.
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(view.result));
    lines += "  failed: " + view.failed_call + " " + code + "\n";
  }
  return lines;
}

}  // namespace xcgui_test
