#!/bin/bash
# Measures what unpacking costs an update under Wine with the shipped unzip.exe: a 150 MB package of
# 1,500 deflated entries unpacked whole into an empty folder, against the archive of 3 % of its
# entries (every 33rd, copied as the program copies them) unpacked over the folder that already
# holds the package, as an update that unpacks only the changed entries does. The tool's figures
# include the start of its process, as they would in the program. Each figure is the best of RUNS
# runs.
#
#   tools/benchmark-unpack.sh [RUNS]      (default 3; builds the windows preset if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
build=build/windows
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build "$build" --target entry_subset_benchmark infozip_unzip >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_path() { echo "Z:${1//\//\\}"; }

python3 - "$work/TRVK-win32-nightly-r988.zip" <<'PYTHON'
import os, sys, zipfile
# Two thirds random bytes, one third text: 100 KB packed for each entry.
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=6) as package:
    package.writestr("trolvik.exe", b"MZ" + os.urandom(2 << 20))
    for index in range(1, 1500):
        text = (b"trolls and bridges %d\n" % index) * 2500
        package.writestr("data/part%04d.bin" % index, os.urandom(100 << 10) + text[: 50 << 10])
PYTHON
package=$work/TRVK-win32-nightly-r988.zip
line=$("$build/wine-run" "$build/tools/benchmark/entry_subset_benchmark.exe" \
    "$(windows_path "$package")" 33 "$(windows_path "$work/changed.zip")" | tr -d '\r')
[[ $line == *entries=1500* ]] || { echo "the archive of the changed entries failed: $line" >&2; exit 1; }

best_of() { sort -g | head -1; }
unzip_into() {
    local start
    start=$(date +%s.%N)
    "$build/wine-run" "$build/unzip/unzip.exe" -qq -o "$(windows_path "$1")" -d "$(windows_path "$work/game")" >/dev/null
    python3 -c "print($(date +%s.%N) - $start)"
}

whole=()
changed=()
for _ in $(seq "$runs"); do
    rm -rf "$work/game"
    mkdir "$work/game"
    whole+=("$(unzip_into "$package")")
    changed+=("$(unzip_into "$work/changed.zip")")
done

whole_best=$(printf '%s\n' "${whole[@]}" | best_of)
changed_best=$(printf '%s\n' "${changed[@]}" | best_of)
printf 'package: %.1f MB, %s\n' "$(python3 -c "print($(stat -c %s "$package") / 1048576)")" "$line"
printf 'archive of the changed entries: %.1f MB\n' "$(python3 -c "print($(stat -c %s "$work/changed.zip") / 1048576)")"
printf '%-45s %10.3f s\n' "unzip.exe -o, the whole package" "$whole_best"
printf '%-45s %10.3f s\n' "unzip.exe -o, the changed entries only" "$changed_best"
printf '%-45s %10.3f\n' "ratio" "$(python3 -c "print($changed_best / $whole_best)")"
