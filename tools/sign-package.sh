#!/bin/bash
# The publisher's tool for signed packages and revision documents (OpenSSL).
#
#   tools/sign-package.sh KEY.pem [PACKAGE.zip...]
#   tools/sign-package.sh --document [--valid-for HOURS] KEY.pem DOCUMENT...
#
# KEY.pem is the publisher's private key. When it does not exist yet, a new ECDSA P-256 key pair is
# made: the private key in KEY.pem, readable by its owner only, and the public key beside it in
# KEY.public.pem, which a build of the program embeds (-DTRVKAU_PACKAGE_PUBLIC_KEY=KEY.public.pem).
# Then each PACKAGE.zip is signed: its signature goes to PACKAGE.zip.sig, to be published beside
# the package, and is checked against the public key at once.
# With --document, each DOCUMENT (a revision document, such as devs/rev) is signed until HOURS
# hours from now (48 when not given): DOCUMENT.sig holds the line "valid until
# YYYY-MM-DDTHH:MM:SSZ" (UTC) and then the signature of that line followed by the document's bytes.
set -euo pipefail
me=$(basename "$0")

usage() {
    sed -n '3,14s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

document=false
hours=48
while (($# > 0)) && [[ $1 == --* ]]; do
    case $1 in
    --document) document=true ;;
    --valid-for)
        (($# >= 2)) && [[ $2 =~ ^[0-9]+$ ]] || usage
        hours=$2
        shift
        ;;
    *) usage ;;
    esac
    shift
done
(($# >= 1)) || usage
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

# The document's signature: the line, then the signature of the line and the document together.
sign_document() {
    local file=$1 line signed
    line="valid until $(date -u -d "+$hours hours" +%Y-%m-%dT%H:%M:%SZ)"
    signed=$(mktemp)
    trap 'rm -f "$signed" "$signed.der" "$file.sig.new"' RETURN
    { printf '%s\n' "$line" && cat "$file"; } >"$signed"
    { printf '%s\n' "$line" && openssl dgst -sha256 -sign "$key" "$signed"; } >"$file.sig.new"
    tail -c +$((${#line} + 2)) "$file.sig.new" >"$signed.der"
    openssl dgst -sha256 -verify "$public" -signature "$signed.der" "$signed" >/dev/null
    mv "$file.sig.new" "$file.sig"
    echo "$me: signed $file, ${line}: publish $file.sig beside it" >&2
}

for file in "$@"; do
    if $document; then
        sign_document "$file"
    else
        openssl dgst -sha256 -sign "$key" -out "$file.sig" "$file"
        openssl dgst -sha256 -verify "$public" -signature "$file.sig" "$file" >/dev/null
        echo "$me: signed $file: publish $file.sig beside it" >&2
    fi
done
