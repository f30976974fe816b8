#!/usr/bin/env bash
# Signs a Windows program in place with an Authenticode signature (SHA-256 digests), for the build's
# signing step (cmake/CodeSigning.cmake). The key is an unencrypted PEM private key; the certificate file
# holds the signing certificate, optionally followed by intermediate CAs to embed. A failed run removes the
# program, so that no unsigned file stands where the build promised a signed one, and the next build makes
# it again.
# Usage: tools/sign-program.sh OSSLSIGNCODE KEY.pem CERT.pem PROGRAM.exe
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 OSSLSIGNCODE KEY.pem CERT.pem PROGRAM.exe" >&2; exit 2; }
osslsigncode=$1
key=$2
cert=$3
program=$4
signed=$program.signed.part

[ -f "$program" ] || { echo "$0: no program $program" >&2; exit 1; }
trap 'rm -f "$signed"' EXIT
if ! log=$("$osslsigncode" sign -h sha256 -key "$key" -pass "" -certs "$cert" -in "$program" -out "$signed" \
    </dev/null 2>&1); then
  printf '%s\n' "$log" >&2
  echo "$0: signing $program with $cert failed; the unsigned program is removed" >&2
  rm -f "$program"
  exit 1
fi
chmod --reference="$program" "$signed"
mv -f "$signed" "$program"
