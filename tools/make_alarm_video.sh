#!/usr/bin/env bash
# Writes the default fire-alarm video that the rooms play when the desk raises
# the alarm: six seconds of a plain red picture with the alarm's words and a
# siren's rising and falling tone.
#   tools/make_alarm_video.sh OUTPUT.mpg
#   tools/make_alarm_video.sh --into PROGRAM_FOLDER
# --into writes PROGRAM_FOLDER/Fire Alarm.mpg only when the folder has no
# file of that name in any letter case: a venue's own video is kept.
set -euo pipefail
if [ "$1" = --into ]; then
  if [ -n "$(find "$2" -maxdepth 1 -iname 'Fire Alarm.mpg' -print -quit)" ]; then
    exit 0
  fi
  out="$2/Fire Alarm.mpg"
else
  out=$1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

font=$(fc-match -f '%{file}' 'DejaVu Sans:style=Bold' 2>/dev/null || true)
printf '%s' "FIRE ALARM" >"$work/title.txt"
printf '%s' "Leave the room calmly by the nearest exit" >"$work/line.txt"
picture="color=c=0xc00000:size=640x360:rate=25:duration=6"
if [ -f "$font" ]; then
  text="drawtext=fontfile=$font:textfile=$work/title.txt:fontsize=80:fontcolor=white:x=(w-text_w)/2:y=h*0.30"
  text="$text,drawtext=fontfile=$font:textfile=$work/line.txt:fontsize=22:fontcolor=white:x=(w-text_w)/2:y=h*0.66"
else
  text=null # no font on this machine: the red picture and the tone alone
fi
# A siren: the pitch sweeps between 600 and 1200 Hz every two seconds
# (the phase is the integral of 900 + 300 sin(pi t)).
ffmpeg -loglevel error -y -bitexact \
  -f lavfi -i "$picture" \
  -f lavfi -i "aevalsrc=0.5*sin(2*PI*(900*t-300*cos(PI*t)/PI)):s=44100:d=6" \
  -vf "$text" -c:v mpeg1video -q:v 4 -c:a mp2 -ac 2 -shortest "$work/alarm.mpg"
mv "$work/alarm.mpg" "$out"
