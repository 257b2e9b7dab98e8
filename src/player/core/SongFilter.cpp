/*
 * Builds song filters: four factories each set one kind with its text or number, and forTypedText
 * picks initials or name for the name pad's input from the language identifier and from whether
 * the trimmed text encodes to more bytes than characters in Big5 or GBK.
 */
#include "player/core/SongFilter.h"

#include <QStringEncoder>

SongFilter SongFilter::byCode(int serial)
{
    SongFilter f;
    f.m_kind = Code;
    f.m_number = serial;
    return f;
}

SongFilter SongFilter::byName(const QString &prefix)
{
    SongFilter f;
    f.m_kind = Name;
    f.m_text = prefix;
    return f;
}

SongFilter SongFilter::byInitials(const QString &prefix)
{
    SongFilter f;
    f.m_kind = Initials;
    f.m_text = prefix;
    return f;
}

SongFilter SongFilter::byArtist(int swanId)
{
    SongFilter f;
    f.m_kind = Artist;
    f.m_number = swanId;
    return f;
}

bool SongFilter::isChineseSystem(quint16 languageId)
{
    return languageId == 0x0404 || languageId == 0x0804;
}

bool SongFilter::hasDoubleByteCharacter(const QString &text, quint16 languageId)
{
    QStringEncoder encoder(languageId == 0x0404 ? "Big5" : "GBK");
    if (!encoder.isValid()) {
        // Without the code page, anything beyond ASCII counts as double-byte.
        for (const QChar c : text) {
            if (c.unicode() > 0x7F)
                return true;
        }
        return false;
    }
    const QByteArray bytes = encoder.encode(text);
    // A Chinese character takes two bytes in either code page, so "a" followed by one such
    // character gives 3 bytes against 2 characters and the result is true, while "ab" gives 2
    // against 2.
    return bytes.size() != text.size();
}

SongFilter SongFilter::forTypedText(const QString &typed, quint16 languageId)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (isChineseSystem(languageId) && !hasDoubleByteCharacter(text, languageId))
        return byInitials(text);
    return byName(text);
}
