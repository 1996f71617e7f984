#!/bin/bash
# Measures what the updater adds to the start of the game when the game is up to date: the game
# started directly against the game started by `TrolvikAutoUpdate.exe /auto`, which fetches the
# SelfUpdate and revision documents from loopback servers, finds the installed revision current and
# starts the game. Both are timed from the creation of the process to the moment the game runs,
# alternated round after round under the same Wine; prints the best and the median of each and the
# time added. Then the same with a program whose nightly address is https, its server presenting a
# certificate of a test authority made for this run, which the build's Wine prefix trusts only while
# the benchmark runs.
#
#   tools/benchmark-start.sh [--trace] [--against REF] [ROUNDS]
#                                        (default 9 rounds; builds the windows preset if needed)
#
# With --against, the program of the git revision REF (a branch, a tag, a commit) is built as well,
# from a copy of that revision, and every round starts it too, right after this tree's: a before
# and after under the same load of the machine. The build directory's server ports are used by
# both, so the revision's own presets need not know them.
#
# With --trace, one more start of each program runs under Wine's trace channels (process, loaddll,
# winsock, exec, win, with time stamps), and a timeline of it is printed: the milliseconds from the
# creation of the updater's process to each library it loads, each top-level window it makes, each
# connection of an exchange, the creation of the game's process (and a start through the shell,
# where a revision uses one) and the game's own loading. Tracing slows everything down, so its
# times show where a start goes, not how long it takes.
#
# In the build's Wine prefix nothing names a proxy, and Wine then reports automatic detection on;
# the http round runs once so, and once with detection asked for the loopback servers as well.
#
# The http program is the windows build's, installed stripped as the release package has it; the
# https one is built by the release preset in build/benchmark-start-https, with the windows build's
# server ports.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

trace=false
against=
while [[ ${1:-} == --* ]]; do
    case $1 in
    --trace) trace=true ;;
    --against)
        against=${2:?"--against needs a git revision"}
        shift
        ;;
    *)
        echo "usage: tools/benchmark-start.sh [--trace] [--against REF] [ROUNDS]" >&2
        exit 2
        ;;
    esac
    shift
done
rounds=${1:-9}
build=$root/build/windows
https_build=$root/build/benchmark-start-https
if [[ ! -x $build/wine-run ]]; then
    cmake --preset windows >/dev/null
fi
cmake --build --preset windows --target TrolvikAutoUpdate start_benchmark start_benchmark_game \
    trust_test_authority >/dev/null

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
port_of() { sed 's/.*:\([0-9]*\)$/\1/' <<<"$1"; }
nightly_port=$(port_of "$(cached TRVKAU_NIGHTLY_SERVER)")
public_port=$(port_of "$(cached TRVKAU_PUBLIC_SERVER)")
self_port=$(port_of "$(cached TRVKAU_SELF_SERVER)")
# Builds the program of the sources in $1 into $2 with the release preset, pointed at the build
# directory's servers, its nightly server at the address $3, with the build directory's source
# package of unzip (sources from git archive have none).
build_program() {
    cmake -S "$1" --preset release -B "$2" \
        -DTRVKAU_UNZIP_SOURCE_DIR="$(cached TRVKAU_UNZIP_SOURCE_DIR)" \
        -DTRVKAU_NIGHTLY_SERVER="$3" \
        -DTRVKAU_PUBLIC_SERVER="$(cached TRVKAU_PUBLIC_SERVER)" \
        -DTRVKAU_SELF_SERVER="$(cached TRVKAU_SELF_SERVER)" \
        -DTRVKAU_DEFAULT_WEBSITE="$(cached TRVKAU_DEFAULT_WEBSITE)" >/dev/null
    cmake --build "$2" --target TrolvikAutoUpdate >/dev/null
}
https_nightly="https://localhost:$nightly_port"
build_program "$root" "$https_build" "$https_nightly"
if [[ -n $against ]]; then
    against_build=$root/build/benchmark-start-against
    rm -rf "$against_build/source"
    mkdir -p "$against_build/source"
    git -C "$root" archive "$against" | tar -x -C "$against_build/source"
    build_program "$against_build/source" "$against_build/http" "$(cached TRVKAU_NIGHTLY_SERVER)"
    build_program "$against_build/source" "$against_build/https" "$https_nightly"
fi

work=$(mktemp -d)
server=
trusted=false
windows_path() { echo "Z:${1//\//\\}"; }
wine_run() { "$build/wine-run" "$@"; }
trust_tool=$build/tests/support/trust_test_authority.exe
detection_asked=false
forget_detection() {
    if $detection_asked; then
        wine_run reg delete "$connections" /v DefaultConnectionSettings /f >/dev/null 2>&1 || true
        detection_asked=false
    fi
}
cleanup() {
    forget_detection
    if $trusted; then
        wine_run "$trust_tool" remove "$(windows_path "$work/certificates/test-authority.der")" || true
    fi
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT

stop_server() {
    if [[ -n $server ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=
    fi
}

# The three servers, offering revision 990; with a certificate file the nightly server speaks TLS.
serve() {
    python3 tools/demo/demo_server.py --nightly-port "$nightly_port" --public-port "$public_port" \
        --self-port "$self_port" --nightly-revision 990 "$@" >"$work/server.out" 2>"$work/server.log" &
    server=$!
    # The server says so once all three listen.
    for _ in $(seq 100); do
        grep -q '^demo server:' "$work/server.out" && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/server.log" >&2
    echo "benchmark-start.sh: the servers did not start; are ports $nightly_port to $self_port taken?" >&2
    exit 1
}

# The game of revision 990 in a folder of its own; the updater's settings point at it.
mkdir -p "$work/game"
cp "$build/tools/benchmark/game/trolvik.exe" "$work/game/"
# The program in $work/$1 and its settings; with a third argument, the program of REF beside it,
# in $work/$1/against, which reads the same settings in the benchmark's working directory.
install_program() {
    local folder=$work/$1
    mkdir -p "$folder"
    x86_64-w64-mingw32-strip -o "$folder/TrolvikAutoUpdate.exe" "$2"
    if [[ -n ${3:-} ]]; then
        mkdir -p "$folder/against"
        x86_64-w64-mingw32-strip -o "$folder/against/TrolvikAutoUpdate.exe" "$3"
    fi
    printf '[Paths]\r\nTrolvikDir=%s\r\n' "$(windows_path "$work/game")" >"$folder/TrolvikAutoUpdate.ini"
}
install_program http "$build/app/TrolvikAutoUpdate.exe" \
    "${against:+$against_build/http/app/TrolvikAutoUpdate.exe}"
install_program https "$https_build/app/TrolvikAutoUpdate.exe" \
    "${against:+$against_build/https/app/TrolvikAutoUpdate.exe}"

measure() {
    local folder=$work/$1
    local updaters=("$(windows_path "$folder/TrolvikAutoUpdate.exe")")
    if [[ -n $against ]]; then
        updaters+=("$(windows_path "$folder/against/TrolvikAutoUpdate.exe")")
        echo "== $1: $rounds rounds; the updater of $against is $(windows_path "$folder/against")"
    else
        echo "== $1: $rounds rounds"
    fi
    (cd "$folder" && wine_run "$build/tools/benchmark/start_benchmark.exe" "$rounds" \
        "$(windows_path "$work/game/trolvik.exe")" "${updaters[@]}") |
        tr -d '\r'
    check_run_log
    if $trace; then
        for updater in "${updaters[@]}"; do
            trace_start "$updater"
        done
    fi
}

# Prints the timeline of one traced start of the updater $1 (a Windows path) in $folder.
trace_start() {
    echo "== $1: a traced start, milliseconds from the creation of the updater's process"
    (cd "$folder" && WINEDEBUG=+timestamp,+pid,+process,+loaddll,+winsock,+exec,+win wine_run \
        "$build/tools/benchmark/start_benchmark.exe" 1 "$(windows_path "$work/game/trolvik.exe")" \
        "$1" >/dev/null 2>"$work/trace.txt")
    check_run_log
    python3 - "$work/trace.txt" <<'PYTHON'
import re, sys
lines = open(sys.argv[1], errors="replace").read().splitlines()
entry = re.compile(r"^(\d+\.\d+):([0-9a-f]+):([0-9a-f]+):(\w+):(\w+):(.*)$")
created = re.compile(r'NtCreateUserProcess L"[^"]*\\([^"\\]+)" pid ([0-9a-f]+)')
events = [m.groups() for m in map(entry.match, lines) if m]
# The last start of the updater is the traced one; the game is the process it creates.
updater = start = game = None
for time, pid, _, _, _, text in events:
    found = created.search(text)
    if found and found.group(1) == "TrolvikAutoUpdate.exe":
        updater, start, game = found.group(2), float(time), None
    elif found and pid == updater and found.group(1) == "trolvik.exe":
        game = found.group(2)
def report(time, what):
    print("%6.0f  %s" % ((float(time) - start) * 1000, what))
for time, pid, thread, _, channel, text in events:
    if float(time) < start or pid not in (updater, game):
        continue
    who = "game: " if pid == game else ""
    if channel == "loaddll" and "Loaded" in text:
        report(time, who + "loaded " + re.search(r'Loaded L"(?:[^"]*\\)?([^"\\]+)"', text).group(1))
    elif channel == "win" and text.startswith("WIN_CreateWindowEx") and "parent=0000000000000000" in text:
        report(time, "window " + " ".join(text.split()[1:3]))
    elif channel == "winsock" and text.startswith(("connect socket", "closesocket")):
        target = re.search(r"address ([^,]+), port (\d+)", text)
        report(time, "thread %s: " % thread + ("connect %s:%s" % target.groups() if target else "closesocket"))
    elif channel == "exec" and text.startswith("ShellExecuteA"):
        report(time, "thread %s: ShellExecuteA" % thread)
    elif channel == "process" and created.search(text) and pid == updater:
        report(time, "created the process of " + created.search(text).group(1))
PYTHON
}

check_run_log() {
    if ! grep -q '^Succeded to start Trolvik :)' "$work/game/TrolvikAutoUpdate.log"; then
        echo "benchmark-start.sh: the updater's run did not start the game; its run log:" >&2
        cat "$work/game/TrolvikAutoUpdate.log" >&2
        exit 1
    fi
}

# One start first, untimed, so that Wine's own services run before the first round.
wine_run cmd.exe /c exit 0 >/dev/null 2>&1 || true

serve
measure http
# Detection has nothing to find here, but the system's rule sends loopback servers directly
# without asking it; with "<-loopback>" in the bypass list (which the Internet options keep only
# beside a fixed proxy, here an empty one) every server of the run is asked about once more.
connections='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections'
detection_asked=true
wine_run reg add "$connections" /v DefaultConnectionSettings /t REG_BINARY /f /d \
    "$(printf '%s' 46000000 01000000 0b000000 00000000 0b000000 \
        "$(printf '<-loopback>' | od -An -tx1 | tr -d ' \n')" 00000000 \
        "$(printf '0%.0s' $(seq 64))")" >/dev/null 2>&1
echo "   (automatic detection asked for the loopback servers too)"
measure http
forget_detection
stop_server

python3 tests/support/https/https_test_servers.py certificates "$work/certificates"
wine_run "$trust_tool" add "$(windows_path "$work/certificates/test-authority.der")"
trusted=true
serve --nightly-certificate "$work/certificates/localhost.pem"
measure https
