#!/usr/bin/env bash
# Signs a product package: writes PACKAGE.sig, the package statement that names the product, the package's
# version and its SHA-256, followed by the ECDSA P-256 signature of those lines in hex
# (docs/package-signature.md). The private key is a PEM file of a P-256 key. A failed run leaves no
# signature file behind.
# Usage: tools/sign-package.sh --product NAME --version VERSION PRIVATE_KEY.pem PACKAGE
set -euo pipefail

usage() { echo "usage: $0 --product NAME --version VERSION PRIVATE_KEY.pem PACKAGE" >&2; exit 2; }
product=
version=
while [ $# -gt 0 ]; do
  case $1 in
    --product) [ $# -ge 2 ] || usage; product=$2; shift 2 ;;
    --version) [ $# -ge 2 ] || usage; version=$2; shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] && [ -n "$product" ] && [ -n "$version" ] || usage
key=$1
package=$2
signature=$package.sig

rm -f "$signature"
[[ $product =~ ^[A-Za-z0-9._-]{1,64}$ ]] || { echo "$0: the product name \"$product\" has other characters than A-Z a-z 0-9 . _ - or is longer than 64" >&2; exit 1; }
[[ $version =~ ^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$ ]] || { echo "$0: \"$version\" is not a version of 1 to 4 dotted parts of 1 to 9 digits" >&2; exit 1; }
key_text=$(openssl pkey -in "$key" -noout -text 2>/dev/null) || key_text=
[[ $key_text == *"ASN1 OID: prime256v1"* ]] || { echo "$0: $key is not a P-256 private key" >&2; exit 1; }
[ -f "$package" ] || { echo "$0: no package $package" >&2; exit 1; }

trap 'rm -f "$signature.part" "$signature.der"' EXIT
sha256=$(openssl dgst -sha256 -r "$package")
printf 'vexo-package-statement 1\nproduct %s\nversion %s\nsha256 %s\n' "$product" "$version" "${sha256:0:64}" \
  >"$signature.part"
openssl dgst -sha256 -sign "$key" -out "$signature.der" "$signature.part"
printf 'signature %s\n' "$(od -An -v -tx1 "$signature.der" | tr -d ' \n')" >>"$signature.part"
mv "$signature.part" "$signature"
