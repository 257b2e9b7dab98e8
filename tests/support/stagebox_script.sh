# Shared by the shell tests that drive the real Stagebox on a virtual display.
# Source it after setting program, media and xvfb (the Xvfb wrapper script):
# it runs the calling script again under Xvfb, kills the player and removes
# the venue folder at the end, and gives fail, wait_log and start_stagebox.
# A caller may set fail_context to name what it was doing in a failure.

if [ "${STAGEBOX_UNDER_XVFB:-}" != 1 ]; then
    STAGEBOX_UNDER_XVFB=1 exec sh "$xvfb" sh "$0" "$@"
fi

. "$(dirname "$0")/../support/stagelight_window.sh"

venue=
player=
window=
fail_context=
cleanup() {
    if [ -n "$player" ]; then
        kill "$player" 2>/dev/null || true
        wait "$player" 2>/dev/null || true
    fi
    [ -z "$venue" ] || rm -rf "$venue"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
    echo "--- Stagebox's log:" >&2
    cat "$venue"/stagebox*.log >&2 || true
    exit 1
}

# Waits up to $1 tenths of a second for the log $2 to hold the line $3.
wait_log() {
    for _ in $(seq 1 "$1"); do
        grep -q "$3" "$2" && return 0
        kill -0 "$player" 2>/dev/null || fail "Stagebox ended"
        sleep 0.1
    done
    return 1
}

# Starts Stagebox on $venue with its output in the log $1 and waits for its
# window, whose id it leaves in $window.
start_stagebox() {
    "$program/Stagebox" --folder "$venue" >"$1" 2>&1 &
    player=$!
    find_stagelight_window "$player" || {
        [ $? = 1 ] && fail "Stagebox ended at start"
        fail "no Stagelight window"
    }
    sleep 0.5 # the first showing lays the pages out and opens the databases
}

# Makes $venue: a venue folder of its own from the program folder's
# databases, holding three short songs (codes 1-3: stereo.mpg, .mp4, .wav,
# three seconds each) by one artist, an empty queue, and a test's sinks.
# $1 is the play mode: 1 deletes played entries, 0 keeps them.
make_three_song_venue() {
    venue=$(mktemp -d)
    cp "$program/ORBDataBaseEN.dat" "$program/Musictempdata.dat" "$venue/"
    cp "$media/stereo.mpg" "$media/stereo.mp4" "$media/stereo.wav" "$venue/"
    sqlite3 "$venue/ORBDataBaseEN.dat" <<SQL
delete from vcdgqb;
delete from gxflb;
insert into gxflb (swanid, name, py, sex, zh, serial) values (1, 'Test Artist', 'TA', 0, 0, 1);
insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume) values
  (1, 'First Song', '$venue/stereo.mpg', 'FS', 1, 0, 1, 85),
  (2, 'Second Song', '$venue/stereo.mp4', 'SS', 1, 0, 1, 85),
  (3, 'Third Song', '$venue/stereo.wav', 'TS', 1, 0, 1, 85);
update systemset set delbs = $1, twodisplay = 0;
SQL
    sqlite3 "$venue/Musictempdata.dat" "delete from tmp_musiclist"
    cat >"$venue/ztManagercfg.dat" <<CONFIG
[Media]
VideoSink=ximagesink
AudioSink=fakesink sync=true
CONFIG
}
