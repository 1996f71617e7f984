#!/bin/bash
# Builds the Windows unzip.exe that ships beside the program: Info-ZIP UnZip from Debian's bookworm
# source package, with Debian's patches, cross-compiled with MinGW-w64 and linked statically. It
# carries unzip.exe.manifest (beside this script), which gives it UTF-8 as its code page like the
# program: paths outside the legacy code page then reach it whole. unzip-legacy-names.patch (beside
# this script too) has it read entry names that are not marked as UTF-8 in the system's legacy code
# pages, as it would without that manifest, and marks the build as altered in its usage banner.
#
#   build-unzip.sh [--stock] OUTPUT_DIR
#
# With --stock it builds Info-ZIP's unzip.exe as others ship it, without the manifest and the
# patch: the tests meet such a build where a user kept one from elsewhere. Puts unzip.exe and Info-ZIP's licence (unzip-LICENSE.txt) into OUTPUT_DIR and fetches and builds
# in OUTPUT_DIR/source. Does nothing when OUTPUT_DIR/unzip.exe is newer than this script, the
# manifest and the patch. Installs the Debian packages it needs and a deb-src entry for the
# machine's Debian sources when missing.
set -euo pipefail

script=$(realpath "${BASH_SOURCE[0]}")
me=$(basename "$script")
manifest=$(dirname "$script")/unzip.exe.manifest
names_patch=$(dirname "$script")/unzip-legacy-names.patch
mingw=x86_64-w64-mingw32
# The thread model of the program's own toolchain; unzip.exe uses no threads either way.
compiler=$mingw-gcc-posix
license_name=unzip-LICENSE.txt

fail() {
    echo "$me: $*" >&2
    exit 1
}

stock=false
if [[ ${1-} == --stock ]]; then
    stock=true
    shift
fi
if (($# != 1)); then
    echo "usage: $me [--stock] OUTPUT_DIR" >&2
    exit 2
fi
output=$(mkdir -p "$1" && cd "$1" && pwd) || fail "cannot create the output directory '$1'"
if [[ $output/unzip.exe -nt $script && -f $output/$license_name ]] &&
    { $stock || [[ $output/unzip.exe -nt $manifest && $output/unzip.exe -nt $names_patch ]]; }; then
    exit 0
fi

work=$output/source
rm -rf "$work"
mkdir -p "$work"

# Quiet on success: everything goes to a log, whose end is shown when a step fails.
log=$work/build.log
exec 3>&2 >"$log" 2>&1
current_step=preparation
report_failure() {
    local status=$?
    ((status == 0)) && return
    echo "$me: $current_step failed; the end of $log:" >&3
    tail -n 25 "$log" >&3
}
trap report_failure EXIT

step() {
    current_step=$1
    shift
    "$@"
}

as_root() {
    if [[ $(id -u) == 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

install_packages() {
    local missing=()
    for package in dpkg-dev make gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    if ((${#missing[@]})); then
        as_root apt-get update -qq -o DPkg::Lock::Timeout=600
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
    fi
}

source_list=/etc/apt/sources.list.d/trolvik-autoupdate-deb-src.sources

# The deb-src entry mirrors the machine's own Debian entries (URIs, suites, keys), so sources
# come from wherever its binary packages come from.
add_source_entry() {
    if [[ -n $(apt-cache showsrc --only-source unzip 2>/dev/null) ]]; then
        return 0
    fi
    local debian_list=/etc/apt/sources.list.d/debian.sources
    if [[ ! -f $source_list ]]; then
        [[ -f $debian_list ]] || fail "no deb-src entry for unzip and no $debian_list to derive one from"
        sed -E 's/^Types:.*/Types: deb-src/' "$debian_list" | as_root tee "$source_list" >/dev/null
    fi
    # Only the new entry's lists: quick, and leaves every other list as it is.
    as_root apt-get update -qq -o DPkg::Lock::Timeout=600 \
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

download_source() {
    cd "$work"
    apt-get source --download-only unzip || true
    compgen -G "unzip_*.dsc" >/dev/null && return 0
    # The security archive has been seen serving the tarballs of an update but not its .dsc. apt
    # has checked the tarballs against the signed Sources index, so a control file naming them lets
    # dpkg-source unpack and patch them as usual.
    local debian_tarballs=(unzip_*.debian.tar.*) orig_tarballs=(unzip_*.orig.tar.*)
    [[ -f ${debian_tarballs[0]} && -f ${orig_tarballs[0]} ]] ||
        fail "apt-get source unzip fetched no complete source package"
    local version=${debian_tarballs[0]#unzip_}
    write_control_file "${version%.debian.tar.*}" "${orig_tarballs[0]}" "${debian_tarballs[0]}"
}

unpack_source() {
    cd "$work"
    local control_files=(unzip_*.dsc)
    dpkg-source -x "${control_files[0]}" unzip
}

# After Debian's patches, which dpkg-source has applied.
patch_names() {
    cd "$work/unzip"
    patch -p1 --forward <"$names_patch"
}

# The resource script of unzip.exe gets the manifest as resource 1 of type 24 (RT_MANIFEST), the
# place where the system looks for the manifest of a program.
add_manifest() {
    cd "$work/unzip"
    cp "$manifest" win32/unzip.exe.manifest
    printf '\n1 24 "unzip.exe.manifest"\n' >>win32/winapp.rc
}

compile() {
    cd "$work/unzip"
    # windows.h first: the sources call Win32 functions whose headers they do not include.
    make -f win32/Makefile.gcc -j "$(nproc)" unzip.exe \
        CC="$compiler -include windows.h" LD="$compiler -static" \
        AS="$mingw-as" RC="$mingw-windres" NOASM=1 CC_CPU_OPT=
}

check_manifest() {
    grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' "$work/unzip/unzip.exe" ||
        fail "unzip.exe does not carry the UTF-8 code page of its manifest"
}

# Anything beyond Windows' own DLLs would be missing on the user's machine.
check_imports() {
    local imports
    imports=$("$mingw-objdump" -p "$work/unzip/unzip.exe" | sed -n 's/^\s*DLL Name: //p')
    local foreign
    foreign=$(grep -viE '^(kernel32|user32|advapi32|msvcrt)\.dll$' <<<"$imports" || true)
    [[ -z $foreign ]] || fail "unzip.exe needs DLLs that Windows does not have: $foreign"
}

# The build of the shipped unzip.exe and the stock one run side by side; apt-get update does not
# wait for the lock of the package lists, so what needs apt is done one build at a time.
exec 4>"${TMPDIR:-/tmp}/trolvik-autoupdate-apt.lock"
flock 4
step "installing the packages" install_packages
step "adding the deb-src entry" add_source_entry
step "apt-get source unzip" download_source
flock -u 4
exec 4>&-
step "dpkg-source -x" unpack_source
if ! $stock; then
    step "applying unzip-legacy-names.patch" patch_names
    step "adding the manifest" add_manifest
fi
step "compiling" compile
if ! $stock; then
    step "checking the manifest of unzip.exe" check_manifest
fi
step "checking the DLLs of unzip.exe" check_imports

current_step="copying the results"
cp "$work/unzip/LICENSE" "$output/$license_name"
# unzip.exe last and in one rename: its presence means the whole output is there.
cp "$work/unzip/unzip.exe" "$output/unzip.exe.new"
mv "$output/unzip.exe.new" "$output/unzip.exe"
