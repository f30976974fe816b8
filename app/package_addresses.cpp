#include "app/package_addresses.h"

namespace vexo::app {

namespace {

// The program's addresses, fixed at build time (vexo_add_installer in app/CMakeLists.txt).
constexpr const wchar_t* kAddresses[] = {VEXO_PACKAGE_ADDRESSES};

}  // namespace

std::vector<CWString> PackageAddresses() {
  std::vector<CWString> addresses;
  for (const wchar_t* address : kAddresses) addresses.emplace_back(address);
  return addresses;
}

}  // namespace vexo::app
