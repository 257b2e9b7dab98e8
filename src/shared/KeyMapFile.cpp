/*
 * Reads, writes and checks the remote-control key map, one group of functions at a time: the
 * fifteen, the two key-change functions, the four charts and "Use my key". Each group's load
 * returns nothing when the file is absent, and fills missing keys with table defaults. Each save
 * loads, changes and saves the file, so other groups' lines survive. keyAt indexes all groups laid
 * end to end in that order, and checkValues uses that index to name functions in its messages.
 * decodeValue turns a value into a Binding (one character, or a named key code from keyWords), and
 * bindingName turns it back.
 */
#include "shared/KeyMapFile.h"

#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

#include <QFileInfo>
#include <QHash>

namespace KeyMapFile {

QString path(const QString &folder)
{
    return ProgramFolder::resolve(folder, FileName);
}

std::optional<QStringList> load(const QString &folder)
{
    IniFile file(path(folder));
    // The exists check comes first so that a missing file gives nothing rather than a list of
    // defaults.
    if (!file.exists() || !file.load())
        return std::nullopt;
    QStringList values;
    for (const RemoteKey &k : Keys)
        values.append(file.value(Section, QString::fromLatin1(k.key), QString::fromLatin1(k.defaultValue)));
    return values;
}

void save(const QString &folder, const QStringList &values)
{
    IniFile file(path(folder));
    // The result of load is ignored: a missing or unreadable file starts empty and save creates
    // it, while an existing file keeps every line these keys do not replace.
    file.load();
    for (size_t i = 0; i < Keys.size(); ++i)
        file.setValue(Section, QString::fromLatin1(Keys[i].key), values.value(qsizetype(i)));
    file.save();
}

// These differ from defaults() only for the play list keys: the box proposes "[" and "]", where a
// missing key means "t" and "n".
QStringList boxDefaults()
{
    QStringList values;
    for (const RemoteKey &k : Keys)
        values.append(QString::fromLatin1(k.boxDefault));
    return values;
}

QStringList defaults()
{
    QStringList values;
    for (const RemoteKey &k : Keys)
        values.append(QString::fromLatin1(k.defaultValue));
    return values;
}

QStringList keyChangeDefaults()
{
    QStringList values;
    for (const RemoteKey &k : KeyChangeKeys)
        values.append(QString::fromLatin1(k.defaultValue));
    return values;
}

bool writeDefaultsIfMissing(const QString &folder)
{
    // A file already there, under any case of its name, returns false with nothing written.
    if (QFileInfo::exists(path(folder)))
        return false;
    // Each save reloads the file, so every group written here keeps the lines of the ones before
    // it, in table order.
    save(folder, defaults());
    saveKeyChange(folder, keyChangeDefaults());
    // The chart and offer groups are written with their box values; in their tables these equal
    // the defaults.
    saveCharts(folder, chartDefaults());
    saveOffer(folder, offerDefaults());
    return true;
}

namespace {
template <size_t N> std::optional<QStringList> loadGroup(const QString &folder, const std::array<RemoteKey, N> &keys)
{
    IniFile file(path(folder));
    if (!file.exists() || !file.load())
        return std::nullopt;
    QStringList values;
    for (const RemoteKey &k : keys)
        values.append(file.value(Section, QString::fromLatin1(k.key), QString::fromLatin1(k.defaultValue)));
    return values;
}

template <size_t N>
void saveGroup(const QString &folder, const std::array<RemoteKey, N> &keys, const QStringList &values)
{
    IniFile file(path(folder));
    file.load();
    for (size_t i = 0; i < keys.size(); ++i)
        file.setValue(Section, QString::fromLatin1(keys[i].key), values.value(qsizetype(i)));
    file.save();
}

template <size_t N> QStringList boxValues(const std::array<RemoteKey, N> &keys)
{
    QStringList values;
    for (const RemoteKey &k : keys)
        values.append(QString::fromLatin1(k.boxDefault));
    return values;
}
} // namespace

std::optional<QStringList> loadKeyChange(const QString &folder)
{
    return loadGroup(folder, KeyChangeKeys);
}

void saveKeyChange(const QString &folder, const QStringList &values)
{
    saveGroup(folder, KeyChangeKeys, values);
}

QStringList keyChangeBoxDefaults()
{
    return boxValues(KeyChangeKeys);
}

std::optional<QStringList> loadCharts(const QString &folder)
{
    return loadGroup(folder, ChartKeys);
}

void saveCharts(const QString &folder, const QStringList &values)
{
    saveGroup(folder, ChartKeys, values);
}

QStringList chartDefaults()
{
    return boxValues(ChartKeys);
}

std::optional<QStringList> loadOffer(const QString &folder)
{
    return loadGroup(folder, OfferKeys);
}

void saveOffer(const QString &folder, const QStringList &values)
{
    saveGroup(folder, OfferKeys, values);
}

QStringList offerDefaults()
{
    return boxValues(OfferKeys);
}

// Example: index 17 leaves 2 after the fifteen and 0 after the key change, which is ChartKeys[0],
// "Top songs". Index 21 reaches OfferKeys[0], and anything above throws std::out_of_range from
// at().
const RemoteKey &keyAt(size_t index)
{
    if (index < Keys.size())
        return Keys[index];
    index -= Keys.size();
    if (index < KeyChangeKeys.size())
        return KeyChangeKeys[index];
    index -= KeyChangeKeys.size();
    return index < ChartKeys.size() ? ChartKeys[index] : OfferKeys.at(index - ChartKeys.size());
}

namespace {
// The key codes that key-down events carry for each word.
const QHash<QString, int> &keyWords()
{
    static const QHash<QString, int> words = [] {
        QHash<QString, int> w{
            {QStringLiteral("ESC"), 27},    {QStringLiteral("BACK"), 8},      {QStringLiteral("RETURN"), 13},
            {QStringLiteral("INSERT"), 45}, {QStringLiteral("DELETE"), 46},   {QStringLiteral("UP"), 38},
            {QStringLiteral("DOWN"), 40},   {QStringLiteral("HOME"), 36},     {QStringLiteral("END"), 35},
            {QStringLiteral("PAGEUP"), 33}, {QStringLiteral("PAGEDOWN"), 34}, {QStringLiteral("SPACE"), 32},
            {QStringLiteral("LEFT"), 37},   {QStringLiteral("RIGHT"), 39},
        };
        // F1 gets 112, and so on up to F12 with 123.
        for (int f = 1; f <= 12; ++f)
            w.insert(QStringLiteral("F%1").arg(f), 111 + f);
        return w;
    }();
    return words;
}

QString stripBlanksAndControls(const QString &value)
{
    qsizetype begin = 0, end = value.size();
    // Drops ASCII blanks and controls (up to 0x20) and any other Unicode control character, at
    // both ends only.
    auto strip = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    while (begin < end && strip(value[begin]))
        ++begin;
    while (end > begin && strip(value[end - 1]))
        --end;
    return value.mid(begin, end - begin);
}
} // namespace

QString checkValues(const QStringList &values)
{
    QList<Binding> seen;
    const size_t withKeyChange = Keys.size() + KeyChangeKeys.size();
    const size_t withCharts = withKeyChange + ChartKeys.size();
    // The number of values picks how many groups are checked. Example: 18 values check all 21, and
    // the three missing ones read as empty, which is reported as unbound. Fifteen or fewer values
    // check only the fifteen.
    const size_t count = values.size() > qsizetype(withCharts)      ? withCharts + OfferKeys.size()
                         : values.size() > qsizetype(withKeyChange) ? withCharts
                         : values.size() > qsizetype(Keys.size())   ? withKeyChange
                                                                    : Keys.size();
    QList<Binding> homeKeys;
    // The fixed keys decode like values, so "Return", "Up" and "Down" become key codes, while "A"
    // and "a" stay two different characters.
    for (const char *fixed : HomeFixedKeys)
        homeKeys.append(decodeValue(QLatin1String(fixed)));
    for (size_t i = 0; i < count; ++i) {
        const QString value = values.value(qsizetype(i));
        const QString caption = QLatin1String(keyAt(i).caption);
        const Binding binding = decodeValue(value);
        if (binding.kind == Binding::Unbound) {
            return QStringLiteral("\"%1\" for %2 is neither one character nor a key word of the Key Help list.")
                .arg(value, caption);
        }
        // Each accepted binding is appended in order, so its index in seen is also its function's
        // index for keyAt. Bindings compare by kind and code, so "esc" and "ESC" collide, while
        // "a" and "A" do not.
        const qsizetype earlier = seen.indexOf(binding);
        if (earlier >= 0) {
            return QStringLiteral("%1 and %2 are both on the key \"%3\"; each function needs a key of its own.")
                .arg(QLatin1String(keyAt(size_t(earlier)).caption), caption, value.trimmed());
        }
        // Only the chart functions and "Use my key", from index 17 on, are checked against the
        // HOME page's fixed keys.
        if (i >= withKeyChange && homeKeys.contains(binding)) {
            return QStringLiteral("\"%1\" for %2 is a fixed key of the HOME page.").arg(value.trimmed(), caption);
        }
        seen.append(binding);
    }
    return {};
}

QString bindingName(const Binding &binding)
{
    switch (binding.kind) {
    case Binding::Unbound:
        break;
    case Binding::Character:
        return QString(QChar(binding.code));
    case Binding::NamedKey:
        // A linear search through the table. Every code appears once in keyWords, so the word
        // found is unique and is returned in its upper-case form.
        for (auto word = keyWords().constBegin(); word != keyWords().constEnd(); ++word)
            if (word.value() == binding.code)
                return word.key();
        break;
    }
    return {};
}

Binding decodeValue(const QString &value)
{
    const QString text = stripBlanksAndControls(value);
    if (text.isEmpty())
        return {};
    if (text.size() == 1)
        return {Binding::Character, text.at(0).unicode()};
    // Upper-casing lets "esc", "Esc" and "ESC" all find the same word.
    const auto found = keyWords().constFind(text.toUpper());
    if (found == keyWords().constEnd())
        return {};
    return {Binding::NamedKey, found.value()};
}

} // namespace KeyMapFile
