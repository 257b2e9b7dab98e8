/*
 * Turns LRC text into timed lines. The bracket tags at the start of each line are peeled off one
 * by one: time stamps are collected and metadata tags are recorded. The rest of the line is then
 * split into words by parseWords, once for every stamp the line carried. The offset is applied to
 * all stamps only after the whole text is read, and the lines are then sorted by start, which
 * Lyrics::lineAt needs.
 */
#include "player/karaoke/LrcLyrics.h"

#include "player/karaoke/SongFileError.h"
#include "shared/LyricsEncoding.h"

#include <QFile>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// "mm:ss", "mm:ss.x", "mm:ss.xx", "mm:ss.xxx" (also ':' before the fraction).
std::optional<qint64> parseStamp(QStringView stamp)
{
    // Minutes take one to four characters before the first colon, so tags such as "ti:" or
    // "offset:" fail here and fall through to the metadata branch.
    const qsizetype colon = stamp.indexOf(u':');
    if (colon <= 0 || colon > 4)
        return std::nullopt;
    bool ok = false;
    const int minutes = stamp.left(colon).toInt(&ok);
    if (!ok || minutes < 0)
        return std::nullopt;
    QStringView rest = stamp.mid(colon + 1);
    qsizetype dot = rest.indexOf(u'.');
    if (dot < 0)
        dot = rest.indexOf(u':');
    const QStringView secondsText = dot < 0 ? rest : rest.left(dot);
    if (secondsText.isEmpty() || secondsText.size() > 2)
        return std::nullopt;
    const int seconds = secondsText.toInt(&ok);
    if (!ok || seconds < 0 || seconds > 59)
        return std::nullopt;
    // The fraction is padded to three digits: "01:02.5" has digits "5", raised to 500, giving (1 ×
    // 60 + 2) × 1000 + 500 = 62500.
    qint64 fraction = 0;
    if (dot >= 0) {
        const QStringView digits = rest.mid(dot + 1);
        if (digits.isEmpty() || digits.size() > 3)
            return std::nullopt;
        for (QChar c : digits)
            if (!c.isDigit())
                return std::nullopt;
        fraction = digits.toInt(&ok);
        for (qsizetype n = digits.size(); n < 3; ++n)
            fraction *= 10;
    }
    return (qint64(minutes) * 60 + seconds) * 1000 + fraction;
}

// Words split at each valid "<mm:ss.xx>", and text before the first one starts at `lineStart`.
// "Hel<00:01.50>lo" with lineStart 1000 gives {1000, "Hel"} and {1500, "lo"}. A '<' that opens no
// valid stamp stays in the text.
QList<LyricWord> parseWords(QStringView text, qint64 lineStart)
{
    QList<LyricWord> words;
    LyricWord current{lineStart, {}};
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] == u'<') {
            const qsizetype close = text.indexOf(u'>', at);
            if (close > at) {
                if (const auto stamp = parseStamp(text.mid(at + 1, close - at - 1))) {
                    if (!current.text.isEmpty())
                        words.append(current);
                    current = LyricWord{*stamp, {}};
                    at = close + 1;
                    continue;
                }
            }
        }
        current.text += text[at];
        ++at;
    }
    // A line with no text still yields one empty word.
    if (!current.text.isEmpty() || words.isEmpty())
        words.append(current);
    return words;
}

} // namespace

Lyrics LrcLyrics::parse(const QByteArray &data, quint16 languageId)
{
    Lyrics lyrics;
    qint64 offset = 0;
    const QString text = LyricsEncoding::decodeText(data, {}, languageId);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        QList<qint64> stamps;
        while (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // An unclosed bracket ends tag parsing, and the bracket stays in the line's text.
            if (close < 0)
                break;
            const QStringView tag = line.mid(1, close - 1);
            if (const auto stamp = parseStamp(tag)) {
                stamps.append(*stamp);
            } else {
                const qsizetype colon = tag.indexOf(u':');
                const QStringView name = colon < 0 ? tag : tag.left(colon).trimmed();
                const QStringView value = colon < 0 ? QStringView() : tag.mid(colon + 1).trimmed();
                // Names match without regard to case, and a later tag replaces an earlier one. An
                // offset that is not a whole number is ignored.
                if (name.compare(u"offset", Qt::CaseInsensitive) == 0) {
                    bool ok = false;
                    const qint64 ms = value.toLongLong(&ok);
                    if (ok)
                        offset = ms;
                } else if (name.compare(u"ti", Qt::CaseInsensitive) == 0) {
                    lyrics.title = value.toString();
                } else if (name.compare(u"ar", Qt::CaseInsensitive) == 0) {
                    lyrics.artist = value.toString();
                }
            }
            line = line.mid(close + 1);
        }
        // A line without stamps adds nothing. A line with several stamps is added once per stamp,
        // each copy timed from its own stamp.
        for (qint64 stamp : std::as_const(stamps)) {
            LyricLine lyricLine;
            lyricLine.startMs = stamp;
            lyricLine.words = parseWords(line, stamp);
            lyrics.lines.append(lyricLine);
        }
    }
    // The offset applies to every stamp, wherever the tag stands.
    for (LyricLine &line : lyrics.lines) {
        // With [offset:500], a stamp at 62500 becomes 62000, and one at 300 is clamped to 0.
        line.startMs = std::max<qint64>(0, line.startMs - offset);
        for (LyricWord &word : line.words)
            word.startMs = std::max<qint64>(0, word.startMs - offset);
    }
    // The stable sort keeps lines with equal starts in file order.
    std::stable_sort(lyrics.lines.begin(), lyrics.lines.end(),
                     [](const LyricLine &a, const LyricLine &b) { return a.startMs < b.startMs; });
    return lyrics;
}

Lyrics LrcLyrics::read(const QString &path, quint16 languageId)
{
    return parse(readSongFile(path), languageId);
}
