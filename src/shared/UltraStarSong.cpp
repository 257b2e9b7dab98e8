/*
 * Reads UltraStar text into timed notes and finds the files a song names. parse() walks the text
 * once, taking headers until the first note, line break or singer switch, and collects raw notes
 * with their beat, singer bits and line number. A second pass turns beats into milliseconds and
 * groups the notes into one UltraStarLine per singer and line. notes(), singerCount() and endMs()
 * read those lines, while the static helpers work on raw bytes or paths.
 */
#include "shared/UltraStarSong.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Times past a few days are damage, not songs: kept in range so that sums
// never overflow.
constexpr double TimeLimitMs = 1e11;

qint64 boundedMs(double ms)
{
    if (!std::isfinite(ms))
        return 0;
    // Out-of-range times are clamped, not rejected: 1e12 ms becomes 1e11, and NaN or infinity
    // becomes 0.
    return qint64(std::clamp(ms, -TimeLimitMs, TimeLimitMs));
}

// Decimal numbers written with a comma as often as with a point.
std::optional<double> parseNumber(QStringView text)
{
    bool ok = false;
    // Every comma becomes a point, so "120,5" reads as 120.5, while "1,234,5" fails and gives no
    // value.
    const double value = text.trimmed().toString().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads the whitespace-separated integer at `at`, moving past it.
std::optional<int> nextInt(QStringView line, qsizetype &at)
{
    while (at < line.size() && line[at].isSpace())
        ++at;
    const qsizetype start = at;
    while (at < line.size() && !line[at].isSpace())
        ++at;
    bool ok = false;
    const int value = line.mid(start, at - start).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<UltraStarNote::Kind> noteKind(QChar c)
{
    switch (c.unicode()) {
    case ':':
        return UltraStarNote::Kind::Normal;
    case '*':
        return UltraStarNote::Kind::Golden;
    case 'F':
        return UltraStarNote::Kind::Freestyle;
    case 'R':
        return UltraStarNote::Kind::Rap;
    case 'G':
        return UltraStarNote::Kind::GoldenRap;
    default:
        return std::nullopt;
    }
}

// "P1", "P 2", "P3": the singers the following notes belong to (bit 0 the
// first singer, bit 1 the second).
std::optional<int> singerSwitch(QStringView line)
{
    if (!line.startsWith(u'P'))
        return std::nullopt;
    bool ok = false;
    // Spacing after P is allowed ("P 2"). Numbers outside 1 to 3 leave the row unmatched, and it
    // is later skipped as having no note kind.
    const int number = line.mid(1).trimmed().toInt(&ok);
    if (!ok || number < 1 || number > 3)
        return std::nullopt;
    return number;
}

} // namespace

qint64 UltraStarLine::endMs() const
{
    qint64 end = 0;
    for (const UltraStarNote &note : notes)
        end = std::max(end, note.endMs());
    return notes.isEmpty() ? 0 : end;
}

QString UltraStarLine::text() const
{
    QString joined;
    for (const UltraStarNote &note : notes)
        joined += note.syllable;
    return joined;
}

std::optional<UltraStarSong> UltraStarSong::parse(QStringView text)
{
    UltraStarSong song;
    bool haveTitle = false, haveArtist = false;
    QString mp3;

    // Notes stay in beats until the end, where the song is first checked for a positive #BPM; they
    // are then grouped per singer in a second pass.
    struct Raw {
        int beat;
        int length;
        int pitch;
        UltraStarNote::Kind kind;
        QString syllable;
        int singers;
        // A counter bumped by every line break and singer switch; notes with equal values land in
        // the same UltraStarLine.
        int line;
    };
    QList<Raw> raw;
    int singers = 1; // bits, as singerSwitch() gives them
    int base = 0;    // beat the current line counts from (relative files)
    int line = 0;
    bool inNotes = false;

    for (QStringView row : text.split(u'\n')) {
        if (row.endsWith(u'\r'))
            row.chop(1);
        // A byte order mark left at the start of the text would hide the first header's '#'.
        if (row.startsWith(QChar(0xFEFF)))
            row = row.mid(1);
        if (row.trimmed().isEmpty())
            continue;
        // Once a note, break or singer switch has been seen, later '#' rows are not headers: they
        // fall through to the note checks and are skipped.
        if (!inNotes && row.startsWith(u'#')) {
            const qsizetype colon = row.indexOf(u':');
            if (colon < 0)
                continue;
            const QStringView key = row.mid(1, colon - 1).trimmed();
            const QString value = row.mid(colon + 1).trimmed().toString();
            auto is = [&key](QStringView name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
            if (is(u"TITLE")) {
                song.title = value;
                haveTitle = !value.isEmpty();
            } else if (is(u"ARTIST")) {
                song.artist = value;
                haveArtist = !value.isEmpty();
            } else if (is(u"MP3")) {
                mp3 = value;
            } else if (is(u"AUDIO")) {
                song.audioFile = value;
            } else if (is(u"VIDEO")) {
                song.videoFile = value;
            } else if (is(u"BPM")) {
                song.bpm = parseNumber(value).value_or(0);
            } else if (is(u"GAP")) {
                song.gapMs = boundedMs(parseNumber(value).value_or(0));
            } else if (is(u"VIDEOGAP")) {
                // #VIDEOGAP is taken in seconds, unlike #GAP, which is taken as milliseconds:
                // "1,5" becomes 1500 ms.
                song.videoGapMs = boundedMs(parseNumber(value).value_or(0) * 1000);
            } else if (is(u"RELATIVE")) {
                song.relative = value.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
            } else if (is(u"ENCODING")) {
                song.encoding = value;
            }
            continue;
        }
        const QStringView trimmed = row.trimmed();
        // A lone E ends the song; anything after it, even more notes, is ignored.
        if (trimmed.startsWith(u'E') && trimmed.size() == 1)
            break;
        if (const auto switched = singerSwitch(trimmed)) {
            inNotes = true;
            // P3 gives bits 0b11, so the notes that follow go to both singers.
            singers = *switched;
            base = 0; // each part of a relative duet counts from its own start
            ++line;
            continue;
        }
        if (trimmed.startsWith(u'-')) {
            inNotes = true;
            qsizetype at = row.indexOf(u'-') + 1;
            const auto breakBeat = nextInt(row, at);
            const auto shift = nextInt(row, at);
            if (song.relative && breakBeat)
                base = int(std::clamp<qint64>(qint64(base) + shift.value_or(*breakBeat), INT_MIN, INT_MAX));
            ++line;
            continue;
        }
        const auto kind = noteKind(row.front());
        if (!kind)
            continue;
        qsizetype at = 1;
        const auto beat = nextInt(row, at);
        const auto length = nextInt(row, at);
        const auto pitch = nextInt(row, at);
        // A note row with a missing or non-numeric field is dropped, not the whole song.
        if (!beat || !length || !pitch)
            continue;
        inNotes = true;
        if (at < row.size())
            ++at; // the one space before the syllable; more belong to it
        const qint64 absolute = song.relative ? qint64(base) + *beat : *beat;
        // Negative lengths become 0, so no note ends before it starts.
        raw.append({int(std::clamp<qint64>(absolute, INT_MIN, INT_MAX)), std::max(0, *length), *pitch, *kind,
                    row.mid(at).toString(), singers, line});
    }

    // #AUDIO wins over #MP3, whichever of them comes first in the file.
    if (song.audioFile.isEmpty())
        song.audioFile = mp3;
    if (!haveTitle || !haveArtist || !(song.bpm > 0) || raw.isEmpty()
        || (song.audioFile.isEmpty() && song.videoFile.isEmpty()))
        return std::nullopt;

    // At #BPM 300 a file beat lasts 15000 / 300 = 50 ms; with #GAP 1000, beat 20 starts at 1000 +
    // 20 × 50 = 2000 ms.
    const double msPerBeat = 15000.0 / song.bpm; // the file's beats are quarter beats
    // Only the first two bits are read. Each singer's lines are built in file order, the second
    // singer's after the first's, and a P3 note is copied into both.
    for (int singer = 0; singer < 2; ++singer) {
        int currentLine = -1;
        for (const Raw &r : std::as_const(raw)) {
            if (!(r.singers & (1 << singer)))
                continue;
            // Notes of the other singer that are skipped do not split a line, since only the
            // stored line number decides.
            if (r.line != currentLine) {
                song.lines.append(UltraStarLine{singer, {}});
                currentLine = r.line;
            }
            UltraStarNote note;
            note.startMs = boundedMs(double(song.gapMs) + r.beat * msPerBeat);
            note.durationMs = boundedMs(r.length * msPerBeat);
            note.pitch = r.pitch;
            note.singer = singer;
            note.kind = r.kind;
            note.syllable = r.syllable;
            song.lines.last().notes.append(note);
        }
    }
    // A line's notes in time order, whatever order the file wrote them in.
    for (UltraStarLine &l : song.lines)
        std::stable_sort(l.notes.begin(), l.notes.end(),
                         [](const UltraStarNote &a, const UltraStarNote &b) { return a.startMs < b.startMs; });
    return song;
}

bool UltraStarSong::looksLikeSong(const QByteArray &head)
{
    // Headers are ASCII in every encoding the files come in.
    bool title = false, bpm = false;
    for (const QByteArray &row : head.split('\n')) {
        const QByteArray upper = row.trimmed().toUpper();
        // A UTF-8 byte order mark is accepted before #TITLE only; toUpper leaves its non-ASCII
        // bytes unchanged.
        if (upper.startsWith("\xEF\xBB\xBF#TITLE:") || upper.startsWith("#TITLE:"))
            title = true;
        else if (upper.startsWith("#BPM:"))
            bpm = true;
    }
    return title && bpm;
}

QByteArray UltraStarSong::declaredEncoding(const QByteArray &bytes)
{
    for (const QByteArray &row : bytes.split('\n')) {
        const QByteArray trimmed = row.trimmed();
        // Any row that does not start with '#', a blank row included, ends the search.
        if (!trimmed.startsWith('#') && !trimmed.startsWith("\xEF\xBB\xBF#"))
            break; // the headers end at the first note
        if (trimmed.toUpper().startsWith("#ENCODING:"))
            return trimmed.mid(10).trimmed();
    }
    return {};
}

QList<UltraStarNote> UltraStarSong::notes() const
{
    QList<UltraStarNote> all;
    for (const UltraStarLine &l : lines)
        all += l.notes;
    std::stable_sort(all.begin(), all.end(), [](const UltraStarNote &a, const UltraStarNote &b) {
        // Notes with the same start time put the first singer's note first; stable_sort keeps file
        // order among equal notes of one singer.
        return a.startMs != b.startMs ? a.startMs < b.startMs : a.singer < b.singer;
    });
    return all;
}

int UltraStarSong::singerCount() const
{
    int count = 0;
    for (const UltraStarLine &l : lines)
        count = std::max(count, l.singer + 1);
    return count;
}

qint64 UltraStarSong::endMs() const
{
    qint64 end = 0;
    for (const UltraStarLine &l : lines)
        end = std::max(end, l.endMs());
    return end;
}

QString UltraStarSong::fileBeside(const QString &songPath, const QString &name)
{
    // Names holding a separator are refused, so a header cannot reach another folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return {}; // the song's own folder only
    const QDir folder = QFileInfo(songPath).dir();
    // The exact name is tried first; the case-insensitive scan of the folder runs only when that
    // file is missing.
    if (QFileInfo(folder.filePath(name)).isFile())
        return folder.filePath(name);
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files))
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    return {};
}

QString UltraStarSong::soundPath(const QString &songPath) const
{
    const QString audio = fileBeside(songPath, audioFile);
    return audio.isEmpty() ? fileBeside(songPath, videoFile) : audio;
}
