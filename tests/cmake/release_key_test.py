#!/usr/bin/env python3
"""Tests that a build whose installer downloads from an address that reaches users cannot be configured
without a real package key (cmake/PackageSigning.cmake, vexo_require_release_key).

A table of download addresses and keys is configured on a small project (fixtures/release_key) that runs
only the check: loopback test addresses pass without a key; any other address, the download address or a
mirror, stops the configuration without a key and with the test key of tests/keys (also as a copy in
another folder), and passes with another key. Then the project itself, configured with its defaults (the
product's download address, no key), stops with the same message.

Usage: release_key_test.py --cmake CMAKE --generator NAME --toolchain FILE --deps-dir DIR --source-root DIR
                           --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys

TIMEOUT = 240
PRODUCT = "https://download.vexo-proxy.com/installpack.zip"
NO_KEY = "has no package public key"
TEST_KEY = "is the test key of tests/keys"


def run(command):
    """Runs a command without input; returns (exit status, output with errors)."""
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace", timeout=TIMEOUT)
    return result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser()
    for option in ("--cmake", "--generator", "--toolchain", "--deps-dir", "--source-root", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    test_key = os.path.join(args.source_root, "tests", "keys", "package-test-public.pem")
    copied_key = os.path.join(args.work, "release-public.pem")
    shutil.copyfile(test_key, copied_key)
    other_private = os.path.join(args.work, "other-private.pem")
    other_key = os.path.join(args.work, "other-public.pem")
    for command in (["openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                     "-out", other_private],
                    ["openssl", "pkey", "-in", other_private, "-pubout", "-out", other_key]):
        status, output = run(command)
        if status != 0:
            sys.exit(f"{' '.join(command)} failed:\n{output}")
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "release_key")

    # (case, download address, mirrors, public key, None when the configuration passes or its message)
    cases = [
        ("loopback by name, no key", "https://localhost:47443/installpack.zip", "", "", None),
        ("loopback by name without a port, no key", "https://localhost/installpack.zip", "", "", None),
        ("loopback by IPv4 address, no key", "https://127.0.0.1:8443/installpack.zip", "", "", None),
        ("loopback by IPv6 address, no key", "https://[::1]:8443/installpack.zip", "", "", None),
        ("loopback with a loopback mirror, no key", "https://localhost:1/installpack.zip",
         "https://127.0.0.1:2/installpack.zip", "", None),
        ("loopback, test key", "https://localhost:47443/installpack.zip", "", test_key, None),
        ("the product's address, no key", PRODUCT, "", "", NO_KEY),
        ("the product's address, test key", PRODUCT, "", test_key, TEST_KEY),
        ("the product's address, test key copied elsewhere", PRODUCT, "", copied_key, TEST_KEY),
        ("the product's address, another key", PRODUCT, "", other_key, None),
        ("loopback with the product's mirror, no key", "https://localhost:47443/installpack.zip", PRODUCT, "",
         NO_KEY),
        ("loopback with the product's mirror, test key", "https://localhost:47443/installpack.zip", PRODUCT,
         test_key, TEST_KEY),
        ("a host named like loopback, no key", "https://localhost.vexo-proxy.com/installpack.zip", "", "", NO_KEY),
        ("a host behind loopback user info, no key", "https://localhost@download.vexo-proxy.com/installpack.zip",
         "", "", NO_KEY),
        ("a host behind a loopback-looking port, no key", "https://127.0.0.1.vexo-proxy.com:443/installpack.zip",
         "", "", NO_KEY),
    ]
    failures = []

    def check(case, status, output, message):
        # CMake wraps the message's lines.
        says = message is None or message in " ".join(output.split())
        stopped = status != 0
        print(f"{case}: configuration {'stopped' if stopped else 'passed'}"
              + (f"; says \"{message}\": {says}" if message else ""))
        if stopped != (message is not None) or not says:
            expected = f"stop with \"{message}\"" if message else "pass"
            failures.append(f"{case}: expected the configuration to {expected}:\n{output}")

    for number, (case, url, mirrors, key, message) in enumerate(cases):
        build = os.path.join(args.work, f"case-{number}")
        status, output = run([args.cmake, "-S", fixture, "-B", build, f"-DVEXO_SOURCE_DIR={args.source_root}",
                              f"-DVEXO_PACKAGE_URL={url}", f"-DVEXO_PACKAGE_MIRRORS={mirrors}",
                              f"-DVEXO_PACKAGE_PUBLIC_KEY={key}"])
        check(case, status, output, message)

    status, output = run([args.cmake, "-S", args.source_root, "-B", os.path.join(args.work, "project"),
                          "-G", args.generator, f"-DCMAKE_TOOLCHAIN_FILE={args.toolchain}",
                          f"-DVEXO_DEPS_DIR={args.deps_dir}"])
    check("the project with its defaults", status, output, NO_KEY)

    if failures:
        sys.exit("FAIL " + "\n\n".join(failures))
    print("PASS")


if __name__ == "__main__":
    main()
