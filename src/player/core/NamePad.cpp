/*
 * Builds the name pad's search text from letter buttons, ordinary typing and a numeric remote's
 * digit pairs, keeps it within MaxLength, and turns it into a SongFilter.
 */
#include "player/core/NamePad.h"

void NamePad::append(const QString &s)
{
    m_text = (m_text + s).left(MaxLength);
}

void NamePad::typeRemote(QChar c)
{
    m_remote += c;
    // Only ASCII digits join the pair; any other character stays in the remote's box alone.
    if (!c.isDigit() || c.unicode() > 0x7F)
        return;
    m_pair += c;
    if (m_pair.size() < 2)
        return;
    // For example, "03" appends C and "00" chops one character; "31" does nothing but still clears
    // the pair, so the next digit starts a new pair.
    const int number = m_pair.toInt();
    if (number >= 1 && number <= 26)
        append(QString(QChar(u'A' + number - 1)));
    else if (number == 0)
        m_text.chop(1);
    m_pair.clear();
}

void NamePad::pressLetter(const QString &hint)
{
    append(hint.trimmed());
}

void NamePad::setText(const QString &text)
{
    m_text = text.left(MaxLength);
}

void NamePad::clear()
{
    m_text.clear();
    m_remote.clear();
    m_pair.clear();
}

SongFilter NamePad::search(quint16 languageId)
{
    const SongFilter filter = SongFilter::forTypedText(m_text, languageId);
    if (!filter.isValid())
        return filter;
    m_pair.clear();
    m_remote.clear();
    return filter;
}
