#pragma once
#include "player/score/ScoreReference.h"

#include <QList>

// Notes as the reference: a MIDI file's melody, or a note file's notes.
class NoteReference final : public ScoreReference
{
public:
    struct Note {
        qint64 startMs = 0;
        qint64 endMs = 0;
        float midi = 0; // MIDI note number
    };

    // `notes` in any order; `lines` empty to split at pauses.
    explicit NoteReference(QList<Note> notes, QList<ScoreLine> lines = {});

    float midiAt(qint64 ms) const override;
    qint64 lengthMs() const override;
    QList<ScoreLine> lines() const override { return m_lines; }
    const QList<Note> &notes() const { return m_notes; }

private:
    QList<Note> m_notes; // by start
    QList<ScoreLine> m_lines;
};
