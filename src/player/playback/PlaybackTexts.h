#pragma once
#include "player/media/KeyShift.h"

#include <QString>

#include <array>

// The texts playback shows: the title line's parts and the AUDIO button's
// captions, one for each track.
namespace PlaybackTexts {

inline const QString NextSongLabel = QStringLiteral("Next Song:");
inline const QString EndOfQueue = QStringLiteral("End of the play list");
inline const std::array<QString, 3> TrackCaptions{QStringLiteral("Track 1"), QStringLiteral("Karaoke"),
                                                  QStringLiteral("Track 3")};
// AUDIO's caption while the voice is cut out of a song of one track.
inline const QString VocalCutCaption = QStringLiteral("Vocal cut");
// The captions of the pop-up menu's three track items.
inline const std::array<QString, 3> TrackMenuItems{QStringLiteral("Track 1"), QStringLiteral("Track 2 (Karaoke mode)"),
                                                   QStringLiteral("Track 3")};

// The now-playing notice's line while a guest's earlier key is offered for
// the song: "Your key for this song: +2 (press 9)", the key of "Use my key"
// as the key map names it (the part in brackets left out when it has none).
inline QString keyOffer(int semitones, const QString &keyName)
{
    const QString line = QStringLiteral("Your key for this song: ") + KeyShift::signedSemitones(semitones);
    return keyName.isEmpty() ? line : line + QStringLiteral(" (press %1)").arg(keyName);
}

} // namespace PlaybackTexts
