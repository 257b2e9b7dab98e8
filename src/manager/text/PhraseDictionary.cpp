/*
 * Loads a word-and-reading file into m_entries in file order, with a hash from each word's first
 * two bytes to its entry numbers, which match searches. load reads the whole file and detects
 * UTF-8 text, converting each line to GBK. It then trims lines, splits them at bars outside
 * two-byte characters, checks the parts with lineProblem and appends them. All helpers use
 * startsTwoByteChar for character boundaries, the same rule GetPYString applies to the text, so
 * the character counts checked here agree with how keys are computed.
 */
#include "manager/text/PhraseDictionary.h"

#include "manager/text/TextKeysLog.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(char c)
{
    // Every control byte counts as a blank, so the '\r' of a CRLF line is removed by trimmed.
    return uchar(c) <= 0x20;
}

QByteArray trimmed(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

// Same rule as the initials function: a lead byte followed by a byte of
// 0x40 or above is one two-byte character.
bool startsTwoByteChar(const QByteArray &bytes, qsizetype i)
{
    // A lead byte at the very end, with nothing after it, counts as one byte.
    return uchar(bytes[i]) >= 0x81 && i + 1 < bytes.size() && uchar(bytes[i + 1]) >= 0x40;
}

qsizetype characterCount(const QByteArray &bytes)
{
    qsizetype count = 0;
    // E.g. "A" followed by one two-byte character is three bytes and two characters.
    for (qsizetype i = 0; i < bytes.size(); ++count)
        i += startsTwoByteChar(bytes, i) ? 2 : 1;
    return count;
}

// Splits at "|" but never inside a two-byte character, whose trail byte may
// well be 0x7C.
QList<QByteArray> splitAtBars(const QByteArray &line)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size();) {
        // A two-byte character is skipped whole, so a trail byte of 0x7C never splits the line.
        if (startsTwoByteChar(line, i)) {
            i += 2;
        } else if (line[i] == '|') {
            parts.append(line.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    // The last part is always appended: a line without "|" gives one part, and "word|" gives two,
    // the second empty.
    parts.append(line.mid(start));
    return parts;
}

QList<QByteArray> splitSyllables(const QByteArray &reading)
{
    QList<QByteArray> syllables;
    qsizetype i = 0;
    while (i < reading.size()) {
        // Runs of spaces and tabs separate syllables, and leading or trailing blanks give no empty
        // syllable: " zhong  guo " gives "zhong" and "guo".
        while (i < reading.size() && (reading[i] == ' ' || reading[i] == '\t'))
            ++i;
        const qsizetype start = i;
        while (i < reading.size() && reading[i] != ' ' && reading[i] != '\t')
            ++i;
        if (i > start)
            syllables.append(reading.mid(start, i - start));
    }
    return syllables;
}

bool isAsciiLetters(const QByteArray &syllable)
{
    for (char c : syllable) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// GBK text is hardly ever valid UTF-8 over a whole file, while a copy saved
// as UTF-8 is; plain ASCII reads the same either way.
bool isUtf8Text(const QByteArray &bytes)
{
    // Text without any byte from 0x80 on is reported as not UTF-8 and stays unconverted; it is the
    // same bytes in GBK.
    bool nonAscii = false;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii)
        return false;
    // The whole buffer is decoded in one call, so hasError covers the whole file.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding happens here
    return !decoder.hasError() && !text.isEmpty();
}

// The line in GBK, or an empty array when a character has no GBK code.
QByteArray utf8LineToGbk(const QByteArray &line)
{
    // An encoding error means some character of the line has no GBK code; the caller then skips
    // the line.
    QStringEncoder encoder("GBK");
    const QByteArray gbk = encoder.encode(QString::fromUtf8(line));
    return encoder.hasError() ? QByteArray() : gbk;
}

quint16 firstTwoBytes(const char *bytes)
{
    // The lead byte is the high byte, in the same order GetPYString uses for its character codes.
    return quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
}

} // namespace

PhraseDictionary::LoadReport PhraseDictionary::load(const QString &fileName)
{
    // Cleared first, so each early return below leaves the dictionary empty with wholeFile false.
    clear();
    LoadReport report;
    if (fileName.isEmpty())
        return report; // QFile would warn about it; a missing file is silent
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return report;
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcTextKeys, "%s: read error: %s", qUtf8Printable(fileName), qUtf8Printable(file.errorString()));
        return report;
    }
    report.convertedFromUtf8 = isUtf8Text(contents);
    if (report.convertedFromUtf8 && contents.startsWith("\xEF\xBB\xBF"))
        contents.remove(0, 3); // the byte order mark some editors write
    if (report.convertedFromUtf8)
        qCInfo(lcTextKeys, "%s is UTF-8 text; its words are read as GBK", qUtf8Printable(fileName));

    qsizetype lineNumber = 0;
    for (qsizetype start = 0; start < contents.size();) {
        // The last line is read even without a final newline.
        qsizetype end = contents.indexOf('\n', start);
        if (end < 0)
            end = contents.size();
        QByteArray line = trimmed(contents.mid(start, end - start));
        start = end + 1;
        ++lineNumber;
        // Converted line by line so that one character without a GBK code costs only its own line,
        // not the whole file.
        if (report.convertedFromUtf8 && !line.isEmpty()) {
            const QByteArray gbk = utf8LineToGbk(line);
            if (gbk.isEmpty()) {
                qCWarning(lcTextKeys, "%s line %lld skipped: a character without a GBK code", qUtf8Printable(fileName),
                          qlonglong(lineNumber));
                ++report.skipped;
                continue;
            }
            line = gbk;
        }
        // Ignored without a count in the report, e.g. a lone "#" or "|".
        if (characterCount(line) < 2)
            continue;
        const QList<QByteArray> parts = splitAtBars(line);
        // A line without a bar is a comment, counted neither as loaded nor as skipped.
        if (parts.size() < 2)
            continue;
        const QByteArray word = trimmed(parts[0]);
        const QByteArray reading = trimmed(parts[1]);
        // Parts after the second are never checked.
        const QString problem = lineProblem(word, reading);
        if (!problem.isEmpty()) {
            qCWarning(lcTextKeys, "%s line %lld skipped: %s", qUtf8Printable(fileName), qlonglong(lineNumber),
                      qUtf8Printable(problem));
            ++report.skipped;
            continue;
        }
        append(word, reading);
        ++report.loaded;
    }
    // Set once every line has been seen, even if some were skipped.
    report.wholeFile = true;
    if (report.skipped > 0)
        qCWarning(lcTextKeys, "%s: %lld words loaded, %lld lines skipped", qUtf8Printable(fileName),
                  qlonglong(report.loaded), qlonglong(report.skipped));
    else
        qCInfo(lcTextKeys, "%s: %lld words loaded", qUtf8Printable(fileName), qlonglong(report.loaded));
    return report;
}

QString PhraseDictionary::lineProblem(const QByteArray &word, const QByteArray &reading)
{
    if (word.isEmpty())
        return u"the word is empty"_s;
    const QList<QByteArray> syllables = splitSyllables(reading);
    if (syllables.isEmpty())
        return u"the reading is empty"_s;
    for (const QByteArray &syllable : syllables) {
        if (!isAsciiLetters(syllable))
            return u"the reading holds something other than pinyin letters"_s;
    }
    const qsizetype characters = characterCount(word);
    if (syllables.size() != characters)
        return u"%1 syllables for a word of %2 characters"_s.arg(syllables.size()).arg(characters);
    return QString();
}

void PhraseDictionary::append(const QByteArray &word, const QByteArray &reading)
{
    if (word.isEmpty())
        return;
    // The new entry's number; entries are only appended, so each bucket lists its numbers in file
    // order.
    const qsizetype number = m_entries.size();
    m_entries.append(Entry{word, splitSyllables(reading)});
    // A word can only match where a two-byte character starts.
    if (word.size() >= 2 && startsTwoByteChar(word, 0))
        m_byFirstTwoBytes[firstTwoBytes(word.constData())].append(number);
}

void PhraseDictionary::clear()
{
    m_entries.clear();
    m_byFirstTwoBytes.clear();
}

const PhraseDictionary::Entry *PhraseDictionary::match(const QByteArray &text, qsizetype pos) const
{
    // Fewer than two bytes left at pos cannot start an indexed word.
    if (m_entries.isEmpty() || pos < 0 || pos + 2 > text.size())
        return nullptr;
    const auto bucket = m_byFirstTwoBytes.constFind(firstTwoBytes(text.constData() + pos));
    if (bucket == m_byFirstTwoBytes.cend())
        return nullptr;
    const qsizetype available = text.size() - pos;
    // The first fitting entry in file order wins, not the longest: if "AB" is listed before "ABC",
    // text "ABC" matches "AB".
    for (qsizetype number : *bucket) {
        const Entry &e = m_entries.at(number);
        // The length check comes first, so memcmp never reads past the end of the text.
        if (e.word.size() <= available
            && std::memcmp(e.word.constData(), text.constData() + pos, size_t(e.word.size())) == 0)
            return &e;
    }
    return nullptr;
}
