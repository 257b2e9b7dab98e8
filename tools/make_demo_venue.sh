#!/usr/bin/env bash
# Makes a small demo venue: a media tree laid out as the generator expects
# (main folders, artist folders with a gender digit, child folders, markers,
# a DVD folder), with short real media files whose picture shows the song's
# title and a lyric line, the artist photos and the start logo of the
# player, and rebuilds the library of the program folder from it.
#   tools/make_demo_venue.sh [PROGRAM_FOLDER] [MEDIA_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/venue}
media=${2:-demo-venue}

font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:style=Bold' 2>/dev/null || true)
[ -f "$font" ] || font=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A text for drawtext, from a file so that quotes and colons stay text.
text_file() { # text_file NAME TEXT
  printf '%s' "$2" >"$work/$1.txt"
  echo "$work/$1.txt"
}

make_song() { # make_song PATH FREQUENCY TITLE LYRIC: 6 s, the title and a lyric line on a gradient; a tone left, another right
  local path=$1 f=$2 title lyric
  mkdir -p "$(dirname "$path")"
  [ -s "$path" ] && return 0
  title=$(text_file title "$3")
  lyric=$(text_file lyric "$4")
  ffmpeg -loglevel error -y \
    -f lavfi -i "gradients=size=640x360:rate=25:duration=6:speed=0.02:c0=0x1b1446:c1=0x6a1b5a:c2=0x0d3a66:nb_colors=3" \
    -f lavfi -i "sine=frequency=$f:duration=6" -f lavfi -i "sine=frequency=$((f * 3 / 2)):duration=6" \
    -filter_complex "[0:v]drawtext=fontfile=$font:textfile=$title:fontsize=44:fontcolor=white:borderw=3:bordercolor=black:x=(w-text_w)/2:y=h*0.28,drawtext=fontfile=$font:textfile=$lyric:fontsize=30:fontcolor=0xffe27a:borderw=2:bordercolor=black:x=(w-text_w)/2:y=h*0.68[v];[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" \
    -map "[v]" -map "[a]" -c:v mpeg1video -q:v 4 -c:a mp2 -shortest "$path"
}

make_photo() { # make_photo FILE NAME COLOUR: a portrait card with the artist's name
  local file=$1 name colour=$3
  mkdir -p "$(dirname "$file")"
  name=$(text_file name "$2")
  ffmpeg -loglevel error -y \
    -f lavfi -i "gradients=size=360x400:c0=$colour:c1=0x101018:x0=0:y0=0:x1=0:y1=400:nb_colors=2:duration=1:rate=1" \
    -vf "drawbox=x=110:y=70:w=140:h=150:color=white@0.25:t=fill,drawbox=x=70:y=240:w=220:h=120:color=white@0.25:t=fill,drawtext=fontfile=$font:textfile=$name:fontsize=38:fontcolor=white:borderw=2:bordercolor=black:x=(w-text_w)/2:y=h-64" \
    -frames:v 1 -q:v 3 "$file"
}

rm -rf "$media"
s="$media/Songs1"
make_song "$s/周杰伦1/晴天.mpg" 440 "晴天" "故事的小黄花 从出生那年就飘着"
make_song "$s/周杰伦1/Karaoke 2/七里香.mpg" 494 "七里香" "窗外的麻雀 在电线杆上多嘴"
make_song "$s/周杰伦1/稻香.mpg" 440 "稻香" "对这个世界如果你有太多的抱怨"
make_song "$s/周杰伦1/青花瓷.mpg" 392 "青花瓷" "素胚勾勒出青花笔锋浓转淡"
make_song "$s/周杰伦1/告白气球.mpg" 523 "告白气球" "塞纳河畔 左岸的咖啡"
touch "$s/周杰伦1/_Mandarin.Lang" "$s/周杰伦1/_NewSong.Music"
make_song "$s/鄧麗君0/月亮代表我的心.mpg" 523 "月亮代表我的心" "你问我爱你有多深 我爱你有几分"
touch "$s/鄧麗君0/_Mandarin.Lang" "$s/鄧麗君0/_LoveSong.Music"
make_song "$s/Beyond3/海闊天空.mpg" 587 "海闊天空" "今天我 寒夜裡看雪飄過"
touch "$s/Beyond3/_Cantonese.Lang"
make_song "$s/Adele0/Hello.mpg" 659 "Hello" "Hello, it's me"
make_song "$s/Adele0/Live/Rolling in the Deep.mpg" 698 "Rolling in the Deep" "There's a fire starting in my heart"
make_song "$s/Guns N' Roses3/Sweet Child O' Mine.mpg" 784 "Sweet Child O' Mine" "She's got a smile that it seems to me"
make_song "$s/張學友1/吻別.mpg" 415 "吻別" "前塵往事成雲煙 消散在彼此眼前"
touch "$s/張學友1/_Cantonese.Lang"
make_song "$s/林俊傑1/江南.mpg" 466 "江南" "風到這裡就是黏 黏住過客的思念"
touch "$s/林俊傑1/_Mandarin.Lang"
make_song "$s/Queen3/Bohemian Rhapsody.mpg" 554 "Bohemian Rhapsody" "Is this the real life? Is this just fantasy?"
s="$media/Songs2"
make_song "$s/王菲0/红豆.mpg" 392 "红豆" "还没好好的感受 雪花绽放的气候"
make_song "$s/王菲0/Movies/容易受伤的女人.mpg" 349 "容易受伤的女人" "留着你隔夜的吻 感觉不到余温"
touch "$s/王菲0/Movies/_Romance.Movie"
make_song "$s/蔡依林0/日不落.mpg" 622 "日不落" "我要送你日不落的想念"
touch "$s/蔡依林0/_Disco.Music"
mkdir -p "$s/Various/Concert/VIDEO_TS"
touch "$s/Various/Concert/_New Year Concert.DVD"
make_song "$s/Various/Concert/VIDEO_TS/VTS_01_1.VOB" 330 "New Year Concert" "Happy New Year"
cp "$s/Various/Concert/VIDEO_TS/VTS_01_1.VOB" "$s/Various/Concert/VIDEO_TS/VIDEO_TS.IFO"
make_song "$s/Various/Happy Birthday.mpg" 262 "Happy Birthday" "Happy birthday to you"
touch "$s/Various/_Birthday.Other" "$s/Various/cover.jpg"

# The player's pictures: a photo per artist (蔡依林 has none and shows the
# fallback picture), the fallback, and the start logo.
mkdir -p "$program/Singers"
make_photo "$program/Singers/周杰伦.jpg" "周杰伦" 0x2f6fb0
make_photo "$program/Singers/鄧麗君.jpg" "鄧麗君" 0xb0486f
make_photo "$program/Singers/Beyond.jpg" "Beyond" 0x3f8f55
make_photo "$program/Singers/Adele.jpg" "Adele" 0x9a5bd0
make_photo "$program/Singers/Guns N' Roses.jpg" "Guns N' Roses" 0xb0502f
make_photo "$program/Singers/張學友.jpg" "張學友" 0x2f9aa0
make_photo "$program/Singers/林俊傑.jpg" "林俊傑" 0xc08a20
make_photo "$program/Singers/Queen.jpg" "Queen" 0x7a2fb0
make_photo "$program/Singers/王菲.jpg" "王菲" 0xd05b8a
make_photo "$program/Singers/Various.jpg" "Various" 0x5a6470
make_photo "$program/ORBGXBase.jpg" "?" 0x55555f
ffmpeg -loglevel error -y \
  -f lavfi -i "gradients=size=640x360:rate=25:duration=3:speed=0.05:c0=0x2a0845:c1=0x6441a5:nb_colors=2" \
  -f lavfi -i "sine=frequency=523:duration=3" \
  -vf "drawtext=fontfile=$font:text=Stagelight:fontsize=64:fontcolor=white:borderw=3:bordercolor=black:x=(w-text_w)/2:y=(h-text_h)/2" \
  -c:v mpeg1video -q:v 4 -c:a mp2 -shortest "$program/Logoend.mpg"

# The default fire-alarm video, unless the venue has its own.
tools/make_alarm_video.sh --into "$program"

"$program/Tunekeep" --folder "$program" --rebuild "$media/Songs1" "$media/Songs2"

# The remote's keys: the defaults, unless the venue has a key map of its own.
"$program/Tunekeep" --folder "$program" --default-keys

# The room services of the demo: a drinks menu, ready-made calls, and a
# power-off that only leaves a file behind (never the real one).
ini_set() { # ini_set FILE SECTION KEY VALUE: one key set, the rest of the file kept
  touch "$1"
  awk -v s="$2" -v k="$3" -v v="$4" '
    function flush() { if (insec && !done) { print k "=" v; done = 1 } }
    /^[ \t]*\[/ { h = tolower($0); gsub(/^[ \t]+|[ \t\r]+$/, "", h); flush()
                  insec = (h == "[" tolower(s) "]"); if (insec) seen = 1; print; next }
    insec && !done { split($0, a, "="); kk = tolower(a[1]); gsub(/^[ \t]+|[ \t]+$/, "", kk)
                     if (kk == tolower(k)) { print k "=" v; done = 1; next } }
    { print }
    END { flush(); if (!seen) { print "[" s "]"; print k "=" v } }' "$1" >"$1.new"
  mv "$1.new" "$1"
}
cfg="$program/ztManagercfg.dat"
ini_set "$cfg" Stagebox PowerOffCommand "touch \"$(cd "$program" && pwd)/demo-powered-off\""
ini_set "$cfg" "Call Messages" Message1 "Please bring the bill"
ini_set "$cfg" "Call Messages" Message2 "The microphone is not working"
ini_set "$cfg" "Call Messages" Message3 "Some more ice, please"
if [ "$("$program/Servicedesk" --folder "$program" menu list | wc -l)" -le 1 ]; then
  "$program/Servicedesk" --folder "$program" menu add Beer 12.5 Bottle
  "$program/Servicedesk" --folder "$program" menu add "Lemon tea" 6 Pot
  "$program/Servicedesk" --folder "$program" menu add "Fruit plate" 18.80 Plate
fi
