#!/bin/sh
# Installs the build into a new folder and starts both programs from it, as a
# venue would after `cmake --install build --prefix DIR`.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
. "$(dirname "$0")/default_keys.sh"
source=$2
prefix=$(mktemp -d /tmp/venue-install.XXXXXX)
songs=$(mktemp -d /tmp/venue-install-songs.XXXXXX)
player=
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null
    rm -rf "$prefix" "$songs"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in Tunekeep Stagebox ORBDataBaseEN.dat Musictempdata.dat polyphone.db FilterSearch.dat DevidaduSongList.fr3; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

# The remote's keys: the README's defaults in a fresh folder, and a venue's
# own key map kept by the next install.
keys="$prefix/Remote control key.ini"
[ -f "$keys" ] || { echo "not installed: Remote control key.ini"; exit 1; }
expect_default_keys "$keys"
rm "$keys"
printf '[RemoteKey]\nPlay=Space\n' >"$prefix/remote control KEY.ini"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ ! -e "$keys" ] || { echo "a second key map was installed beside the venue's own"; exit 1; }
[ "$(cat "$prefix/remote control KEY.ini")" = "$(printf '[RemoteKey]\nPlay=Space')" ] \
    || { echo "the venue's key map was replaced"; exit 1; }
rm "$prefix/remote control KEY.ini"

# Tunekeep from the installed folder: a rebuild and a song book, no display needed.
mkdir -p "$songs/Main/Singer1"
: > "$songs/Main/Singer1/First Song.mpg"
: > "$songs/Main/Singer1/Second Song.mpg"
out=$("$prefix/Tunekeep" --rebuild "$songs/Main")
echo "$out"
echo "$out" | grep -q "2 songs" || { echo "the installed Tunekeep did not rebuild the library"; exit 1; }
"$prefix/Tunekeep" --songbook code "$prefix/book.pdf"
[ -s "$prefix/book.pdf" ] || { echo "the installed Tunekeep wrote no song book"; exit 1; }

# An install over the folder (an update) keeps the venue's library and queue.
library_before=$(cksum <"$prefix/ORBDataBaseEN.dat")
queue_before=$(cksum <"$prefix/Musictempdata.dat")
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cksum <"$prefix/ORBDataBaseEN.dat")" = "$library_before" ] || { echo "install replaced the venue's library"; exit 1; }
[ "$(cksum <"$prefix/Musictempdata.dat")" = "$queue_before" ] || { echo "install replaced the venue's queue"; exit 1; }

# Stagebox from the installed folder: it starts, opens the library and keeps
# running until it is stopped.
QT_QPA_PLATFORM=offscreen "$prefix/Stagebox" &
player=$!
sleep 4
if ! kill -0 "$player" 2>/dev/null; then
    wait "$player" || true
    echo "the installed Stagebox ended at start"
    exit 1
fi

# The default fire-alarm video: installed, a few seconds long, with sound.
alarm="$prefix/Fire Alarm.mpg"
[ -s "$alarm" ] || { echo "not installed: Fire Alarm.mpg"; exit 1; }
streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$alarm" | sort | tr '\n' ' ')
[ "$streams" = "audio video " ] || { echo "the alarm video has streams: $streams"; exit 1; }
# A venue's own alarm video (in any letter case) is never overwritten, by a
# second install nor by the demo venue.
rm "$alarm"
echo "the venue's own alarm" >"$prefix/fire alarm.MPG"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$prefix/fire alarm.MPG")" = "the venue's own alarm" ] || { echo "install overwrote the venue's alarm video"; exit 1; }
[ ! -e "$alarm" ] || { echo "install added a second alarm video"; exit 1; }
"$source/tools/make_alarm_video.sh" --into "$prefix"
[ "$(cat "$prefix/fire alarm.MPG")" = "the venue's own alarm" ] || { echo "the demo overwrote the venue's alarm video"; exit 1; }
[ ! -e "$alarm" ] || { echo "the demo added a second alarm video"; exit 1; }
# The demo venue in a program folder without one gets the default.
rm "$prefix/fire alarm.MPG"
kill "$player" 2>/dev/null && wait "$player" 2>/dev/null || true
player=
"$source/tools/make_demo_venue.sh" "$prefix" "$songs/demo" >/dev/null
[ -s "$alarm" ] || { echo "the demo venue has no alarm video"; exit 1; }
echo "installed program folder works: $prefix"
