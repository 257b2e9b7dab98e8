#!/bin/sh
# The real Stagebox on a venue folder of its own, on a virtual display, with
# three songs queued by typed codes: its status row names the song playing
# and the songs waiting within a moment of the song's start, and is written
# again every few seconds; killed with SIGKILL, the room writes no more and
# Servicedesk counts it offline once it has been silent for 30 s (the row's
# time is set back rather than waiting half a minute).
# Usage: stagebox_room_status.sh PROGRAM_FOLDER MEDIA_DIR XVFB_SCRIPT
set -eu
program=$1
media=$2
xvfb=$3

. "$(dirname "$0")/../support/stagebox_script.sh"

library() {
    sqlite3 "$venue/ORBDataBaseEN.dat" "$1"
}
status() {
    library "select coalesce(code, '-') || '|' || coalesce(songname, '') || '|' || coalesce(artist, '') || '|' \
        || waiting || '|' || paused || '|' || alarmshown from roomstatus where room = 'Room 12'" 2>/dev/null || true
}
silent() {
    library "select cast((julianday('now') - julianday(written)) * 86400 as integer) from roomstatus \
        where room = 'Room 12'"
}
set_back() {
    library "update roomstatus set written = datetime('now', '-$1 seconds') where room = 'Room 12'"
}
desk_rooms() {
    "$program/Servicedesk" --folder "$venue" rooms 2>>"$venue/desk.log" | grep '^Room 12	' | cut -f 1-2
}

make_three_song_venue 1
cat >>"$venue/ztManagercfg.dat" <<CONFIG
[Stagebox]
RoomName=Room 12
CONFIG

start_stagebox "$venue/stagebox.log"
xdotool windowfocus --sync "$window"
xdotool key --delay 60 1 0 0 0 0 1 Return 0 0 0 0 2 Return 0 0 0 0 3 Return
wait_log 100 "$venue/stagebox.log" "playing $venue/stereo.mpg" || fail "the first song did not start"

# The song's start is written at once (the screen hands its state over every second).
seen=
for _ in $(seq 1 30); do
    if [ "$(status)" = "1|First Song|Test Artist|2|0|0" ]; then seen=1; break; fi
    sleep 0.1
done
[ -n "$seen" ] || fail "the status row does not name the first song: $(status)"
echo "status row while the first song plays: $(status)"

# Written again within the interval, though nothing was asked of the room.
set_back 20
fresh=
for _ in $(seq 1 70); do
    if [ "$(silent)" -lt 10 ]; then fresh=1; break; fi
    sleep 0.1
done
[ -n "$fresh" ] || fail "the row was not written again: silent for $(silent) s"
[ "$(desk_rooms)" = "Room 12	yes" ] || fail "the desk does not see the room online: $(desk_rooms)"

kill -9 "$player"
wait "$player" 2>/dev/null || true
player=
set_back 27
[ "$(desk_rooms)" = "Room 12	yes" ] || fail "silent for 27 s is still online: $(desk_rooms)"
sleep 4.5
[ "$(silent)" -ge 31 ] || fail "a killed room's row was written: silent for $(silent) s"
[ "$(desk_rooms)" = "Room 12	no" ] || fail "silent for $(silent) s is not offline: $(desk_rooms)"
echo "killed: offline after $(silent) s of silence"
echo "PASS"
