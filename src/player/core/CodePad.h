#pragma once
#include "player/core/SongRow.h"

#include <QString>

#include <optional>

class SongSearch;

// The code pad's state: up to five digits, and once five are typed the song
// they stand for, or "No Song". A digit after a complete code starts a new
// code with that digit.
class CodePad
{
public:
    static constexpr int CodeLength = 5;

    // `search` looks codes up; it must outlive the pad.
    explicit CodePad(const SongSearch &search);

    // A digit 0..9. Looks the code up when it becomes complete (SqlError
    // propagates; the code then stays typed without a song).
    void pressDigit(int digit);

    // A digit button by its hint: "1".."9"; "10" (the "0" button) stands for 0.
    void pressHint(const QString &hint);

    // Enter: the song shown, handed over for the queue, and the pad emptied;
    // nothing while no song is shown.
    std::optional<SongRow> enter();

    // Clear: start again.
    void clear();

    // The code typed so far (Lab_bh1).
    QString code() const { return m_code; }
    // The song line (Lab_bh2): empty, the song's name, or "No Song".
    QString songLine() const;
    bool isComplete() const { return m_code.size() >= CodeLength; }
    const std::optional<SongRow> &song() const { return m_song; }

    static QString noSongText();

private:
    const SongSearch &m_search;
    QString m_code;
    std::optional<SongRow> m_song;
    bool m_looked = false;
};
