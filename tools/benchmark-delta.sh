#!/bin/bash
# What a nightly costs when it is rebuilt from the one in the cache, on two real-looking nightlies
# (tools/benchmark/make_nightlies.py: 1,600 entries and about 400 MB deflated; the next one with 3 %
# of its entries changed, trolvik.exe and changes.log among them, 5 added and 4 removed; and the
# same next one with every entry's time stamp new). For each pair it prints the plan's figures for
# the limits of nginx and lighttpd on loopback and on a line with 50 ms of round trip: the bytes
# fetched against the least that must be fetched, the ranges and the requests. Then it serves the
# newer package with Debian's nginx and lighttpd, each sending at most RATE a second, and prints
# what the whole download through each takes, directly and through a relay that adds 50 ms of
# round trip (tools/benchmark/delay_relay.py): the figure a rebuilt package is set against.
#
#   tools/benchmark-delta.sh [RATE]      (default 20m, as nginx's limit_rate takes it)
#
# The packages are made once into build/delta-benchmark (about 1.2 GB) and kept there.
set -euo pipefail
cd "$(dirname "$0")/.."

rate=${1:-20m}
build=build/windows
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build --preset windows --target delta_plan_benchmark >/dev/null

packages=build/delta-benchmark
maker=tools/benchmark/make_nightlies.py
stamp=$packages/made-by.sha256
if ! sha256sum --status -c "$stamp" 2>/dev/null; then
    echo "making the nightlies in $packages ..."
    python3 "$maker" "$packages"
    sha256sum "$maker" >"$stamp"
fi

windows_path() { echo "Z:${1//\//\\}"; }
package() { echo "$PWD/$packages/TRVK-win32-nightly-$1.zip"; }

older=$(package r1000)
for revision in r1001 r1002; do
    newer=$(package "$revision")
    case $revision in
    r1001) echo "== r1000 to r1001: 3 % of the entries changed ==" ;;
    r1002) echo "== r1000 to r1002: the same, and every time stamp new ==" ;;
    esac
    "$build/wine-run" "$build/tools/benchmark/delta_plan_benchmark.exe" \
        "$(windows_path "$older.entries.tsv")" "$(stat -c %s "$older")" \
        "$(windows_path "$newer.entries.tsv")" "$(stat -c %s "$newer")" | tr -d '\r'
done

state=$(mktemp -d)
servers=()
relays=()
stop_servers() {
    for relay in "${relays[@]}"; do
        kill "$relay" 2>/dev/null || true
    done
    for server in "${servers[@]}"; do
        tools/serve-folder.sh stop "$state/$server" || true
    done
    rm -rf "$state"
}
trap stop_servers EXIT

# Starts a relay with 50 ms of round trip to port; its port goes into relayed.
relay_to() {
    local port_file=$state/relay-$1
    python3 tools/benchmark/delay_relay.py "$1" 50 "$port_file" </dev/null >/dev/null 2>&1 &
    relays+=($!)
    for _ in $(seq 50); do
        [[ -s $port_file ]] && { relayed=$(cat "$port_file"); return 0; }
        sleep 0.1
    done
    echo "the relay did not start" >&2
    return 1
}

echo "== the whole download of r1001 =="
for server in nginx lighttpd; do
    port=$(tools/serve-folder.sh start "$server" "$packages" "$state/$server" "$rate")
    servers+=("$server")
    relay_to "$port"
    for line in "direct:$port" "50ms:$relayed"; do
        curl -s -o /dev/null -w "$server at $rate/s, ${line%%:*}: %{size_download} bytes in %{time_total} s\n" \
            "http://127.0.0.1:${line##*:}/TRVK-win32-nightly-r1001.zip"
    done
done
