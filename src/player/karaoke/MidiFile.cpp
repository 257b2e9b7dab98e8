/*
 * Parses a standard MIDI file into per-track event lists and a tempo map, and can rewrite the file
 * at one tempo. parse checks the header, walks the chunks, and has readTrack decode each MTrk body
 * through a bounds-checked Reader. Each event keeps its absolute tick and its complete bytes with
 * running status expanded, and each track ends in a byteless marker at its end tick. Tempo events
 * from all tracks are merged by tick into m_tempos together with the microseconds elapsed at each,
 * which usAt uses to turn ticks into time.
 */
#include "player/karaoke/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

std::uint32_t bigEndian(const QByteArray &data, qsizetype at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | std::uint8_t(data[at + i]);
    return value;
}

// Encodes a variable-length quantity, seven bits a byte with the high bit marking continuation,
// capped at the largest value four bytes hold. For example, 200 becomes 0x81 0x48.
QByteArray quantity(std::uint64_t value)
{
    value = std::min<std::uint64_t>(value, 0x0FFFFFFF);
    QByteArray out(1, char(value & 0x7F));
    while (value >>= 7)
        out.prepend(char(0x80 | (value & 0x7F)));
    return out;
}

// Reads forward over [from, to) of an array kept by reference, so the array must outlive the
// reader. The end is clamped to the array's size, and every read fails rather than pass it.
class Reader
{
public:
    Reader(const QByteArray &data, qsizetype from, qsizetype to)
        : m_data(data)
        , m_at(from)
        , m_end(std::min(to, data.size()))
    {}
    bool atEnd() const { return m_at >= m_end; }
    qsizetype at() const { return m_at; }
    bool byte(std::uint8_t &value)
    {
        if (m_at >= m_end)
            return false;
        value = std::uint8_t(m_data[m_at++]);
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool quantity(std::uint32_t &value)
    {
        value = 0;
        for (int n = 0; n < 4; ++n) {
            std::uint8_t b;
            if (!byte(b))
                return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool take(std::uint32_t length, QByteArray &into)
    {
        if (qsizetype(length) > m_end - m_at)
            return false;
        into = m_data.mid(m_at, qsizetype(length));
        m_at += qsizetype(length);
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_at;
    qsizetype m_end;
};

// One track's events, up to its end or the first damage.
QList<MidiFile::Event> readTrack(Reader reader, std::uint64_t &endTick)
{
    QList<MidiFile::Event> events;
    std::uint64_t tick = 0;
    // Running status: a data byte where a status is expected repeats the last channel status,
    // which is written into the event's bytes so each event stands alone.
    std::uint8_t running = 0;
    while (!reader.atEnd()) {
        std::uint32_t delta;
        std::uint8_t status;
        if (!reader.quantity(delta) || !reader.byte(status))
            break;
        tick += delta;
        MidiFile::Event event;
        event.tick = tick;
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!reader.byte(type) || !reader.quantity(length) || !reader.take(length, event.payload))
                break;
            // The end-of-track event is not stored; its tick, delta already added, becomes
            // endTick.
            if (type == 0x2F)
                break; // end of track
            event.metaType = type;
            event.bytes = QByteArray(1, char(0xFF)) + char(type) + quantity(length) + event.payload;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!reader.quantity(length) || !reader.take(length, event.payload))
                break;
            event.bytes = QByteArray(1, char(status)) + quantity(length) + event.payload;
        } else {
            std::uint8_t first;
            if (status & 0x80) {
                if (status >= 0xF0)
                    break; // system messages do not belong in a file
                running = status;
                if (!reader.byte(first))
                    break;
            } else {
                if (!running)
                    break;
                first = status;
                status = running;
            }
            event.bytes = QByteArray(1, char(status)) + char(first);
            const std::uint8_t kind = status & 0xF0;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other
            // channel messages carry two.
            if (kind != 0xC0 && kind != 0xD0) {
                std::uint8_t second;
                if (!reader.byte(second))
                    break;
                event.bytes += char(second);
            }
        }
        events.append(event);
    }
    endTick = tick;
    return events;
}

constexpr std::uint32_t SteadyTempo = 500000; // µs a quarter note
constexpr std::uint32_t SteadyDivision = 960; // ticks a quarter: 1 tick ≈ 0.52 ms

} // namespace

MidiFile MidiFile::parse(const QByteArray &data)
{
    MidiFile file;
    // The track count at offset 10 is not used: tracks are found by walking the chunks.
    if (data.size() < 14 || !data.startsWith("MThd"))
        return file;
    const std::uint32_t headerLength = bigEndian(data, 4, 4);
    if (headerLength < 6 || headerLength > std::uint32_t(data.size() - 8))
        return file;
    file.m_format = int(bigEndian(data, 8, 2));
    file.m_division = bigEndian(data, 12, 2);
    // SMPTE time (top bit set) counts frames × ticks a second; otherwise
    // ticks a quarter note at the tempo in force.
    if (file.m_division & 0x8000) {
        // The high byte is minus the frame rate and the low byte the ticks per frame, so 25 frames
        // of 40 ticks give 1000 ticks a second.
        const int frames = -int(std::int8_t(file.m_division >> 8));
        file.m_smpteTicksPerSecond = double(frames) * (file.m_division & 0xFF);
        if (file.m_smpteTicksPerSecond <= 0)
            return file;
    } else if (file.m_division == 0) {
        return file;
    }

    std::map<std::uint64_t, std::uint32_t> tempos;
    qsizetype at = 8 + qsizetype(headerLength);
    while (at + 8 <= data.size()) {
        const std::uint32_t length = bigEndian(data, at + 4, 4);
        const qsizetype body = at + 8;
        // A chunk claiming more than the data holds is cut at the data's end, which ends the walk.
        // Chunks other than MTrk are skipped.
        const qsizetype end =
            qsizetype(std::min<std::uint64_t>(std::uint64_t(body) + length, std::uint64_t(data.size())));
        if (data.mid(at, 4) == "MTrk") {
            std::uint64_t endTick = 0;
            QList<Event> events = readTrack(Reader(data, body, end), endTick);
            for (const Event &event : std::as_const(events))
                if (event.metaType == 0x51 && event.payload.size() == 3) {
                    const std::uint32_t usPerQuarter = bigEndian(event.payload, 0, 3);
                    if (usPerQuarter > 0)
                        tempos[event.tick] = usPerQuarter;
                }
            // The track's end is kept as a last event without bytes.
            Event last;
            last.tick = endTick;
            events.append(last);
            file.m_tracks.append(events);
        }
        at = end;
    }

    double us = 0;
    std::uint64_t lastTick = 0;
    std::uint32_t tempo = SteadyTempo; // 120 quarters a minute until told otherwise
    for (const auto &[tick, usPerQuarter] : tempos) {
        // Each entry's time adds the span before it at the tempo then in force. With division 480
        // and a change to 250000 at tick 960, the entry gets 960 × 500000 / 480 = 1,000,000 µs.
        us += double(tick - lastTick) * tempo / file.m_division;
        file.m_tempos.push_back({tick, us, usPerQuarter});
        lastTick = tick;
        tempo = usPerQuarter;
    }
    file.m_valid = true;
    return file;
}

double MidiFile::usAt(std::uint64_t tick) const
{
    if (m_smpteTicksPerSecond > 0)
        return double(tick) * 1e6 / m_smpteTicksPerSecond;
    const auto after = std::upper_bound(m_tempos.cbegin(), m_tempos.cend(), tick,
                                        [](std::uint64_t t, const Tempo &tempo) { return t < tempo.tick; });
    if (after == m_tempos.cbegin())
        return double(tick) * SteadyTempo / m_division;
    const Tempo &in = *(after - 1);
    // Continuing that example, tick 1440 lies 480 ticks past the change, giving 1,000,000 + 480 ×
    // 250000 / 480 = 1,250,000 µs, which msAt returns as 1250.
    return in.usAtTick + double(tick - in.tick) * in.usPerQuarter / m_division;
}

qint64 MidiFile::msAt(std::uint64_t tick) const
{
    // An invalid file answers 0 and never reaches a division by m_division.
    return m_valid ? qint64(usAt(tick) / 1000.0) : 0;
}

QByteArray MidiFile::withSteadyTempo(const QByteArray &data)
{
    const MidiFile file = parse(data);
    // SMPTE files, files with fewer than two tempo events, and format 2 files come back as they
    // are.
    if (!file.m_valid || file.m_smpteTicksPerSecond > 0 || file.m_tempos.size() < 2 || file.m_format > 1)
        return data;
    auto steadyTick = [&](std::uint64_t tick) {
        // An event at 1,250,000 µs lands on tick 1,250,000 × 960 / 500000 = 2400. Rounding
        // absolute ticks rather than deltas keeps rounding errors from adding up along a track.
        return std::uint64_t(std::llround(file.usAt(tick) * SteadyDivision / SteadyTempo));
    };
    QByteArray out("MThd\0\0\0\x06\0\x01", 10);
    out += char(file.m_tracks.size() >> 8);
    out += char(file.m_tracks.size());
    out += char(SteadyDivision >> 8);
    out += char(SteadyDivision & 0xFF);
    bool first = true;
    for (const QList<Event> &events : file.m_tracks) {
        QByteArray body;
        if (first) {
            // Only the first track gets the single tempo event, at delta 0; every original tempo
            // event is skipped below.
            body += QByteArray("\x00\xFF\x51\x03", 4) + char(SteadyTempo >> 16) + char((SteadyTempo >> 8) & 0xFF)
                    + char(SteadyTempo & 0xFF);
            first = false;
        }
        std::uint64_t last = 0;
        for (const Event &event : events) {
            if (event.metaType == 0x51)
                continue;
            const std::uint64_t tick = steadyTick(event.tick);
            if (event.bytes.isEmpty()) { // the track's end
                body += quantity(tick - last) + QByteArray("\xFF\x2F\x00", 3);
                break;
            }
            body += quantity(tick - last) + event.bytes;
            last = tick;
        }
        out += "MTrk";
        for (int shift : {24, 16, 8, 0})
            out += char((quint32(body.size()) >> shift) & 0xFF);
        out += body;
    }
    return out;
}
