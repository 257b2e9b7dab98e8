#pragma once
#include "player/score/NoteReference.h"

#include <QByteArray>

#include <optional>

// The melody of a MIDI karaoke file: the one instrument whose notes start
// where the lyric's syllables do. Drums (channel 10) are never the melody.
namespace KarMelody {

// The melody's notes, each its own note number; nothing when the file has no
// lyric or no instrument follows it (fewer than half the syllables fall on
// one of its notes).
std::optional<NoteReference> read(const QByteArray &midiData);

} // namespace KarMelody
