#pragma once
// Test songs made on the spot: sine tones as 16-bit PCM WAV files, and the
// frequency of a block of samples.
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <cmath>
#include <numbers>
#include <vector>

// A 16-bit PCM WAV file of `data`: interleaved little-endian samples of
// `channels` channels at `rate` frames a second.
inline bool writePcmWav(const QString &path, const QByteArray &data, quint16 channels, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << channels << quint32(rate) << quint32(rate * 2 * channels)
        << quint16(2 * channels) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), int(data.size()));
    return out.status() == QDataStream::Ok;
}

// A stereo WAV file of `seconds` of a sine at `frequency` with peak `amplitude`
// (0..1) on both channels.
inline bool writeTone(const QString &path, double frequency, double seconds, double amplitude = 0.5, int rate = 48000)
{
    const quint32 frames = quint32(seconds * rate);
    QByteArray data;
    data.reserve(int(frames * 4));
    for (quint32 i = 0; i < frames; ++i) {
        const auto s = qint16(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * i / rate)));
        for (int c = 0; c < 2; ++c) {
            data.append(char(s & 0xff));
            data.append(char((s >> 8) & 0xff));
        }
    }
    return writePcmWav(path, data, 2, rate);
}

// The frequency of a steady tone: rising zero crossings, each placed between
// its two samples, counted over the whole block.
inline double measuredFrequency(const std::vector<float> &samples, int rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = double(i - 1) + samples[i - 1] / double(samples[i - 1] - samples[i]);
            if (first < 0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    if (crossings == 0)
        return 0;
    return crossings * rate / (last - first);
}

inline double rmsOf(const std::vector<float> &samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}
