#!/bin/sh
# The demo venue (tools/make_demo_venue.sh) on an installed program folder
# without a key map gets the remote's default keys, and a second run keeps a
# key map the venue wrote meanwhile.
# Usage: check_demo_keys.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
. "$(dirname "$0")/default_keys.sh"
work=$(mktemp -d /tmp/venue-demo.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/venue" >/dev/null
keys="$work/venue/Remote control key.ini"
rm "$keys" # as a program folder from before the key map was shipped

demo() {
    "$source/tools/make_demo_venue.sh" "$work/venue" "$work/media" >"$work/demo.log" 2>&1 \
        || { cat "$work/demo.log"; echo "the demo venue was not made"; exit 1; }
}
demo
expect_default_keys "$keys"

printf '[RemoteKey]\nPlay=Space\n' >"$keys"
demo
[ "$(cat "$keys")" = "$(printf '[RemoteKey]\nPlay=Space')" ] || { echo "the demo replaced the venue's key map"; exit 1; }
echo "the demo venue's key map: written when missing, kept when there"
