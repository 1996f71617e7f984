#!/bin/bash
# Installs the Debian packages that building, testing and the demo need, and fetches the source
# package of Debian's unzip, from which the build makes unzip.exe, into .cache/unzip-source of the
# repository. Safe to run again. The build itself installs and fetches nothing: it stops, naming
# this script, when something is missing.
#
# Packages come without their recommendations, so whatever Wine only recommends but our runs use is
# named here: its fonts (title-bar buttons and dialog text; Liberation stands in for the fonts a
# window asks for by name, such as the change log's), GnuTLS (Wine's TLS) and the X
# extension libraries that its X11 driver loads at run time.
set -euo pipefail
me=$(basename "$0")

packages=(
    cmake ninja-build
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 fonts-wine fonts-liberation libgnutls30
    libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1
    xvfb xauth x11-apps imagemagick
    googletest clang libclang-rt-14-dev clang-tidy
    unzip zip curl python3 openssl dpkg-dev make
    # The tests' TLS servers that start a new handshake in the middle of a response.
    python3-openssl
    # The forward proxy that the proxy tests start on loopback, with a configuration of their own,
    # and Samba's ntlm_auth, which Wine's NTLM package runs.
    squid winbind
    # The sources of the Russian locale in which the tests run unzip.exe once more.
    locales
    # Real web servers that serve packages in ranges, for the tests and the delta benchmark.
    nginx lighttpd
)

missing_packages() {
    local package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            echo "$package"
    done
}

fail() {
    echo "$me: $*" >&2
    exit 1
}

# Runs a command as root: directly when the script runs as root, else through sudo. WHY says what
# needs root when neither can.
as_root() {
    local why=$1
    shift
    if [[ $(id -u) == 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "$me: $why" >&2
        fail "run it as root, or install them as root, or install sudo"
    fi
}

# Another apt run (an unattended upgrade, a second build) may hold the lock for a while.
apt_options=(-qq -o DPkg::Lock::Timeout=600)

install_packages() {
    local missing still_missing
    mapfile -t missing < <(missing_packages)
    ((${#missing[@]})) || return 0
    local why="these Debian packages are missing: ${missing[*]}"
    echo "$me: installing ${missing[*]}"
    as_root "$why" env DEBIAN_FRONTEND=noninteractive apt-get update "${apt_options[@]}" ||
        echo "$me: apt-get update failed; trying the package lists the machine has" >&2
    as_root "$why" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y "${apt_options[@]}" --no-install-recommends "${missing[@]}" \
        >/dev/null || true

    mapfile -t still_missing < <(missing_packages)
    if ((${#still_missing[@]})); then
        fail "apt-get could not install these Debian packages: ${still_missing[*]}"
    fi
}

# The source package of unzip, as build-unzip.sh reads it: its control file (.dsc) and tarballs.
# The folder appears whole, by a rename, once everything is there.
unzip_source=$(cd "$(dirname "$0")/.." && pwd)/.cache/unzip-source

# The control file of the source package that apt offers, by the machine's deb-src lists; nothing
# without them.
offered_unzip_source() {
    apt-get source --print-uris --only-source unzip 2>/dev/null |
        sed -n "s/^'[^']*' \(unzip_[^ ]*\.dsc\) .*/\1/p"
}

source_list=/etc/apt/sources.list.d/trolvik-autoupdate-deb-src.sources

# The deb-src entry mirrors the machine's own Debian entries (URIs, suites, keys), so sources
# come from wherever its binary packages come from.
add_source_entry() {
    local debian_list=/etc/apt/sources.list.d/debian.sources
    local why="the machine has no deb-src entry for the source package of unzip"
    if [[ ! -f $source_list ]]; then
        [[ -f $debian_list ]] || fail "$why, and no $debian_list to derive one from"
        echo "$me: adding $source_list"
        sed -E 's/^Types:.*/Types: deb-src/' "$debian_list" | as_root "$why" tee "$source_list" >/dev/null
    fi
    # Only the new entry's lists: quick, and leaves every other list as it is.
    as_root "$why" apt-get update "${apt_options[@]}" \
        -o Dir::Etc::sourcelist="$source_list" -o Dir::Etc::sourceparts=- \
        -o APT::Get::List-Cleanup=0
}

# Writes the source control file of a downloaded package whose .dsc the archive did not serve.
write_control_file() {
    local version=$1
    shift
    {
        echo "Format: 3.0 (quilt)"
        echo "Source: unzip"
        echo "Version: $version"
        echo "Files:"
        for file in "$@"; do
            echo " $(md5sum <"$file" | cut -d' ' -f1) $(stat -c %s "$file") $file"
        done
        echo "Checksums-Sha256:"
        for file in "$@"; do
            echo " $(sha256sum <"$file" | cut -d' ' -f1) $(stat -c %s "$file") $file"
        done
    } >"unzip_$version.dsc"
}

# Downloads the source package into the current folder.
download_unzip_source() {
    local said
    said=$(apt-get source -qq --download-only --only-source unzip 2>&1) || true
    compgen -G "unzip_*.dsc" >/dev/null && return 0
    # The security archive has been seen serving the tarballs of an update but not its .dsc. apt
    # has checked the tarballs against the signed Sources index, so a control file naming them lets
    # dpkg-source unpack and patch them as usual.
    local debian_tarballs=(unzip_*.debian.tar.*) orig_tarballs=(unzip_*.orig.tar.*)
    [[ -f ${debian_tarballs[0]} && -f ${orig_tarballs[0]} ]] ||
        fail "apt-get source unzip fetched no complete source package: $said"
    local version=${debian_tarballs[0]#unzip_}
    write_control_file "${version%.debian.tar.*}" "${orig_tarballs[0]}" "${debian_tarballs[0]}"
}

# Keeps the source package that is there while apt offers no other, and fetches the one apt offers
# otherwise.
fetch_unzip_source() {
    local offered
    offered=$(offered_unzip_source)
    if [[ -n $offered ]]; then
        [[ -f $unzip_source/$offered ]] && return 0
    elif compgen -G "$unzip_source/unzip_*.dsc" >/dev/null; then
        return 0
    else
        add_source_entry
    fi
    echo "$me: fetching the source package of unzip into $unzip_source"
    local fetched=$unzip_source.new replaced=$unzip_source.old
    rm -rf "$fetched" "$replaced"
    mkdir -p "$fetched"
    (cd "$fetched" && download_unzip_source)
    if [[ -e $unzip_source ]]; then
        mv "$unzip_source" "$replaced"
    fi
    mv "$fetched" "$unzip_source"
    rm -rf "$replaced"
}

# Two runs at once (two checkouts testing side by side) take turns: apt-get update does not wait
# for the lock of the package lists, and each run may replace the fetched source.
# A lock file that another user made (a run as root, say) is opened for reading: flock needs no more.
lock=${TMPDIR:-/tmp}/trolvik-autoupdate-apt.lock
exec 4>>"$lock" 2>/dev/null || exec 4<"$lock"
flock 4
install_packages
fetch_unzip_source
