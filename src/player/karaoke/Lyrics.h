#pragma once
#include <QList>
#include <QString>

// Timed lyrics as the lyric screen shows them: lines in order of their start,
// each made of words (syllables) with their own start. A line read without
// word times is one word starting with the line.
struct LyricWord {
    qint64 startMs = 0;
    QString text;
};

struct LyricLine {
    qint64 startMs = 0;
    QList<LyricWord> words;

    QString text() const;
};

struct Lyrics {
    QString title;
    QString artist;
    QList<LyricLine> lines;

    // Index of the line being sung at `ms` (the last one started), -1 before
    // the first.
    int lineAt(qint64 ms) const;
    // Words of line `line` started by `ms`.
    int wordsSungAt(int line, qint64 ms) const;
};
