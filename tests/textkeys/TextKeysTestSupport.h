#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// Test texts are written as Unicode literals and fed to the functions in the
// byte encodings they work on.
inline QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

inline QByteArray big5(const QString &text)
{
    QStringEncoder encoder("Big5");
    return encoder.encode(text);
}

inline QByteArray gbk(const char *utf8)
{
    return gbk(QString::fromUtf8(utf8));
}

inline QByteArray big5(const char *utf8)
{
    return big5(QString::fromUtf8(utf8));
}
