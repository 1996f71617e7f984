#!/bin/bash
# Measures the program on a package of 5 GiB: one stored entry of 4.5 GiB, past what the classic zip
# fields hold, and 2,000 files of 256 KiB, with the game and its change log. The installed program
# (the windows build's, as `cmake --install` lays it out) updates a game from loopback servers in an
# unattended run, watched from outside by scale_benchmark: the time of each stage (download, the
# check before the package is kept, the check before unpacking, the unpacking by the shipped
# unzip.exe, and the rest of the run, chiefly the check after unpacking of every file's size and
# CRC-32) and the program's peak working set. Then the check after unpacking alone on the unpacked
# folder (zip_check_benchmark, best of a few runs), and beside them what curl takes to download the
# same package from the same server and what Debian's native unzip takes to test it (-t) and to
# unpack it.
#
#   tools/benchmark-scale.sh      (builds the windows preset if needed; needs about 16 GB of disk)
#
# The ports are those of the windows build directory's server addresses. Every file of the
# benchmark, the 5 GiB package among them, is deleted when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build "$build" --target e2e_installed_program e2e_game_r987 start_benchmark_game \
    scale_benchmark zip_check_benchmark >/dev/null
for tool in curl unzip; do
    command -v $tool >/dev/null || { echo "benchmark-scale.sh needs $tool" >&2; exit 1; }
done

source tools/benchmark/installed_program.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/benchmark-scale.XXXXXX")
cleanup() {
    stop_python_servers
    rm -rf "$work"
}
trap cleanup EXIT
package_name=TRVK-win32-nightly-r990.zip

mkdir -p "$work/served/win32" "$work/served/devs"
printf '990\n' >"$work/served/devs/rev"
printf '988\n' >"$work/served/rev"
python3 - "$work/served/win32/$package_name" "$build/tools/benchmark/game/trolvik.exe" <<'PYTHON'
import os, random, sys, zipfile
random.seed(31)
block = random.randbytes(16 << 20)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as package:
    package.write(sys.argv[2], "trolvik.exe")
    package.writestr("changes.log", b"-" * 72 + b"\r\nr990 | dev1 | 2027-01-01 | 1 line\r\n\r\n"
                     b"A large nightly\r\n" + b"-" * 72 + b"\r\n")
    with package.open("data/big.bin", "w", force_zip64=True) as big:
        for _ in range((9 << 29) // len(block)):   # 4.5 GiB
            big.write(block)
    for index in range(2000):
        start = (index * 4099) % (len(block) - (256 << 10))
        package.writestr("data/files/part%04d.bin" % index, block[start:start + (256 << 10)])
PYTHON
package=$work/served/win32/$package_name
bytes=$(stat -c %s "$package")

# The three servers, each a directory server on its port.
nightly_port=$(server_port TRVKAU_NIGHTLY_SERVER)
for server in TRVKAU_NIGHTLY_SERVER TRVKAU_PUBLIC_SERVER TRVKAU_SELF_SERVER; do
    serve_with_python "$(server_port $server)" "$work/served"
done

seconds_of() {
    local start
    start=$(date +%s.%N)
    "$@" >/dev/null
    python3 -c "print('%.3f' % ($(date +%s.%N) - $start))"
}

curl_download=$(seconds_of curl -sf -o "$work/curl.zip" "http://127.0.0.1:$nightly_port/win32/$package_name")
rm -f "$work/curl.zip"
native_test=$(seconds_of unzip -tqq "$package")
native_unpack=$(seconds_of unzip -qq -o "$package" -d "$work/native")
rm -rf "$work/native"

# The game of r987 in its folder; the settings point at it and ask nothing.
mkdir -p "$work/game"
cp "$build/tests/e2e/games/r987/trolvik.exe" "$work/game/"
write_unattended_settings "$work/run" "$work/game"
cached_package=$work/game/AutoUpdateCache/LastNightly/$package_name
line=$(run_watched_program "$work/run" "$cached_package" "$bytes")
log=$(tr -d '\r' <"$work/game/TrolvikAutoUpdate.log")
if [[ $line != *status=0* ]] || ! cmp -s "$work/game/data/big.bin" <(unzip -p "$package" data/big.bin); then
    echo "the run did not install the package: $line" >&2
    echo "$log" | tail -5 >&2
    exit 1
fi
field() { watched_field "$1" "$line"; }
rm -f "$package"
check_line=$("$build/wine-run" "$build/tools/benchmark/zip_check_benchmark.exe" \
    "$(windows_path "$cached_package")" "$(windows_path "$work/game")" | tr -d '\r')
[[ $check_line == *entries=* ]] || { echo "the check after unpacking failed: $check_line" >&2; exit 1; }

printf 'package: %.2f GiB, %s entries, the largest 4.5 GiB\n' \
    "$(python3 -c "print($bytes / (1 << 30))")" "$(sed -n 's/.*entries=\([0-9]*\).*/\1/p' <<<"$check_line")"
# A stage of the program, and the same stage of the other tools when they have one.
row() {
    if [[ -n ${3:-} ]]; then
        printf '%-48s %10s s   %-20s %10s s\n' "$1" "$2" "$3" "$4"
    else
        printf '%-48s %10s s\n' "$1" "$2"
    fi
}
row "download (program, from its start)" "$(field download)" "curl" "$curl_download"
row "check before the package is kept" "$(field check)"
row "check before unpacking, until unzip.exe runs" "$(field before_unzip)" "unzip -t (native)" "$native_test"
row "unpacking (shipped unzip.exe under Wine)" "$(field unzip)" "unzip -o (native)" "$native_unpack"
row "rest of the run (check after unpacking, ...)" "$(field after_unzip)"
printf '%-48s %10s s\n' "check after unpacking alone (sizes and CRC-32)" \
    "$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$check_line")"
printf '%-48s %10s MB  (goal: under 32 MB)\n' "peak working set of the program" "$(field peak_working_set_mb)"
