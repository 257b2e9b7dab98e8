#pragma once
#include "karaoke/CdgWriter.h"
#include "karaoke/MidiWriter.h"

#include <QByteArray>

// The karaoke files the tests play and the fuzzing corpus starts from. Times
// are part of the tests' contract.
namespace KaraokeFiles {

// CD+G, 3 s: red screen with a blue border; at 1.0 s a green tile at row 5,
// column 10 (memory x 60..65, y 60..71); at 1.5 s the same tile XOR colour 1
// (green ^ 1 = blue); at 2.0 s a scroll preset one tile left filling with
// yellow (the tile then at x 54..59).
inline QByteArray cdgSong()
{
    CdgWriter w;
    w.colours(0,
              {{{0, 0, 0}, {15, 0, 0}, {0, 15, 0}, {0, 0, 15}, {15, 15, 0}, {0, 15, 15}, {15, 0, 15}, {15, 15, 15}}});
    w.memoryPreset(1);
    w.borderPreset(3);
    w.waitUntil(1000);
    w.solidTile(5, 10, 2);
    w.waitUntil(1500);
    w.solidTile(5, 10, 1, true);
    w.waitUntil(2000);
    w.scroll(true, 4, 2, 0, 0, 0);
    w.waitUntil(3000);
    return w.data();
}

// LRC: title, an offset of 100 ms (shows the lines 0.1 s earlier), two stamps
// on one line and a per-word line.
inline QByteArray lrcSong()
{
    return QByteArray("\xEF\xBB\xBF[ti:Test song]\n[ar:Test singer]\n[offset:100]\n"
                      "[00:00.60]First line\n"
                      "[00:01.60]<00:01.60>Second <00:02.10>line \xE6\xAD\x8C\n"
                      "[00:02.60][00:00.10]Intro or last\n");
}

// KAR: 120 quarters a minute, 480 ticks a quarter (1 tick = 1/960 s, one
// quarter = 0.5 s). Words: "Hel" at 0.5 s, "lo" at 0.75 s, a new line "world"
// at 1.0 s, a tempo doubling at 1.5 s, then a new verse "again" at 2.0 s
// (tick 1920 + 480 at the new tempo). Notes sound from 0 to 2.25 s.
inline QByteArray karSong()
{
    MidiWriter w;
    w.addTrack({MidiWriter::tempo(0, 500000), MidiWriter::tempo(1440, 250000)});
    w.addTrack({MidiWriter::text(0, "@KMIDI KARAOKE FILE"), MidiWriter::text(0, "@TTest song"),
                MidiWriter::text(480, "\\Hel"), MidiWriter::text(720, "lo"), MidiWriter::text(960, "/world"),
                MidiWriter::text(2400, "\\again")});
    QList<MidiWriter::Event> melody{MidiWriter::program(0, 0)};
    const int notes[] = {60, 64, 67, 72, 67};
    // 0.5 s a note up to tick 1440, then 0.25 s (tempo doubled)
    quint32 ticks[] = {0, 480, 960, 1440, 1920, 2880};
    for (int i = 0; i < 5; ++i) {
        melody.append(MidiWriter::noteOn(ticks[i], notes[i]));
        melody.append(MidiWriter::noteOff(ticks[i + 1], notes[i]));
    }
    w.addTrack(melody);
    return w.data();
}

} // namespace KaraokeFiles

namespace KaraokeFiles {

// A typical karaoke arrangement, 2 s: piano melody, a four-note string
// chord with bass, and drums, all at velocity 100.
inline QByteArray karArrangement()
{
    MidiWriter w;
    QList<MidiWriter::Event> events{MidiWriter::tempo(0, 500000), MidiWriter::program(0, 0)};
    events.append({0, QByteArray("\xC1\x30", 2)}); // strings on channel 2
    const int chord[] = {36, 55, 60, 64};
    for (quint32 beat = 0; beat < 4; ++beat) {
        const quint32 tick = beat * 480;
        for (int note : chord)
            events.append({tick, QByteArray(1, char(0x91)) + char(note) + char(100)});
        events.append({tick, QByteArray(1, char(0x90)) + char(72 + 2 * beat) + char(100)});
        events.append({tick, QByteArray("\x99\x24\x64", 3)});       // bass drum
        events.append({tick + 240, QByteArray("\x99\x26\x64", 3)}); // snare
        for (int note : chord)
            events.append({tick + 470, QByteArray(1, char(0x81)) + char(note) + char(0)});
        events.append({tick + 470, QByteArray(1, char(0x80)) + char(72 + 2 * beat) + char(0)});
    }
    w.addTrack(events);
    return w.data();
}

} // namespace KaraokeFiles

namespace KaraokeFiles {

// Colours of the ASS song's style as 0xAARRGGBB (the script writes them &HBBGGRR).
inline constexpr quint32 AssSung = 0xFFFFFF00;   // primary: yellow
inline constexpr quint32 AssUnsung = 0xFF0080FF; // secondary: azure
inline constexpr quint32 AssOutline = 0xFF00C000;

// ASS, drawn on a 640×360 play area: three lines from 0.5 s to 2.9 s, top to
// bottom. "{\k50}MMMM{\k100}MMMM" at y 20: the left half sung from 0.5 s, the
// right half from 1.0 s. "{\kf100}MMMMMMMM" at y 140: the fill sweeps left to
// right from 0.5 s to 1.5 s. "{\ko100}MMMM{\ko100}MMMM" at y 260, outlined:
// each half's outline appears at its start (0.5 s, 1.5 s).
inline QByteArray assSong(int playResX = 640, int playResY = 360, int fontSize = 64)
{
    QByteArray script = "[Script Info]\nScriptType: v4.00+\nPlayResX: %X\nPlayResY: %Y\nWrapStyle: 2\n"
                        "ScaledBorderAndShadow: yes\n\n[V4+ Styles]\n"
                        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                        "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                        "Style: Sing,DejaVu Sans,%F,&H0000FFFF,&H00FF8000,&H0000C000,&H00000000,-1,0,0,0,100,100,0,"
                        "0,1,0,0,8,10,10,20,1\n"
                        "Style: Ring,DejaVu Sans,%F,&H0000FFFF,&H00FF8000,&H0000C000,&H00000000,-1,0,0,0,100,100,0,"
                        "0,1,4,0,8,10,10,20,1\n\n[Events]\n"
                        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                        "Dialogue: 0,0:00:00.50,0:00:02.90,Sing,,0,0,0,,{\\k50}MMMM{\\k100}MMMM\n"
                        "Dialogue: 0,0:00:00.50,0:00:02.90,Sing,,0,0,%M1,,{\\kf100}MMMMMMMM\n"
                        "Dialogue: 0,0:00:00.50,0:00:02.90,Ring,,0,0,%M2,,{\\ko100}MMMM{\\ko100}MMMM\n";
    script.replace("%X", QByteArray::number(playResX)).replace("%Y", QByteArray::number(playResY));
    script.replace("%F", QByteArray::number(fontSize));
    script.replace("%M1", QByteArray::number(playResY * 140 / 360));
    script.replace("%M2", QByteArray::number(playResY * 260 / 360));
    return script;
}

// UltraStar duet, relative beats, 150 BPM (a beat of the file is 100 ms),
// 500 ms gap; its sound is "Two Voices.wav". Singer 1: "Hel" 0.5-0.9 s
// (pitch 60), golden "lo" 0.9-1.3 s (62), after a line break the freestyle
// " free" 1.5-1.9 s (64) and "dom" 1.9-2.3 s (57). Singer 2: "Two" 0.7-1.1 s
// (55), " voi" 1.1-1.5 s (59), "ces" 1.5-1.7 s (57).
inline QByteArray ultraStarDuet()
{
    return QByteArray("#TITLE:Two Voices\r\n#ARTIST:Test Pair\r\n#MP3:Two Voices.wav\r\n#BPM:150,00\r\n#GAP:500\r\n"
                      "#RELATIVE:YES\r\n#COVER:cover.jpg\r\n"
                      "P1\r\n: 0 4 60 Hel\r\n* 4 4 62 lo\r\n- 8 10\r\nF 0 4 64  free\r\n: 4 4 57 dom\r\n"
                      "P2\r\n: 2 4 55 Two\r\n: 6 4 59  voi\r\n: 10 2 57 ces\r\nE\r\nignored after the end\r\n");
}

// A one-singer UltraStar song whose sound and picture come from `headers`
// (#MP3, #VIDEO, #VIDEOGAP lines): "Hel" 0.5-0.9 s, "lo" 0.9-1.3 s, a line
// break, "there" 1.7-2.1 s.
inline QByteArray ultraStarFilm(const QByteArray &headers)
{
    return "#TITLE:Film\n#ARTIST:Test Screen\n" + headers
           + "#BPM:150\n#GAP:500\n: 0 4 60 Hel\n: 4 4 62 lo\n- 10\n: 12 4 64 there\nE\n";
}

} // namespace KaraokeFiles
