# Shared by the shell tests that drive the real Stagebox on a virtual display.
# Source it after setting program, media and xvfb (the Xvfb wrapper script):
# it runs the calling script again under Xvfb, kills the player and removes
# the venue folder at the end, and gives fail, wait_log and start_stagebox.
# A caller may set fail_context to name what it was doing in a failure.

if [ "${STAGEBOX_UNDER_XVFB:-}" != 1 ]; then
    STAGEBOX_UNDER_XVFB=1 exec sh "$xvfb" sh "$0" "$@"
fi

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
    window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --name '^Stagelight$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$player" 2>/dev/null || fail "Stagebox ended at start"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no Stagelight window"
    sleep 0.5 # the first showing lays the pages out and opens the databases
}
