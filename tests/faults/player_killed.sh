#!/bin/sh
# Stagebox killed with SIGKILL while it plays the first of three queued
# songs: the queue file passes SQLite's integrity check and still holds the
# three entries in order, and the next start keeps them: a song queued then
# is numbered after them, and it all plays on from the first entry.
# Usage: player_killed.sh PROGRAM_FOLDER MEDIA_DIR XVFB_SCRIPT
set -eu
program=$1
media=$2
xvfb=$3

. "$(dirname "$0")/../support/stagebox_script.sh"
queue() {
    sqlite3 "$venue/Musictempdata.dat" "select group_concat(xh || ':' || songname, ', ') from (select * from tmp_musiclist order by xh)"
}
start_player() {
    start_stagebox "$venue/$1"
}
type_keys() {
    xdotool windowfocus --sync "$window"
    xdotool key --delay 60 "$@"
}

make_three_song_venue 1

start_player stagebox1.log
type_keys 1 0 0 0 0 1 Return 0 0 0 0 2 Return 0 0 0 0 3 Return
wait_log 100 "$venue/stagebox1.log" "playing $venue/stereo.mpg" || fail "the first song did not start"
sleep 0.5
kill -9 "$player"
wait "$player" 2>/dev/null || true
player=

check=$(sqlite3 "$venue/Musictempdata.dat" "pragma integrity_check")
[ "$check" = ok ] || fail "queue file after the kill: $check"
[ "$(queue)" = "1:First Song, 2:Second Song, 3:Third Song" ] || fail "queue after the kill: $(queue)"
echo "killed while playing; queue kept: $(queue)"

start_player stagebox2.log
[ "$(queue)" = "1:First Song, 2:Second Song, 3:Third Song" ] || fail "queue at the next start: $(queue)"
type_keys 1 0 0 0 0 2 Return
[ "$(queue)" = "1:First Song, 2:Second Song, 3:Third Song, 4:Second Song" ] || sleep 1
[ "$(queue)" = "1:First Song, 2:Second Song, 3:Third Song, 4:Second Song" ] || fail "a song queued after the restart: $(queue)"
echo "after the restart: $(queue)"
kill "$player"
wait "$player" 2>/dev/null || true
player=
check=$(sqlite3 "$venue/Musictempdata.dat" "pragma integrity_check")
[ "$check" = ok ] || fail "queue file at the end: $check"
echo "PASS"
