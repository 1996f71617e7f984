#!/bin/bash
# Prints how many inputs a second each fuzz target of the native build runs: each runs alone for
# SECONDS seconds (default 20, as long as its run in the test suite) from its committed seeds, in a
# corpus of its own that starts empty, and the figure is libFuzzer's own count of executed inputs
# divided by the time it ran.
#
#   tools/benchmark-fuzzers.sh [SECONDS]      (builds the native preset's fuzz targets)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build=build/native
if [[ ! -f $build/build.ninja ]]; then
    cmake --preset native >/dev/null
fi
fuzzers=$(sed -n 's/^ *trvkau_add_fuzzer(\([a-z_]*\) \([a-z_]*\).*/\1:\2/p' tests/fuzz/CMakeLists.txt)
targets=()
for entry in $fuzzers; do
    targets+=("${entry%%:*}")
done
cmake --build --preset native --target "${targets[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in $fuzzers; do
    name=${entry%%:*} seeds=tests/fuzz/${entry##*:}
    mkdir "$work/$name"
    "$build/tests/fuzz/$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/$name" "$seeds" >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log" >&2; exit 1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    took=$(sed -n 's/.*Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$work/$name.log")
    printf '%-24s %10.0f inputs/s  (%s inputs in %s s)\n' "$name" \
        "$(python3 -c "print($runs / max($took, 1))")" "$runs" "$took"
done
