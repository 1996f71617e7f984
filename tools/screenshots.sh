#!/bin/bash
# Shows every window of the program in turn on a private X display, inside a Wine desktop that draws
# window frames, captures each one and writes docs/screenshots/<window>.png; then again at a display
# scale of 150 % (Wine's LogPixels 144), on a screen as much larger, into <window>-150.png.
#
#   tools/screenshots.sh            build if needed, then capture
set -euo pipefail
cd "$(dirname "$0")/.."

[[ -f build/windows/build.ninja ]] || cmake --preset windows
cmake --build --preset windows --target show_windows

state=$(pwd)/build/windows/screenshots
handshake=$state/handshake
out=docs/screenshots
mkdir -p "$out" "$handshake"

# One display large enough for both scales; each Wine desktop on it has the size of its own screen.
number=900
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
    number=$((number + 1))
done
Xvfb ":$number" -screen 0 1536x1152x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    tools/wine-run.sh --stop "$state/wine"
}
trap cleanup EXIT
export DISPLAY=:$number
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$number ]] && break
    sleep 0.05
done

# capture DPI WIDTH HEIGHT SUFFIX: every window at that scale, on a screen of that size.
capture() {
    local dpi=$1 width=$2 height=$3 suffix=$4
    rm -f "$handshake"/*
    tools/wine-run.sh --stop "$state/wine"
    tools/wine-desktop-fonts.sh "$state/wine" "$dpi"
    # Each Wine program reads the scale when it starts.
    tools/wine-run.sh "$state/wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
        /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    tools/wine-run.sh "$state/wine" explorer "/desktop=shots$dpi,${width}x${height}" \
        "$(pwd)/build/windows/tools/screenshots/show_windows.exe" "Z:$handshake" &
    local program=$!

    # Each window announces itself with <name>.rect; it stays up until <name>.done exists.
    local deadline=$((SECONDS + 180))
    until [[ -e $handshake/finished ]]; do
        for rect in "$handshake"/*.rect; do
            [[ -e $rect ]] || continue
            local name
            name=$(basename "$rect" .rect)
            read -r left top window_width window_height <"$rect"
            xwd -root -silent |
                convert xwd:- -crop "${window_width}x${window_height}+${left}+${top}" +repage \
                    -strip -define png:exclude-chunks=date,time "$out/$name$suffix.png"
            echo "$out/$name$suffix.png"
            rm "$rect"
            touch "$handshake/$name.done"
        done
        if ((SECONDS > deadline)) || ! kill -0 "$program" 2>/dev/null; then
            [[ -e $handshake/finished ]] && break
            echo "screenshots.sh: the window program ended or hung before it had shown every window" >&2
            exit 1
        fi
        sleep 0.2
    done
    wait "$program" || true
}

capture 96 1024 768 ""
capture 144 1536 1152 "-150"
