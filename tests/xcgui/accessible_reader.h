// A screen reader's view of a window for tests: the children of its client object with role, name, value,
// state, default action and place, read through the accessibility interfaces only.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "runtime/win/com_ptr.h"

namespace xcgui_test {

struct AccessibleItem {
  LONG id = 0;
  LONG role = 0;
  std::wstring name;
  std::wstring value;
  LONG state = 0;
  std::wstring action;
  RECT location = {};
};

struct AccessibleView {
  // S_OK, or the HRESULT of the first call that failed (what failed is in `failed_call`).
  HRESULT result = S_OK;
  std::string failed_call;
  LONG role = 0;
  std::wstring name;
  LONG child_count = 0;
  std::vector<AccessibleItem> children;
};

// The client object of `hwnd` as AccessibleObjectFromWindow gives it; empty with `*result` set on failure.
vexo::win::ComPtr<IAccessible> ClientObject(HWND hwnd, HRESULT* result);
// Reads `object` and the children AccessibleChildren lists. A property a child does not have is left empty.
AccessibleView ReadAccessible(IAccessible* object);
// The view as a screen reader would list it, one line per child in UTF-8: role | name | value | states |
// default action.
std::string DescribeView(const AccessibleView& view);
// The system's words for a role and for the bits of a state.
std::wstring RoleText(LONG role);
std::wstring StateText(LONG state);
// A VT_I4 child id.
VARIANT ChildVariant(LONG id);

}  // namespace xcgui_test
