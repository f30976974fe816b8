// Fallback between package addresses: which addresses are tried for a sequence of outcomes, what the
// caller hears when it moves on, and which outcome it ends with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/address_fallback.h"

namespace {

using vexo::app::InstallFailure;
using vexo::app::InstallOutcome;
using vexo::app::TryAddressesInOrder;

const std::vector<CWString> kAddresses = {CWString(L"https://first/p.zip"), CWString(L"https://second/p.zip"),
                                          CWString(L"https://third/p.zip")};

InstallOutcome Failed(InstallFailure failure, std::int32_t http_status = 0) {
  InstallOutcome outcome;
  outcome.failure = failure;
  outcome.http_status = http_status;
  return outcome;
}

// Runs the fallback over `addresses` where the n-th attempt ends with outcomes[n]; records the addresses
// tried and the number of move-on calls.
struct FallbackRun {
  std::vector<std::wstring> tried;
  int moves = 0;
  InstallOutcome outcome;

  FallbackRun(const std::vector<CWString>& addresses, const std::vector<InstallOutcome>& outcomes) {
    outcome = TryAddressesInOrder(
        addresses,
        [&](const CWString& address) {
          tried.emplace_back(address.GetText());
          // Only as many moves as there were addresses before this one.
          EXPECT_EQ(moves, static_cast<int>(tried.size()) - 1);
          return tried.size() <= outcomes.size() ? outcomes[tried.size() - 1] : InstallOutcome();
        },
        [&] { ++moves; });
  }
};

TEST(AddressFallback, TheFirstGoodAddressEndsTheSearch) {
  const FallbackRun run(kAddresses, {InstallOutcome()});
  EXPECT_TRUE(run.outcome.ok());
  EXPECT_EQ(run.tried, std::vector<std::wstring>{L"https://first/p.zip"});
  EXPECT_EQ(run.moves, 0);
}

// What a server or the way to it got wrong moves on to the next address, which then installs.
TEST(AddressFallback, AFailureAnotherServerCanFixMovesOn) {
  const InstallOutcome fixable[] = {
      Failed(InstallFailure::kNoConnection),       Failed(InstallFailure::kConnectionLost),
      Failed(InstallFailure::kStalled),            Failed(InstallFailure::kSecureConnection),
      Failed(InstallFailure::kTooManyRedirects),   Failed(InstallFailure::kHttpStatus, 503),
      Failed(InstallFailure::kSignatureMissing),   Failed(InstallFailure::kSignatureInvalid),
      Failed(InstallFailure::kDamagedPackage),     Failed(InstallFailure::kUnsafePackage),
      Failed(InstallFailure::kOlderPackage),
  };
  for (const InstallOutcome& first : fixable) {
    SCOPED_TRACE(vexo::app::FailureName(first.failure));
    const FallbackRun run(kAddresses, {first, InstallOutcome()});
    EXPECT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.tried, (std::vector<std::wstring>{L"https://first/p.zip", L"https://second/p.zip"}));
    EXPECT_EQ(run.moves, 1);
  }
}

// What this machine got wrong would happen with any server: the search ends there, with that outcome.
TEST(AddressFallback, AFailureOfThisMachineEndsTheSearch) {
  InstallOutcome full = Failed(InstallFailure::kDiskSpace);
  full.needed_bytes = 5000;
  full.free_bytes = 10;
  const InstallOutcome unfixable[] = {full, Failed(InstallFailure::kDiskWrite), Failed(InstallFailure::kUnpackFailed),
                                      Failed(InstallFailure::kClientMissing),
                                      Failed(InstallFailure::kRegistrationFailed)};
  for (const InstallOutcome& first : unfixable) {
    SCOPED_TRACE(vexo::app::FailureName(first.failure));
    const FallbackRun run(kAddresses, {first, InstallOutcome()});
    EXPECT_EQ(run.outcome.failure, first.failure);
    EXPECT_EQ(run.outcome.needed_bytes, first.needed_bytes);
    EXPECT_EQ(run.outcome.free_bytes, first.free_bytes);
    EXPECT_EQ(run.tried, std::vector<std::wstring>{L"https://first/p.zip"});
    EXPECT_EQ(run.moves, 0);
  }
}

// When every address fails, the outcome is the last address's, whatever the earlier ones met.
TEST(AddressFallback, WhenEveryAddressFailsTheLastOnesReasonStands) {
  const FallbackRun run(kAddresses, {Failed(InstallFailure::kHttpStatus, 404), Failed(InstallFailure::kSignatureInvalid),
                             Failed(InstallFailure::kHttpStatus, 503)});
  EXPECT_EQ(run.outcome.failure, InstallFailure::kHttpStatus);
  EXPECT_EQ(run.outcome.http_status, 503);
  EXPECT_EQ(run.tried.size(), 3u);
  EXPECT_EQ(run.moves, 2);
}

// A machine failure met at a later address ends the search there too, and is what the user reads.
TEST(AddressFallback, AMachineFailureAtALaterAddressEndsTheSearch) {
  const FallbackRun run(kAddresses, {Failed(InstallFailure::kNoConnection), Failed(InstallFailure::kDiskWrite)});
  EXPECT_EQ(run.outcome.failure, InstallFailure::kDiskWrite);
  EXPECT_EQ(run.tried.size(), 2u);
  EXPECT_EQ(run.moves, 1);
}

// A single address, as the shipped build without mirrors has it, is tried once and its failure stands.
TEST(AddressFallback, OneAddressIsTriedOnceWithoutMovingOn) {
  const FallbackRun run({kAddresses[0]}, {Failed(InstallFailure::kNoConnection)});
  EXPECT_EQ(run.outcome.failure, InstallFailure::kNoConnection);
  EXPECT_EQ(run.tried.size(), 1u);
  EXPECT_EQ(run.moves, 0);
}

TEST(AddressFallback, NoAddressAtAllIsNoConnection) {
  const FallbackRun run({}, {});
  EXPECT_EQ(run.outcome.failure, InstallFailure::kNoConnection);
  EXPECT_TRUE(run.tried.empty());
}

}  // namespace
