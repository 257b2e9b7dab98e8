#!/bin/sh
# The room computer's kiosk session: a Stagebox killed (as a crash would end
# it) is running again within 5 s with its queue as it was; one that ends
# cleanly is not started again, nor one whose session ends. The systemd user
# unit passes systemd-analyze verify.
# Usage: check_kiosk.sh SOURCE_DIR PROGRAM_FOLDER
set -eu
src=$1
program=$2
session=$src/packaging/stagebox-kiosk-session
work=$(mktemp -d /tmp/venue-kiosk.XXXXXX)
kiosk=
cleanup() {
    if [ -n "$kiosk" ]; then
        children=$(ps -o pid= --ppid "$kiosk" 2>/dev/null || true)
        kill "$kiosk" 2>/dev/null || true
        for pid in $children; do kill -9 "$pid" 2>/dev/null || true; done
        wait "$kiosk" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
fail() {
    echo "FAIL: $*" >&2
    cat "$work/session.log" >&2 2>/dev/null || true
    exit 1
}

# 1. What the session does with each way a program ends, with a stand-in
# that ends as told once per run and counts its runs.
cat >"$work/standin" <<'STANDIN'
#!/bin/sh
n=$(($(cat "$RUNS" 2>/dev/null || echo 0) + 1))
echo "$n" >"$RUNS"
status=$(sed -n "${n}p" "$ENDINGS")
case "$status" in
kill) kill -9 $$ ;;
abort) kill -6 $$ ;;
*) exit "${status:-0}" ;;
esac
STANDIN
chmod +x "$work/standin"
for case in "0:1" "kill 0:2" "abort 1 0:3" "3 kill 2 0:4"; do
    endings=${case%%:*}
    runs=${case##*:}
    printf '%s\n' $endings >"$work/endings"
    rm -f "$work/runs"
    RUNS=$work/runs ENDINGS=$work/endings STAGEBOX=$work/standin DISPLAY= timeout 30 sh "$session" \
        2>>"$work/session.log" || fail "the session for \"$endings\" did not end by itself"
    [ "$(cat "$work/runs")" = "$runs" ] || fail "endings \"$endings\": $(cat "$work/runs") runs, not $runs"
    echo "endings \"$endings\": $runs runs, then the session ended"
done

# 2. The real Stagebox, killed: back within 5 s, its queue intact.
venue=$work/venue
mkdir -p "$venue"
cp "$program/ORBDataBaseEN.dat" "$program/Musictempdata.dat" "$venue/"
sqlite3 "$venue/ORBDataBaseEN.dat" "update systemset set delbs = 0, twodisplay = 0"
sqlite3 "$venue/Musictempdata.dat" "delete from tmp_musiclist;
insert into tmp_musiclist (xh, songname, artist, filepath, channel, volume) values
  (1, 'First Song', 'Singer', '$venue/none1.mpg', 1, 85),
  (2, 'Second Song', 'Singer', '$venue/none2.mpg', 1, 85);"
cat >"$venue/ztManagercfg.dat" <<CONFIG
[Media]
VideoSink=fakesink
AudioSink=fakesink sync=true
CONFIG
queue() {
    sqlite3 "$venue/Musictempdata.dat" "select group_concat(xh || ':' || songname, ', ') from (select * from tmp_musiclist order by xh)"
}
before=$(queue)

stagebox_pid() {
    ps -o pid= -o comm= --ppid "$kiosk" 2>/dev/null | awk '$2 == "Stagebox" { print $1 }'
}
# A player of an earlier test may still be closing; the one-instance rule
# would make ours step aside for it.
for _ in $(seq 1 150); do
    pgrep -u "$(id -u)" -x Stagebox >/dev/null || break
    sleep 0.1
done
pgrep -u "$(id -u)" -x Stagebox >/dev/null && fail "another Stagebox of this user still runs: $(pgrep -a -u "$(id -u)" -x Stagebox)"
QT_QPA_PLATFORM=offscreen STAGEBOX=$program/Stagebox sh "$session" --folder "$venue" >>"$work/session.log" 2>&1 &
kiosk=$!
first=
for _ in $(seq 1 100); do
    first=$(stagebox_pid)
    [ -n "$first" ] && break
    sleep 0.1
done
[ -n "$first" ] || fail "the session started no Stagebox"
sleep 3 # its window and databases are open
kill -0 "$first" 2>/dev/null || fail "Stagebox ended by itself (another Stagebox of this user running?)"
kill -9 "$first"
start=$(date +%s%N)
second=
while :; do
    second=$(stagebox_pid)
    [ -n "$second" ] && [ "$second" != "$first" ] && break
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ "$elapsed" -le 5000 ] || fail "no Stagebox 5 s after the kill"
    sleep 0.05
done
elapsed=$((($(date +%s%N) - start) / 1000000))
echo "Stagebox killed; running again after $elapsed ms"
sleep 2
kill -0 "$second" 2>/dev/null || fail "the new Stagebox ended"
[ "$(queue)" = "$before" ] || fail "queue before the kill: $before; after: $(queue)"
echo "queue kept: $(queue)"

# 3. The systemd user unit, its programs taken from a stand-in root.
root=$work/root
mkdir -p "$root/usr/bin"
cp "$work/standin" "$root/usr/bin/Stagebox"
sed -e "s|/usr/bin/Stagebox|$root/usr/bin/Stagebox|" "$src/packaging/stagebox-kiosk.service" >"$work/stagebox-kiosk.service"
command -v xset >/dev/null || sed -i "s|/usr/bin/xset|$root/usr/bin/Stagebox|" "$work/stagebox-kiosk.service"
out=$(systemd-analyze verify "$work/stagebox-kiosk.service" 2>&1) || fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify: $out"
echo "systemd-analyze verify: no findings"
echo PASS
