#!/bin/bash
# Installs the Debian packages that building, testing and the demo need. Safe to run again.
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
    googletest clang libclang-rt-14-dev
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

mapfile -t missing < <(missing_packages)
((${#missing[@]})) || exit 0

if [[ $(id -u) == 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "$me: these Debian packages are missing: ${missing[*]}" >&2
    echo "$me: run it as root, or install them as root, or install sudo" >&2
    exit 1
fi

echo "$me: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt run (an unattended upgrade, a second build) may hold the lock for a while.
apt_options=(-qq -o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get update "${apt_options[@]}" ||
    echo "$me: apt-get update failed; trying the package lists the machine has" >&2
"${as_root[@]}" apt-get install -y "${apt_options[@]}" --no-install-recommends "${missing[@]}" \
    >/dev/null || true

mapfile -t still_missing < <(missing_packages)
if ((${#still_missing[@]})); then
    echo "$me: apt-get could not install these Debian packages: ${still_missing[*]}" >&2
    exit 1
fi
