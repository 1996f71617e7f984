#!/bin/bash
# Measures DownloadFile against curl: both fetch a 1 MB and a 200 MB package from the same
# loopback server (python3's http.server). Prints the throughput of each, the ratio ours / curl's
# and the peak working set of the benchmark program. Each figure is the best of RUNS runs.
#
#   tools/benchmark-download.sh [RUNS]      (default 3; builds the windows preset if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
build=build/windows
benchmark=$build/tools/benchmark/download_benchmark.exe
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build --preset windows --target download_benchmark >/dev/null

work=$(mktemp -d)
server_pid=
cleanup() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/served"
head -c $((1024 * 1024)) /dev/urandom >"$work/served/small.zip"
head -c $((200 * 1024 * 1024)) /dev/urandom >"$work/served/large.zip"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/served" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/small.zip" && break
    sleep 0.1
done

# The output file as Wine's Z: drive sees it.
windows_path() { echo "Z:${1//\//\\}"; }

best_of() { sort -g | tail -1; }

printf '%-8s %12s %12s %7s %18s\n' size "ours MB/s" "curl MB/s" ratio "peak working set"
for name in small large; do
    url="http://127.0.0.1:$port/$name.zip"
    bytes=$(stat -c %s "$work/served/$name.zip")
    ours=()
    peaks=()
    for _ in $(seq "$runs"); do
        rm -f "$work/ours.zip"
        line=$("$build/wine-run" "$benchmark" "$url" "$(windows_path "$work/ours.zip")" | tr -d '\r')
        cmp -s "$work/ours.zip" "$work/served/$name.zip" || { echo "download of $name.zip differs" >&2; exit 1; }
        seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
        ours+=("$(python3 -c "print($bytes / $seconds / 1e6)")")
        peaks+=("$(sed -n 's/.*peak_working_set=\([0-9]*\).*/\1/p' <<<"$line")")
    done
    theirs=()
    for _ in $(seq "$runs"); do
        theirs+=("$(curl -s -o "$work/curl.zip" -w '%{speed_download}' "$url" | python3 -c 'import sys; print(float(sys.stdin.read()) / 1e6)')")
    done
    our_best=$(printf '%s\n' "${ours[@]}" | best_of)
    their_best=$(printf '%s\n' "${theirs[@]}" | best_of)
    peak=$(printf '%s\n' "${peaks[@]}" | sort -g | tail -1)
    printf '%-8s %12.1f %12.1f %7.2f %15.1f MB\n' "$name" "$our_best" "$their_best" \
        "$(python3 -c "print($our_best / $their_best)")" "$(python3 -c "print($peak / 1048576)")"
done
