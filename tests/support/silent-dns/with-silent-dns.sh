#!/bin/bash
# Runs a command with a resolver whose name server takes every question and answers none, so that
# every lookup of a name that is not in /etc/hosts waits as long as the resolver lets it (minutes).
# The command runs in network and mount namespaces of its own: the machine's name servers are out
# of reach there, and the resolver's configuration names the silent server on the namespace's own
# loopback. Needs root.
#
#   with-silent-dns.sh COMMAND [ARGUMENTS...]
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
    exec unshare --net --mount -- "$0" --inside "$@"
fi
shift

ip link set lo up
work=$(mktemp -d)
server=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:5\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf

python3 - "$work/listening" <<'PYTHON' &
import socket, sys
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 53))
open(sys.argv[1], "w").close()
while True:
    server.recvfrom(4096)
PYTHON
server=$!
for _ in $(seq 100); do
    [[ -f $work/listening ]] && break
    sleep 0.05
done
[[ -f $work/listening ]] || { echo "with-silent-dns.sh: the silent name server did not start" >&2; exit 1; }

"$@"
