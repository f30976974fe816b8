// Package versions: dotted decimal versions ("4.0.1") compared part by part as numbers, the version the
// installed product's uninstall entry records, and the check that refuses a package older than it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/install_outcome.h"
#include "runtime/w_string.h"

namespace vexo::app {

// The parts of `text`: 1 to 4 decimal parts of 1 to 9 digits each, separated by single dots, nothing
// else. false (with `parts` unspecified) for any other text.
bool ParseVersion(const std::string& text, std::vector<std::uint32_t>& parts);

// Negative, zero or positive as `a` is older than, the same as or newer than `b`; a missing part counts as
// 0 ("4.1" is "4.1.0").
int CompareVersions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// The newest DisplayVersion that the product's uninstall entries (both key paths of
// app/phases/register.h for `key_name`) record; empty when there is none that parses.
std::string InstalledVersion(const CWString& key_name);

// Whether a package of version `package_version` may be installed: it must parse and be no older than
// the version the product's uninstall entries record (when there is one) and than `minimum` (a version
// compiled in). kOlderPackage with both versions when it is older; kSignatureInvalid when it does not
// parse. The decision is logged.
InstallOutcome CheckPackageVersion(const std::string& package_version, const CWString& key_name,
                                   const std::string& minimum);

}  // namespace vexo::app
