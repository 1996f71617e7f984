#!/bin/bash
# What a nightly costs when it is rebuilt from the one in the cache, on two real-looking nightlies
# (tools/benchmark/make_nightlies.py: 1,600 entries and about 400 MB deflated; the next one with 3 %
# of its entries changed, trolvik.exe and changes.log among them, 5 added and 4 removed; and the
# same next one with every entry's time stamp new).
#
# First, for each pair, the plan's figures for the limits of nginx and lighttpd on loopback and on
# a line with 50 ms of round trip: the bytes fetched against the least that must be fetched, the
# ranges and the requests. Then what the whole download of the newer package takes with curl from
# Debian's nginx and lighttpd, each sending at most RATE a second, directly and through a relay
# that adds 50 ms of round trip (tools/benchmark/delay_relay.py).
#
# Last, the installed program for real (the windows build's, as `cmake --install` lays it out), in
# unattended runs (`/auto`) watched from outside by scale_benchmark: it installs r1000 itself from
# the nightly server into a game folder (so that the history of installs and the cache hold r1000),
# and from a copy of that folder each time it updates the game to r1001, and separately to r1002,
# served by nginx and by lighttpd at RATE, directly on the build's nightly port and through the
# relay sitting on it. Each update runs twice: with r1000 in the cache, and as a full update with
# r1000 deleted from the cache first. One row each, from the server's access log (the requests for
# the package only, not the revision document) and the watcher:
#   received  the bytes the server sent for the package, response heads included, against the
#             least that must be fetched (tools/benchmark/least_fetch.py: the newer package but the
#             packed data of the entries that r1000 holds alike); goal <= 1.10 x
#   requests  the requests for the package
#   download  from the moment the first request for the package came to the server (its access
#             log) to the moment the package had its name in the cache (the watcher; the program
#             renames it only once it has passed its check): planning, fetching, rebuilding and
#             checking; against the same for the full update; goal <= 0.15 x
#   update    the program's run from its start to its end, unpacking included, against the full
#             update's; goal <= 0.25 x
#   peak      the program's peak working set, and the full update's in brackets
# Every run must leave the server's package byte for byte in the cache and its trolvik.exe in the
# game folder; a run that does not is reported and the script ends with status 1. The run log and
# the server's access log of each run are kept in build/delta-benchmark/logs, numbered in the order
# of the runs (the one with r1000 in the cache first, then the full update).
#
#   tools/benchmark-delta.sh [RATE]      (default 20m, as nginx's limit_rate takes it)
#
# It takes seven to ten minutes at 20m. The packages are made once into build/delta-benchmark
# (about 1.2 GB) and kept there; the game folders of the runs (about 2 GB) are deleted at the end.
# The ports are those of the windows build directory's server addresses.
set -euo pipefail
cd "$(dirname "$0")/.."

rate=${1:-20m}
build=$PWD/build/windows
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build "$build" --target delta_plan_benchmark e2e_installed_program e2e_game_r987 \
    scale_benchmark delta_benchmark_game_r1000 delta_benchmark_game_r1001 \
    delta_benchmark_game_r1002 >/dev/null
source tools/benchmark/installed_program.sh

packages=build/delta-benchmark
maker=tools/benchmark/make_nightlies.py
games=$build/tools/benchmark/delta-games
stamp=$packages/made-by.sha256
if ! sha256sum --status -c "$stamp" 2>/dev/null; then
    echo "making the nightlies in $packages ..."
    python3 "$maker" "$packages" "$games"
    sha256sum "$maker" "$games"/*/trolvik.exe >"$stamp"
fi

package_name() { echo "TRVK-win32-nightly-$1.zip"; }
package() { echo "$PWD/$packages/$(package_name "$1")"; }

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

work=$(mktemp -d "$PWD/$packages/runs.XXXXXX")
relays=()
server_states=()
stop_relays() { stop_processes relays; }
cleanup() {
    stop_relays
    for state in "${server_states[@]}"; do
        tools/serve-folder.sh stop "$state" || true
    done
    stop_python_servers
    rm -rf "$work"
}
trap cleanup EXIT

# Starts a relay with 50 ms of round trip to port, listening on listen_port or on a port the system
# picks; its port goes into relayed.
relay_to() {
    local target=$1 listen=${2:-}
    local port_file=$work/relay-$target
    rm -f "$port_file"
    python3 tools/benchmark/delay_relay.py "$target" 50 "$port_file" ${listen:+"$listen"} </dev/null \
        >/dev/null 2>&1 &
    relays+=($!)
    for _ in $(seq 50); do
        [[ -s $port_file ]] && { relayed=$(cat "$port_file"); return 0; }
        sleep 0.1
    done
    echo "the relay did not start" >&2
    return 1
}

# The folder the nightly server serves: the revision document and the packages below win32/.
served=$work/served
mkdir -p "$served/devs" "$served/win32"
for revision in r1000 r1001 r1002; do
    ln "$(package $revision)" "$served/win32/"
done
offer() { echo "${1#r}" >"$served/devs/rev"; }

echo "== the whole download of r1001 =="
for server in nginx lighttpd; do
    state=$work/curl-$server
    server_states+=("$state")
    port=$(tools/serve-folder.sh start "$server" "$served" "$state" "$rate")
    relay_to "$port"
    for line in "direct:$port" "50ms:$relayed"; do
        curl -s -o /dev/null -w "$server at $rate/s, ${line%%:*}: %{size_download} bytes in %{time_total} s\n" \
            "http://127.0.0.1:${line##*:}/win32/$(package_name r1001)"
    done
    stop_relays
    tools/serve-folder.sh stop "$state"
done

# The installed program's runs: the nightly server (server, direct or through the relay, at rate
# when given) on the build's nightly port, python's http.server on the other two.
nightly_port=$(server_port TRVKAU_NIGHTLY_SERVER)
for address in TRVKAU_PUBLIC_SERVER TRVKAU_SELF_SERVER; do
    serve_with_python "$(server_port $address)" "$served"
done
start_nightly_server() {
    local server=$1 line=$2 state=$3 rate=${4:-}
    server_states+=("$state")
    if [[ $line == direct ]]; then
        tools/serve-folder.sh start --port "$nightly_port" "$server" "$served" "$state" "$rate" \
            >/dev/null
    else
        relay_to "$(tools/serve-folder.sh start "$server" "$served" "$state" "$rate")" \
            "$nightly_port"
    fi
}
stop_nightly_server() {
    stop_relays
    tools/serve-folder.sh stop "$1"
}

game=$work/game
installed=$work/installed-r1000
cache=$game/AutoUpdateCache/LastNightly
failed=false
runs=0
logs=$packages/logs
rm -rf "$logs"
mkdir -p "$logs"

# One unattended run of the program in game, with the nightly server serving revision: the
# watcher's line goes into watched, what the server logged into logged. False, with the reason on
# the standard error, when the run did not leave the package in the cache and its game in the
# folder.
run_update() {
    local revision=$1 server=$2 line=$3 rate=${4:-}
    runs=$((runs + 1))
    local state=$work/server-$runs
    local package_path
    package_path=$(package "$revision")
    write_unattended_settings "$work/run" "$game"
    offer "$revision"
    start_nightly_server "$server" "$line" "$state" "$rate"
    watched=$(run_watched_program "$work/run" "$cache/$(package_name "$revision")" \
        "$(stat -c %s "$package_path")") || true
    stop_nightly_server "$state"
    cp "$game/TrolvikAutoUpdate.log" "$logs/$(printf '%02d' $runs)-$revision-$server-$line.log" || true
    cp "$state/access.log" "$logs/$(printf '%02d' $runs)-$revision-$server-$line.access.log"
    logged=$(python3 tools/benchmark/access_log.py "$server" "$state/access.log" /win32/)
    if [[ $watched == *status=0* ]] && cmp -s "$cache/$(package_name "$revision")" "$package_path" &&
        cmp -s "$game/trolvik.exe" <(unzip -p "$package_path" trolvik.exe); then
        return 0
    fi
    echo "the update to $revision from $server ($line) did not install the package: $watched" >&2
    tr -d '\r' <"$game/TrolvikAutoUpdate.log" | tail -8 >&2 || true
    return 1
}

# The game at r1000, installed by the program from a game of r987 at full speed.
mkdir -p "$game"
cp "$build/tests/e2e/games/r987/trolvik.exe" "$game/"
echo "== installing r1000 with the program ..."
run_update r1000 nginx direct
mv "$game" "$installed"

logged_field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$logged"; }
# The seconds from the program's start to its end, and from the first request for the package to
# the moment the package had its name.
run_seconds() {
    awk -v download="$(watched_field download "$watched")" -v check="$(watched_field check "$watched")" \
        -v before="$(watched_field before_unzip "$watched")" -v unzip="$(watched_field unzip "$watched")" \
        -v after="$(watched_field after_unzip "$watched")" -v started="$(watched_field started "$watched")" \
        -v first="$(logged_field first_begin)" \
        'BEGIN { printf "%.3f %.3f\n", download + check + before + unzip + after, started + download + check - first }'
}

# One update from the copy of the installed folder; with full, r1000 is deleted from the cache
# first. Sets update_s, download_s, bytes, requests and peak.
measure() {
    local revision=$1 server=$2 line=$3 mode=$4
    rm -rf "$game"
    cp -a "$installed" "$game"
    if [[ $mode == full ]]; then
        rm -f "$cache/$(package_name r1000)"*
    fi
    run_update "$revision" "$server" "$line" "$rate" || return 1
    read -r update_s download_s < <(run_seconds)
    bytes=$(logged_field bytes)
    requests=$(logged_field requests)
    peak=$(watched_field peak_working_set_mb "$watched")
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
megabytes() { awk -v a="$1" 'BEGIN { printf "%.2f", a / 1e6 }'; }

for revision in r1001 r1002; do
    least=$(python3 tools/benchmark/least_fetch.py "$(package r1000)" "$(package "$revision")")
    echo "== the update r1000 to $revision by the program, the server sending at most $rate/s =="
    echo "   goals: received <= 1.10 x the least, download <= 0.15 x the whole, update <= 0.25 x the full"
    printf '%-15s %21s %6s %5s %19s %6s %19s %6s %13s\n' "" "received/least MB" "ratio" "reqs" \
        "download/whole s" "ratio" "update/full s" "ratio" "peak MB (full)"
    for server in nginx lighttpd; do
        for line in direct 50ms; do
            if ! measure "$revision" "$server" "$line" rebuilt; then
                failed=true
                continue
            fi
            rebuilt=("$update_s" "$download_s" "$bytes" "$requests" "$peak")
            if ! measure "$revision" "$server" "$line" full; then
                failed=true
                continue
            fi
            printf '%-15s %10s/%10s %6s %5s %9s/%9s %6s %9s/%9s %6s %6s (%5s)\n' "$server $line" \
                "$(megabytes "${rebuilt[2]}")" "$(megabytes "$least")" "$(ratio "${rebuilt[2]}" "$least")" \
                "${rebuilt[3]}" "${rebuilt[1]}" "$download_s" "$(ratio "${rebuilt[1]}" "$download_s")" \
                "${rebuilt[0]}" "$update_s" "$(ratio "${rebuilt[0]}" "$update_s")" "${rebuilt[4]}" "$peak"
        done
    done
done
if $failed; then
    exit 1
fi
