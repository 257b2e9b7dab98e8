/*
 * Collects up to five digits and, once the fifth arrives, looks the code up once through
 * SongSearch; songLine reports the outcome, and enter hands the found song over and resets the
 * pad.
 */
#include "player/core/CodePad.h"

#include "player/core/SongSearch.h"

CodePad::CodePad(const SongSearch &search)
    : m_search(search)
{}

QString CodePad::noSongText()
{
    return QStringLiteral("No Song");
}

void CodePad::pressDigit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    // A full code is dropped before the new digit goes in, so typing 1, 2, 3, 4, 5, 6 leaves code
    // "6" with no song and no lookup.
    if (isComplete())
        clear();
    m_code += QChar(u'0' + digit);
    if (!isComplete())
        return;
    m_looked = true;
    m_song = m_search.findCode(m_code);
}

void CodePad::pressHint(const QString &hint)
{
    bool ok = false;
    const int value = hint.trimmed().toInt(&ok);
    if (!ok || value < 0)
        return;
    pressDigit(value >= 10 ? 0 : value);
}

std::optional<SongRow> CodePad::enter()
{
    if (!m_song || m_song->songName.isEmpty())
        return std::nullopt;
    std::optional<SongRow> song = m_song;
    clear();
    return song;
}

void CodePad::clear()
{
    m_code.clear();
    m_song.reset();
    m_looked = false;
}

QString CodePad::songLine() const
{
    if (m_song)
        return m_song->songName;
    return m_looked ? noSongText() : QString();
}
