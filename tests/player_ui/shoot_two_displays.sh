#!/bin/sh
# Takes docs/screenshots/player-two-displays.png: Stagebox on a demo venue in
# a two-display room, on a virtual display with two 1280x800 monitors side by
# side. Two songs are queued with the remote's keys, the artist page is
# opened on the first monitor, and 2 s after start the video fills the second.
# Usage (the demo venue from tools/make_demo_venue.sh PROGRAM_FOLDER ...):
#   sh tests/media/run_under_xvfb.sh sh tests/player_ui/shoot_two_displays.sh PROGRAM_FOLDER OUT.png
set -eu
program=$1
out=$2

sqlite3 "$program/ORBDataBaseEN.dat" "update systemset set twodisplay = 1, showvol = 1"
sqlite3 "$program/Musictempdata.dat" "delete from tmp_musiclist"
grep -q '^\[Media\]' "$program/ztManagercfg.dat" 2>/dev/null || printf '[Media]\nVideoSink=ximagesink\nAudioSink=fakesink sync=true\n' >>"$program/ztManagercfg.dat"

"$program/Stagebox" --folder "$program" >/dev/null 2>&1 &
player=$!
trap 'kill "$player" 2>/dev/null; sqlite3 "$program/ORBDataBaseEN.dat" "update systemset set twodisplay = 0"' EXIT

. "$(dirname "$0")/../support/stagelight_window.sh"
find_stagelight_window "$player" || { echo "no Stagelight window" >&2; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key --delay 80 1 0 0 0 0 1 Return 0 0 0 0 5 Return
# HOME on the bottom bar (the demo has no key map file), then "3": the artists.
xdotool mousemove 597 754 click 1
xdotool key 3
sleep 4
ffmpeg -loglevel error -y -f x11grab -video_size 2560x800 -i "$DISPLAY" -frames:v 1 "$out"
echo "wrote $out"
