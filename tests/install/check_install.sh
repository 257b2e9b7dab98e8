#!/bin/sh
# Installs the build into a new folder and starts both programs from it, as a
# venue would after `cmake --install build --prefix DIR`.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
. "$(dirname "$0")/default_keys.sh"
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
echo "installed program folder works: $prefix"
