#pragma once

#include "manager/text/PhraseDictionary.h"

#include <QByteArray>
#include <QString>

// Option bits of GetPYString.
constexpr int PyWholeSyllable = 1; // each character gives its whole syllable, not its first letter
constexpr int PyMarkUnread = 2;    // a two-byte character without a reading gives "?"
constexpr int PyKeepSymbols = 4;   // keep ASCII characters other than letters and digits

// The pinyin key of a GBK text, as ASCII:
// - one-byte characters: letters and digits in lower case, other ASCII only
//   with PyKeepSymbols, bytes from 0x80 on never (a lone lead byte at the end);
// - a word of the phrase dictionary: its syllables (first letters or whole);
// - number forms give their number (① "1", Ⅻ "12"), full-width ASCII its
//   ASCII character, Greek letters a Latin text (θ "th");
// - other two-byte characters their syllable from the reading index; 给 "G"
//   and 佛 "F" fixed; none "?" with PyMarkUnread, else nothing.
// The separator follows the output of every two-byte character and of every
// dictionary syllable.
QByteArray GetPYString(const QByteArray &text, int options, const QByteArray &separator,
                       const PhraseDictionary &dictionary);

// The same with the process-wide dictionary filled by LoadPolyphone.
QByteArray GetPYString(const QByteArray &text, int options, const QByteArray &separator);

// Fills the process-wide phrase dictionary from a file (once, at start-up,
// before any key is computed). A missing file leaves it empty and a read
// error keeps the entries read so far, both without a message box; the
// report says whether the whole file was read and counts the loaded and the
// skipped lines (each skipped line is logged with its number).
PhraseDictionary::LoadReport LoadPolyphone(const QString &fileName);

const PhraseDictionary &polyphoneDictionary();
