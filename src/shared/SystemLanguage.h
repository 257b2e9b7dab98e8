#pragma once
#include <QLocale>
#include <QString>

// The language identifier the venue's computer runs with, as the numbers the
// programs have always used: primary language in the low 10 bits, sub-language
// above (0x0404 Chinese as used in Taiwan, 0x0804 = 2052 Chinese as used in
// mainland China, 0x0409 English as used in the USA).
namespace SystemLanguage {

constexpr quint16 EnglishUnitedStates = 0x0409;

// The identifier of a locale; English (USA) for the C locale and languages we do not know.
quint16 fromLocale(const QLocale &locale);

// Parses a setting: decimal ("2052") or hexadecimal with 0x ("0x0404").
// Returns 0 when the text is empty or not a number.
quint16 parse(const QString &text);

// The identifier in force: the LanguageId setting of the shared configuration
// file when it holds one, else the system locale's.
quint16 current();

} // namespace SystemLanguage
