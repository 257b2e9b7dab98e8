/*
 * Fixed screen texts for the singing score: its title, the heading shown when a song cannot be
 * scored, the single-sentence reasons shown under that heading, and the caption over the per-line
 * results.
 */
#pragma once
#include <QString>

// What the score says on the room's screen.
namespace ScoreTexts {

inline const QString Title = QStringLiteral("Your score");
inline const QString CannotScore = QStringLiteral("This song cannot be scored");
// NoVocalTrack, DiscNotScored, NoMelody, NotDecoded and NoInput are the reasons SingingScore
// passes to giveUp(), which sends them on through cannotScore().
inline const QString NoVocalTrack = QStringLiteral("It has no vocal track to sing against.");
inline const QString DiscNotScored = QStringLiteral("A disc's vocal stream cannot be heard beside it.");
inline const QString NoMelody = QStringLiteral("Its file carries no melody to follow.");
inline const QString NotDecoded = QStringLiteral("Its sound cannot be read.");
inline const QString NoInput = QStringLiteral("The room's sound input cannot be heard.");
inline const QString LinesCaption = QStringLiteral("Line by line");

} // namespace ScoreTexts
