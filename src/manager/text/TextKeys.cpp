#include "manager/text/TextKeys.h"

#include "manager/text/CvCode.h"
#include "manager/text/IMCode.h"

#include <QStringEncoder>

namespace {

// Encoders are looked up by name in ICU; keep one per thread rather than
// building one for each of the many titles of a rebuild.
QByteArray toCodePage(const QString &text, bool big5)
{
    thread_local QStringEncoder gbk("GBK");
    thread_local QStringEncoder big5Encoder("Big5");
    QStringEncoder &encoder = big5 ? big5Encoder : gbk;
    encoder.resetState(); // a broken surrogate must not reach the next title
    // Characters outside the code page come out as "?", which the key drops.
    return encoder.encode(text);
}

} // namespace

QString initialsKey(const QString &text, quint16 languageId)
{
    const bool big5 = languageId == TraditionalChineseTaiwan;
    QByteArray bytes = toCodePage(text, big5);
    if (big5)
        bytes = TCvCode().Big5ToGB(bytes);

    QByteArray key = GetPYString(bytes, PyMarkUnread, QByteArray());
    for (char &c : key) {
        if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
    }
    return QString::fromLatin1(key);
}
