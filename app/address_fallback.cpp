/*
 * Tries the built-in package addresses one at a time, logging each turn, and keeps only the
 * outcome of the last attempt made. LeftBecause supplies the reason logged for each address that
 * is given up.
 */
#include "app/address_fallback.h"

#include "app/install_log.h"

namespace vexo::app {

namespace {

// Why an address was left, for the log: the failure's name, with the status for an HTTP status.
CWString LeftBecause(const InstallOutcome& outcome) {
  CWString reason;
  if (outcome.failure == InstallFailure::kHttpStatus) {
    // A 503 answer, for example, is logged as "http-status 503".
    reason.Format(L"%s %d", FailureName(outcome.failure), static_cast<int>(outcome.http_status));
  } else {
    reason.Format(L"%s", FailureName(outcome.failure));
  }
  return reason;
}

}  // namespace

InstallOutcome TryAddressesInOrder(const std::vector<CWString>& addresses,
                                   const std::function<InstallOutcome(const CWString& address)>& attempt,
                                   const std::function<void()>& on_move_on) {
  InstallOutcome outcome;
  // With an empty list the loop never runs, so this default is what the caller gets.
  outcome.failure = InstallFailure::kNoConnection;
  const int count = static_cast<int>(addresses.size());
  for (int index = 0; index < count; ++index) {
    const CWString& address = addresses[static_cast<std::size_t>(index)];
    if (index > 0 && on_move_on) on_move_on();
    LogFormat(L"address %d of %d: %s", index + 1, count, address.GetText());
    outcome = attempt(address);
    if (outcome.ok() || !AnotherAddressMayHelp(outcome.failure)) break;
    // The last address gets no "left" line, because its failure becomes the returned outcome.
    if (index + 1 < count) {
      LogFormat(L"address %d of %d left (%s): %s", index + 1, count, LeftBecause(outcome).GetText(),
                address.GetText());
    }
  }
  return outcome;
}

}  // namespace vexo::app
