#include "manager/text/PhraseDictionary.h"

#include <QFile>

#include <cstring>

namespace {

bool isBlank(char c)
{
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
    return uchar(bytes[i]) >= 0x81 && i + 1 < bytes.size() && uchar(bytes[i + 1]) >= 0x40;
}

qsizetype characterCount(const QByteArray &bytes)
{
    qsizetype count = 0;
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
        if (startsTwoByteChar(line, i)) {
            i += 2;
        } else if (line[i] == '|') {
            parts.append(line.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    parts.append(line.mid(start));
    return parts;
}

QList<QByteArray> splitSyllables(const QByteArray &reading)
{
    QList<QByteArray> syllables;
    qsizetype i = 0;
    while (i < reading.size()) {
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

quint16 firstTwoBytes(const char *bytes)
{
    return quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
}

} // namespace

bool PhraseDictionary::load(const QString &fileName)
{
    clear();
    if (fileName.isEmpty())
        return false;   // QFile would warn about it; a missing file is silent
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        if (file.error() != QFileDevice::NoError)
            return false;
        const QByteArray line = trimmed(raw);
        if (characterCount(line) < 2)
            continue;
        const QList<QByteArray> parts = splitAtBars(line);
        if (parts.size() < 2)
            continue;
        append(trimmed(parts[0]), trimmed(parts[1]));
    }
    return true;
}

void PhraseDictionary::append(const QByteArray &word, const QByteArray &reading)
{
    if (word.isEmpty())
        return;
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
    if (m_entries.isEmpty() || pos < 0 || pos + 2 > text.size())
        return nullptr;
    const auto bucket = m_byFirstTwoBytes.constFind(firstTwoBytes(text.constData() + pos));
    if (bucket == m_byFirstTwoBytes.cend())
        return nullptr;
    const qsizetype available = text.size() - pos;
    for (qsizetype number : *bucket) {
        const Entry &e = m_entries.at(number);
        if (e.word.size() <= available
            && std::memcmp(e.word.constData(), text.constData() + pos, size_t(e.word.size())) == 0)
            return &e;
    }
    return nullptr;
}
