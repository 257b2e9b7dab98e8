// Any bytes as the remote-control key map file. Every function gets a value;
// each value decodes to an unbound key, one character or one of the key words,
// and the check the manager runs before saving agrees with the decoded keys.
// Saving what was read changes no function's key, and fifteen values the
// manager accepts (taken from the text's lines) read back as they were typed,
// less the blanks around them.
#include "FuzzSupport.h"
#include "shared/IniFile.h"
#include "shared/KeyMapFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdint>

using namespace Qt::StringLiterals;
using KeyMapFile::Binding;

namespace {

const QStringList &keyWords()
{
    static const QStringList words = [] {
        QStringList w{u"ESC"_s,  u"BACK"_s, u"RETURN"_s, u"INSERT"_s,   u"DELETE"_s, u"UP"_s,   u"DOWN"_s,
                      u"HOME"_s, u"END"_s,  u"PAGEUP"_s, u"PAGEDOWN"_s, u"SPACE"_s,  u"LEFT"_s, u"RIGHT"_s};
        for (int f = 1; f <= 12; ++f)
            w.append(u"F%1"_s.arg(f));
        return w;
    }();
    return words;
}

// The text a binding is typed as: its character, or the word of its key.
QString typed(const Binding &binding)
{
    if (binding.kind == Binding::Character)
        return QString(QChar(char16_t(binding.code)));
    for (const QString &word : keyWords())
        if (KeyMapFile::decodeValue(word) == binding)
            return word;
    return {};
}

void checkBinding(const QString &value)
{
    const Binding binding = KeyMapFile::decodeValue(value);
    switch (binding.kind) {
    case Binding::Unbound:
        FUZZ_CHECK(binding.code == 0);
        break;
    case Binding::Character:
        FUZZ_CHECK(binding.code > 0x20 && binding.code <= 0xFFFF);
        FUZZ_CHECK(value.contains(QChar(char16_t(binding.code))));
        break;
    case Binding::NamedKey:
        FUZZ_CHECK(!typed(binding).isEmpty());
        FUZZ_CHECK(value.toUpper().contains(typed(binding))); // "any case", as toUpper() sees it
        break;
    }
    // What the binding is typed as decodes to the same key, whatever its case.
    if (binding.kind != Binding::Unbound) {
        FUZZ_CHECK(KeyMapFile::decodeValue(typed(binding)) == binding);
        FUZZ_CHECK(KeyMapFile::decodeValue(u" \t"_s + typed(binding) + u"\r\n"_s) == binding);
    }
}

// The manager accepts the values exactly when each is bound and no two share a key.
void checkAcceptance(const QStringList &values)
{
    QList<Binding> seen;
    bool acceptable = true;
    for (size_t i = 0; i < KeyMapFile::Keys.size(); ++i) {
        const Binding b = KeyMapFile::decodeValue(values.value(qsizetype(i)));
        acceptable = acceptable && b.kind != Binding::Unbound && !seen.contains(b);
        seen.append(b);
    }
    FUZZ_CHECK(KeyMapFile::checkValues(values).isEmpty() == acceptable);
}

QList<Binding> bindings(const QStringList &values)
{
    QList<Binding> result;
    for (const QString &v : values)
        result.append(KeyMapFile::decodeValue(v));
    return result;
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = FuzzSupport::scratch().path();
    FuzzSupport::writeFile(KeyMapFile::FileName, bytes);

    const std::optional<QStringList> values = KeyMapFile::load(folder);
    FUZZ_CHECK(values.has_value());
    FUZZ_CHECK(values->size() == qsizetype(KeyMapFile::Keys.size()));
    for (const QString &value : *values) {
        FUZZ_CHECK(value.size() <= IniFile::MaxValueLength);
        checkBinding(value);
    }
    checkAcceptance(*values);

    // Saving what was read keeps every function on its key.
    KeyMapFile::save(folder, *values);
    const std::optional<QStringList> reread = KeyMapFile::load(folder);
    FUZZ_CHECK(reread.has_value() && bindings(*reread) == bindings(*values));

    // Values typed into the manager's boxes (a line of the text each): when
    // the manager would save them, they come back as typed, into an empty folder too.
    QStringList boxes;
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        const QStringList lines = text.split(u'\n');
        for (size_t i = 0; i < KeyMapFile::Keys.size(); ++i)
            boxes.append(lines.value(qsizetype(i)).left(KeyMapFile::MaxValueLength));
    }
    checkAcceptance(boxes);
    if (KeyMapFile::checkValues(boxes).isEmpty()) {
        QFile::remove(KeyMapFile::path(folder));
        KeyMapFile::save(folder, boxes);
        const std::optional<QStringList> typedBack = KeyMapFile::load(folder);
        FUZZ_CHECK(typedBack.has_value() && bindings(*typedBack) == bindings(boxes));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            QString expected = boxes.at(i);
            expected.replace(u'\r', u' ');
            FUZZ_CHECK(typedBack->at(i) == blanksTrimmed(expected));
        }
    }
    return 0;
}
