// The installer's small rules: the progress bar's whole percentage, the install folder taken from the
// folder dialog, the path field's text and the words shown for each failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "app/install_outcome.h"
#include "app/installer_state.h"
#include "app/progress_percent.h"
#include "app/user_actions.h"

namespace {

using vexo::app::ProgressPercent;

// Below a full bar the percentage is cut toward zero: 5678 of 10000 gives 56, and 2 of 3 gives 66.
// A zero total gives 0, a count above the total stays at 100, and a negative count gives 0.
TEST(ProgressPercent, TruncatesTheRoundedPercentage) {
  struct Case {
    std::int64_t total;
    std::int64_t downloaded;
    int expected;
  };
  const Case cases[] = {
      {10000, 5678, 56},                       // 56.78 is cut, not rounded
      {100000000, 5, 0},                       // 0.000005 %
      {20000, 1, 0},                           // 0.005 %
      {3, 1, 33},                              // 33.333...
      {3, 2, 66},                              // 66.666... is cut to 66
      {1000, 1000, 100},
      {10000000000000000, 9999999999999999, 100},  // 99.99999999999999 rounds to 100 at 15 digits
      {0, 0, 0},                               // unknown total: 0 ÷ 0
      {0, 12345, 0},                           // unknown total: infinite
      {100, 250, 100},                         // more than announced stays a full bar
      {100, -5, 0},
  };
  for (const Case& c : cases) {
    // Names the failing pair, because the table's values alone do not say which row failed.
    SCOPED_TRACE(std::to_string(c.downloaded) + " of " + std::to_string(c.total));
    EXPECT_EQ(ProgressPercent(c.total, c.downloaded), c.expected);
  }
}

// A drive root already ends in a backslash, so it is kept as it is rather than doubled.
TEST(InstallFolderChoice, AddsABackslashOnlyWhenMissing) {
  const struct {
    const wchar_t* chosen;
    const wchar_t* expected;
  } cases[] = {
      {L"D:\\Apps", L"D:\\Apps\\"},
      {L"D:\\", L"D:\\"},
      {L"C:\\Users\\用户\\程序", L"C:\\Users\\用户\\程序\\"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(rg_Pelor_ChengXu::ChosenInstallFolder(CWString(c.chosen)).GetText(), c.expected);
  }
}

TEST(InstallFolderChoice, PathFieldShowsThePrefixRightBeforeTheFolder) {
  // The prefix and its colon come right before the folder, with no space between them.
  EXPECT_STREQ(rg_Pelor_ChengXu::PathFieldText(CWString(L"D:\\Apps\\")).GetText(), L"固定目录:D:\\Apps\\");
}

// The loop takes every value from kNoConnection to kNoWorker, so it covers each failure only while
// those values are contiguous.
TEST(FailureWords, EveryFailureHasItsOwnSentenceAndTheStatusIsShown) {
  using vexo::app::InstallFailure;
  vexo::app::InstallOutcome outcome;
  // An outcome with no failure describes itself as empty text.
  EXPECT_TRUE(vexo::app::DescribeOutcome(outcome).IsEmpty());
  std::wstring seen;
  for (int f = static_cast<int>(InstallFailure::kNoConnection); f <= static_cast<int>(InstallFailure::kNoWorker);
       ++f) {
    outcome.failure = static_cast<InstallFailure>(f);
    // Set on every pass so the HTTP-status failure has a status to put into its sentence.
    outcome.http_status = 404;
    const std::wstring text = vexo::app::DescribeOutcome(outcome).GetText();
    EXPECT_FALSE(text.empty()) << f;
    // The texts are kept one per line, and a search for the current text also catches a text that
    // is contained within an earlier one.
    EXPECT_EQ(seen.find(text), std::wstring::npos) << "shared by two failures: " << f;
    seen += text + L"\n";
    EXPECT_STRNE(vexo::app::FailureName(outcome.failure), L"none");
  }
  outcome.failure = InstallFailure::kHttpStatus;
  outcome.http_status = 503;
  EXPECT_NE(std::wstring(vexo::app::DescribeOutcome(outcome).GetText()).find(L"HTTP 503"), std::wstring::npos);
  outcome.failure = InstallFailure::kOlderPackage;
  outcome.package_version = CWString(L"4.0.1");
  // The newer version appears in the sentence exactly as given, "4.10", not normalized.
  outcome.newer_version = CWString(L"4.10");
  EXPECT_EQ(std::wstring(vexo::app::DescribeOutcome(outcome).GetText()),
            L"安装包版本 4.0.1 低于已安装或要求的版本 4.10，已停止安装。");
}

}  // namespace
