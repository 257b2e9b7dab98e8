#!/bin/sh
# The real Stagebox on a venue folder of its own, on a virtual display: while
# its start video plays, Servicedesk sends a message to this room and one to
# another room; the player picks up its own (the desk sees it picked up), shows
# it in the desk message window, and leaves the other room's alone.
# Usage: stagebox_desk_message.sh PROGRAM_FOLDER MEDIA_DIR XVFB_SCRIPT
set -eu
program=$1
media=$2
xvfb=$3

. "$(dirname "$0")/../support/stagebox_script.sh"
venue=$(mktemp -d)

cp "$program/ORBDataBaseEN.dat" "$program/Musictempdata.dat" "$venue/"
cp "$media/video.mp4" "$venue/Logoend.mpg" # eight seconds
cat >"$venue/ztManagercfg.dat" <<CONFIG
[Media]
VideoSink=ximagesink
AudioSink=fakesink sync=true
[Stagebox]
RoomName=Room 12
PowerOffCommand=touch $venue/powered-off
CONFIG

desk() {
    "$program/Servicedesk" --folder "$venue" "$@" 2>>"$venue/desk.log"
}

# The window is up and the start video plays.
start_stagebox "$venue/stagebox.log"

desk message "Room 13" "For the room next door" >/dev/null || fail "Servicedesk message (Room 13)"
desk message "Room 12" "Your <b>fruit plate</b> is on its way" >/dev/null || fail "Servicedesk message (Room 12)"
sent=$(date +%s)

# One poll takes three seconds; allow two and the start of the program.
picked=
for _ in $(seq 1 80); do
    if desk messages --room "Room 12" | grep -q "Room 12	yes	no	Your <b>fruit plate</b> is on its way"; then
        picked=1
        break
    fi
    sleep 0.1
done
[ -n "$picked" ] || fail "the message was not picked up: $(desk messages)"
echo "picked up $(($(date +%s) - sent)) s after it was sent"
kill -0 "$player" 2>/dev/null || fail "Stagebox ended"

shown=
for _ in $(seq 1 30); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Service desk call information display'; then shown=1; break; fi
    sleep 0.1
done
[ -n "$shown" ] || fail "no message window"

desk messages --room "Room 13" | grep -q "Room 13	no	no	For the room next door" \
    || fail "the other room's message was touched: $(desk messages)"
[ ! -e "$venue/powered-off" ] || fail "a power-off was asked for"
grep -q 'desk poll: 1 new messages' "$venue/stagebox.log" || fail "the log does not say so"
echo "PASS"
