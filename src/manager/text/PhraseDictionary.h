#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Words whose reading differs from their characters' own readings, from a
// text file of GBK lines "word|pin yin". Lines are kept in file order and the
// earliest word that matches wins, so a file can list longer words first.
class PhraseDictionary
{
public:
    struct Entry {
        QByteArray word;             // GBK bytes
        QList<QByteArray> syllables; // the reading split at blanks and tabs
    };

    // What load() found: whether the whole file was read, how many lines
    // became entries and how many were refused as bad. Comments (lines
    // without "|") and blank lines are neither.
    struct LoadReport {
        bool wholeFile = false;
        qsizetype loaded = 0;
        qsizetype skipped = 0;
        bool convertedFromUtf8 = false;
        explicit operator bool() const { return wholeFile; }
    };

    // Replaces the contents with the lines of the file. A missing file leaves
    // the dictionary empty, a read error keeps the lines read so far; both
    // report wholeFile false. Per line: blanks trimmed, lines of fewer than
    // two characters or without "|" ignored, the word is the first part and
    // the reading the second (both trimmed), further parts are ignored.
    // A line is skipped, with its number in the log, when its word is empty
    // (it would match everywhere without advancing) or its reading is not
    // one syllable of ASCII letters per character of the word: an empty or
    // cut reading would give a wrong key to every title holding the word.
    // A file that is UTF-8 throughout (a copy saved by an editor) is read
    // as UTF-8 and its words are stored in GBK, as the keys need them.
    LoadReport load(const QString &fileName);

    // Adds one line's parts (already split at "|") as they stand.
    void append(const QByteArray &word, const QByteArray &reading);

    // Why load() would refuse a line's parts, or an empty text.
    static QString lineProblem(const QByteArray &word, const QByteArray &reading);

    void clear();
    qsizetype size() const { return m_entries.size(); }
    const Entry &entry(qsizetype i) const { return m_entries.at(i); }

    // The earliest entry whose word the text continues with at pos, or null.
    // Only two-byte characters are looked up: the words are indexed by their
    // first two bytes.
    const Entry *match(const QByteArray &text, qsizetype pos) const;

private:
    QList<Entry> m_entries;
    QHash<quint16, QList<qsizetype>> m_byFirstTwoBytes; // entry numbers in file order
};
