#!/bin/bash
# Builds the Windows unzip.exe that ships beside the program: Info-ZIP UnZip from Debian's bookworm
# source package, with Debian's patches, cross-compiled with MinGW-w64 and linked statically. It
# carries unzip.exe.manifest (beside this script), which gives it UTF-8 as its code page like the
# program: paths outside the legacy code page then reach it whole. unzip-legacy-names.patch (beside
# this script too) has it read entry names that are not marked as UTF-8 in the system's legacy code
# pages, as it would without that manifest, and marks the build as altered in its usage banner.
#
#   build-unzip.sh [--stock] SOURCE_DIR OUTPUT_DIR
#
# With --stock it builds Info-ZIP's unzip.exe as others ship it, without the manifest and the
# patch: the tests meet such a build where a user kept one from elsewhere. Reads the source package
# (its .dsc and tarballs) in SOURCE_DIR, where tools/install-dependencies.sh fetches it, puts
# unzip.exe and Info-ZIP's licence (unzip-LICENSE.txt) into OUTPUT_DIR and builds in
# OUTPUT_DIR/source. Does nothing when OUTPUT_DIR/unzip.exe was built from the same source package
# and is newer than this script, the manifest and the patch. It installs and fetches nothing: what
# is missing, it names, with the script that installs it.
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

missing() {
    fail "$* is missing: run tools/install-dependencies.sh (as root or with sudo), which installs it"
}

stock=false
if [[ ${1-} == --stock ]]; then
    stock=true
    shift
fi
if (($# != 2)); then
    echo "usage: $me [--stock] SOURCE_DIR OUTPUT_DIR" >&2
    exit 2
fi
control_files=("$1"/unzip_*.dsc)
[[ -f ${control_files[0]} ]] || missing "the source package of unzip (unzip_*.dsc in $1)"
control_file=$(realpath "${control_files[0]}")
# The source package that the output was built from, by its control file's name and digest.
source_id="$(basename "$control_file") $(sha256sum <"$control_file" | cut -d' ' -f1)"
for tool in dpkg-source make patch "$compiler" "$mingw-as" "$mingw-windres" "$mingw-objdump"; do
    command -v "$tool" >/dev/null || missing "$tool"
done
output=$(mkdir -p "$2" && cd "$2" && pwd) || fail "cannot create the output directory '$2'"
built_from=$output/built-from.txt
if [[ $output/unzip.exe -nt $script && -f $output/$license_name &&
    $(cat "$built_from" 2>/dev/null) == "$source_id" ]] &&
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

unpack_source() {
    cd "$work"
    dpkg-source -x "$control_file" unzip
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
echo "$source_id" >"$built_from"
# unzip.exe last and in one rename: its presence means the whole output is there.
cp "$work/unzip/unzip.exe" "$output/unzip.exe.new"
mv "$output/unzip.exe.new" "$output/unzip.exe"
