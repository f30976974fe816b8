#!/usr/bin/env python3
"""Checks the Authenticode signature of one program the build signed.

The program is a built file (--program) or a member of the product package as packed (--package with
--member). It must carry one signature with SHA-256 digests by the build's certificate (--cert) that
osslsigncode verifies against the test root (--ca) and not against an unrelated root (--other-ca); a copy
with any one byte changed after signing must fail verification.

Usage: program_signature_test.py --osslsigncode EXE --ca PEM --other-ca PEM --cert PEM --work DIR
                                 (--program FILE | --package ZIP --member NAME)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import zipfile

from authenticode import Layout, verify


def program_under_test(args):
    """The file to check: the program itself, or the member copied out of the package into the work folder."""
    if args.program:
        return args.program
    target = os.path.join(args.work, args.member)
    with zipfile.ZipFile(args.package) as package, package.open(args.member) as member, \
            open(target, "wb") as copy:
        shutil.copyfileobj(member, copy)
    return target


def signer_subject(cert):
    """The certificate's subject in the /O=.../CN=... form osslsigncode prints."""
    result = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-subject", "-nameopt", "compat"],
                            check=True, stdout=subprocess.PIPE, text=True)
    return result.stdout.strip().removeprefix("subject=")


def tamper_positions(layout):
    """(where, offset) of single bytes the signature covers, from the headers to the end of the signed part."""
    return [
        ("a byte of the DOS header", 2),
        ("a byte in the middle of the first section",
         layout.first_section_offset + layout.first_section_size // 2),
        ("the last byte before the signature", layout.certificates_offset - 1),
    ]


def main():
    parser = argparse.ArgumentParser()
    for option in ("--osslsigncode", "--ca", "--other-ca", "--cert", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--program")
    parser.add_argument("--package")
    parser.add_argument("--member")
    args = parser.parse_args()
    if bool(args.program) == bool(args.package and args.member):
        parser.error("give --program, or --package with --member")

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    program = program_under_test(args)
    name = os.path.basename(program)
    with open(program, "rb") as file:
        original = file.read()
    failures = []

    layout = Layout(original)
    if not layout.signed:
        sys.exit(f"FAIL {name}: no signature (its certificate table is empty)")

    passed, output = verify(args.osslsigncode, args.ca, program)
    if not passed:
        failures.append(f"{name} does not verify against the test root:\n{output}")
    digests = re.findall(r"Message digest algorithm\s*:\s*(\S+)", output)
    if not digests or any(digest != "SHA256" for digest in digests):
        failures.append(f"{name}: digest algorithms {digests}, expected SHA256 only")
    signatures = re.findall(r"Number of verified signatures:\s*(\d+)", output)
    if signatures != ["1"]:
        failures.append(f"{name}: verified signatures {signatures}, expected one")
    subject = signer_subject(args.cert)
    if f"Subject: {subject}\n" not in output:
        failures.append(f"{name}: the signer is not {subject}:\n{output}")
    print(f"{name}: verifies against the test root, SHA-256, signed by {subject}: "
          f"{'no' if failures else 'yes'}")

    passed, output = verify(args.osslsigncode, args.other_ca, program)
    print(f"{name}: verifies against an unrelated root: {'yes' if passed else 'no'}")
    if passed:
        failures.append(f"{name} verifies against a root that did not issue its certificate:\n{output}")

    for where, offset in tamper_positions(layout):
        changed = bytearray(original)
        changed[offset] ^= 0x01
        copy = os.path.join(args.work, f"changed-{offset}-{name}")
        with open(copy, "wb") as file:
            file.write(changed)
        passed, output = verify(args.osslsigncode, args.ca, copy)
        print(f"{name}: {where} (offset {offset}) changed after signing: "
              f"{'still verifies' if passed else 'caught'}")
        if passed:
            failures.append(f"{name} with {where} changed still verifies:\n{output}")

    if failures:
        sys.exit("FAIL " + "\n".join(failures))
    print(f"PASS {name}")


if __name__ == "__main__":
    main()
