#!/bin/bash
# The build installs and fetches nothing: what tools/install-dependencies.sh puts on the machine,
# the build only uses, and when something is missing it stops and names that script.
#
#   refuses_without_prerequisites.sh SOURCE_DIR WORK_DIR
#
# Each case runs a step of the build without one of those things, and expects it to fail with the
# message that names what is missing and the script. Prints the cases that did not.
set -uo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/empty"
empty=$work/empty

configure_without_unzip_source() {
    cmake -S "$source" -B "$work/no-source" -G Ninja \
        --toolchain "$source/cmake/mingw-w64-x86_64.cmake" -DTRVKAU_UNZIP_SOURCE_DIR="$empty"
}
build_unzip_without_source() {
    "$source/tools/build-unzip.sh" "$empty" "$work/unzip"
}
configure_without_compiler() {
    cmake -S "$source" -B "$work/no-compiler" -G Ninja -DCMAKE_CXX_COMPILER=no-such-compiler++
}
# The step, and the start of what it must say.
cases=(
    "configure_without_unzip_source|The source package of unzip (unzip_*.dsc in $empty) is missing"
    "build_unzip_without_source|the source package of unzip (unzip_*.dsc in $empty) is missing"
    "configure_without_compiler|The compiler no-such-compiler++ is missing"
)
remedy="run tools/install-dependencies.sh (as root or with sudo), which installs it"

failures=0
for case in "${cases[@]}"; do
    IFS='|' read -r name expected <<<"$case"
    # CMake wraps its messages: compare with the lines joined.
    output=$("$name" 2>&1 </dev/null)
    status=$?
    said=$(tr -s ' \n' '  ' <<<"$output")
    if ((status == 0)) || [[ $said != *"$expected: $remedy"* ]]; then
        echo "FAILED: $name (exit status $status) said:"
        echo "$output"
        ((failures += 1))
    else
        echo "ok: $name"
    fi
done
if [[ -e $work/unzip/unzip.exe ]]; then
    echo "FAILED: build-unzip.sh left an unzip.exe without a source package"
    ((failures += 1))
fi
rm -rf "$work"
((failures == 0))
