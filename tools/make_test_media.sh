#!/bin/sh
# Makes the small media files the media tests and benchmarks play.
# Usage: make_test_media.sh OUTPUT_FOLDER
# Needs only ffmpeg (Debian package "ffmpeg"). Takes a few seconds; files are
# a few seconds long. Tone frequencies are part of the tests' contract:
#   stereo files: left 500 Hz, right 1200 Hz
#   multi-stream files: audio stream 1 = 500 Hz, 2 = 1100 Hz, 3 = 1700 Hz
set -eu

out=${1:?usage: make_test_media.sh OUTPUT_FOLDER}
mkdir -p "$out"
cd "$out"

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

LEFT=500
RIGHT=1200
DUR=3
RATE=48000
# A two-channel source: left and right carry different tones.
stereo_src="-f lavfi -i sine=f=$LEFT:d=$DUR:sample_rate=$RATE -f lavfi -i sine=f=$RIGHT:d=$DUR:sample_rate=$RATE"
stereo_map="-filter_complex [0:a][1:a]amerge=inputs=2[a] -map [a]"
# A small moving picture for the containers that usually carry video.
video_src="-f lavfi -i testsrc=size=160x120:rate=10:duration=$DUR"

# Stereo, one sample format a file, for the channel filter's format table.
for fmt in u8 s16le s24le s32le f32le; do
    # shellcheck disable=SC2086
    ff $stereo_src $stereo_map -c:a pcm_$fmt "stereo_$fmt.wav"
done
cp stereo_s16le.wav stereo.wav

# Stereo in the compressed containers. Video input is #2 once the tones are
# inputs #0 and #1.
# shellcheck disable=SC2086
ff $stereo_src $stereo_map -c:a libmp3lame -b:a 128k stereo.mp3
# shellcheck disable=SC2086
ff $stereo_src $video_src $stereo_map -map 2:v -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 128k stereo.mp4
# shellcheck disable=SC2086
ff $stereo_src $video_src $stereo_map -map 2:v -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a libmp3lame -b:a 128k stereo.mkv
# shellcheck disable=SC2086
ff $stereo_src $video_src $stereo_map -map 2:v -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 128k stereo.avi
# shellcheck disable=SC2086
ff $stereo_src $video_src $stereo_map -map 2:v -c:v mpeg2video -q:v 5 -c:a mp2 -b:a 192k -f mpegts stereo.ts
# shellcheck disable=SC2086
ff $stereo_src $video_src $stereo_map -map 2:v -c:v mpeg2video -q:v 5 -c:a mp2 -b:a 192k -f vob stereo.mpg

# Several audio streams, each with its own tone on both channels.
tone() { echo "-f lavfi -i sine=f=$1:d=$DUR:sample_rate=$RATE"; }
multi() { # multi COUNT EXTENSION VIDEO_CODEC AUDIO_CODEC [FORMAT]
    n=$1; ext=$2; vcodec=$3; acodec=$4; shift 4
    inputs="$video_src"; maps="-map 0:v"
    i=1
    for f in 500 1100 1700; do
        [ "$i" -gt "$n" ] && break
        inputs="$inputs $(tone $f)"
        maps="$maps -map $i:a"
        i=$((i + 1))
    done
    # shellcheck disable=SC2086
    ff $inputs $maps -c:v $vcodec -q:v 5 -c:a $acodec -ac 2 -b:a 128k "$@" "streams$n.$ext"
}
for n in 2 3; do
    multi $n mkv mpeg4 libmp3lame
    multi $n ts mpeg2video mp2 -f mpegts
    multi $n mpg mpeg2video mp2 -f vob
done

# Other channel layouts, converted to two channels before the channel filter.
ff -f lavfi -i "sine=f=$LEFT:d=$DUR:sample_rate=$RATE" -c:a pcm_s16le mono.wav
ff -f lavfi -i "sine=f=300:d=$DUR:sample_rate=$RATE" -f lavfi -i "sine=f=500:d=$DUR:sample_rate=$RATE" \
   -f lavfi -i "sine=f=700:d=$DUR:sample_rate=$RATE" -f lavfi -i "sine=f=900:d=$DUR:sample_rate=$RATE" \
   -f lavfi -i "sine=f=1100:d=$DUR:sample_rate=$RATE" -f lavfi -i "sine=f=1300:d=$DUR:sample_rate=$RATE" \
   -filter_complex "[0:a][1:a][2:a][3:a][4:a][5:a]join=inputs=6:channel_layout=5.1[a]" -map "[a]" \
   -c:a pcm_s16le surround51.wav

# A video for the video window: colour bars with a moving ball, 8 seconds.
ff -f lavfi -i "testsrc=size=320x240:rate=25:duration=8" -f lavfi -i "sine=f=440:d=8" \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac video.mp4

# A full-HD video with sound for the memory benchmark, 10 seconds.
ff -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=10" -f lavfi -i "sine=f=440:d=10" \
   -c:v libx264 -preset ultrafast -crf 30 -pix_fmt yuv420p -c:a aac video1080.mp4

# Broken files: an MP4 whose index (written at the end) is cut off, an empty
# file, pseudo-random bytes, and a document no decoder plays.
size=$(wc -c < stereo.mp4)
head -c $((size / 2)) stereo.mp4 > truncated.mp4
: > empty.mp3
LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 65536; i++) printf "%c", int(rand() * 256) }' > random.mp3
printf '%%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%%%EOF\n' > document.mp3

# A DVD folder layout: the title set's first VOB stands for VIDEO_TS.IFO.
mkdir -p VIDEO_TS
cp stereo.mpg VIDEO_TS/VTS_01_1.VOB
printf 'DVDVIDEO-VMG' > VIDEO_TS/VIDEO_TS.IFO

touch .complete
