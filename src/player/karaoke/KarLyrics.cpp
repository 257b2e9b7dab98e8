#include "player/karaoke/KarLyrics.h"

#include "player/karaoke/KaraokeText.h"
#include "player/karaoke/SongFileError.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TextEvent
{
    std::uint64_t tick = 0;
    int track = 0;
    int order = 0; // position in the file, keeps events of one tick in order
    bool lyric = false; // meta 0x05 (lyric) rather than 0x01 (text)
    QByteArray bytes;
};

class Reader
{
public:
    Reader(const QByteArray &data, qsizetype from, qsizetype to)
        : m_data(data), m_at(from), m_end(std::min(to, data.size()))
    {
    }
    bool atEnd() const { return m_at >= m_end; }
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
    bool take(std::uint32_t length, QByteArray *into)
    {
        if (qsizetype(length) > m_end - m_at)
            return false;
        if (into)
            *into = m_data.mid(m_at, qsizetype(length));
        m_at += qsizetype(length);
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_at;
    qsizetype m_end;
};

std::uint32_t bigEndian(const QByteArray &data, qsizetype at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | std::uint8_t(data[at + i]);
    return value;
}

// Reads one track's events; stops quietly at the first damage.
void readTrack(Reader reader, int track, int &order, std::vector<TextEvent> &texts,
               std::map<std::uint64_t, std::uint32_t> &tempos)
{
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!reader.atEnd()) {
        std::uint32_t delta;
        if (!reader.quantity(delta))
            return;
        tick += delta;
        std::uint8_t status;
        if (!reader.byte(status))
            return;
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            QByteArray payload;
            if (!reader.byte(type) || !reader.quantity(length) || !reader.take(length, &payload))
                return;
            if (type == 0x2F)
                return; // end of track
            if (type == 0x51 && payload.size() == 3) {
                const std::uint32_t usPerQuarter = bigEndian(payload, 0, 3);
                if (usPerQuarter > 0)
                    tempos[tick] = usPerQuarter;
            } else if (type == 0x01 || type == 0x05) {
                texts.push_back({tick, track, order++, type == 0x05, payload});
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!reader.quantity(length) || !reader.take(length, nullptr))
                return;
            continue;
        }
        std::uint8_t first;
        if (status & 0x80) {
            if (status >= 0xF0)
                return; // system messages do not belong in a file
            running = status;
            if (!reader.byte(first))
                return;
        } else {
            if (!running)
                return;
            first = status;
            status = running;
        }
        (void)first;
        const std::uint8_t kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0) {
            std::uint8_t second;
            if (!reader.byte(second))
                return;
        }
    }
}

} // namespace

Lyrics KarLyrics::parse(const QByteArray &data)
{
    Lyrics lyrics;
    if (data.size() < 14 || !data.startsWith("MThd"))
        return lyrics;
    const std::uint32_t headerLength = bigEndian(data, 4, 4);
    if (headerLength < 6 || headerLength > std::uint32_t(data.size() - 8))
        return lyrics;
    const std::uint32_t division = bigEndian(data, 12, 2);
    // SMPTE time (top bit set) counts frames × ticks a second; otherwise
    // ticks a quarter note at the tempo in force.
    const bool smpte = division & 0x8000;
    double smpteTicksPerSecond = 0;
    if (smpte) {
        const int frames = -int(std::int8_t(division >> 8));
        smpteTicksPerSecond = double(frames) * (division & 0xFF);
    }
    if ((!smpte && division == 0) || (smpte && smpteTicksPerSecond <= 0))
        return lyrics;

    std::vector<TextEvent> texts;
    std::map<std::uint64_t, std::uint32_t> tempos;
    int order = 0;
    int track = 0;
    qsizetype at = 8 + qsizetype(headerLength);
    while (at + 8 <= data.size()) {
        const std::uint32_t length = bigEndian(data, at + 4, 4);
        const qsizetype body = at + 8;
        const qsizetype end = qsizetype(std::min<std::uint64_t>(std::uint64_t(body) + length,
                                                                std::uint64_t(data.size())));
        if (data.mid(at, 4) == "MTrk")
            readTrack(Reader(data, body, end), track++, order, texts, tempos);
        at = end;
    }

    auto toMs = [&](std::uint64_t tick) -> qint64 {
        if (smpte)
            return qint64(double(tick) * 1000.0 / smpteTicksPerSecond);
        double us = 0;
        std::uint64_t lastTick = 0;
        std::uint32_t tempo = 500000; // 120 quarters a minute until told otherwise
        for (const auto &[changeTick, usPerQuarter] : tempos) {
            if (changeTick >= tick)
                break;
            us += double(changeTick - lastTick) * tempo / division;
            lastTick = changeTick;
            tempo = usPerQuarter;
        }
        us += double(tick - lastTick) * tempo / division;
        return qint64(us / 1000.0);
    };

    // Karaoke files keep their words as text events in one track and mark
    // lines with '/' or '\'; other files carry lyric events.
    std::map<int, int> markedTexts;
    for (const TextEvent &event : texts)
        if (!event.lyric && !event.bytes.startsWith('@')
            && (event.bytes.startsWith('/') || event.bytes.startsWith('\\')))
            ++markedTexts[event.track];
    int wordsTrack = -1;
    int best = 0;
    for (const auto &[t, count] : markedTexts)
        if (count > best) {
            best = count;
            wordsTrack = t;
        }
    const bool useLyricEvents = wordsTrack < 0;

    std::vector<TextEvent> chosen;
    for (const TextEvent &event : texts) {
        if (useLyricEvents ? event.lyric : (!event.lyric && event.track == wordsTrack))
            chosen.push_back(event);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const TextEvent &a, const TextEvent &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    LyricLine line;
    auto closeLine = [&] {
        if (!line.words.isEmpty() && !line.text().trimmed().isEmpty())
            lyrics.lines.append(line);
        line = LyricLine();
    };
    for (const TextEvent &event : chosen) {
        QString text = decodeKaraokeText(event.bytes);
        const qint64 ms = toMs(event.tick);
        if (!useLyricEvents && text.startsWith(u'@')) {
            if (text.startsWith(u"@T"_s) && lyrics.title.isEmpty())
                lyrics.title = text.mid(2).trimmed();
            continue;
        }
        bool breakAfter = false;
        if (useLyricEvents) {
            while (text.endsWith(u'\r') || text.endsWith(u'\n')) {
                text.chop(1);
                breakAfter = true;
            }
            while (text.startsWith(u'\r') || text.startsWith(u'\n')) {
                text.remove(0, 1);
                closeLine();
            }
        } else if (text.startsWith(u'/') || text.startsWith(u'\\')) {
            text.remove(0, 1);
            closeLine();
        }
        if (!text.isEmpty()) {
            if (line.words.isEmpty())
                line.startMs = ms;
            line.words.append(LyricWord{ms, text});
        }
        if (breakAfter)
            closeLine();
    }
    closeLine();
    return lyrics;
}

Lyrics KarLyrics::read(const QString &path)
{
    return parse(readSongFile(path));
}
