/*
 * Finds the current line and word in lyrics whose lines are sorted by start: lineAt
 * binary-searches for the last line started by `ms`, and wordsSungAt answers 0 for lineAt's -1.
 */
#include "player/karaoke/Lyrics.h"

#include <algorithm>

QString LyricLine::text() const
{
    QString joined;
    for (const LyricWord &word : words)
        joined += word.text;
    return joined;
}

int Lyrics::lineAt(qint64 ms) const
{
    const auto after =
        std::upper_bound(lines.cbegin(), lines.cend(), ms, [](qint64 t, const LyricLine &l) { return t < l.startMs; });
    return int(after - lines.cbegin()) - 1;
}

int Lyrics::wordsSungAt(int line, qint64 ms) const
{
    if (line < 0 || line >= lines.size())
        return 0;
    int sung = 0;
    for (const LyricWord &word : lines.at(line).words)
        if (word.startMs <= ms)
            ++sung;
    return sung;
}
