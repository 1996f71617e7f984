#!/bin/bash
# Measures what it costs to check a downloaded or cached package before it is trusted, on a
# 100 MB package of 100 deflated entries: the program's own check (the end record and the central
# directory against the file size, zip_check_benchmark) beside the unzip tool's test mode
# (unzip.exe -tqq, which inflates every entry and compares its checksum). Then what the check after
# every unpacking costs (each entry of the package compared with the folder: there, and of its
# size) on a package of 2,000 files that unzip.exe has just unpacked, beside the unpacking itself.
# Everything runs under Wine; the tool's figures include the start of its process, as they would in
# the program. Each figure is the best of RUNS runs.
#
#   tools/benchmark-zip-check.sh [RUNS]      (default 3; builds the windows preset if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
build=build/windows
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build --preset windows --target zip_check_benchmark infozip_unzip >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_path() { echo "Z:${1//\//\\}"; }

python3 - "$work/package.zip" <<'PYTHON'
import os, random, sys, zipfile
random.seed(1)
# Half random, half text-like bytes: packed about as well as a game's files are.
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=6) as package:
    for index in range(100):
        text = (b"trolls and bridges %d\n" % index) * 26000
        package.writestr("data/file%03d.bin" % index, os.urandom(1 << 20) + text[: 1 << 20])
PYTHON
bytes=$(stat -c %s "$work/package.zip")

best_of() { sort -g | head -1; }

ours=()
for _ in $(seq "$runs"); do
    line=$("$build/wine-run" "$build/tools/benchmark/zip_check_benchmark.exe" "$(windows_path "$work/package.zip")" | tr -d '\r')
    [[ $line == *defect=none* ]] || { echo "the check refused the package: $line" >&2; exit 1; }
    ours+=("$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")")
done
tool=()
for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$build/wine-run" "$build/unzip/unzip.exe" -tqq "$(windows_path "$work/package.zip")" >/dev/null
    tool+=("$(python3 -c "print($(date +%s.%N) - $start)")")
done

printf 'package: %.1f MB\n' "$(python3 -c "print($bytes / 1048576)")"
printf '%-40s %12.6f s\n' "end record and central directory check" "$(printf '%s\n' "${ours[@]}" | best_of)"
printf '%-40s %12.6f s\n' "unzip.exe -tqq (test mode)" "$(printf '%s\n' "${tool[@]}" | best_of)"

python3 - "$work/files.zip" <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
    package.writestr("trolvik.exe", b"MZ" + bytes(200000))
    for index in range(1, 2000):
        package.writestr("data/part%04d.bin" % index, (b"troll %d " % index) * 512)
PYTHON

unpacking=()
unpacked=()
for _ in $(seq "$runs"); do
    rm -rf "$work/game"
    mkdir "$work/game"
    start=$(date +%s.%N)
    "$build/wine-run" "$build/unzip/unzip.exe" -qq -o "$(windows_path "$work/files.zip")" -d "$(windows_path "$work/game")" >/dev/null
    unpacking+=("$(python3 -c "print($(date +%s.%N) - $start)")")
    line=$("$build/wine-run" "$build/tools/benchmark/zip_check_benchmark.exe" "$(windows_path "$work/files.zip")" "$(windows_path "$work/game")" | tr -d '\r')
    [[ $line == *entries=2000* ]] || { echo "the check after unpacking failed: $line" >&2; exit 1; }
    unpacked+=("$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")")
done

printf 'package: 2000 files\n'
printf '%-40s %12.6f s\n' "check of the unpacked files" "$(printf '%s\n' "${unpacked[@]}" | best_of)"
printf '%-40s %12.6f s\n' "unzip.exe -o (the unpacking itself)" "$(printf '%s\n' "${unpacking[@]}" | best_of)"
