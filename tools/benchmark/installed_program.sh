# shellcheck shell=bash
# What the benchmarks that run the installed program share (tools/benchmark-scale.sh,
# tools/benchmark-delta.sh): sourced, with build set to the windows build directory's absolute
# path. The program is the one `cmake --install` lays out (target e2e_installed_program);
# scale_benchmark (target scale_benchmark) runs it once and watches it from outside.

# A path as Wine's Z: drive sees it.
windows_path() { echo "Z:${1//\//\\}"; }

# The port of one of the server addresses compiled into the build, by its cache variable's name
# (TRVKAU_NIGHTLY_SERVER, TRVKAU_PUBLIC_SERVER, TRVKAU_SELF_SERVER).
# shellcheck disable=SC2154 # build is the sourcing script's
server_port() {
    sed -n "s/^$1:[A-Z]*=.*:\([0-9]*\)$/\1/p" "$build/CMakeCache.txt"
}

# Serves a folder with python's http.server on a port, in the background, until the caller kills
# the process ids gathered in python_servers.
python_servers=()
serve_with_python() {
    local port=$1 folder=$2
    python3 -m http.server --bind 127.0.0.1 --directory "$folder" "$port" >/dev/null 2>&1 &
    python_servers+=($!)
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "nothing answers on port $port" >&2
    return 1
}

# Ends the background processes whose ids the array of that name holds, and empties it.
stop_processes() {
    local -n started_ids=$1
    for pid in "${started_ids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    started_ids=()
}

stop_python_servers() { stop_processes python_servers; }

# The settings of an unattended run in folder run that updates the game in folder game from the
# latest nightly, asks nothing, clears the older packages from the cache and does not start the game.
write_unattended_settings() {
    local run=$1 game=$2
    mkdir -p "$run"
    printf '[Paths]\r\nTrolvikDir=%s\r\n[SelfUpdate]\r\nCheckForSelfUpdates=0\r\n[Other]\r\nAskBeforeOverwrite=0\r\nAutoClearZipCache=1\r\nSkipGUI=1\r\nSkipChangeLog=1\r\nShouldTrolvikBeStarted=0\r\nAlwaysUpdateTrolvikWhenPossible=0\r\n[Revision]\r\nRevisionLookupSource=0\r\n' \
        "$(windows_path "$game")" >"$run/TrolvikAutoUpdate.ini"
}

# Runs the installed program once in folder run, watched by scale_benchmark until it ends; prints
# the watcher's line (see tools/benchmark/scale_benchmark.cpp), whose package is the one at
# package_path in the cache, size bytes long. Wine's note that the Z: drive has no volume label
# (the program asks for it) is left out of the standard error.
run_watched_program() {
    local run=$1 package_path=$2 size=$3
    (cd "$run" && "$build/wine-run" "$build/tools/benchmark/scale_benchmark.exe" \
        "$(windows_path "$build/tests/e2e/installed/TrolvikAutoUpdate.exe")" \
        "$(windows_path "$package_path")" "$size" \
        2> >(grep -v 'FS volume label and serial are not available' >&2) | tr -d '\r')
}

# A figure of the watcher's line by its name.
watched_field() {
    sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"
}
