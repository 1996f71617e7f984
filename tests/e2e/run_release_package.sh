#!/bin/bash
# A user's first update with the release package, on a machine that has never run the program: the
# package unpacked into a new folder whose name has a space and non-ASCII letters, a new Wine
# prefix, settings beside the program, a game at r987 and the nightly server on loopback offering
# r990. The unattended run must leave r990 installed and started in the game directory, and a run
# log that tells so.
#
#   run_release_package.sh PACKAGE_ZIP WORK_DIR GAME_FIXTURES_DIR SOURCE_DIR \
#                          NIGHTLY_SERVER PUBLIC_SERVER SELF_SERVER
#
# WORK_DIR is emptied first; it keeps the unpacked package, the game, the Wine prefix and the logs
# of the last run. GAME_FIXTURES_DIR holds r<N>/trolvik.exe, games that record the working
# directory they were started in. The three server addresses are those compiled into the program,
# http://127.0.0.1:PORT each.
set -euo pipefail

if (($# != 7)); then
    echo "usage: $(basename "$0") PACKAGE_ZIP WORK_DIR GAME_FIXTURES_DIR SOURCE_DIR" \
        "NIGHTLY_SERVER PUBLIC_SERVER SELF_SERVER" >&2
    exit 2
fi
package=$1
work=$2
games=$3
source=$4
nightly_server=$5
public_server=$6
self_server=$7

fail() {
    echo "release package run: $*" >&2
    exit 1
}

rm -rf "$work"
user_folder="$work/Trolvik Ünïcode Тест"
mkdir -p "$user_folder"
unzip -q "$package" -d "$user_folder"
program=$user_folder/$(basename "$package" .zip)
game="$user_folder/Trolvik game"
mkdir "$game"
cp "$games/r987/trolvik.exe" "$game/"

windows_path() { echo "Z:${1//\//\\}"; }
# The settings a user leaves after choosing the game folder and switching off the question and the
# change log, which would otherwise wait for an answer.
printf '%s\r\n' "[Paths]" "TrolvikDir=$(windows_path "$game")" \
    "[Other]" "SkipChangeLog=1" "AlwaysUpdateTrolvikWhenPossible=0" \
    >"$program/TrolvikAutoUpdate.ini"

wine_state=$work/wine
server=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null
    "$source/tools/wine-run.sh" --stop "$wine_state"
}
trap cleanup EXIT

port() { echo "${1##*:}"; }
python3 "$source/tools/demo/demo_server.py" --games "$games" \
    --nightly-port "$(port "$nightly_server")" --public-port "$(port "$public_server")" \
    --self-port "$(port "$self_server")" >"$work/server.out" 2>"$work/server.log" &
server=$!
# The server prints its one line once it listens on all three ports.
for _ in $(seq 100); do
    [[ -s $work/server.out ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
[[ -s $work/server.out ]] ||
    fail "the loopback server did not start:"$'\n'"$(cat "$work/server.log")"

# The program's own folder is the working directory, as when a user double-clicks it; a display of
# the prefix's own keeps its windows off the developer's screen.
cd "$program"
timeout 240 env -u DISPLAY "$source/tools/wine-run.sh" "$wine_state" \
    "$program/TrolvikAutoUpdate.exe" /auto 2>"$work/wine.log" ||
    fail "the program ended with status $?; Wine's notes are in $work/wine.log"

run_log=$game/TrolvikAutoUpdate.log
[[ -f $run_log ]] || fail "no run log in $game"
cmp -s "$game/trolvik.exe" "$games/r990/trolvik.exe" ||
    fail "the game is not r990 after the run; the run log:"$'\n'"$(tr -d '\r' <"$run_log")"

expected_log=$work/expected.log
package_path="$(windows_path "$game")\\AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-r990.zip"
printf '%s\r\n' \
    "** Logging Settings BEGIN **" \
    "ConfPath = $(windows_path "$program")\\TrolvikAutoUpdate.ini" \
    "TrolvikDir = $(windows_path "$game")" \
    "CheckForUpdaterUpdates = True" \
    "AskBeforeOverwrite = False" \
    "AutoClearZipCache = 1" \
    "SkipConfigurationWindow = False" \
    "SkipChangeLog = True" \
    "AskBeforeUpdateNightly = False" \
    "ShouldTrolvikBeStarted = True" \
    "RevisionLookupSource = 0" \
    "** Logging Settings END **" \
    "" \
    "procedure CheckForUpdates" \
    "ForceUpdate = False" \
    "Target Revision: 990" \
    "Checking which revsion is installed localy at the moment ..." \
    "Installed revision: 987" \
    "Pre checking if reported revision for current revision source is diferent than installed" \
    "The reported revision for current revision source is diferent than the installed" \
    "User don't want to get asked, so just update" \
    "procedure Update" \
    "procedure MakeSureZipFileExist" \
    "Download URL: $nightly_server/win32/TRVK-win32-nightly-r990.zip" \
    "Local file name: $package_path" \
    "InstallZip procedure" \
    "unzip.exe -o \"$package_path\" -d \"$(windows_path "$game")\"" \
    "procedure StartTrolvik" \
    "Starting Trolvik ..." \
    "Succeded to start Trolvik :)" >"$expected_log"
cmp -s "$run_log" "$expected_log" || fail "the run log differs from the expected one:"$'\n'"$(
    diff <(tr -d '\r' <"$expected_log") <(tr -d '\r' <"$run_log"))"

# The game records its working directory once it runs; the program does not wait for that.
record=$game/working_directory.txt
for _ in $(seq 100); do
    [[ -s $record ]] && break
    sleep 0.1
done
recorded=$(cat "$record" 2>/dev/null || echo "nothing")
[[ $recorded == "$(windows_path "$game")" ]] ||
    fail "the game did not start in its own folder; it recorded: $recorded"
echo "release package run: r987 updated to r990 and started, from $program"
