#!/bin/sh
# The real Stagebox on a venue folder of its own, on a virtual display, with
# real keys typed into its window: "1" opens the code pad, three song codes
# each followed by Enter queue three short songs, the first starts by
# itself and the queue plays to its end. Once in each play mode:
#   delete mode: every played entry leaves the queue file;
#   keep mode:   NEXT (F9) during the first song, and all three entries stay.
# Usage: stagebox_plays_queue.sh PROGRAM_FOLDER MEDIA_DIR XVFB_SCRIPT
set -eu
program=$1
media=$2
xvfb=$3

. "$(dirname "$0")/../support/stagebox_script.sh"

queued() {
    sqlite3 "$venue/Musictempdata.dat" "select count(*) from tmp_musiclist"
}

run_mode() {
    mode=$1
    fail_context="$mode mode"
    delbs=0
    [ "$mode" = delete ] && delbs=1
    make_three_song_venue $delbs

    start_stagebox "$venue/stagebox.log"

    xdotool windowfocus --sync "$window"
    xdotool key --delay 60 1 0 0 0 0 1 Return 0 0 0 0 2 Return 0 0 0 0 3 Return
    [ "$(queued)" = 3 ] || sleep 1
    [ "$(queued)" = 3 ] || fail "the codes did not queue three songs: $(queued)"

    wait_log 100 "$venue/stagebox.log" "playing $venue/stereo.mpg" || fail "the first song did not start by itself"
    if [ "$mode" = keep ]; then
        xdotool windowfocus --sync "$window"
        xdotool key F9
    fi
    wait_log 200 "$venue/stagebox.log" "the play queue ended" || fail "the queue did not play to its end"

    order=$(grep -o "playing $venue/[a-z0-9.]*" "$venue/stagebox.log" | sed 's|.*/||' | tr '\n' ' ')
    [ "$order" = "stereo.mpg stereo.mp4 stereo.wav " ] || fail "songs played: $order"
    case $mode in
    delete) [ "$(queued)" = 0 ] || fail "played entries left in the queue: $(queued)" ;;
    keep) [ "$(queued)" = 3 ] || fail "the queue lost entries: $(queued)" ;;
    esac
    echo "$mode mode: played $order; $(queued) entries left"

    kill "$player"
    wait "$player" 2>/dev/null || true
    player=
    rm -rf "$venue"
    venue=
}

run_mode delete
run_mode keep
echo "PASS"
