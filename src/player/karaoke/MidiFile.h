#pragma once
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

// A standard MIDI file read into its tracks' events, with the tempo map that
// turns ticks into time. Reading never fails and never reads outside the
// data: a damaged track ends at the damage, a file that is not MIDI has no
// tracks.
class MidiFile
{
public:
    struct Event {
        std::uint64_t tick = 0;
        QByteArray bytes;   // the whole event after its delta time, status first
        int metaType = -1;  // for meta events (status 0xFF)
        QByteArray payload; // the text or data of meta and system-exclusive events
    };

    static MidiFile parse(const QByteArray &data);

    bool isValid() const { return m_valid; }
    int tempoChanges() const { return int(m_tempos.size()); }
    const QList<QList<Event>> &tracks() const { return m_tracks; }

    // Milliseconds from the start to `tick`, following the tempo changes.
    qint64 msAt(std::uint64_t tick) const;

    // The same music at one steady tempo: every event keeps its time, the
    // tempo events are replaced by one at the start. GStreamer's MIDI parser
    // (1.22) stops playing at the first tempo change, and karaoke files change
    // tempo often. Returns the data unchanged when there is nothing to do or
    // the file is not one this reader understands.
    static QByteArray withSteadyTempo(const QByteArray &data);

private:
    struct Tempo {
        std::uint64_t tick;
        double usAtTick;
        std::uint32_t usPerQuarter;
    };
    double usAt(std::uint64_t tick) const;

    bool m_valid = false;
    int m_format = 0;
    std::uint32_t m_division = 0;
    double m_smpteTicksPerSecond = 0;
    QList<QList<Event>> m_tracks;
    std::vector<Tempo> m_tempos; // in tick order
};
