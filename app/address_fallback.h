// Fallback between package addresses: the package comes from the first address that delivers a good one;
// a failure that another server could fix moves on to the next address.
#pragma once

#include <functional>
#include <vector>

#include "app/install_outcome.h"
#include "runtime/w_string.h"

namespace vexo::app {

// Runs `attempt` (download and checks of the package from one address, its own automatic retries
// included) for `addresses` in order. It stops at the first success, at a failure that another address
// cannot fix (AnotherAddressMayHelp) and after the last address. Before each address after the first it
// calls `on_move_on` (may be empty). The install log names each address tried and, for each one left,
// why. Returns the outcome of the last attempt made; with no address at all, kNoConnection without an
// attempt.
InstallOutcome TryAddressesInOrder(const std::vector<CWString>& addresses,
                                   const std::function<InstallOutcome(const CWString& address)>& attempt,
                                   const std::function<void()>& on_move_on);

}  // namespace vexo::app
