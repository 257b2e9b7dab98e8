#!/usr/bin/env bash
# A PostgreSQL server on loopback for load runs, its files kept in DIR so that
# the big library made once is found again by the next run.
#   load_pg.sh start DIR [MAX_CONNECTIONS]   -> its port in DIR/port
#   load_pg.sh stop DIR
# As root the server runs as the postgres user.
set -euo pipefail
action=$1
dir=$(realpath -m "$2")
connections=${3:-500}

. "$(dirname "$0")/../../tests/support/pg_binaries.sh"

case "$action" in
start)
  mkdir -p "$dir"
  data="$dir/data"
  if [ -f "$dir/port" ] && as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    exit 0
  fi
  if [ "$(id -u)" = 0 ]; then chown postgres: "$dir"; fi
  if [ ! -f "$data/PG_VERSION" ]; then
    as_owner "$bindir/initdb" -D "$data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  port=56432
  while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
  # One backend per connection: each room holds two (library and desk poll).
  # Durable commits as a venue would run it; memory for the song tables' pages;
  # the server's own time for each statement (pg_stat_statements) beside the
  # rooms' waits.
  as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 120 \
    -o "-h 127.0.0.1 -p $port -k $dir -c max_connections=$connections -c shared_buffers=1GB \
        -c effective_cache_size=4GB -c work_mem=8MB -c maintenance_work_mem=256MB -c max_wal_size=4GB \
        -c shared_preload_libraries=pg_stat_statements -c pg_stat_statements.track_planning=on" \
    start >/dev/null || { tail -n 20 "$dir/server.log" >&2; exit 1; }
  echo "$port" > "$dir/port"
  ;;
stop)
  if [ -f "$dir/data/PG_VERSION" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
  fi
  rm -f "$dir/port"
  ;;
*)
  echo "usage: $0 start|stop DIR [MAX_CONNECTIONS]" >&2
  exit 2
  ;;
esac
