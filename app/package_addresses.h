// The package addresses built into an installer program, in the order they are tried: the download
// address, then its mirrors.
#pragma once

#include <vector>

#include "runtime/w_string.h"

namespace vexo::app {

// The addresses, never empty: the first is the download address, the others the mirrors (none unless
// the build names some). Each one's signature lies at the address + ".sig". Defined by the program's own
// object (package_addresses.cpp, compiled with its VEXO_PACKAGE_ADDRESSES), so that a test build of the
// installer can carry addresses of its own. Cannot fail; a new vector owned by the caller.
std::vector<CWString> PackageAddresses();

}  // namespace vexo::app
