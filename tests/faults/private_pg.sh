#!/usr/bin/env bash
# A PostgreSQL server of one test's own, which the test may take down and
# bring back on the same port without disturbing the shared test server.
#   private_pg.sh start DIR   -> port in DIR/port (as the shared fixture does)
#   private_pg.sh down DIR    -> the server stops (its clients' connections end)
#   private_pg.sh up DIR      -> the same server again on the same port
#   private_pg.sh stop DIR    -> stopped and removed
set -euo pipefail
action=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
fixture="$here/../support/pg_fixture.sh"

. "$here/../support/pg_binaries.sh"

case "$action" in
start | stop) exec "$fixture" "$action" "$dir" ;;
down)
  data=$(cat "$dir/datadir")
  as_owner "$bindir/pg_ctl" -D "$data/data" -m fast -w stop >/dev/null
  ;;
up)
  data=$(cat "$dir/datadir")
  port=$(cat "$dir/port")
  as_owner "$bindir/pg_ctl" -D "$data/data" -l "$data/server.log" -w -t 60 \
    -o "-h 127.0.0.1 -p $port -k $data -c fsync=off" start >/dev/null
  ;;
*)
  echo "usage: $0 start|down|up|stop DIR" >&2
  exit 2
  ;;
esac
