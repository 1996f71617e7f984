#!/bin/bash
# The publisher's tool for signed packages (OpenSSL).
#
#   tools/sign-package.sh KEY.pem [PACKAGE.zip...]
#
# KEY.pem is the publisher's private key. When it does not exist yet, a new ECDSA P-256 key pair is
# made: the private key in KEY.pem, readable by its owner only, and the public key beside it in
# KEY.public.pem, which a build of the program embeds (-DTRVKAU_PACKAGE_PUBLIC_KEY=KEY.public.pem).
# Then each PACKAGE.zip is signed: its signature goes to PACKAGE.zip.sig, to be published beside
# the package, and is checked against the public key at once.
set -euo pipefail
me=$(basename "$0")

if (($# < 1)); then
    sed -n '3,10s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
key=$1
shift
public=${key%.pem}.public.pem

if [[ ! -e $key ]]; then
    mkdir -p "$(dirname "$key")"
    (umask 077 && openssl ecparam -name prime256v1 -genkey -noout -out "$key")
    openssl ec -in "$key" -pubout -out "$public" 2>/dev/null
    echo "$me: made the key pair: keep $key secret, offline if you can;" \
        "build the program with -DTRVKAU_PACKAGE_PUBLIC_KEY=$public" >&2
elif [[ ! -e $public ]]; then
    openssl ec -in "$key" -pubout -out "$public" 2>/dev/null
fi

for package in "$@"; do
    openssl dgst -sha256 -sign "$key" -out "$package.sig" "$package"
    openssl dgst -sha256 -verify "$public" -signature "$package.sig" "$package" >/dev/null
    echo "$me: signed $package: publish $package.sig beside it" >&2
done
