#!/bin/bash
# Runs Debian's squid on loopback for the tests of the sign-in to a proxy, as the CTest fixture
# "squid": a proxy that lets a request through only with a Basic sign-in that its basic_ncsa_auth
# helper accepts, from the users of a password file written here. With "ntlm" it offers NTLM
# first, through squid's test helper ntlm_fake_auth, which takes any user that completes the three
# messages.
#
#   squid-fixture.sh start STATE_DIR PORT [ntlm]
#   squid-fixture.sh stop STATE_DIR
set -euo pipefail
command=$1 state=$2

stop() {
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

if [[ $command == stop ]]; then
    stop
    exit 0
fi

port=$3
ntlm=${4:-}
stop
mkdir -p "$state"
# The users: troll with secret, and a name and password outside ASCII, in UTF-8.
{
    printf 'troll:%s\n' "$(openssl passwd -apr1 secret)"
    printf 'tr\xc3\xb8ll:%s\n' "$(openssl passwd -apr1 "$(printf 'p\xc3\xa4ss')")"
} >"$state/passwd"
cat >"$state/squid.conf" <<CONF
http_port 127.0.0.1:$port
pid_filename none
cache_log $state/cache.log
access_log stdio:$state/access.log
cache deny all
cache_mem 8 MB
coredump_dir $state
shutdown_lifetime 0 seconds
pinger_enable off
$([[ $ntlm == ntlm ]] && echo "auth_param ntlm program /usr/lib/squid/ntlm_fake_auth")
auth_param basic program /usr/lib/squid/basic_ncsa_auth $state/passwd
auth_param basic realm Trolvik test proxy
acl signed_in proxy_auth REQUIRED
http_access allow signed_in
http_access deny all
CONF
# squid drops to its own user, which must read what is here.
chmod -R a+rX "$state"
chmod a+w "$state"
squid -N -f "$state/squid.conf" </dev/null >"$state/squid.out" 2>&1 &
echo $! >"$state/squid.pid"
for _ in $(seq 100); do
    if curl -s -o /dev/null -x "http://127.0.0.1:$port" http://127.0.0.1:1/; then
        exit 0
    fi
    sleep 0.1
done
echo "squid did not start on port $port:" >&2
cat "$state/squid.out" "$state/cache.log" >&2 || true
stop
exit 1
