// Any bytes as an INI file. Saved without a change, every line goes back as
// it was read (line ends written as "\n"), and every section and key reads
// the same from the saved file. Values set through the reader's own calls
// read back as set (line breaks made blanks, blanks around them dropped,
// at most the reading limit), and nothing else changes.
#include "FuzzSupport.h"
#include "shared/IniFile.h"

#include <QStringDecoder>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// A value no reader returns: a lone surrogate never comes out of decoding.
const QString Absent = QString(QChar(0xD800));

// A line as text; a byte order mark inside the file is text too.
QString decoded(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::ConvertInitialBom);
    return gbk(bytes);
}

QString blanksTrimmed(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QList<QByteArray> linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines)
        while (line.endsWith('\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The section names and keys the text seems to hold (a superset does no
// harm: names it does not hold read as absent before and after).
struct Names {
    QStringList sections{u""_s, u"No such section"_s};
    QStringList keys{u"No such key"_s};
};

Names namesIn(const QByteArray &bytes)
{
    Names names;
    for (const QByteArray &line : linesOf(bytes)) {
        const QString text = blanksTrimmed(decoded(line));
        if (text.startsWith(u'[') && text.endsWith(u']') && text.size() >= 2) {
            if (names.sections.size() < 12)
                names.sections.append(blanksTrimmed(text.mid(1, text.size() - 2)));
        } else if (const qsizetype eq = text.indexOf(u'='); eq > 0 && names.keys.size() < 12) {
            names.keys.append(blanksTrimmed(text.left(eq)));
        }
    }
    return names;
}

QStringList snapshot(const IniFile &ini, const Names &names)
{
    QStringList values;
    for (const QString &section : names.sections)
        for (const QString &key : names.keys)
            values.append(ini.value(section, key, Absent));
    return values;
}

// A key that its own line reads back as: not a comment or header, no "=",
// no line break, no blanks to lose.
bool settableKey(const QString &key)
{
    return !key.isEmpty() && !key.startsWith(u';') && !key.startsWith(u'[') && !key.contains(u'=')
           && !key.contains(u'\n') && !key.contains(u'\r') && blanksTrimmed(key) == key;
}

bool settableSection(const QString &section)
{
    return !section.contains(u'\n') && !section.contains(u'\r') && blanksTrimmed(section) == section;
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
    const QString path = FuzzSupport::writeFile(u"fuzz.ini"_s, bytes);
    const Names names = namesIn(bytes);

    IniFile ini(path);
    FUZZ_CHECK(ini.load());
    const QStringList before = snapshot(ini, names);
    for (const QString &value : before)
        FUZZ_CHECK(value == Absent || value.size() <= IniFile::MaxValueLength);

    // Unchanged: the same lines, and the same values read from them.
    ini.save();
    const QByteArray saved = FuzzSupport::readFile(path);
    FUZZ_CHECK(linesOf(saved) == linesOf(bytes));
    FUZZ_CHECK(saved.isEmpty() || saved.endsWith('\n') || saved == "\xEF\xBB\xBF");
    FUZZ_CHECK(saved.startsWith("\xEF\xBB\xBF") == bytes.startsWith("\xEF\xBB\xBF"));
    IniFile again(path);
    FUZZ_CHECK(again.load());
    FUZZ_CHECK(snapshot(again, names) == before);

    // Set a few values (taken from the text's own lines) on keys it holds and
    // on a new key in a new section; they read back as set after a save.
    const QList<QByteArray> lines = linesOf(bytes);
    struct Change {
        QString section, key, value;
    };
    QList<Change> changes;
    for (qsizetype i = 1; i < names.keys.size() && changes.size() < 3; ++i) {
        const QString &section = names.sections.at(i % names.sections.size());
        const QString &key = names.keys.at(i);
        if (settableKey(key) && settableSection(section))
            changes.append({section, key, lines.isEmpty() ? QString() : decoded(lines.at(i % lines.size()))});
    }
    const QString newSection = lines.isEmpty() ? u"Added"_s : blanksTrimmed(decoded(lines.constLast()));
    if (settableSection(newSection))
        changes.append({newSection, u"Added key"_s, lines.isEmpty() ? u"v"_s : decoded(lines.constFirst())});
    for (const Change &c : changes)
        again.setValue(c.section, c.key, c.value);
    again.save();

    IniFile changed(path);
    FUZZ_CHECK(changed.load());
    const auto sameName = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const Change &c = changes.at(i);
        bool setLater = false; // the same key set again: the last value counts
        for (qsizetype j = i + 1; j < changes.size(); ++j)
            setLater = setLater || (sameName(changes.at(j).section, c.section) && sameName(changes.at(j).key, c.key));
        if (setLater)
            continue;
        QString expected = c.value;
        expected.replace(u'\r', u' ').replace(u'\n', u' ');
        FUZZ_CHECK(changed.value(c.section, c.key, Absent) == blanksTrimmed(expected).left(IniFile::MaxValueLength));
    }
    qsizetype n = 0;
    for (const QString &section : names.sections) {
        for (const QString &key : names.keys) {
            bool touched = false;
            for (const Change &c : changes)
                touched = touched || (sameName(c.section, section) && sameName(c.key, key));
            if (!touched)
                FUZZ_CHECK(changed.value(section, key, Absent) == before.at(n));
            ++n;
        }
    }
    return 0;
}
