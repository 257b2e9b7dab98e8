# The remote's default keys as the README's table lists them, for the scripts
# that check a program folder.
# expect_default_keys FILE: fails naming the first key the file lacks.
expect_default_keys() {
    for line in "Video full screen=F2" "Exit program=F4" "Play=F6" "Pause=F7" "Repeat=F8" "Next song=F9" \
        "Karaoke channel=F10" "Main menu=F11" "Open play list=F12" "Back=Esc" "Increase volume=+" \
        "Decrease volume=-" "Play list top=t" "Play list down=n" "Delete=Delete" "Key up=F5" "Key down=F3" \
        "Top songs=5" "New songs=6" "Love songs=7" "Disco=8" "Use my key=9"; do
        grep -qxF "$line" "$1" || { echo "$1 lacks \"$line\""; cat "$1"; return 1; }
    done
}
