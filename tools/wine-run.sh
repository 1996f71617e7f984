#!/bin/bash
# Runs a Windows program under Wine for the build and its tests.
#
#   wine-run.sh STATE_DIR PROGRAM [ARGUMENTS...]   run PROGRAM
#   wine-run.sh --stop STATE_DIR                   end the wineserver and display of STATE_DIR
#
# STATE_DIR (inside the build directory) holds the Wine prefix and the bookkeeping of the display.
# The first call creates the prefix and starts a persistent wineserver, and an Xvfb display when
# there is none; both are detached from the caller's pipes, so that a test runner waiting for its
# children's output never waits for them. Later calls find them running and start in about 0.1 s.
set -euo pipefail

stop=false
if [[ ${1:-} == --stop ]]; then
    stop=true
    shift
fi
state=$(mkdir -p "$1" && cd "$1" && pwd)
shift

export WINEPREFIX=$state/prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64

# With address space layout randomisation, now and then something of Linux's lands where Wine must
# map the shared user data, and the program dies before its first line ("failed to map the shared
# user data: c0000018"), about once in a thousand starts. A fixed layout has no such draw.
fixed_layout=(setarch "$(uname -m)" --addr-no-randomize)

display_alive() {
    [[ -f $state/xvfb.pid ]] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

if $stop; then
    wineserver -k 2>/dev/null || true
    if display_alive; then
        kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    fi
    rm -f "$state/xvfb.pid" "$state/display"
    exit 0
fi

start_display() {
    local number=$((100 + $(cksum <<<"$state" | cut -d' ' -f1) % 800))
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
        number=$((number + 1))
    done
    setsid Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$state/xvfb.pid"
    echo ":$number" >"$state/display"
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$number ]] && return 0
        sleep 0.05
    done
    echo "wine-run.sh: Xvfb did not start on :$number" >&2
    return 1
}

# Wine's own service processes (services.exe and friends) are started by the first program of a
# wineserver session and inherit its output handles; a test runner would then wait for them.
services_running() {
    local pid
    for pid in $(pgrep -f 'system32\\services.exe' || true); do
        # Not a pipe: grep -q ends at the first match, and tr's broken pipe would fail the test.
        grep -qxF "WINEPREFIX=$WINEPREFIX" < <(tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ") &&
            return 0
    done
    return 1
}

{
    flock 9
    if [[ -z ${DISPLAY:-} ]]; then
        display_alive || start_display
        DISPLAY=$(cat "$state/display")
    fi
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        DISPLAY=$DISPLAY "${fixed_layout[@]}" wineboot --init \
            </dev/null >/dev/null 2>&1 9>&- || true
    fi
    # -p: stays alive between test programs; a second start for the same prefix just exits.
    setsid wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    if ! services_running; then
        DISPLAY=$DISPLAY setsid "${fixed_layout[@]}" wine cmd.exe /c exit 0 \
            </dev/null >/dev/null 2>&1 9>&- || true
    fi
    # Xvfb has no window manager, and Wine waits two seconds for one to withdraw every window that
    # hides. Unmanaged windows hide at once; Wine draws their frames itself.
    if [[ ! -f $state/unmanaged-windows ]]; then
        DISPLAY=$DISPLAY "${fixed_layout[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' \
            /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&- && touch "$state/unmanaged-windows"
    fi
} 9>"$state/lock"
export DISPLAY

exec "${fixed_layout[@]}" wine "$@"
