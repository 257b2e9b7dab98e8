/*
 * Builds a format 1 standard MIDI file in memory. The static helpers make each event as a tick
 * plus its bytes after the delta time, and addTrack stores each list as one track in call order.
 * data() writes the header, then every track, turning absolute ticks into deltas and closing each
 * track with an end-of-track event. data() leaves the writer unchanged, so it can be called
 * repeatedly.
 */
#pragma once
#include <QByteArray>
#include <QList>

// Writes small standard MIDI files (format 1) for tests and the fuzzing
// corpus: a tempo track, a words track of text or lyric events, and a melody
// track of notes so the synthesiser has something to play.
class MidiWriter
{
public:
    struct Event {
        quint32 tick;
        QByteArray bytes; // the event after its delta time
    };

    explicit MidiWriter(int ticksPerQuarter = 480)
        : m_division(ticksPerQuarter)
    {}

    static Event tempo(quint32 tick, quint32 usPerQuarter)
    {
        // Set-tempo meta event: the microseconds per quarter note go out as three big-endian
        // bytes, so only the low 24 bits count.
        return {tick, QByteArray("\xFF\x51\x03", 3) + char(usPerQuarter >> 16) + char(usPerQuarter >> 8)
                          + char(usPerQuarter)};
    }
    static Event meta(quint32 tick, int type, const QByteArray &text)
    {
        return {tick, QByteArray(1, char(0xFF)) + char(type) + quantity(quint32(text.size())) + text};
    }
    static Event text(quint32 tick, const QByteArray &t) { return meta(tick, 0x01, t); }
    static Event lyric(quint32 tick, const QByteArray &t) { return meta(tick, 0x05, t); }
    static Event noteOn(quint32 tick, int note, int velocity = 100)
    {
        return {tick, QByteArray(1, char(0x90)) + char(note) + char(velocity)};
    }
    static Event noteOff(quint32 tick, int note) { return {tick, QByteArray(1, char(0x80)) + char(note) + char(0)}; }
    static Event program(quint32 tick, int program) { return {tick, QByteArray(1, char(0xC0)) + char(program)}; }

    void addTrack(const QList<Event> &events) { m_tracks.append(events); }

    QByteArray data() const
    {
        QByteArray file("MThd\0\0\0\x06\0\x01", 10);
        file += char(m_tracks.size() >> 8);
        file += char(m_tracks.size());
        file += char(m_division >> 8);
        file += char(m_division);
        for (const QList<Event> &events : m_tracks) {
            QByteArray body;
            quint32 last = 0;
            for (const Event &e : events) {
                // Events must come in non-decreasing tick order, because the unsigned difference
                // from a larger previous tick would wrap to a huge delta.
                body += quantity(e.tick - last) + e.bytes;
                last = e.tick;
            }
            body += QByteArray("\x00\xFF\x2F\x00", 4);
            file += "MTrk";
            for (int shift : {24, 16, 8, 0})
                file += char(quint32(body.size()) >> shift);
            file += body;
        }
        return file;
    }

    static QByteArray quantity(quint32 value)
    {
        // Variable-length quantity, seven bits a byte with the most significant first and the high
        // bit set on all but the last byte: 200 gives 0x81 0x48, and 0 gives one zero byte.
        QByteArray out(1, char(value & 0x7F));
        while (value >>= 7)
            out.prepend(char(0x80 | (value & 0x7F)));
        return out;
    }

private:
    int m_division;
    QList<QList<Event>> m_tracks;
};
