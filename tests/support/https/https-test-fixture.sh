#!/bin/bash
# Starts the loopback HTTPS servers of a test run, with a test authority made for this run and
# trusted by the build's Wine prefix, and stops them again, taking the trust away.
#
#   https-test-fixture.sh start STATE_DIR FIRST_PORT EDGE_FIRST_PORT WINE_RUN TRUST_TOOL
#   https-test-fixture.sh trust STATE_DIR WINE_RUN TRUST_TOOL   (another prefix trusts it too)
#   https-test-fixture.sh stop STATE_DIR WINE_RUN TRUST_TOOL
set -euo pipefail

servers=$(dirname "$0")/https_test_servers.py
# Debian's own python, which has the python3-openssl package.
python=/usr/bin/python3
command=$1
state=$2

# The authority's file as Wine's Z: drive sees it.
authority() { local path; path=$(cd "$state" && pwd)/test-authority.der; echo "Z:${path//\//\\}"; }

stop_servers() {
    if [[ -f $state/pid ]]; then
        kill "$(cat "$state/pid")" 2>/dev/null || true
        rm -f "$state/pid"
    fi
}

case $command in
start)
    first_port=$3 edge_first_port=$4 wine_run=$5 trust_tool=$6
    stop_servers
    rm -rf "$state"
    mkdir -p "$state"
    "$python" "$servers" certificates "$state" "$edge_first_port"
    setsid "$python" "$servers" serve "$state" "$first_port" "$edge_first_port" \
        </dev/null >"$state/servers.log" 2>&1 &
    echo $! >"$state/pid"
    for _ in $(seq 100); do
        [[ -f $state/ports ]] && break
        kill -0 "$(cat "$state/pid")" 2>/dev/null || { cat "$state/servers.log" >&2; exit 1; }
        sleep 0.1
    done
    [[ -f $state/ports ]] || { echo "the HTTPS test servers did not start" >&2; exit 1; }
    "$wine_run" "$trust_tool" add "$(authority)"
    ;;
trust)
    # Another Wine prefix trusts the authority of the servers running.
    wine_run=$3 trust_tool=$4
    "$wine_run" "$trust_tool" add "$(authority)"
    ;;
stop)
    wine_run=$3 trust_tool=$4
    if [[ -f $state/test-authority.der ]]; then
        "$wine_run" "$trust_tool" remove "$(authority)"
    fi
    stop_servers
    ;;
*)
    echo "usage: $0 start|stop ..." >&2
    exit 2
    ;;
esac
