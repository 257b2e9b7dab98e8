#!/bin/sh
# Builds the Debian package from a clean build folder and checks it: the
# programs, desktop entries and session files are in it, the desktop entries
# pass desktop-file-validate, lintian finds no errors (its warnings are
# printed), and the programs as installed answer --version and --help.
# Usage: tools/check_package.sh                 builds in a new, clean folder
#        tools/check_package.sh --built BUILD_DIR  packages a folder built already
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=
keep=
if [ "${1:-}" = --built ]; then
    build=$(cd "$2" && pwd)
    keep=1
else
    build=$(mktemp -d /tmp/venue-package.XXXXXX)
fi
root=$(mktemp -d /tmp/venue-package-root.XXXXXX)
cleanup() {
    rm -rf "$root"
    [ -n "$keep" ] || rm -rf "$build"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ -z "$keep" ]; then
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENUE_BUILD_TESTS=OFF >/dev/null
    nice -n 10 cmake --build "$build" -j2 >/dev/null
fi
rm -f "$build"/karaoke-venue_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/karaoke-venue_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

contents=$(dpkg-deb -c "$deb")
for path in /usr/lib/karaoke-venue/Tunekeep /usr/lib/karaoke-venue/Stagebox /usr/lib/karaoke-venue/Servicedesk \
    /usr/bin/Tunekeep /usr/bin/Stagebox /usr/bin/Servicedesk \
    /usr/lib/karaoke-venue/ORBDataBaseEN.dat /usr/lib/karaoke-venue/Musictempdata.dat \
    /usr/lib/karaoke-venue/polyphone.db /usr/share/applications/Tunekeep.desktop \
    /usr/share/applications/Stagebox.desktop /usr/share/applications/Servicedesk.desktop \
    /usr/share/icons/hicolor/128x128/apps/tunekeep.png /usr/lib/systemd/user/stagebox-kiosk.service \
    /usr/share/xsessions/stagebox-kiosk.desktop /usr/share/doc/karaoke-venue/copyright; do
    echo "$contents" | grep -q " \.$path\$" || fail "not in the package: $path"
done
# What the venue's folder gets at installation: the remote's keys, the alarm
# video and the rooms' help page.
for name in "Remote control key.ini" "Fire Alarm.mpg" Index.htm; do
    echo "$contents" | grep -qF " ./usr/lib/karaoke-venue/$name" || fail "not in the package: $name"
done
echo "dpkg-deb lists the programs, desktop entries, icons and session files"
dpkg-deb -f "$deb" Depends

dpkg-deb -x "$deb" "$root"
for entry in "$root"/usr/share/applications/*.desktop "$root"/usr/share/xsessions/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
done
echo "desktop-file-validate: no findings"

lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
echo "$lintian_out" | grep '^W: ' || true
if echo "$lintian_out" | grep -q '^E: '; then
    echo "$lintian_out" | grep '^E: ' >&2
    fail "lintian found errors"
fi
echo "lintian: no errors"

for program in Tunekeep Stagebox Servicedesk; do
    version=$(QT_QPA_PLATFORM=offscreen "$root/usr/lib/karaoke-venue/$program" --version) \
        || fail "$program --version"
    echo "$version" | head -1 | grep -q "^$program [0-9]" || fail "$program --version said: $version"
    echo "$version" | grep -q "library version [0-9]" || fail "$program --version said: $version"
    help=$(QT_QPA_PLATFORM=offscreen "$root/usr/lib/karaoke-venue/$program" --folder "$root/tmp" --help) \
        || fail "$program --help"
    echo "$help" | grep -q "Usage: $program" || fail "$program --help said: $help"
    echo "$program --version: $(echo "$version" | tr '\n' ';')"
done
echo PASS
