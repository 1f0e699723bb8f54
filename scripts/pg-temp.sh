#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: `pg-temp.sh start DIR PORT` prints the
# environment that names it; `pg-temp.sh stop DIR` stops it and removes DIR.
# `pg-temp.sh halt DIR` stops it and keeps its files; `pg-temp.sh resume DIR PORT`
# starts it again on them (a server restart as the workstations see it).
set -euo pipefail
cmd="$1"; dir="$2"; port="${3:-54329}"
cd /  # the server runs as another user, who may not enter the caller's folder
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

run_server() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir/sock -c listen_addresses='' -c fsync=off -c max_connections=200" \
    start >/dev/null
}

case "$cmd" in
  start)
    # A server left running in DIR is stopped first: its files are about to go.
    if [ -d "$dir/data" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"; mkdir -p "$dir/sock"
    [ "$(id -u)" -eq 0 ] && chown -R postgres "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >/dev/null
    run_server
    echo "export ERP_TEST_PG_HOST=$dir/sock ERP_TEST_PG_PORT=$port ERP_TEST_PG_USER=postgres"
    ;;
  halt)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
  resume)
    run_server
    ;;
  stop)
    if [ -d "$dir/data" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true; fi
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop|halt|resume DIR [PORT]" >&2; exit 2 ;;
esac
