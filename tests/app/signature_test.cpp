// The package signature check against statements that the signing tool made with the test key: good ones,
// missing and malformed files, the older bare signature, statements of other files or keys, changed
// statements and damaged packages, the lock the package is read through, and the memory a large package
// needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/package_public_key.h"
#include "app/phases/signature.h"
#include "runtime/win/scoped_handles.h"
#include "runtime/win/windows_api.h"
#include "tests/app/test_package_key.h"
#include "tests/sys/sys_test_support.h"

namespace {

using vexo::app::SignatureCheck;
using vexo::test::ReadWholeFile;
using vexo::test::ScratchFolder;
using vexo::test::WriteWholeFile;
using Key = std::vector<std::uint8_t>;

const Key kTestKey = {VEXO_TEST_PACKAGE_PUBLIC_KEY_BYTES};
// The base point of P-256: a valid public key, but not the one the fixtures were signed with.
const Key kOtherKey = {
    0x6B, 0x17, 0xD1, 0xF2, 0xE1, 0x2C, 0x42, 0x47, 0xF8, 0xBC, 0xE6, 0xE5, 0x63, 0xA4, 0x40, 0xF2,
    0x77, 0x03, 0x7D, 0x81, 0x2D, 0xEB, 0x33, 0xA0, 0xF4, 0xA1, 0x39, 0x45, 0xD8, 0x98, 0xC2, 0x96,
    0x4F, 0xE3, 0x42, 0xE2, 0xFE, 0x1A, 0x7F, 0x9B, 0x8E, 0xE7, 0xEB, 0x4A, 0x7C, 0x0F, 0x9E, 0x16,
    0x2B, 0xCE, 0x33, 0x57, 0x6B, 0x31, 0x5E, 0xCE, 0xCB, 0xB6, 0x40, 0x68, 0x37, 0xBF, 0x51, 0xF5,
};

// Files the build signed with the signing tool: package.bin (3 MiB and a little more, random), other.bin,
// empty.bin, each with its .sig (a statement for the product VexoProxy, version 4.0.1); zeros-100m.bin.sig;
// and package.bin.der-sig, package.bin's signature in the older form (bare DER).
std::wstring Built(const wchar_t* name) { return std::wstring(L"" VEXO_SIGNATURE_FIXTURE_DIR L"\\") + name; }
// short-integer.txt and its statement, whose signature's r has 31 bytes and whose s needs a leading zero.
std::wstring Kept(const wchar_t* name) {
  return std::wstring(L"" VEXO_SIGNATURE_SOURCE_FIXTURE_DIR L"\\") + name;
}

SignatureCheck Check(const std::wstring& package, const std::wstring& signature, const Key& key = kTestKey) {
  const vexo::app::PackageLock lock{CWString(package.c_str())};
  return vexo::app::VerifyPackageSignature(lock, CWString(signature.c_str()), key);
}

// The statement's lines before its signature line, and the DER signature its signature line holds.
std::string SignedLines(const std::string& statement) { return statement.substr(0, statement.find("signature ")); }
std::string DerOf(const std::string& statement) {
  const std::size_t at = statement.find("signature ") + 10;
  std::string der;
  for (std::size_t i = at; i + 1 < statement.size() && statement[i] != '\n'; i += 2) {
    der += static_cast<char>(std::stoi(statement.substr(i, 2), nullptr, 16));
  }
  return der;
}
// A statement file: `lines` and a signature line for `der`.
std::string WithSignature(const std::string& lines, const std::string& der) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : der) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return lines + "signature " + hex + "\n";
}

TEST(PackageSignature, SignaturesOfTheSigningToolVerify) {
  const struct {
    std::wstring package;
    std::wstring signature;
  } cases[] = {
      {Built(L"package.bin"), Built(L"package.bin.sig")},
      {Built(L"other.bin"), Built(L"other.bin.sig")},
      {Built(L"empty.bin"), Built(L"empty.bin.sig")},
      {Kept(L"short-integer.txt"), Kept(L"short-integer.txt.sig")},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(c.package, c.signature), SignatureCheck::kValid) << c.package;
}

TEST(PackageSignature, ASignatureOfAnotherFileOrAnotherKeyDoesNotMatch) {
  const struct {
    std::wstring package;
    std::wstring signature;
    const Key& key;
  } cases[] = {
      {Built(L"package.bin"), Built(L"other.bin.sig"), kTestKey},
      {Built(L"other.bin"), Built(L"package.bin.sig"), kTestKey},
      {Built(L"empty.bin"), Built(L"other.bin.sig"), kTestKey},
      {Built(L"package.bin"), Built(L"empty.bin.sig"), kTestKey},
      {Built(L"package.bin"), Built(L"package.bin.sig"), kOtherKey},
      {Kept(L"short-integer.txt"), Kept(L"short-integer.txt.sig"), kOtherKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.package, c.signature, c.key), SignatureCheck::kMismatch) << c.package << L" " << c.signature;
  }
}

TEST(PackageSignature, AKeyThatIsNotAP256PointIsAnError) {
  Key with_point_prefix = {0x04};
  with_point_prefix.insert(with_point_prefix.end(), kTestKey.begin(), kTestKey.end());
  const Key cases[] = {{}, Key(kTestKey.begin(), kTestKey.end() - 1), with_point_prefix};
  for (const auto& key : cases) {
    EXPECT_EQ(Check(Built(L"package.bin"), Built(L"package.bin.sig"), key), SignatureCheck::kError) << key.size();
  }
}

class SignatureFiles : public ::testing::Test {
 protected:
  // Writes `bytes` as a file of the scratch folder and returns its path.
  std::wstring Write(const wchar_t* name, const std::string& bytes) {
    const std::wstring path = scratch_.path() + name;
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
  }

  ScratchFolder scratch_;
};

TEST_F(SignatureFiles, APackageVerifiesWhereverItLies) {
  ASSERT_TRUE(::CreateDirectoryW((scratch_.path() + L"下载 目录").c_str(), nullptr));
  const std::wstring package = Write(L"下载 目录\\installpack.zip", ReadWholeFile(Built(L"package.bin")));
  const std::wstring signature = Write(L"下载 目录\\installpack.zip.sig", ReadWholeFile(Built(L"package.bin.sig")));
  EXPECT_EQ(Check(package, signature), SignatureCheck::kValid);
}

TEST_F(SignatureFiles, AChangedPackageNoLongerMatches) {
  const std::string original = ReadWholeFile(Built(L"package.bin"));
  ASSERT_GT(original.size(), 3u << 20) << "the package spans several hash blocks";
  std::string first_of_second_block = original;
  first_of_second_block[1 << 20] ^= 0x01;
  std::string last_byte = original;
  last_byte.back() ^= 0x80;
  const struct {
    const char* change;
    std::string bytes;
  } cases[] = {
      {"a bit of the second block flipped", first_of_second_block},
      {"the last byte changed", last_byte},
      {"one byte appended", original + '\0'},
      {"the last byte dropped", original.substr(0, original.size() - 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(Write(L"package.bin", c.bytes), Built(L"package.bin.sig")), SignatureCheck::kMismatch) << c.change;
  }
}

TEST_F(SignatureFiles, NoSignatureFileIsMissingEvenWithoutAPackage) {
  EXPECT_EQ(Check(Built(L"package.bin"), scratch_.path() + L"installpack.zip.sig"), SignatureCheck::kMissing);
  EXPECT_EQ(Check(Built(L"package.bin"), scratch_.path() + L"no folder\\installpack.zip.sig"),
            SignatureCheck::kMissing);
  EXPECT_EQ(Check(scratch_.path() + L"installpack.zip", scratch_.path() + L"installpack.zip.sig"),
            SignatureCheck::kMissing);
}

// The statement names the product and the version it was signed for; changing either, or the hash it
// gives, breaks its signature.
TEST_F(SignatureFiles, TheStatementSaysWhatWasSignedAndCannotBeChanged) {
  const std::string good = ReadWholeFile(Built(L"package.bin.sig"));
  const vexo::app::PackageLock lock{CWString(Built(L"package.bin").c_str())};
  vexo::app::PackageStatement statement;
  ASSERT_EQ(vexo::app::VerifyPackageSignature(lock, CWString(Built(L"package.bin.sig").c_str()), kTestKey, &statement),
            SignatureCheck::kValid);
  EXPECT_EQ(statement.product, "VexoProxy");
  EXPECT_EQ(statement.version, "4.0.1");
  const std::string der = DerOf(good);
  const std::string lines = SignedLines(good);
  const std::size_t hash_at = lines.find("sha256 ") + 7;
  std::string other_hash = lines;
  other_hash[hash_at] = other_hash[hash_at] == '0' ? '1' : '0';
  const struct {
    const char* change;
    std::string lines;
  } cases[] = {
      {"a newer version", "vexo-package-statement 1\nproduct VexoProxy\nversion 9.0\n" + lines.substr(lines.find("sha256"))},
      {"another product", "vexo-package-statement 1\nproduct Other\nversion 4.0.1\n" + lines.substr(lines.find("sha256"))},
      {"another hash", other_hash},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(Built(L"package.bin"), Write(L"installpack.zip.sig", WithSignature(c.lines, der))),
              SignatureCheck::kMismatch)
        << c.change;
  }
}

// A signature of the older form, the bare DER signature of the package's bytes, says no product and no
// version: it is refused, though it was made with the right key over the right bytes.
TEST(PackageSignature, ABareSignatureWithoutAStatementIsRefused) {
  EXPECT_EQ(Check(Built(L"package.bin"), Built(L"package.bin.der-sig")), SignatureCheck::kMalformed);
}

// The lock the package is hashed through: while it holds the file, no one can write, delete or replace
// it, and readers that share it for reading (7-Zip, libzip) still open it.
TEST_F(SignatureFiles, TheHeldPackageCannotBeChangedButCanBeRead) {
  const std::wstring package = Write(L"installpack.zip", ReadWholeFile(Built(L"package.bin")));
  const std::wstring other = Write(L"other.zip", "another archive");
  vexo::app::PackageLock lock{CWString(package.c_str())};
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock.Size(), static_cast<std::int64_t>(ReadWholeFile(Built(L"package.bin")).size()));

  vexo::win::ScopedHandle writer(::CreateFileW(package.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(writer);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(::DeleteFileW(package.c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(::MoveFileExW(other.c_str(), package.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(::MoveFileExW(package.c_str(), (package + L".moved").c_str(), 0));
  vexo::win::ScopedHandle reader(::CreateFileW(package.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(reader) << "7-Zip opens the package like this";
  // A lock is read from the start each time it hashes.
  EXPECT_EQ(vexo::app::VerifyPackageSignature(lock, CWString(Built(L"package.bin.sig").c_str()), kTestKey),
            SignatureCheck::kValid);
  EXPECT_EQ(vexo::app::VerifyPackageSignature(lock, CWString(Built(L"package.bin.sig").c_str()), kTestKey),
            SignatureCheck::kValid);
  EXPECT_TRUE(ReadWholeFile(package) == ReadWholeFile(Built(L"package.bin")));
}

// A file that another handle may still write cannot be held: its bytes could change after the check.
TEST_F(SignatureFiles, AFileOpenForWritingCannotBeHeld) {
  const std::wstring package = Write(L"installpack.zip", "bytes still being written");
  vexo::win::ScopedHandle writer(::CreateFileW(package.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  const vexo::app::PackageLock lock{CWString(package.c_str())};
  EXPECT_FALSE(lock);
  EXPECT_EQ(lock.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(lock.Size(), -1);
}

TEST_F(SignatureFiles, AGoodSignatureWithoutItsPackageIsAnError) {
  EXPECT_EQ(Check(scratch_.path() + L"installpack.zip", Built(L"package.bin.sig")), SignatureCheck::kError);
  EXPECT_EQ(Check(scratch_.path(), Built(L"package.bin.sig")), SignatureCheck::kError) << "a folder";
}

// DER building blocks for hand-made signatures.
std::string Tlv(char tag, const std::string& value) {
  return std::string(1, tag) + static_cast<char>(value.size()) + value;
}
std::string Integer(const std::string& value) { return Tlv(0x02, value); }
std::string Sequence(const std::string& content) { return Tlv(0x30, content); }

TEST_F(SignatureFiles, OnlyOneStrictDerSignatureIsWellFormed) {
  const std::string good = DerOf(ReadWholeFile(Built(L"package.bin.sig")));
  const std::string lines = SignedLines(ReadWholeFile(Built(L"package.bin.sig")));
  const std::string kept = DerOf(ReadWholeFile(Kept(L"short-integer.txt.sig")));
  ASSERT_EQ(kept.size(), 70u);
  ASSERT_EQ(kept.substr(0, 4), std::string("\x30\x44\x02\x1f", 4)) << "r has 31 bytes";
  const std::string kept_r = kept.substr(4, 31);
  const std::string kept_s = kept.substr(35);
  ASSERT_EQ(Sequence(Integer(kept_r) + kept_s), kept) << "the blocks rebuild a real signature";
  const std::string one(1, '\x01');
  const std::string high(1, '\x80');
  const std::string zero(1, '\0');
  const std::string full(32, '\x7f');
  const struct {
    const char* form;
    std::string bytes;
    SignatureCheck check;
  } cases[] = {
      {"no signature bytes", "", SignatureCheck::kMalformed},
      {"the good signature less its last byte", good.substr(0, good.size() - 1), SignatureCheck::kMalformed},
      {"the good signature and one more byte", good + '\0', SignatureCheck::kMalformed},
      {"the good signature and more than any signature holds", good + std::string(100, 'x'),
       SignatureCheck::kMalformed},
      {"an error page", "<html><body>404 Not Found</body></html>", SignatureCheck::kMalformed},
      {"64 bytes r || s without DER", std::string(64, '\x11'), SignatureCheck::kMalformed},
      {"not a SEQUENCE", "\x31" + good.substr(1), SignatureCheck::kMalformed},
      {"a long-form length", std::string("\x30\x81", 2) + kept.substr(1), SignatureCheck::kMalformed},
      {"r padded with a needless zero", Sequence(Integer(zero + kept_r) + kept_s), SignatureCheck::kMalformed},
      {"a negative r", Sequence(Integer(high + full.substr(1)) + Integer(one)), SignatureCheck::kMalformed},
      {"r of 33 bytes", Sequence(Integer(zero + high + full) + Integer(one)), SignatureCheck::kMalformed},
      {"r of 33 bytes without sign", Sequence(Integer(one + full) + Integer(one)), SignatureCheck::kMalformed},
      {"an empty r", Sequence(Integer("") + Integer(one)), SignatureCheck::kMalformed},
      {"no s", Sequence(Integer(one)), SignatureCheck::kMalformed},
      {"a third integer", Sequence(Integer(one) + Integer(one) + Integer(one)), SignatureCheck::kMalformed},
      {"s as a bit string", Sequence(Integer(one) + Tlv(0x03, one)), SignatureCheck::kMalformed},
      {"s after the end of the sequence", Sequence(Integer(one)) + Integer(one), SignatureCheck::kMalformed},
      // Well-formed signatures that simply are not the package's.
      {"r and s of one byte", Sequence(Integer(one) + Integer(one)), SignatureCheck::kMismatch},
      {"r with its sign zero, s of 32 bytes", Sequence(Integer(zero + high + full.substr(1)) + Integer(full)),
       SignatureCheck::kMismatch},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(Built(L"package.bin"), Write(L"installpack.zip.sig", WithSignature(lines, c.bytes))), c.check)
        << c.form;
  }
}

TEST_F(SignatureFiles, AHundredMegabytePackageIsHashedWithoutBeingHeldInMemory) {
  constexpr std::int64_t kSize = 100 << 20;
  const std::wstring package = scratch_.path() + L"zeros.bin";
  {
    vexo::win::ScopedHandle file(
        ::CreateFileW(package.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER end{};
    end.QuadPart = kSize;
    ASSERT_TRUE(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.get()));
  }
  const std::string output =
      vexo::test::RunAndCapture(L"\"" + vexo::test::ExecutableFolder() + L"signature_probe.exe\" \"" + package +
                                L"\" \"" + Built(L"zeros-100m.bin.sig") + L"\"");
  int check = -1;
  unsigned long long before = 0;
  unsigned long long peak = 0;
  ASSERT_EQ(std::sscanf(output.c_str(), "%d %llu %llu", &check, &before, &peak), 3) << output;
  EXPECT_EQ(check, static_cast<int>(SignatureCheck::kValid)) << "all of the file was hashed";
  ASSERT_GE(peak, before);
  EXPECT_LT(peak - before, 16ull << 20) << "the peak working set grew by " << ((peak - before) >> 20) << " MiB";
}

#ifdef VEXO_SIGNED_SAMPLE_PACKAGE
TEST(PackageSignature, TheSamplePackageIsSignedForTheInstallersKey) {
  const std::wstring package = L"" VEXO_SIGNED_SAMPLE_PACKAGE;
  EXPECT_EQ(Check(package, package + L".sig", {VEXO_PACKAGE_PUBLIC_KEY_BYTES}), SignatureCheck::kValid);
}
#endif

}  // namespace
