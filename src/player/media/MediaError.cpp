/*
 * Builds media errors whose text ends with the code in hexadecimal, and packs a GStreamer domain
 * and code into one 32-bit code.
 */
#include "player/media/MediaError.h"

MediaError::MediaError(QString description, quint32 code)
    : VenueError(QStringLiteral("%1 ($%2).").arg(description).arg(code, 0, 16), description)
    , m_description(std::move(description))
    , m_code(code)
{}

QString MediaError::text() const
{
    return userText();
}

quint32 MediaError::codeFor(quint32 domain, int gstCode)
{
    // Example: domain 3 and code 5 give 0x80030005. Bits beyond 15 for the domain and 16 for the
    // code are dropped.
    return 0x80000000u | ((domain & 0x7fffu) << 16) | (quint32(gstCode) & 0xffffu);
}
