// Reading package statements and versions: the one strict form of a statement against every way a file
// can differ from it, and versions compared part by part as numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/phases/package_statement.h"
#include "app/phases/package_version.h"

namespace {

using vexo::app::PackageStatement;
using vexo::app::ParsePackageStatement;

// Sixty-four lowercase hex digits, so the parsed hash's first byte is 0x01 and its last 0xef. The
// 63-digit, 65-digit and capital-letter cases below are each derived from this string by one
// change.
const std::string kHash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// A DER signature: r of 32 bytes with a leading zero for its sign, s of one byte.
const std::string kSignatureLine = "signature 3026022100ff" + std::string(62, '7') + "020101\n";

// Builds the only accepted layout: a header line, then product, version, sha256 and signature in
// that order, each ended by a single LF. Each failing case below changes one thing in this text,
// so the parser's rejection can be pinned to that one difference.
std::string Statement(const std::string& product, const std::string& version, const std::string& hash = kHash) {
  return "vexo-package-statement 1\nproduct " + product + "\nversion " + version + "\nsha256 " + hash + "\n" +
         kSignatureLine;
}

// Traces kSignatureLine through the parser. The DER sequence 30 26 holds r as 02 21 00 ff followed
// by 31 bytes of 77, and s as 02 01 01. The leading 00 of r is dropped, leaving 32 bytes (ff, then
// 77 up to index 31). s is padded on the left to 32 bytes, so indexes 32 to 62 are zero and index
// 63 is 01.
TEST(PackageStatement, AWellFormedStatementIsRead) {
  PackageStatement statement;
  const std::string text = Statement("VexoProxy", "4.0.1");
  ASSERT_TRUE(ParsePackageStatement(text, statement));
  EXPECT_EQ(statement.product, "VexoProxy");
  EXPECT_EQ(statement.version, "4.0.1");
  EXPECT_EQ(statement.sha256[0], 0x01);
  EXPECT_EQ(statement.sha256[31], 0xef);
  // The signed part is every byte before the signature line, including the LF that ends the sha256
  // line.
  EXPECT_EQ(statement.signed_size, text.find("signature"));
  EXPECT_EQ(statement.signature[0], 0xff) << "r without its sign byte";
  EXPECT_EQ(statement.signature[31], 0x77);
  EXPECT_EQ(statement.signature[62], 0x00);
  EXPECT_EQ(statement.signature[63], 0x01) << "s right-aligned";
}

// Limits read from the cases: a product of at most 64 ASCII characters without spaces, a version
// of at most four parts of at most nine digits, lowercase hex only, and a bounded total length.
TEST(PackageStatement, OnlyTheOneStrictFormIsRead) {
  const std::string good = Statement("VexoProxy", "4.0.1");
  // The whole statement after its first line, used to pair a different header line with otherwise
  // valid content.
  const std::string body = good.substr(good.find('\n') + 1);
  const struct {
    const char* form;
    std::string text;
    bool read;
  } cases[] = {
      {"the product with dots, dashes and underscores", Statement("Vexo.Proxy_2-x", "4.0.1"), true},
      {"a product name of 64 characters", Statement(std::string(64, 'p'), "1"), true},
      {"four parts of nine digits", Statement("VexoProxy", "999999999.0.0.123456789"), true},
      {"an empty file", "", false},
      {"a bare DER signature (the older form)", std::string("\x30\x06\x02\x01\x01\x02\x01\x01", 8), false},
      {"an error page", "<html><body>404 Not Found</body></html>", false},
      {"another statement form", "vexo-package-statement 2\n" + body, false},
      {"lines ended by CR LF", "vexo-package-statement 1\r\nproduct VexoProxy\r\nversion 4.0.1\r\nsha256 " + kHash +
                                   "\r\n" + kSignatureLine, false},
      {"the last line without its end", good.substr(0, good.size() - 1), false},
      {"a byte after the last line", good + "x", false},
      {"an empty line after the last", good + "\n", false},
      {"a line too many", good + kSignatureLine, false},
      {"no signature line", good.substr(0, good.find("signature")), false},
      {"version before product", "vexo-package-statement 1\nversion 4.0.1\nproduct VexoProxy\nsha256 " + kHash + "\n" +
                                     kSignatureLine, false},
      {"two spaces after a key", Statement(" VexoProxy", "4.0.1"), false},
      {"an empty product", Statement("", "4.0.1"), false},
      {"a product with a space", Statement("Vexo Proxy", "4.0.1"), false},
      {"a product that is not ASCII", Statement("Vexo\xe5\x8a\xa9\xe6\x89\x8b", "4.0.1"), false},
      {"a product name of 65 characters", Statement(std::string(65, 'p'), "1"), false},
      {"an empty version", Statement("VexoProxy", ""), false},
      {"a version with an empty part", Statement("VexoProxy", "4..1"), false},
      {"a version ending in a dot", Statement("VexoProxy", "4.0."), false},
      {"a version of five parts", Statement("VexoProxy", "1.2.3.4.5"), false},
      {"a version part of ten digits", Statement("VexoProxy", "1234567890"), false},
      {"a version with a letter", Statement("VexoProxy", "v4.0.1"), false},
      {"a negative version part", Statement("VexoProxy", "4.-1"), false},
      {"a hash of 63 digits", Statement("VexoProxy", "4.0.1", kHash.substr(1)), false},
      {"a hash of 65 digits", Statement("VexoProxy", "4.0.1", kHash + "0"), false},
      {"a hash in capitals", Statement("VexoProxy", "4.0.1", "ABCDEF" + kHash.substr(6)), false},
      {"a hash that is not hex", Statement("VexoProxy", "4.0.1", "g" + kHash.substr(1)), false},
      {"a signature of odd length", good.substr(0, good.size() - 2) + "\n", false},
      {"a signature in capitals", good.substr(0, good.find("signature")) + "signature 3026022100FF" +
                                      std::string(62, '7') + "020101\n", false},
      {"a signature that is not DER", good.substr(0, good.find("signature")) + "signature 0102\n", false},
      {"a statement longer than any", Statement("VexoProxy", "4.0.1") + std::string(600, 'x'), false},
  };
  // A new PackageStatement for each case, so no case can pass on fields left over from an earlier
  // parse.
  for (const auto& c : cases) {
    PackageStatement statement;
    EXPECT_EQ(ParsePackageStatement(c.text, statement), c.read) << c.form;
  }
}

// Fails the test when a table entry is not a valid version, so a compare below never runs on an
// empty vector by mistake.
std::vector<std::uint32_t> Parts(const std::string& text) {
  std::vector<std::uint32_t> parts;
  EXPECT_TRUE(vexo::app::ParseVersion(text, parts)) << text;
  return parts;
}

// The cases show that missing trailing parts count as zero ("4.1" equals "4.1.0"), leading zeros
// do not count ("4.01" equals "4.1"), and parts compare as numbers, so "4.0.10" comes after
// "4.0.9".
TEST(PackageVersion, VersionsCompareAsNumbersPartByPart) {
  const struct {
    const char* a;
    const char* b;
    int order;  // of a against b
  } cases[] = {
      {"4.0.1", "4.0.1", 0},     {"4.0.1", "4.0.2", -1},   {"4.0.10", "4.0.9", 1},    {"10.0", "4.0.1", 1},
      {"4.1", "4.1.0", 0},       {"4.1", "4.1.0.1", -1},   {"4.01", "4.1", 0},        {"0", "0.0.0.0", 0},
      {"999999999", "1000", 1},  {"3.99.99", "4", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vexo::app::CompareVersions(Parts(c.a), Parts(c.b)), c.order) << c.a << " against " << c.b;
    // The swapped comparison must give exactly the negated result, which holds the compare to -1,
    // 0 and 1 and makes it antisymmetric.
    EXPECT_EQ(vexo::app::CompareVersions(Parts(c.b), Parts(c.a)), -c.order) << c.b << " against " << c.a;
  }
}

// Rejected: empty parts, a fifth part, ten digits (999999999 is the largest part accepted),
// surrounding spaces, other separators, signs, letters and suffixes.
TEST(PackageVersion, OnlyDottedDecimalIsAVersion) {
  for (const char* text : {"", ".", "4.", ".4", "4..0", "4.0.0.0.0", "1234567890", "4.0.1 ", " 4", "4,0", "v4", "4.x",
                           "+4", "4.0.1-beta"}) {
    std::vector<std::uint32_t> parts;
    EXPECT_FALSE(vexo::app::ParseVersion(text, parts)) << '"' << text << '"';
  }
}

}  // namespace
