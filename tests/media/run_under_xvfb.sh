#!/bin/sh
# Runs a command on a private virtual display with two monitors side by side
# (1280x800 each), then stops the display.
# Usage: run_under_xvfb.sh COMMAND [ARGS...]
set -u

display=
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }

Xvfb ":$display" -noreset -screen 0 2560x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT INT TERM

export DISPLAY=":$display"
ready=
for _ in $(seq 1 50); do
    if xrandr >/dev/null 2>&1; then ready=1; break; fi
    sleep 0.1
done
[ -n "$ready" ] || { echo "Xvfb did not start" >&2; exit 1; }

xrandr --setmonitor LEFT 1280/338x800/211+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1280/338x800/211+1280+0 none >/dev/null

QT_QPA_PLATFORM=xcb "$@"
