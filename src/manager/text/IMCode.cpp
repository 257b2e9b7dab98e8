/*
 * Turns GBK byte text into an ASCII pinyin key. GetPYString walks the bytes; one-byte characters
 * go through appendOneByte. At a two-byte character it first tries the phrase dictionary, then
 * appendCharacter: the number-form, full-width and Greek rows, the reading index, and two fixed
 * codes. The process-wide dictionary is one function-local static shared by the three-argument
 * GetPYString, LoadPolyphone and polyphoneDictionary. Loading replaces its contents, so it must
 * finish before keys are computed from it.
 */
#include "manager/text/IMCode.h"

#include "manager/text/PhraseDictionary.h"
#include "manager/text/ReadingTables.h"

namespace {

// Built on first use; the same object for every caller in the process.
PhraseDictionary &processDictionary()
{
    static PhraseDictionary dictionary;
    return dictionary;
}

constexpr uchar NumberFormsRow = 0xA2;
constexpr uchar FullWidthRow = 0xA3;
constexpr uchar GreekRow = 0xA6;
// Without an index entry; they get fixed initials.
constexpr quint16 FixedG = 0xB8F8; // 给, read gei or ji
constexpr quint16 FixedF = 0xB7F0; // 佛, read fo or fu

bool isAsciiLetterOrDigit(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char asciiLower(uchar c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : char(c);
}

void appendOneByte(QByteArray &out, uchar c, int options)
{
    // A byte of 0x80 or above that reaches this point is a lead byte without a usable trail; it is
    // always dropped, since PyKeepSymbols only admits bytes below 0x80.
    if (isAsciiLetterOrDigit(c) || ((options & PyKeepSymbols) && c < 0x80))
        out.append(asciiLower(c));
}

void appendUnread(QByteArray &out, int options)
{
    if (options & PyMarkUnread)
        out.append('?');
}

void appendSyllable(QByteArray &out, QByteArrayView syllable, int options)
{
    if (syllable.isEmpty())
        return;
    if (options & PyWholeSyllable)
        out.append(syllable);
    else
        out.append(syllable.front());
}

// The text of one two-byte character that no dictionary word covers.
void appendCharacter(QByteArray &out, uchar lead, uchar trail, int options)
{
    switch (lead) {
    case NumberFormsRow:
        // Trail bytes below 0xA1 in this row have no number form and count as unread.
        if (trail >= 0xA1)
            out.append(ReadingTables::numberForm(trail));
        else
            appendUnread(out, options);
        return;
    case FullWidthRow:
        // 0xA3A1..0xA3FE mirror ASCII 0x21..0x7E; letters keep their case.
        if (trail >= 0xA1 && trail <= 0xFE) {
            // For example, trail 0xC1 gives 0x41, "A", kept in upper case, unlike one-byte
            // letters.
            const uchar c = uchar(trail - 0x80);
            if (isAsciiLetterOrDigit(c) || (options & PyKeepSymbols))
                out.append(char(c));
        }
        return;
    case GreekRow: {
        const QByteArrayView latin = ReadingTables::greekLetter(trail);
        if (latin.isEmpty())
            appendUnread(out, options);
        else
            out.append(latin);
        return;
    }
    default:
        break;
    }
    // An index entry of 0 means the character has no reading.
    const quint16 number = ReadingTables::indexEntry(lead, trail);
    if (number != 0) {
        appendSyllable(out, ReadingTables::syllable(number), options);
        return;
    }
    const quint16 code = quint16(lead << 8 | trail);
    if (code == FixedG)
        out.append('G');
    else if (code == FixedF)
        out.append('F');
    else
        appendUnread(out, options);
}

} // namespace

QByteArray GetPYString(const QByteArray &text, int options, const QByteArray &separator,
                       const PhraseDictionary &dictionary)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        const uchar lead = uchar(text[pos]);
        // At the end of the text next is 0, so a lone lead byte takes the one-byte path.
        const uchar next = pos + 1 < size ? uchar(text[pos + 1]) : 0;
        // A lead byte whose following byte is below 0x40 is read as one byte, and the byte after
        // it is then examined on its own.
        if (lead < 0x81 || next < 0x40) {
            appendOneByte(out, lead, options);
            pos += 1;
            continue;
        }
        // A dictionary word takes precedence over its characters' own readings, and a separator
        // follows each of its syllables.
        if (const PhraseDictionary::Entry *word = dictionary.match(text, pos)) {
            for (const QByteArray &syllable : word->syllables) {
                appendSyllable(out, syllable, options);
                out.append(separator);
            }
            pos += word->word.size();
            continue;
        }
        appendCharacter(out, lead, next, options);
        out.append(separator);
        // The separator is appended even when appendCharacter adds nothing, e.g. an unread
        // character without PyMarkUnread, or a full-width symbol without PyKeepSymbols.
        pos += 2;
    }
    return out;
}

QByteArray GetPYString(const QByteArray &text, int options, const QByteArray &separator)
{
    return GetPYString(text, options, separator, processDictionary());
}

PhraseDictionary::LoadReport LoadPolyphone(const QString &fileName)
{
    return processDictionary().load(fileName);
}

const PhraseDictionary &polyphoneDictionary()
{
    return processDictionary();
}
