#!/bin/bash
# Builds the program against the demo servers on loopback and shows a real update of a demo game
# from revision 987 to the latest nightly, 990.
#
# With a display (DISPLAY set) the configuration window opens on it: press "Update & Play".
# Without one, an unattended run plays under Xvfb: a driver answers the upgrade question and closes
# the change log, screenshots go to build/windows/demo-run/, and the run log is printed. Wine's own
# notes go to build/windows/demo-run/wine.log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-dependencies.sh
# The unattended run copies Wine's fonts into its prefix.
wine_fonts=/usr/share/wine/fonts
if [[ -z ${DISPLAY:-} && ! -e $wine_fonts/marlett.ttf ]]; then
    echo "demo.sh: Wine's fonts are missing from $wine_fonts: install the Debian package" \
        "fonts-wine (tools/install-dependencies.sh does, as root or with sudo)" >&2
    exit 1
fi
cmake --preset windows >/dev/null
cmake --build --preset windows --target TrolvikAutoUpdate infozip_unzip demo_games window_driver

build=$root/build/windows
run=$build/demo-run
rm -rf "$run/program" "$run/game"
mkdir -p "$run/program" "$run/game"
cmake --install "$build" --prefix "$run/program" >/dev/null
cp "$build/demo/r987/trolvik.exe" "$run/game/"
python3 tools/demo/demo_server.py --write-change-log 987 >"$run/game/changes.log"

windows_path() { echo "Z:${1//\//\\}"; }
printf '[Paths]\r\nTrolvikDir=%s\r\n' "$(windows_path "$run/game")" >"$run/program/TrolvikAutoUpdate.ini"

python3 tools/demo/demo_server.py --games "$build/demo" 2>"$run/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true; "$root/tools/wine-run.sh" --stop "$run/wine"' EXIT
for _ in $(seq 100); do
    curl -s -o /dev/null http://127.0.0.1:47801/devs/rev && break
    kill -0 $server 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 $server 2>/dev/null; then
    cat "$run/server.log" >&2
    echo "demo.sh: the demo server did not start; are ports 47801 to 47803 taken (a test run)?" >&2
    exit 1
fi

status=0
cd "$run/program"
if [[ -n ${DISPLAY:-} ]]; then
    echo "The configuration window opens; press \"Update & Play\" to update the demo game."
    "$root/tools/wine-run.sh" "$run/wine" TrolvikAutoUpdate.exe 2>"$run/wine.log"
else
    wine_run() { "$root/tools/wine-run.sh" "$run/wine" "$@"; }
    driver() { wine_run "$build/tests/driver/window_driver.exe" --desktop demo "$@"; }
    shot() { DISPLAY=$(cat "$run/wine/display") import -window root "$run/$1.png" 2>/dev/null; }

    # Title-bar buttons need Wine's Marlett font in the prefix, as tools/screenshots.sh does.
    fonts=$run/wine/prefix/drive_c/windows/Fonts
    if [[ ! -e $fonts/marlett.ttf ]]; then
        wine_run cmd.exe /c exit 0 >/dev/null 2>&1
        cp "$wine_fonts"/*.ttf "$fonts/"
    fi

    # A Wine desktop of its own draws a background and window frames, as a user's screen shows
    # them; the driver looks at the windows of that desktop. Wine's own notes go to a file.
    wine_run explorer /desktop=demo,1024x768 "$(windows_path "$run/program/TrolvikAutoUpdate.exe")" \
        /auto 2>"$run/wine.log" &
    program=$!
    if driver press "Upgrade Trolvik to r990?" Yes 60 &&
        driver wait "Change Log" 120 && sleep 1 && shot change-log &&
        driver press "Change Log" Close 5 &&
        driver wait "Trolvik r990 (demo game)" 30 && sleep 1 && shot game-started; then
        wait $program || true
        echo "Screenshots: $run/change-log.png, $run/game-started.png"
    else
        shot failure || true
        echo "demo.sh: the run did not go as expected; the screen is in $run/failure.png" >&2
        status=1
    fi
fi

echo "---- run log ($run/game/TrolvikAutoUpdate.log) ----"
cat "$run/game/TrolvikAutoUpdate.log" 2>/dev/null || echo "(no run log)"
exit $status
