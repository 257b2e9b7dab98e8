#pragma once
#include "player/score/PitchContour.h"
#include "player/score/ScoreReference.h"

// The pitch line of the song's own vocal track as the reference.
class ContourReference final : public ScoreReference
{
public:
    explicit ContourReference(PitchContour contour);

    float midiAt(qint64 ms) const override { return m_contour.at(ms); }
    qint64 lengthMs() const override { return m_contour.endMs(); }
    QList<ScoreLine> lines() const override { return m_lines; }
    const PitchContour &contour() const { return m_contour; }

private:
    PitchContour m_contour;
    QList<ScoreLine> m_lines;
};
