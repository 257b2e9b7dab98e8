#include "shared/IniFile.h"

#include "shared/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

IniWriteError::IniWriteError(const QString &fileName)
    : VenueError(QStringLiteral("Unable to write to %1").arg(fileName), fileName)
{}

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{}

bool IniFile::exists() const
{
    return QFileInfo(m_fileName).isFile();
}

namespace {
// Files we write are UTF-8; older ones may be in the Chinese 8-bit code page,
// and a file edited by hand may mix the two. Each line is decoded on its own:
// UTF-8 where it is valid, else GBK. `lossless` is false when neither reads
// the line cleanly; such a line is kept as bytes and never rewritten.
// Only the file's first bytes can be a byte order mark (taken off before the
// lines are split): at the start of a later line it is text like any other,
// so that a key written with it reads back.
QString decodeLine(const QByteArray &bytes, bool *lossless)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    *lossless = true;
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::ConvertInitialBom);
    if (gbk.isValid()) {
        text = gbk(bytes);
        if (!gbk.hasError())
            return text;
    }
    *lossless = false;
    return QString::fromUtf8(bytes);
}

// Only ASCII blanks surround keys and values: U+00A0 or U+3000 may be a value.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

bool IniFile::load()
{
    m_sections.clear();
    m_byteOrderMark = false;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (m_byteOrderMark)
        bytes.remove(0, 3);

    m_sections.push_back(Section{});
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Every carriage return before the line feed ends the line: a stray
        // one would otherwise stay in the text and turn into a line end of
        // its own when the line is written back.
        QByteArray rawBytes = lines[i];
        while (rawBytes.endsWith('\r'))
            rawBytes.chop(1);
        if (i == lines.size() - 1 && rawBytes.isEmpty())
            break; // the newline that ends the last line
        bool lossless = true;
        const QString raw = decodeLine(rawBytes, &lossless);
        const QString trimmed = trimBlanks(raw);
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A header, even "[]", starts a section of its own: its keys must
            // not join the section above when the file is written again.
            m_sections.push_back(Section{trimBlanks(trimmed.mid(1, trimmed.size() - 2)), {}, true, rawBytes});
            continue;
        }
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (!lossless || eq <= 0 || trimmed.startsWith(QLatin1Char(';'))) {
            if (!lossless)
                qCWarning(lcConfig).nospace()
                    << m_fileName << ": line " << i + 1 << " is neither UTF-8 nor GBK; it is kept as it is";
            m_sections.back().lines.push_back(Line{{}, {}, raw, rawBytes});
            continue;
        }
        m_sections.back().lines.push_back(Line{trimBlanks(raw.left(eq)), trimBlanks(raw.mid(eq + 1)), raw, rawBytes});
    }
    return true;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : m_sections) {
        if (s.hasHeader && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = findSection(section)) {
        for (const Line &line : s->lines) {
            if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
                return line.value.left(MaxValueLength);
        }
    }
    return defaultValue.left(MaxValueLength);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A line break would end the value early and start a stray line.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    Section *s = findSection(section);
    if (!s) {
        if (m_sections.empty())
            m_sections.push_back(Section{});
        m_sections.push_back(Section{section, {}, true, {}});
        s = &m_sections.back();
    }
    for (Line &line : s->lines) {
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            line.value = clean;
            line.raw.clear();
            line.rawBytes.clear();
            return;
        }
    }
    // New keys go after the section's last key, before trailing blank lines.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->raw.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{key, clean, {}, {}});
}

void IniFile::save() const
{
    // Lines we did not change go back byte for byte, whatever their encoding;
    // changed and new lines are written in UTF-8.
    QByteArray bytes = m_byteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    for (const Section &s : m_sections) {
        if (s.hasHeader) {
            bytes += s.headerBytes.isEmpty() ? ('[' + s.name.toUtf8() + ']') : s.headerBytes;
            bytes += '\n';
        }
        for (const Line &line : s.lines) {
            if (!line.rawBytes.isEmpty() || (line.key.isEmpty() && line.raw.isEmpty()))
                bytes += line.rawBytes;
            else if (line.key.isEmpty() || !line.raw.isEmpty())
                bytes += line.raw.toUtf8();
            else
                bytes += (line.key + QLatin1Char('=') + line.value).toUtf8();
            bytes += '\n';
        }
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        qCWarning(lcConfig) << "cannot write" << m_fileName << file.errorString();
        throw IniWriteError(m_fileName);
    }
}
