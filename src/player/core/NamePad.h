#pragma once
#include "player/core/SongFilter.h"

#include <QString>

// The name pad's state: the search text, and the digits a numeric remote
// types, read in pairs (01 = A … 26 = Z, 00 deletes the last character).
// The window keeps its edit boxes in step with text() and remoteDigits().
class NamePad
{
public:
    static constexpr int MaxLength = 254;

    // A character typed into the remote's box. Digits are collected in
    // pairs; anything else is only shown there and plays no part.
    void typeRemote(QChar c);

    // A letter button: its hint (trimmed) goes to the end of the text.
    void pressLetter(const QString &hint);

    // What the search box holds after ordinary typing.
    void setText(const QString &text);
    QString text() const { return m_text; }

    // What the remote's box shows: the characters typed since the last
    // search or clear.
    QString remoteDigits() const { return m_remote; }
    QString pairBuffer() const { return m_pair; }

    // Clear: empties the text, the pair buffer and the remote's box.
    void clear();

    // Search: the filter for the text (no filter when it is blank) as the
    // language asks. A search empties the pair buffer and the remote's box;
    // the text stays.
    SongFilter search(quint16 languageId);

    // The song-list header for the text: the text as typed followed by "*".
    QString header() const { return m_text + QLatin1Char('*'); }

private:
    void append(const QString &s);

    QString m_text;
    QString m_remote;
    QString m_pair;
};
