// Random hexadecimal text for unpredictable names: its length and digits, and that two draws differ.
#include "sys/random_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using vexo::sys::RandomHexText;

TEST(RandomHexText, GivesTwoLowerCaseHexDigitsPerByte) {
  for (const std::size_t bytes : {1u, 8u, 32u}) {
    const std::wstring text = RandomHexText(bytes);
    EXPECT_EQ(text.size(), bytes * 2);
    EXPECT_EQ(text.find_first_not_of(L"0123456789abcdef"), std::wstring::npos) << text;
  }
}

TEST(RandomHexText, DrawsDiffer) {
  std::set<std::wstring> seen;
  for (int i = 0; i < 200; ++i) seen.insert(RandomHexText(8));
  EXPECT_EQ(seen.size(), 200u);
}

TEST(RandomHexText, NoBytesGivesNoText) { EXPECT_TRUE(RandomHexText(0).empty()); }

}  // namespace
