/*
 * Parses dotted decimal versions, compares them part by part, reads the installed version from the
 * product's two uninstall entries, and refuses a package older than that version or a compiled-in
 * minimum. ParseVersion feeds every comparison: a registry value or minimum that does not parse is
 * skipped, but a package version that does not parse fails the check.
 */
#include "app/phases/package_version.h"

#include <algorithm>

#include "app/install_log.h"
#include "app/phases/register.h"
#include "runtime/win/windows_api.h"
#include "sys/registry.h"

namespace vexo::app {

namespace {

constexpr std::size_t kMaxParts = 4;
constexpr std::size_t kMaxDigits = 9;

// The UTF-8 form of `text`.
std::string Narrow(const CWString& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.GetText(), -1, nullptr, 0, nullptr, nullptr);
  // A size of 1 is only the terminator and 0 a failed conversion: both give an empty text, which
  // ParseVersion rejects.
  if (size <= 1) return std::string();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.GetText(), -1, bytes.data(), size, nullptr, nullptr);
  // Drops the terminator that the -1 length makes WideCharToMultiByte count and write.
  bytes.resize(static_cast<std::size_t>(size - 1));
  return bytes;
}

CWString Wide(const std::string& text) {
  CWString wide;
  wide.SetFromUtf8(text.c_str());
  return wide;
}

}  // namespace

bool ParseVersion(const std::string& text, std::vector<std::uint32_t>& parts) {
  parts.clear();
  std::size_t digits = 0;
  std::uint32_t value = 0;
  // Runs one step past the end with a virtual '.', so the last part is pushed by the same branch:
  // "4.0.1" pushes 4, 0 and 1, while "4." or "4..1" reach a dot with no digits and fail.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '.';
    if (c >= '0' && c <= '9') {
      // Nine digits keep the value at most 999999999, inside uint32_t, so it cannot overflow.
      if (++digits > kMaxDigits) return false;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    } else if (c == '.' && digits > 0 && parts.size() < kMaxParts) {
      parts.push_back(value);
      digits = 0;
      value = 0;
    } else {
      return false;
    }
  }
  return true;
}

int CompareVersions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::uint32_t left = i < a.size() ? a[i] : 0;
    const std::uint32_t right = i < b.size() ? b[i] : 0;
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

std::string InstalledVersion(const CWString& key_name) {
  std::string newest;
  std::vector<std::uint32_t> newest_parts;
  for (int which = 0; which < 2; ++which) {
    const CWString path = CWString::Concat(UninstallKeyPath(which, key_name), L"\\DisplayVersion");
    const std::string text = Narrow(vexo::sys::ReadRegistryText(path, CWString()));
    std::vector<std::uint32_t> parts;
    if (!ParseVersion(text, parts)) continue;
    // Keeps the newer of the two entries; on equal versions the first, the WOW6432Node path,
    // stays.
    if (newest.empty() || CompareVersions(parts, newest_parts) > 0) {
      newest = text;
      newest_parts = parts;
    }
  }
  return newest;
}

InstallOutcome CheckPackageVersion(const std::string& package_version, const CWString& key_name,
                                   const std::string& minimum) {
  InstallOutcome outcome;
  std::vector<std::uint32_t> package;
  if (!ParseVersion(package_version, package)) {
    LogFormat(L"version: the package's version \"%s\" is not a version", Wide(package_version).GetText());
    outcome.failure = InstallFailure::kSignatureInvalid;
    return outcome;
  }
  const std::string installed = InstalledVersion(key_name);
  LogFormat(L"version: package %s, installed %s, minimum %s", Wide(package_version).GetText(),
            installed.empty() ? L"none" : Wide(installed).GetText(), Wide(minimum).GetText());
  for (const std::string& floor : {installed, minimum}) {
    std::vector<std::uint32_t> parts;
    // A floor that does not parse, as when nothing is installed, imposes nothing; an equal version
    // passes.
    if (!ParseVersion(floor, parts) || CompareVersions(package, parts) >= 0) continue;
    LogFormat(L"version: the package is older than %s", Wide(floor).GetText());
    outcome.failure = InstallFailure::kOlderPackage;
    outcome.package_version = Wide(package_version);
    outcome.newer_version = Wide(floor);
    return outcome;
  }
  return outcome;
}

}  // namespace vexo::app
