#pragma once

#include <QString>

// Language identifier of Chinese (Traditional, Taiwan): titles are then in
// Big5 and are converted to GB2312 before their initials are taken.
constexpr quint16 TraditionalChineseTaiwan = 0x0404;

// The initials key stored with songs and artists: the text in the system's
// 8-bit code page (Big5 for TraditionalChineseTaiwan, else GBK), converted
// to GB2312 if Big5, through GetPYString with options PyMarkUnread and no
// separator, ASCII letters in upper case. Characters the code page lacks
// are dropped. Uses the process-wide phrase dictionary (LoadPolyphone).
QString initialsKey(const QString &text, quint16 languageId);
