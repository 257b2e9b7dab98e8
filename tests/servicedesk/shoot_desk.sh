#!/bin/sh
# Takes the desk window's pictures for the documentation on a private
# virtual display of 1920 x 1080, then stops the display.
# Usage: shoot_desk.sh DESK_SCREENSHOTS_PROGRAM OUTDIR
set -u
program=$1
outdir=$2

display=
for n in $(seq 141 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }

Xvfb ":$display" -noreset -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT INT TERM
export DISPLAY=":$display"
for _ in $(seq 1 50); do
    if xrandr >/dev/null 2>&1; then break; fi
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$program" "$outdir"
