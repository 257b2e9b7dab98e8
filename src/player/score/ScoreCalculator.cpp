/*
 * Scores a singer's pitch line against a reference, frame by frame on the 16 ms grid. sumOver adds
 * pitch and timing credit over a span. measureLag tries each lag in range over the whole
 * reference. score sums each line, then the whole song from those same line sums.
 */
#include "player/score/ScoreCalculator.h"

#include <cmath>

namespace ScoreCalculator {

namespace {

struct Sums {
    double pitch = 0;
    double timing = 0;
    qint64 frames = 0;
    void add(const Sums &other)
    {
        pitch += other.pitch;
        timing += other.timing;
        frames += other.frames;
    }
    // E.g. 10 frames, 8 sung, pitch credit 6: (0.8 × 6 + 0.2 × 8) / 10 = 0.64.
    double value() const { return frames > 0 ? (PitchShare * pitch + (1 - PitchShare) * timing) / double(frames) : 0; }
};

Sums sumOver(const ScoreReference &reference, const PitchContour &singer, qint64 fromMs, qint64 toMs, int lagMs)
{
    Sums sums;
    for (qint64 t = fromMs; t < toMs; t += PitchContour::HopMs) {
        const float wanted = reference.midiAt(t);
        // Frames where the reference wants nothing are not counted, so singing there neither earns
        // nor costs.
        if (wanted <= 0)
            continue;
        ++sums.frames;
        const float sung = singer.at(t + lagMs);
        if (sung <= 0)
            continue;
        sums.timing += 1;
        sums.pitch += pitchCredit(sung, wanted);
    }
    return sums;
}

int percent(double share)
{
    return int(std::lround(100 * share));
}

} // namespace

double pitchCredit(float singer, float reference)
{
    if (singer <= 0 || reference <= 0)
        return 0;
    // Octaves fold away: 71 against 60 is 11 apart, folded to 1 semitone.
    double off = std::fmod(std::fabs(double(singer) - double(reference)), 12.0);
    off = std::min(off, 12.0 - off);
    if (off <= 0.5)
        return 1;
    if (off >= 1)
        return 0;
    // Between half a semitone and a whole one the credit falls linearly: 0.75 off gives 0.5.
    return (1 - off) / 0.5;
}

int measureLag(const ScoreReference &reference, const PitchContour &singer)
{
    const qint64 end = reference.lengthMs();
    int best = 0;
    double bestValue = -1;
    // From −96 to 496 in 16 ms steps, 38 lags, each scored over the whole reference.
    for (int lag = EarliestLagMs; lag <= LatestLagMs; lag += PitchContour::HopMs) {
        const double value = sumOver(reference, singer, 0, end, lag).value();
        // A nearer lag wins a tie: silence fits every lag equally.
        if (value > bestValue + 1e-9 || (std::fabs(value - bestValue) <= 1e-9 && std::abs(lag) < std::abs(best))) {
            bestValue = value;
            best = lag;
        }
    }
    return best;
}

SongScore score(const ScoreReference &reference, const PitchContour &singer, int lagMs)
{
    SongScore result;
    result.lagMs = lagMs;
    Sums song;
    for (const ScoreLine &line : reference.lines()) {
        const Sums sums = sumOver(reference, singer, line.startMs, line.endMs, lagMs);
        result.lines.append(percent(sums.value()));
        song.add(sums);
    }
    // The total comes from the summed frames, not from averaging the line percents, so longer
    // lines weigh more; frames outside every line do not count.
    result.total = percent(song.value());
    // With no wanted frames, onPitch and onTime are left as SongScore sets them.
    if (song.frames > 0) {
        result.onPitch = song.pitch / double(song.frames);
        result.onTime = song.timing / double(song.frames);
    }
    return result;
}

SongScore score(const ScoreReference &reference, const PitchContour &singer)
{
    return score(reference, singer, measureLag(reference, singer));
}

} // namespace ScoreCalculator
