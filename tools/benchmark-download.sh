#!/bin/bash
# Measures the program's package download against curl: both fetch a 1 MB and a 200 MB package from
# the same loopback server (python3's http.server), over http and over https. Prints the throughput
# of each, the ratio ours / curl's and the peak working set of the benchmark program, which
# downloads behind the download notice as the program does. Each figure is the best of RUNS runs.
# While the 200 MB package comes over http, the window driver asks the notice for an answer every
# 200 ms from another process; the longest wait of all those runs is printed after the table.
# Last, a 6 MB package from a server with ranges whose first answer is cut at 4 MB: the bytes of the
# package received in all and the seconds lost against the same download unbroken (best of RUNS).
#
# For https the server presents a certificate of a test authority made for this run, which the
# build's Wine prefix trusts only while the benchmark runs (and curl is told to trust).
#
#   tools/benchmark-download.sh [RUNS]      (default 3; builds the windows preset if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
build=build/windows
benchmark=$build/tools/benchmark/download_benchmark.exe
trust_tool=$build/tests/support/trust_test_authority.exe
driver=$build/tests/driver/window_driver.exe
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build --preset windows --target download_benchmark trust_test_authority window_driver >/dev/null

work=$(mktemp -d)
server_pids=()
trusted=false
# The output file as Wine's Z: drive sees it.
windows_path() { echo "Z:${1//\//\\}"; }
cleanup() {
    if $trusted; then
        "$build/wine-run" "$trust_tool" remove "$(windows_path "$work/certificates/test-authority.der")" || true
    fi
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/served"
# Whole zip archives, since DownloadFile keeps nothing else: random bytes stored in one entry.
for package in small:1 large:200 resumable:6; do
    python3 - "$work/served/${package%%:*}.zip" "${package##*:}" <<'PYTHON'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as package:
    package.writestr("trolvik.bin", os.urandom(int(sys.argv[2]) << 20))
PYTHON
done

python3 tests/support/https/https_test_servers.py certificates "$work/certificates"
"$build/wine-run" "$trust_tool" add "$(windows_path "$work/certificates/test-authority.der")"
trusted=true

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Serves the packages on port; with a certificate file, over TLS.
serve() {
    python3 - "$work/served" "$@" >/dev/null 2>&1 <<'PYTHON' &
import functools, http.server, ssl, sys
directory, port = sys.argv[1], int(sys.argv[2])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
if len(sys.argv) > 3:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
PYTHON
    server_pids+=($!)
}

http_port=$(free_port)
serve "$http_port"
https_port=$(free_port)
serve "$https_port" "$work/certificates/localhost.pem"
curl_trust=(--cacert "$work/certificates/test-authority.pem")
for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$http_port/small.zip" &&
        curl -s "${curl_trust[@]}" -o /dev/null "https://localhost:$https_port/small.zip" && break
    sleep 0.1
done

best_of() { sort -g | tail -1; }

printf '%-8s %-6s %12s %12s %7s %18s\n' size scheme "ours MB/s" "curl MB/s" ratio "peak working set"
for name in small large; do
    bytes=$(stat -c %s "$work/served/$name.zip")
    for url in "http://127.0.0.1:$http_port/$name.zip" "https://localhost:$https_port/$name.zip"; do
        ours=()
        peaks=()
        for _ in $(seq "$runs"); do
            rm -f "$work/ours.zip"
            watching=false
            if [[ $name == large && $url == http:* ]]; then
                "$build/wine-run" "$driver" progress "" 60 | tr -d '\r' >>"$work/answers.txt" &
                watcher=$!
                watching=true
            fi
            line=$("$build/wine-run" "$benchmark" "$url" "$(windows_path "$work/ours.zip")" | tr -d '\r')
            if $watching; then
                wait "$watcher" || { echo "the notice did not answer" >&2; exit 1; }
            fi
            cmp -s "$work/ours.zip" "$work/served/$name.zip" || { echo "download of $url differs" >&2; exit 1; }
            seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
            ours+=("$(python3 -c "print($bytes / $seconds / 1e6)")")
            peaks+=("$(sed -n 's/.*peak_working_set=\([0-9]*\).*/\1/p' <<<"$line")")
        done
        theirs=()
        for _ in $(seq "$runs"); do
            theirs+=("$(curl -s "${curl_trust[@]}" -o "$work/curl.zip" -w '%{speed_download}' "$url" | python3 -c 'import sys; print(float(sys.stdin.read()) / 1e6)')")
        done
        our_best=$(printf '%s\n' "${ours[@]}" | best_of)
        their_best=$(printf '%s\n' "${theirs[@]}" | best_of)
        peak=$(printf '%s\n' "${peaks[@]}" | sort -g | tail -1)
        printf '%-8s %-6s %12.1f %12.1f %7.2f %15.1f MB\n' "$name" "${url%%:*}" "$our_best" "$their_best" \
            "$(python3 -c "print($our_best / $their_best)")" "$(python3 -c "print($peak / 1048576)")"
    done
done
worst=$(sed -n 's/^answer_ms=\([0-9]*\).*/\1/p' "$work/answers.txt" | sort -g | tail -1)
printf 'worst answer of the notice during the 200 MB http download: %s ms (%s answers)\n' \
    "${worst:-none}" "$(grep -c '^answer_ms=' "$work/answers.txt" || true)"

# A server with ranges (ETag and If-Range); under /cut-once/NAME/ the first request for each NAME
# gets an answer cut after 4 MB of its body, every later one is whole.
ranged_port=$(free_port)
python3 - "$work/served" "$ranged_port" >/dev/null 2>&1 <<'PYTHON' &
import http.server, os, sys
directory, port = sys.argv[1], int(sys.argv[2])
seen = set()
CUT = 4 << 20

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        parts = self.path.split("/")
        body = open(os.path.join(directory, parts[-1]), "rb").read()
        etag = '"%d"' % len(body)
        start = 0
        ranged = self.headers.get("Range", "")
        if ranged.startswith("bytes=") and self.headers.get("If-Range") == etag:
            start = int(ranged[len("bytes="):-1])
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))
        else:
            self.send_response(200)
        self.send_header("ETag", etag)
        self.send_header("Content-Length", str(len(body) - start))
        self.send_header("Connection", "close")
        self.end_headers()
        cut = parts[1] == "cut-once" and parts[2] not in seen
        if parts[1] == "cut-once":
            seen.add(parts[2])
        self.wfile.write(body[start:CUT] if cut else body[start:])

http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
PYTHON
server_pids+=($!)
for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$ranged_port/whole/x/small.zip" && break
    sleep 0.1
done

# download URL: prints "received seconds" of one download by the benchmark program.
download() {
    rm -f "$work/ours.zip"
    line=$("$build/wine-run" "$benchmark" "$1" "$(windows_path "$work/ours.zip")" | tr -d '\r')
    cmp -s "$work/ours.zip" "$work/served/resumable.zip" || { echo "download of $1 differs" >&2; exit 1; }
    echo "$(sed -n 's/.*received=\([0-9]*\).*/\1/p' <<<"$line") $(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")"
}

package_bytes=$(stat -c %s "$work/served/resumable.zip")
unbroken=()
broken=()
received=()
for run in $(seq "$runs"); do
    read -r _ seconds <<<"$(download "http://127.0.0.1:$ranged_port/whole/$run/resumable.zip")"
    unbroken+=("$seconds")
    read -r bytes seconds <<<"$(download "http://127.0.0.1:$ranged_port/cut-once/$run/resumable.zip")"
    broken+=("$seconds")
    received+=("$bytes")
done
fastest() { sort -g | head -1; }
unbroken_best=$(printf '%s\n' "${unbroken[@]}" | fastest)
broken_best=$(printf '%s\n' "${broken[@]}" | fastest)
most_received=$(printf '%s\n' "${received[@]}" | sort -g | tail -1)
printf '6 MB package cut at 4 MB: %s bytes received in all for %s (%.3f x the package); %.2f s lost (%.2f s against %.2f s unbroken)\n' \
    "$most_received" "$package_bytes" "$(python3 -c "print($most_received / $package_bytes)")" \
    "$(python3 -c "print($broken_best - $unbroken_best)")" "$broken_best" "$unbroken_best"
