#!/bin/bash
# Runs Debian's squid on loopback for the proxy tests, with a configuration, logs and no disk cache
# of its own in STATE_DIR, and stops it again.
#
#   squid-fixture.sh start STATE_DIR OPEN_PORT REFUSING_PORT
#   squid-fixture.sh stop STATE_DIR
#
# OPEN_PORT passes every request and tunnel on; REFUSING_PORT answers every CONNECT with 403. The
# access log, STATE_DIR/access.log, has one line per exchange, the port's name in each.
set -euo pipefail

command=$1
state=$2

stop_squid() {
    if [[ -f $state/squid.pid ]]; then
        local pid
        pid=$(cat "$state/squid.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        rm -f "$state/squid.pid"
    fi
}

case $command in
start)
    open_port=$3 refusing_port=$4
    stop_squid
    rm -rf "$state"
    mkdir -p "$state"
    state=$(cd "$state" && pwd)
    user=$(id -un)
    if [[ $(id -u) == 0 ]]; then
        # Squid gives up root for this user, who must be able to write its logs.
        user=proxy
        chown "$user" "$state"
    fi
    cat >"$state/squid.conf" <<CONF
http_port 127.0.0.1:$open_port name=open
http_port 127.0.0.1:$refusing_port name=refusing
acl refusing myportname refusing
acl CONNECT method CONNECT
http_access deny CONNECT refusing
http_access allow localhost
http_access deny all
cache deny all
# The tests' servers answer one request per connection.
server_persistent_connections off
cache_mem 8 MB
cache_effective_user $user
pid_filename $state/squid.pid
logformat exchanges %>la:%>lp %rm %ru %>Hs
access_log stdio:$state/access.log exchanges
cache_log $state/cache.log
coredump_dir $state
netdb_filename none
shutdown_lifetime 0 seconds
dns_nameservers 127.0.0.1
visible_hostname trolvik-proxy-tests
pinger_enable off
CONF
    setsid squid -f "$state/squid.conf" -N -d 0 </dev/null >"$state/squid.out" 2>&1 &
    for _ in $(seq 100); do
        if grep -q "Accepting HTTP Socket connections at .*$refusing_port" "$state/cache.log" \
            2>/dev/null; then
            exit 0
        fi
        sleep 0.1
    done
    cat "$state/squid.out" "$state/cache.log" >&2 || true
    echo "squid-fixture.sh: squid did not start on ports $open_port and $refusing_port" >&2
    exit 1
    ;;
stop)
    stop_squid
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR [OPEN_PORT REFUSING_PORT]" >&2
    exit 2
    ;;
esac
