#!/usr/bin/env python3
"""Tests cmake/CodeSigning.cmake and tools/sign-program.sh on a one-file project (fixtures/signed_program).

With a throw-away PKI of its own it configures the project again and again in one build folder: without
key and certificate the program is built unsigned and the build never calls the signing tool; each wrong
pair stops the configuration with its own message; a right pair signs the program, which then verifies
against that PKI's root; taking the pair away again builds an unsigned program. The signing tool given a
file it cannot sign fails and removes that file.

Usage: code_signing_module_test.py --cmake CMAKE --generator NAME --toolchain FILE --source-root DIR
                                   --osslsigncode EXE --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys

from authenticode import Layout, verify

TIMEOUT = 180


def run(command, **options):
    """Runs a command without input; returns (exit status, output with errors)."""
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace", timeout=TIMEOUT, **options)
    return result.returncode, result.stdout


def openssl(*arguments):
    status, output = run(["openssl", *arguments])
    if status != 0:
        sys.exit(f"openssl {' '.join(arguments)} failed:\n{output}")


def make_pki(folder):
    """A root, a code-signing certificate it issued with its key, an unrelated key, an encrypted key copy."""
    os.makedirs(folder)
    path = lambda name: os.path.join(folder, name)
    openssl("req", "-x509", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", path("root.key"),
            "-out", path("root.pem"), "-subj", "/CN=Module Test Root", "-days", "30",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", path("signer.key"),
            "-out", path("signer.csr"), "-subj", "/CN=Module Test Signer")
    with open(path("signer.ext"), "w") as extensions:
        extensions.write("[ext]\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=codeSigning\n")
    openssl("x509", "-req", "-in", path("signer.csr"), "-CA", path("root.pem"), "-CAkey", path("root.key"),
            "-set_serial", "1", "-days", "30", "-sha256", "-extfile", path("signer.ext"), "-extensions", "ext",
            "-out", path("signer.pem"))
    openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", path("other.key"))
    openssl("pkey", "-in", path("signer.key"), "-aes256", "-passout", "pass:secret", "-out", path("encrypted.key"))
    return path


def main():
    parser = argparse.ArgumentParser()
    for option in ("--cmake", "--generator", "--toolchain", "--source-root", "--osslsigncode", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    pki = make_pki(os.path.join(args.work, "pki"))
    build = os.path.join(args.work, "build")
    program = os.path.join(build, "signed_program.exe")
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "signed_program")
    failures = []

    def configure(key, cert):
        return run([args.cmake, "-S", source, "-B", build, "-G", args.generator,
                    f"-DCMAKE_TOOLCHAIN_FILE={args.toolchain}", f"-DVEXO_SOURCE_DIR={args.source_root}",
                    f"-DVEXO_CODE_SIGNING_KEY={key}", f"-DVEXO_CODE_SIGNING_CERT={cert}"])

    def build_program(case):
        """Builds; returns the program's layout, or None (recorded as a failure) when the build fails."""
        status, output = run([args.cmake, "--build", build])
        if status != 0:
            failures.append(f"{case}: the build failed:\n{output}")
            return None
        with open(program, "rb") as file:
            return Layout(file.read())

    def expect_unsigned(case):
        status, output = configure("", "")
        if status != 0:
            failures.append(f"{case}: the configuration failed:\n{output}")
            return
        layout = build_program(case)
        with open(os.path.join(build, "build.ninja"), encoding="utf-8") as rules:
            calls_tool = "sign-program.sh" in rules.read()
        print(f"{case}: program signed: {layout.signed if layout else '?'}; build calls the tool: {calls_tool}")
        if calls_tool:
            failures.append(f"{case}: the build calls the signing tool")
        if layout and layout.signed:
            failures.append(f"{case}: the program carries a signature")

    expect_unsigned("no key, no certificate")

    refused = [
        ("a key without a certificate", pki("signer.key"), "", "needs both VEXO_CODE_SIGNING_KEY and"),
        ("a certificate without a key", "", pki("signer.pem"), "needs both VEXO_CODE_SIGNING_KEY and"),
        ("a key file that does not exist", pki("absent.key"), pki("signer.pem"), "there is no file"),
        ("a key of another certificate", pki("other.key"), pki("signer.pem"), "does not belong to the certificate"),
        ("an encrypted key", pki("encrypted.key"), pki("signer.pem"), "cannot read the private key"),
        ("a key given as the certificate", pki("signer.key"), pki("signer.key"), "cannot read the certificate"),
    ]
    for case, key, cert, message in refused:
        status, output = configure(key, cert)
        # CMake wraps the message's lines.
        says = message in " ".join(output.split())
        print(f"{case}: configuration {'stopped' if status else 'went on'}; says \"{message}\": {says}")
        if status == 0 or not says:
            failures.append(f"{case}: expected the configuration to stop with \"{message}\":\n{output}")

    case = "the key and its certificate"
    status, output = configure(pki("signer.key"), pki("signer.pem"))
    if status != 0:
        failures.append(f"{case}: the configuration failed:\n{output}")
    else:
        layout = build_program(case)
        verified, verification = verify(args.osslsigncode, pki("root.pem"), program)
        print(f"{case}: program signed: {layout.signed if layout else '?'}; verifies against the root: {verified}")
        if not verified:
            failures.append(f"{case}: the program does not verify:\n{verification}")

    expect_unsigned("key and certificate taken away again")

    not_a_program = os.path.join(args.work, "not-a-program.exe")
    with open(not_a_program, "w") as file:
        file.write("plain text, no Windows program\n")
    tool = os.path.join(args.source_root, "tools", "sign-program.sh")
    status, output = run([tool, args.osslsigncode, pki("signer.key"), pki("signer.pem"), not_a_program])
    leftovers = [name for name in os.listdir(args.work) if name.startswith("not-a-program")]
    print(f"the tool on a file it cannot sign: status {status}; files left: {leftovers}")
    if status == 0 or leftovers or "signing" not in output:
        failures.append(f"the tool on a file it cannot sign: status {status}, left {leftovers}:\n{output}")

    if failures:
        sys.exit("FAIL " + "\n\n".join(failures))
    print("PASS")


if __name__ == "__main__":
    main()
