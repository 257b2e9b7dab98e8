# Finds the window of a starting Stagebox, for scripts that drive it with
# xdotool. Only a shown window counts: focusing one that is named but not yet
# mapped fails now and then.

# Waits up to 10 s for Stagebox (process $1) to show its window and leaves the
# window's id in $window. Returns 1 when the process ended first, 2 when no
# window showed in time.
find_stagelight_window() {
    window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name '^Stagelight$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 2
}
