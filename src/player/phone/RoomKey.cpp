/*
 * Makes the room key from system random bytes written as lower-case hex, and checks candidates
 * against it.
 */
#include "player/phone/RoomKey.h"

#include <QRandomGenerator>

QByteArray RoomKey::randomHex(int bits)
{
    QByteArray raw(bits / 8, Qt::Uninitialized);
    // system(): the operating system's cryptographically secure source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return raw.toHex();
}

void RoomKey::renew()
{
    m_text = randomHex(Bits);
}

bool RoomKey::matches(QByteArrayView candidate) const
{
    if (candidate.size() != m_text.size())
        return false;
    // Every byte's difference is ORed in, so the time taken does not depend on where a candidate
    // first differs.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i)
        difference |= static_cast<unsigned char>(m_text[i] ^ candidate[i]);
    return difference == 0;
}
