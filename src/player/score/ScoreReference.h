#pragma once
#include <QList>
#include <QtGlobal>

// A stretch of the song scored on its own, a sung line.
struct ScoreLine {
    qint64 startMs = 0;
    qint64 endMs = 0;
};

// What the singer is measured against: the pitch the song wants at each
// moment. A pitch line from the song's own vocal track, the melody of a MIDI
// karaoke file or a note file all answer the same questions.
// Threading: immutable once made; any thread may read it.
class ScoreReference
{
public:
    virtual ~ScoreReference() = default;
    // The wanted pitch at `ms` from the start of the song, as a MIDI note
    // number (fractions allowed), 0 where nothing is to be sung.
    virtual float midiAt(qint64 ms) const = 0;
    // The end of the last sung moment.
    virtual qint64 lengthMs() const = 0;
    // The lines, in time order, not overlapping.
    virtual QList<ScoreLine> lines() const = 0;
};

// Lines of a reference that marks none: sung stretches split at every pause
// of at least `pauseMs`, looked at every `stepMs`.
QList<ScoreLine> linesByPauses(const ScoreReference &reference, qint64 pauseMs = 800, qint64 stepMs = 16);
