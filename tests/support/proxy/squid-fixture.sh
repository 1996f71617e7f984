#!/bin/bash
# Runs Debian's squid on loopback for the proxy tests, with a configuration, logs and no disk cache
# of its own in STATE_DIR, and stops it again.
#
#   squid-fixture.sh start STATE_DIR plain OPEN_PORT REFUSING_PORT
#   squid-fixture.sh start STATE_DIR basic PORT
#   squid-fixture.sh start STATE_DIR ntlm PORT
#   squid-fixture.sh stop STATE_DIR
#
# plain: OPEN_PORT passes every request and tunnel on; REFUSING_PORT answers every CONNECT with 403.
# basic: lets a request or tunnel through only with a Basic sign-in that its basic_ncsa_auth helper
# accepts, from the users of STATE_DIR/passwd: troll with secret, keeper with Qx7-lantern-41 (a
# password found nowhere else), and a name and password outside ASCII (in UTF-8). ntlm: the same, with NTLM offered first through squid's test helper
# ntlm_fake_auth, which takes any user that completes the three messages.
# The access log, STATE_DIR/access.log, has one line per exchange:
# "<local address>:<port> <method> <address> <status> <user>".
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

# The ports and the access rules of each kind of proxy.
kind_configuration() {
    case $1 in
    plain)
        cat <<CONF
http_port 127.0.0.1:$2 name=open
http_port 127.0.0.1:$3 name=refusing
acl refusing myportname refusing
acl CONNECT method CONNECT
http_access deny CONNECT refusing
http_access allow localhost
CONF
        ;;
    basic | ntlm)
        {
            printf 'troll:%s\n' "$(openssl passwd -apr1 secret)"
            printf 'tr\xc3\xb8ll:%s\n' "$(openssl passwd -apr1 "$(printf 'p\xc3\xa4ss')")"
            printf 'keeper:%s\n' "$(openssl passwd -apr1 Qx7-lantern-41)"
        } >"$state/passwd"
        echo "http_port 127.0.0.1:$2"
        if [[ $1 == ntlm ]]; then
            echo "auth_param ntlm program /usr/lib/squid/ntlm_fake_auth"
        fi
        cat <<CONF
auth_param basic program /usr/lib/squid/basic_ncsa_auth $state/passwd
auth_param basic realm Trolvik test proxy
acl signed_in proxy_auth REQUIRED
http_access allow signed_in
CONF
        ;;
    *)
        echo "squid-fixture.sh: unknown kind of proxy $1" >&2
        exit 2
        ;;
    esac
}

case $command in
start)
    kind=$3
    shift 3
    ports=("$@")
    stop_squid
    rm -rf "$state"
    mkdir -p "$state"
    state=$(cd "$state" && pwd)
    user=$(id -un)
    if [[ $(id -u) == 0 ]]; then
        # Squid gives up root for this user, who must be able to read its helpers' files and
        # write its logs.
        user=proxy
    fi
    {
        kind_configuration "$kind" "${ports[@]}"
        cat <<CONF
http_access deny all
cache deny all
# The tests' servers answer one request per connection.
server_persistent_connections off
cache_mem 8 MB
cache_effective_user $user
pid_filename none
logformat exchanges %>la:%>lp %rm %ru %>Hs %un
access_log stdio:$state/access.log exchanges
cache_log $state/cache.log
coredump_dir $state
netdb_filename none
shutdown_lifetime 0 seconds
dns_nameservers 127.0.0.1
visible_hostname trolvik-proxy-tests
pinger_enable off
CONF
    } >"$state/squid.conf"
    chown -R "$user" "$state"
    setsid squid -f "$state/squid.conf" -N -d 0 </dev/null >"$state/squid.out" 2>&1 &
    echo $! >"$state/squid.pid"
    last_port=${ports[-1]}
    for _ in $(seq 100); do
        if grep -q "Accepting HTTP Socket connections at .*:$last_port" "$state/cache.log" \
            2>/dev/null; then
            exit 0
        fi
        sleep 0.1
    done
    cat "$state/squid.out" "$state/cache.log" >&2 || true
    echo "squid-fixture.sh: squid did not start on ports ${ports[*]}" >&2
    stop_squid
    exit 1
    ;;
stop)
    stop_squid
    ;;
*)
    echo "usage: $0 start STATE_DIR plain|basic|ntlm PORT... | stop STATE_DIR" >&2
    exit 2
    ;;
esac
