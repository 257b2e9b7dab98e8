/*
 * Converts text to and from little-endian UTF-16 bytes one code unit at a time, so the stored
 * bytes come out the same whatever the host's byte order.
 */
#include "player/core/MyWideMemoField.h"

#include <QtEndian>

namespace MyWideMemoField {

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

QVariant toStored(const QString &text)
{
    return encode(text);
}

QString fromStored(const QVariant &value)
{
    // Only a byte array is decoded as code units; any other value, such as one read as text, goes
    // through QVariant's own string conversion.
    if (value.typeId() == QMetaType::QByteArray)
        return decode(value.toByteArray());
    return value.toString();
}

} // namespace MyWideMemoField
