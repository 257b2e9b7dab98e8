#pragma once
#include "shared/UltraStarSong.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The player's source for karaoke files, a GStreamer bin of ours that
// playbin opens through its own URI scheme. It gives two raw streams on one
// clock:
//   .cdg  the companion audio file, and the CD+G graphics as video (25 frames
//         a second, 300×216, decoded by CdgDecoder);
//   .lrc  the companion audio file, and the lyric screen as video;
//   .kar  the MIDI file's sound through midiparse and fluiddec (the GM sound
//         font at a usable gain), and the lyric screen of its text events;
//   .zip  a zipped CD+G song (see ZippedSong): both files read from memory,
//         never unpacked to disk;
//   an audio file with an .ass/.ssa script beside it: the file's sound, and
//         the script drawn by libass over the lyric screen's background;
//   .txt  an UltraStar song: the audio (else the video) file its headers
//         name, and the screen of its lines and note bars.
// The video ends with the audio (or with the CD+G data, if that is shorter),
// so the pipeline completes and reports its length like any file.
namespace KaraokeSource {
enum class Kind { None, Cdg, Lrc, Kar, ZippedCdg, Ass, UltraStar };

inline constexpr const char *FactoryName = "venuekaraokesrc";
inline constexpr const char *Scheme = "venuekaraoke";
// fluiddec's own default gain (0.2) plays General MIDI far below recorded
// songs. Measured with the GM sound font: at 1.5 a melody, chords, bass and
// drums at velocity 100 give about -14 dBFS RMS with peaks near 0.9 (at 2.5
// the peaks clip at 1.5), a lone piano melody about -21 dBFS.
inline constexpr double MidiGain = 1.5;
inline constexpr const char *SoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
inline constexpr int FramesPerSecond = 25;

// By extension, without regard to case; an audio file by the script beside
// it, a .txt file by the first look at its headers.
Kind kindOf(const QString &path);
// Extensions (lower case, no dot) of the audio files that can accompany a
// .cdg or .lrc file, in the order they are looked for.
QStringList companionExtensions();
// The audio file beside `path` with the same base name (compared without
// regard to case), or an empty string.
QString companionAudio(const QString &path);
// The UltraStar song in the file, decoded; no value when the text is not
// one. Throws SongFileError when the file cannot be read.
std::optional<UltraStarSong> readUltraStar(const QString &path);
// The URI playbin opens `path` through; registers the element on first use.
QByteArray uriFor(const QString &path);
// Registers the element in this process (idempotent).
bool registerElement();
} // namespace KaraokeSource
