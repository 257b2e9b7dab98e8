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
        QByteArray word;                // GBK bytes
        QList<QByteArray> syllables;    // the reading split at blanks and tabs
    };

    // Replaces the contents with the lines of the file. A missing file leaves
    // the dictionary empty, a read error keeps the lines read so far; both
    // return false. Per line: blanks trimmed, lines of fewer than two
    // characters or without "|" skipped, the word is the first part and the
    // reading the second (both trimmed), further parts are ignored. A line
    // whose word is empty is skipped: it would match everywhere without
    // advancing.
    bool load(const QString &fileName);

    // Adds one line's parts as load() would (already split at "|").
    void append(const QByteArray &word, const QByteArray &reading);

    void clear();
    qsizetype size() const { return m_entries.size(); }
    const Entry &entry(qsizetype i) const { return m_entries.at(i); }

    // The earliest entry whose word the text continues with at pos, or null.
    // Only two-byte characters are looked up: the words are indexed by their
    // first two bytes.
    const Entry *match(const QByteArray &text, qsizetype pos) const;

private:
    QList<Entry> m_entries;
    QHash<quint16, QList<qsizetype>> m_byFirstTwoBytes;   // entry numbers in file order
};
