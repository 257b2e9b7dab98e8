/*
 * Holds the constructors and lookups of both references and the pause splitter they use for lines.
 * ContourReference always splits its line at pauses. NoteReference first sorts its notes by start,
 * which midiAt's binary search needs, and splits at pauses only when no lines are given.
 */
#include "player/score/ScoreReference.h"

#include "player/score/ContourReference.h"
#include "player/score/NoteReference.h"

#include <algorithm>

QList<ScoreLine> linesByPauses(const ScoreReference &reference, qint64 pauseMs, qint64 stepMs)
{
    QList<ScoreLine> lines;
    const qint64 length = reference.lengthMs();
    qint64 lastSung = -1;
    // A sung sample starts a new line when the gap since the previous sung sample reaches pauseMs:
    // with 800, sung at 1000 then next at 1800 starts a new line, while next at 1784 does not.
    for (qint64 t = 0; t < length; t += stepMs) {
        if (reference.midiAt(t) <= 0)
            continue;
        if (lines.isEmpty() || t - lastSung >= pauseMs)
            lines.append({t, t + stepMs});
        lines.last().endMs = t + stepMs;
        lastSung = t;
    }
    return lines;
}

ContourReference::ContourReference(PitchContour contour)
    : m_contour(std::move(contour))
{
    m_lines = linesByPauses(*this, 800, PitchContour::HopMs);
}

NoteReference::NoteReference(QList<Note> notes, QList<ScoreLine> lines)
    : m_notes(std::move(notes))
    , m_lines(std::move(lines))
{
    std::sort(m_notes.begin(), m_notes.end(), [](const Note &a, const Note &b) { return a.startMs < b.startMs; });
    if (m_lines.isEmpty())
        m_lines = linesByPauses(*this);
}

float NoteReference::midiAt(qint64 ms) const
{
    // The latest note started at or before `ms` that still sounds; a melody's
    // notes overlap by a little at most, so two looks back are enough.
    auto it = std::upper_bound(m_notes.cbegin(), m_notes.cend(), ms,
                               [](qint64 t, const Note &note) { return t < note.startMs; });
    // Every note looked at here started at or before ms, so it sounds only if ms is before its
    // end, the end itself excluded.
    for (int looks = 0; looks < 2 && it != m_notes.cbegin(); ++looks) {
        --it;
        if (ms < it->endMs)
            return it->midi;
    }
    return 0;
}

qint64 NoteReference::lengthMs() const
{
    qint64 end = 0;
    for (const Note &note : m_notes)
        end = std::max(end, note.endMs);
    // No notes give a length of 0.
    return end;
}
