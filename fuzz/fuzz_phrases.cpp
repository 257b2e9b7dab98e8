// Any bytes as the phrase dictionary. Every entry has a word and one syllable
// of ASCII letters per character of it; the counts agree with the entries;
// each word is matched by itself or by an earlier word it begins with. The
// entries written out again as a file (GBK, and UTF-8 when the words have a
// Unicode form) read back as the same entries in the same order.
#include "FuzzSupport.h"
#include "manager/text/PhraseDictionary.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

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

bool letters(const QByteArray &syllable)
{
    for (char c : syllable)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return !syllable.isEmpty();
}

QList<PhraseDictionary::Entry> entriesOf(const PhraseDictionary &dictionary)
{
    QList<PhraseDictionary::Entry> entries;
    for (qsizetype i = 0; i < dictionary.size(); ++i)
        entries.append(dictionary.entry(i));
    return entries;
}

bool sameEntries(const QList<PhraseDictionary::Entry> &a, const QList<PhraseDictionary::Entry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).word != b.at(i).word || a.at(i).syllables != b.at(i).syllables)
            return false;
    return true;
}

// One line per entry, the word and its reading around " | " (a bar right
// after a word's last byte could join it as a trail byte).
QByteArray written(const QList<PhraseDictionary::Entry> &entries)
{
    QByteArray file;
    for (const PhraseDictionary::Entry &e : entries)
        file += e.word + " | " + e.syllables.join(' ') + '\n';
    return file;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

bool hasNonAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PhraseDictionary dictionary;
    const PhraseDictionary::LoadReport report = dictionary.load(FuzzSupport::writeFile(u"phrases.db"_s, bytes));
    FUZZ_CHECK(report.wholeFile);
    FUZZ_CHECK(report.loaded == dictionary.size());
    FUZZ_CHECK(report.loaded + report.skipped <= bytes.count('\n') + 1);
    FUZZ_CHECK(!report.convertedFromUtf8 || (isValidUtf8(bytes) && hasNonAscii(bytes)));

    const QList<PhraseDictionary::Entry> entries = entriesOf(dictionary);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PhraseDictionary::Entry &e = entries.at(i);
        FUZZ_CHECK(!e.word.isEmpty() && !e.word.contains('\n'));
        FUZZ_CHECK(e.syllables.size() == characterCount(e.word));
        for (const QByteArray &syllable : e.syllables)
            FUZZ_CHECK(letters(syllable));
        FUZZ_CHECK(PhraseDictionary::lineProblem(e.word, e.syllables.join(' ')).isEmpty());

        // Looked up where it stands, a word finds itself or an earlier word
        // it begins with; words of a one-byte start are never looked up.
        const PhraseDictionary::Entry *found = dictionary.match(e.word, 0);
        if (!startsTwoByteChar(e.word, 0)) {
            FUZZ_CHECK(found == nullptr);
            continue;
        }
        FUZZ_CHECK(found != nullptr);
        const qsizetype index = found - &dictionary.entry(0);
        FUZZ_CHECK(index >= 0 && index <= i && e.word.startsWith(found->word));
        for (qsizetype j = 0; j < index; ++j)
            FUZZ_CHECK(!(startsTwoByteChar(entries.at(j).word, 0) && e.word.startsWith(entries.at(j).word)));
        // Text before the word does not change which word matches; text
        // after it can only let an earlier, longer word match.
        FUZZ_CHECK(dictionary.match("x" + e.word, 1) == found);
        const PhraseDictionary::Entry *longer = dictionary.match(e.word + "\xB0\xA1x", 0);
        FUZZ_CHECK(longer != nullptr && longer - &dictionary.entry(0) <= index);
    }

    // Written out in GBK, the entries read back the same, unless the file
    // happens to be valid UTF-8 throughout (then it is read as UTF-8, as said).
    const QByteArray gbkFile = written(entries);
    PhraseDictionary reread;
    FUZZ_CHECK(reread.load(FuzzSupport::writeFile(u"rewritten.db"_s, gbkFile)).loaded == entries.size()
               || (isValidUtf8(gbkFile) && hasNonAscii(gbkFile)));
    if (!(isValidUtf8(gbkFile) && hasNonAscii(gbkFile)))
        FUZZ_CHECK(sameEntries(entriesOf(reread), entries));

    // In UTF-8 as an editor saves it: the same entries again, when every word
    // has a Unicode form that encodes back to its bytes.
    QStringDecoder fromGbk("GBK", QStringDecoder::Flag::Stateless);
    QStringEncoder toGbk("GBK", QStringEncoder::Flag::Stateless);
    const QString unicode = fromGbk.decode(gbkFile);
    const QByteArray back = toGbk.encode(unicode);
    if (!fromGbk.hasError() && !toGbk.hasError() && back == gbkFile && hasNonAscii(gbkFile)) {
        PhraseDictionary fromUtf8;
        const PhraseDictionary::LoadReport utf8Report =
            fromUtf8.load(FuzzSupport::writeFile(u"utf8.db"_s, "\xEF\xBB\xBF" + unicode.toUtf8()));
        FUZZ_CHECK(utf8Report.convertedFromUtf8);
        FUZZ_CHECK(sameEntries(entriesOf(fromUtf8), entries));
    }
    return 0;
}
