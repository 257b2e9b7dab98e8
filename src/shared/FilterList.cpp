/*
 * Converts between the stored '|'-joined skip list and a list, and reads and writes it through
 * IniFile in the program folder's FilterSearch.dat.
 */
#include "shared/FilterList.h"

#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace FilterList {

QStringList parse(const QString &value)
{
    QStringList entries;
    QString rest = value.trimmed();
    // Trace of ".JPG|.C|": ".JPG" is taken, then the rest ".C|" has 3 characters and the loop
    // stops.
    while (rest.size() > 3) {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            entries.append(rest);
            break;
        }
        entries.append(rest.left(bar));
        rest = rest.mid(bar + 1);
    }
    return entries;
}

QString format(const QStringList &entries)
{
    QString value;
    for (const QString &entry : entries)
        value += entry.trimmed().toUpper() + QLatin1Char('|');
    return value;
}

QStringList load(const QString &folder)
{
    IniFile file(ProgramFolder::resolve(folder, FileName));
    if (!file.load())
        return {};
    return parse(file.value(Section, Key));
}

bool save(const QString &folder, const QStringList &entries)
{
    IniFile file(ProgramFolder::resolve(folder, FileName));
    // Existence is checked before loading so that save() never creates the file.
    if (!file.exists())
        return false;
    file.load();
    file.setValue(Section, Key, format(entries));
    file.save();
    return true;
}

} // namespace FilterList
