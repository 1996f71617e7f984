#!/bin/bash
# Serves a folder over http on a loopback port, with Debian's nginx or lighttpd as a user's web
# server would, for tests and benchmarks of range requests.
#
#   tools/serve-folder.sh start [--port PORT] nginx|lighttpd FOLDER STATE [RATE]
#       starts the server in the background on PORT, or on a port chosen at run time; STATE (made
#       when missing) keeps its configuration, logs and process id, and STATE/port the port. RATE
#       (as nginx's limit_rate takes it: bytes, or with k or m, for example 20m) limits what each
#       connection is sent per second. STATE/access.log gets a line a request, in the server's
#       own words: for nginx "END SECONDS BYTES STATUS "REQUEST" "RANGE"" (END in seconds since
#       1970, SECONDS what the request took), for lighttpd "BEGIN END BYTES STATUS "REQUEST"
#       "RANGE"" (BEGIN and END in milliseconds since 1970; lighttpd writes the lines once it
#       stops). BYTES counts the response's head too.
#   tools/serve-folder.sh stop STATE
#       stops the server that start left in STATE.
set -euo pipefail
me=$(basename "$0")

usage() {
    sed -n '4,16s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

# A port that nothing listens on now: the system's pick for a socket bound to port 0.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits until the server answers on its port, for five seconds at most.
wait_for_port() {
    local port=$1 log=$2
    for _ in $(seq 50); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    echo "$me: the server did not come up on port $port" >&2
    cat "$log" >&2 || true
    return 1
}

write_nginx_conf() {
    local folder=$1 state=$2 port=$3 rate=$4
    local user_line=""
    # Workers of a master that runs as root would run as nobody, who may not read the folder.
    [[ $(id -u) == 0 ]] && user_line="user root;"
    mkdir -p "$state/temp"
    cat >"$state/nginx.conf" <<CONF
$user_line
worker_processes 1;
daemon on;
pid $state/server.pid;
error_log $state/error.log;
events { worker_connections 64; }
http {
    log_format timed '\$msec \$request_time \$bytes_sent \$status "\$request" "\$http_range"';
    access_log $state/access.log timed;
    client_body_temp_path $state/temp/body;
    proxy_temp_path $state/temp/proxy;
    fastcgi_temp_path $state/temp/fastcgi;
    uwsgi_temp_path $state/temp/uwsgi;
    scgi_temp_path $state/temp/scgi;
    types { application/zip zip; text/plain txt; }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        root $folder;
        ${rate:+limit_rate $rate;}
    }
}
CONF
}

# The rate in kilobytes, as lighttpd takes it.
kilobytes() {
    case $1 in
    *[kK]) echo "${1%?}" ;;
    *[mM]) echo $((${1%?} * 1024)) ;;
    *) echo $(($1 / 1024)) ;;
    esac
}

write_lighttpd_conf() {
    local folder=$1 state=$2 port=$3 rate=$4
    cat >"$state/lighttpd.conf" <<CONF
server.document-root = "$folder"
server.bind = "127.0.0.1"
server.port = $port
server.pid-file = "$state/server.pid"
server.errorlog = "$state/error.log"
mimetype.assign = (".zip" => "application/zip", ".txt" => "text/plain")
server.modules += ("mod_accesslog")
accesslog.filename = "$state/access.log"
accesslog.format = "%{begin:msec}t %{end:msec}t %O %>s \\"%r\\" \\"%{Range}i\\""
CONF
    if [[ -n $rate ]]; then
        echo "connection.kbytes-per-second = $(kilobytes "$rate")" >>"$state/lighttpd.conf"
    fi
}

start() {
    local port=""
    if [[ ${1:-} == --port ]]; then
        (($# >= 2)) || usage
        port=$2
        shift 2
    fi
    (($# >= 3)) || usage
    local server=$1 folder state rate=${4:-}
    folder=$(realpath "$2")
    mkdir -p "$3"
    state=$(realpath "$3")
    [[ -n $port ]] || port=$(free_port)
    case $server in
    nginx)
        write_nginx_conf "$folder" "$state" "$port" "$rate"
        /usr/sbin/nginx -c "$state/nginx.conf" -p "$state" -e "$state/error.log"
        ;;
    lighttpd)
        write_lighttpd_conf "$folder" "$state" "$port" "$rate"
        /usr/sbin/lighttpd -f "$state/lighttpd.conf"
        ;;
    *) usage ;;
    esac
    wait_for_port "$port" "$state/error.log"
    echo "$port" >"$state/port"
    echo "$port"
}

stop() {
    (($# == 1)) || usage
    local state=$1 pid
    [[ -f $state/server.pid ]] || return 0
    pid=$(cat "$state/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || { rm -f "$state/server.pid"; return 0; }
        sleep 0.1
    done
    echo "$me: the server $pid did not stop" >&2
    return 1
}

(($# >= 1)) || usage
command=$1
shift
case $command in
start) start "$@" ;;
stop) stop "$@" ;;
*) usage ;;
esac
