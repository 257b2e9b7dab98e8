/*
 * An error carrying a description and a numeric code, shown as text with the code in hex.
 */
#include "mediaerror.h"

MediaError::MediaError(QString description, quint32 code)
    : std::runtime_error(description.toStdString()), m_description(std::move(description)),
      m_code(code)
{
}

QString MediaError::text() const
{
    return QStringLiteral("%1 ($%2).").arg(m_description).arg(m_code, 0, 16);
}

quint32 MediaError::codeFor(quint32 domain, int gstCode)
{
    // Top bit set, domain in bits 16-30, code in the low 16 bits: domain 2 and code 5 give
    // 0x80020005.
    return 0x80000000u | ((domain & 0x7fffu) << 16) | (quint32(gstCode) & 0xffffu);
}
