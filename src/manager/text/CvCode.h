#pragma once

#include <QByteArray>

// Big5 to GB2312 conversion for titles typed on a Traditional Chinese system.
class TCvCode
{
public:
    // Each Big5 two-byte character becomes its GB2312 character, in the
    // simplified form where GB2312 has one (國 -> 国); one without a GB2312
    // counterpart becomes two blanks. All other bytes pass unchanged.
    QByteArray Big5ToGB(const QByteArray &big5) const;
};
