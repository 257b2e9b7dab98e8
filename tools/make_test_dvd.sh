#!/bin/sh
# Authors the small DVD the DVD tests play.
# Usage: make_test_dvd.sh OUTPUT_FOLDER
# Makes OUTPUT_FOLDER/disc/VIDEO_TS/ (VIDEO_TS.IFO and the title set). Needs
# ffmpeg, spumux and dvdauthor (Debian packages "ffmpeg" and "dvdauthor").
# Takes a few seconds. What the tests rely on:
#   first play      the root menu of title set 1: a still picture with two
#                   buttons, "Play" at x 100..299, y 200..279 (jump title 1)
#                   and "Chapter 2" at x 420..619, y 200..279 (jump title 1
#                   chapter 2), in 720x576 picture coordinates
#   title 1         two chapters of 3 s each, picture dark blue (chapter 1)
#                   then dark green (chapter 2); ends the disc (no post command)
#   audio streams   0: English, AC-3 48 kHz 2 channels, a 500 Hz tone
#                   1: German, AC-3 48 kHz 2 channels, a 1100 Hz tone
#   subpicture 0    English: a white box at x 200..519, y 440..499 shown from
#                   0.1 s to 0.9 s of every second of the title
set -eu

out=${1:?usage: make_test_dvd.sh OUTPUT_FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work="$out/work"
rm -rf "$work" "$out/disc"
mkdir -p "$work"
cd "$work"

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

CHAPTER=3
LENGTH=$((2 * CHAPTER))

# An RGBA picture of the DVD frame size, transparent except where EXPR (an
# expression of X and Y) is true, there colour R G B.
overlay() { # overlay FILE EXPR R G B
    ff -f lavfi -i "color=c=black:s=720x576,format=rgba,geq=r='$3*($2)':g='$4*($2)':b='$5*($2)':a='255*($2)'" \
       -frames:v 1 "$1"
}
button1='between(X,100,299)*between(Y,200,279)'
button2='between(X,420,619)*between(Y,200,279)'

# The title: two coloured chapters, two audio languages, a subpicture.
ff -f lavfi -i "color=c=0x102060:s=720x576:r=25:d=$CHAPTER" \
   -f lavfi -i "color=c=0x106020:s=720x576:r=25:d=$CHAPTER" \
   -f lavfi -i "sine=f=500:d=$LENGTH:sample_rate=48000" \
   -f lavfi -i "sine=f=1100:d=$LENGTH:sample_rate=48000" \
   -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" \
   -map "[v]" -map 2:a -map 3:a -target pal-dvd -ac 2 -c:a ac3 -b:a 192k title.mpg
overlay subtitle.png "between(X,200,519)*between(Y,440,499)" 255 255 255
# One subtitle a second, so that one switched on shows within a second.
{
    echo "<subpictures><stream>"
    for s in 0 1 2 3 4 5; do
        echo "<spu start=\"00:00:0$s.10\" end=\"00:00:0$s.90\" image=\"subtitle.png\"/>"
    done
    echo "</stream></subpictures>"
} > subtitle.xml
spumux -s 0 subtitle.xml < title.mpg > title_sp.mpg 2> spumux_title.log

# The menu: grey, with two light boxes as buttons; highlight and selection
# pictures for the buttons.
ff -f lavfi -i "color=c=0x303030:s=720x576:r=25:d=1" \
   -f lavfi -i "anullsrc=r=48000:cl=stereo" \
   -vf "drawbox=x=100:y=200:w=200:h=80:color=0xc0c0c0:t=fill,drawbox=x=420:y=200:w=200:h=80:color=0xc0c0c0:t=fill" \
   -t 1 -target pal-dvd -ac 2 -c:a ac3 -b:a 192k menu.mpg
overlay highlight.png "$button1+$button2" 255 255 0
overlay select.png "$button1+$button2" 255 0 0
cat > menu.xml <<EOF
<subpictures>
  <stream>
    <spu start="00:00:00.00" force="yes" highlight="highlight.png" select="select.png">
      <button name="play" x0="100" y0="200" x1="300" y1="280" right="chapter2"/>
      <button name="chapter2" x0="420" y0="200" x1="620" y1="280" left="play"/>
    </spu>
  </stream>
</subpictures>
EOF
spumux menu.xml < menu.mpg > menu_sp.mpg 2> spumux_menu.log

cat > disc.xml <<EOF
<dvdauthor dest="$out/disc">
  <vmgm/>
  <titleset>
    <menus>
      <video format="pal" aspect="4:3"/>
      <pgc entry="root">
        <button name="play">jump title 1;</button>
        <button name="chapter2">jump title 1 chapter 2;</button>
        <vob file="menu_sp.mpg" pause="inf"/>
      </pgc>
    </menus>
    <titles>
      <video format="pal" aspect="4:3"/>
      <audio lang="en"/>
      <audio lang="de"/>
      <subpicture lang="en"/>
      <pgc>
        <vob file="title_sp.mpg" chapters="0,00:00:0$CHAPTER.000"/>
      </pgc>
    </titles>
  </titleset>
</dvdauthor>
EOF
VIDEO_FORMAT=PAL dvdauthor -x disc.xml > dvdauthor.log 2>&1 || { cat dvdauthor.log >&2; exit 1; }
[ -f "$out/disc/VIDEO_TS/VIDEO_TS.IFO" ] || { echo "no VIDEO_TS.IFO made" >&2; exit 1; }
cd "$out"
rm -rf "$work"
