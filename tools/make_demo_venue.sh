#!/usr/bin/env bash
# Makes a small demo venue: a media tree laid out as the generator expects
# (main folders, artist folders with a gender digit, child folders, markers,
# a DVD folder), with short real media files, and rebuilds the library of the
# program folder from it.
#   tools/make_demo_venue.sh [PROGRAM_FOLDER] [MEDIA_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/venue}
media=${2:-demo-venue}

make_song() { # make_song PATH FREQUENCY: a 4-second clip, a tone left and a different one right
  local path=$1 f=$2
  mkdir -p "$(dirname "$path")"
  [ -s "$path" ] && return 0
  ffmpeg -loglevel error -y \
    -f lavfi -i "testsrc2=size=320x240:rate=25:duration=4" \
    -f lavfi -i "sine=frequency=$f:duration=4" -f lavfi -i "sine=frequency=$((f * 3 / 2)):duration=4" \
    -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" -map 0:v -map "[a]" \
    -c:v mpeg1video -c:a mp2 -shortest "$path"
}

rm -rf "$media"
s="$media/Songs1"
make_song "$s/周杰伦1/晴天.mpg" 440
make_song "$s/周杰伦1/Karaoke 2/七里香.mpg" 494
touch "$s/周杰伦1/_Mandarin.Lang" "$s/周杰伦1/_NewSong.Music"
make_song "$s/鄧麗君0/月亮代表我的心.mpg" 523
touch "$s/鄧麗君0/_Mandarin.Lang" "$s/鄧麗君0/_LoveSong.Music"
make_song "$s/Beyond3/海闊天空.mpg" 587
touch "$s/Beyond3/_Cantonese.Lang"
make_song "$s/Adele0/Hello.mpg" 659
make_song "$s/Adele0/Live/Rolling in the Deep.mpg" 698
make_song "$s/Guns N' Roses3/Sweet Child O' Mine.mpg" 784
s="$media/Songs2"
make_song "$s/王菲0/红豆.mpg" 392
make_song "$s/王菲0/Movies/容易受伤的女人.mpg" 349
touch "$s/王菲0/Movies/_Romance.Movie"
mkdir -p "$s/Various/Concert/VIDEO_TS"
touch "$s/Various/Concert/_New Year Concert.DVD"
make_song "$s/Various/Concert/VIDEO_TS/VTS_01_1.VOB" 330
cp "$s/Various/Concert/VIDEO_TS/VTS_01_1.VOB" "$s/Various/Concert/VIDEO_TS/VIDEO_TS.IFO"
make_song "$s/Various/Happy Birthday.mpg" 262
touch "$s/Various/_Birthday.Other" "$s/Various/cover.jpg"

"$program/Tunekeep" --folder "$program" --rebuild "$media/Songs1" "$media/Songs2"
