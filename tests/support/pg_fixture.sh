#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server on loopback for the tests.
#   pg_fixture.sh start DIR   -> its port written to DIR/port
#   pg_fixture.sh stop DIR
# As root the server runs as the postgres user.
set -euo pipefail
action=$1
dir=$2

. "$(dirname "$0")/pg_binaries.sh"

# The server's files live in a folder of their own under /tmp, owned by the
# server's user: the build folder may sit where that user cannot reach.
case "$action" in
start)
  if [ -f "$dir/port" ] && [ -f "$dir/datadir" ] \
     && as_owner "$bindir/pg_ctl" -D "$(cat "$dir/datadir")/data" status >/dev/null 2>&1; then
    exit 0 # already running for this build
  fi
  "$0" stop "$dir"
  mkdir -p "$dir"
  data=$(mktemp -d /tmp/venue-test-pg.XXXXXX)
  chmod 755 "$data"
  if [ "$(id -u)" = 0 ]; then chown postgres: "$data"; fi
  echo "$data" > "$dir/datadir"
  as_owner "$bindir/initdb" -D "$data/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1 \
    || { cat "$data/initdb.log" >&2; exit 1; }
  # The first free port from 55432 on; builds side by side each get their own.
  port=55432
  while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
  as_owner "$bindir/pg_ctl" -D "$data/data" -l "$data/server.log" -w -t 60 \
    -o "-h 127.0.0.1 -p $port -k $data -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null \
    || { cat "$data/server.log" >&2; exit 1; }
  echo "$port" > "$dir/port"
  echo "PostgreSQL for the tests listens on 127.0.0.1:$port"
  ;;
stop)
  if [ -f "$dir/datadir" ]; then
    data=$(cat "$dir/datadir")
    if [ -d "$data/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$data/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    case "$data" in /tmp/venue-test-pg.*) rm -rf "$data" ;; esac
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
