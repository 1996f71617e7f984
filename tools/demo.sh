#!/bin/bash
# Builds the program against the demo servers on loopback and shows a real update of a demo game
# from revision 987 to the latest nightly, 990.
#
# With a display (DISPLAY set) the configuration window opens on it: press "Update & Play".
# Without one, an unattended run plays under Xvfb: a driver answers the upgrade question and closes
# the change log, screenshots go to build/windows/demo-run/, and the run log is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-dependencies.sh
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
sleep 1

cd "$run/program"
if [[ -n ${DISPLAY:-} ]]; then
    echo "The configuration window opens; press \"Update & Play\" to update the demo game."
    "$root/tools/wine-run.sh" "$run/wine" TrolvikAutoUpdate.exe
else
    wine_run() { "$root/tools/wine-run.sh" "$run/wine" "$@"; }
    driver() { wine_run "$build/tests/driver/window_driver.exe" "$@" || true; }
    shot() { DISPLAY=$(cat "$run/wine/display") import -window root "$run/$1.png" 2>/dev/null || true; }

    wine_run explorer /desktop=demo,1024x768 "$(windows_path "$run/program/TrolvikAutoUpdate.exe")" /auto &
    program=$!
    driver press "Upgrade Trolvik to r990?" Yes 60
    driver wait "Change Log" 120 && sleep 1 && shot change-log
    driver press "Change Log" Close 5
    driver wait "Trolvik r990 (demo game)" 30 && sleep 1 && shot game-started
    wait $program || true
    echo "Screenshots: $run/change-log.png, $run/game-started.png"
fi

echo "---- run log ($run/game/TrolvikAutoUpdate.log) ----"
cat "$run/game/TrolvikAutoUpdate.log" 2>/dev/null || echo "(no run log)"
