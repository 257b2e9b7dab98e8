#pragma once
// Test songs made on the spot: a melody sung by a voice-like tone (a
// fundamental with falling harmonics and a little vibrato), over an
// accompaniment of steady low tones, written as 16-bit PCM WAV files.
#include "singer/Tones.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace SungMelody {

struct Note {
    int midi;
    int startMs;
    int lengthMs;
};

// Two lines of four notes, steps of two semitones and more (a singer a
// semitone off never lands on a neighbouring note), a pause between them.
inline const QList<Note> &melody()
{
    static const QList<Note> notes{
        {60, 500, 450},  {64, 1000, 450}, {67, 1500, 450}, {64, 2000, 900},
        {62, 4000, 450}, {65, 4500, 450}, {69, 5000, 450}, {67, 5500, 900},
    };
    return notes;
}
constexpr int LengthMs = 7000;
constexpr int Rate = 44100;

// The voice's samples (mono), `semitones` off the melody, `delayMs` late.
inline std::vector<float> voice(double semitones = 0, int delayMs = 0, double level = 0.3)
{
    std::vector<float> out(size_t(LengthMs) * Rate / 1000, 0.0f);
    for (const Note &note : melody()) {
        const double hertz = 440.0 * std::pow(2.0, (note.midi + semitones - 69) / 12.0);
        const size_t first = size_t(note.startMs + delayMs) * Rate / 1000;
        const size_t count = size_t(note.lengthMs) * Rate / 1000;
        double phase = 0;
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = double(i) / Rate;
            const double vibrato = std::pow(2.0, 0.15 / 12.0 * std::sin(2 * std::numbers::pi * 5.5 * t));
            phase += 2 * std::numbers::pi * hertz * vibrato / Rate;
            const double envelope = std::min({1.0, t / 0.03, (double(count - i) / Rate) / 0.03});
            double s = 0;
            for (int h = 1; h <= 5; ++h)
                s += std::sin(h * phase) / h;
            out[first + i] += float(level * envelope * s * 0.6);
        }
    }
    return out;
}

// Steady low tones under the whole song: what both sides share.
inline std::vector<float> accompaniment()
{
    std::vector<float> out(size_t(LengthMs) * Rate / 1000);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        out[i] = float(0.15 * std::sin(2 * std::numbers::pi * 98 * t) + 0.1 * std::sin(2 * std::numbers::pi * 147 * t)
                       + 0.08 * std::sin(2 * std::numbers::pi * 196 * t));
    }
    return out;
}

inline bool writeWav(const QString &path, const std::vector<std::vector<float>> &channels)
{
    const size_t frames = channels.front().size();
    const quint16 count = quint16(channels.size());
    QByteArray data;
    data.reserve(int(frames * count * 2));
    for (size_t i = 0; i < frames; ++i)
        for (const std::vector<float> &channel : channels) {
            const auto s = qint16(std::lround(std::clamp(channel[i], -1.0f, 1.0f) * 32767));
            data.append(char(s & 0xff));
            data.append(char((s >> 8) & 0xff));
        }
    return writePcmWav(path, data, count, Rate);
}

// A karaoke song: the accompaniment on the left, the accompaniment with the
// singer on the right (a song whose Channel is 1).
inline bool writeKaraokeSong(const QString &path)
{
    const std::vector<float> music = accompaniment();
    std::vector<float> sung = voice();
    for (size_t i = 0; i < sung.size(); ++i)
        sung[i] += music[i];
    return writeWav(path, {music, sung});
}

// A plain song: the same on both sides, nothing to tell the singer from.
inline bool writePlainSong(const QString &path)
{
    std::vector<float> sung = voice();
    const std::vector<float> music = accompaniment();
    for (size_t i = 0; i < sung.size(); ++i)
        sung[i] += music[i];
    return writeWav(path, {sung, sung});
}

} // namespace SungMelody
