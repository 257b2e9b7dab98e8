/*
 * Checks and completes a grid row before the paged model stores it, choosing the rules by the
 * source's table name; rows of other tables pass through untouched. Columns are found by name, so
 * a rule whose column the source lacks is skipped. Values derived from a renamed row are written
 * into the row and added to the changed set, so the caller's insert or update stores them too.
 */
#include "manager/core/RowRules.h"

#include "manager/core/GridSource.h"
#include "manager/text/TextKeys.h"
#include "shared/Database.h"
#include "shared/SystemLanguage.h"

#include <QRegularExpression>

namespace RowRules {

namespace {
int columnOf(const GridSource &source, const char *name)
{
    for (qsizetype i = 0; i < source.columns.size(); ++i) {
        if (source.columns[i].name == QLatin1String(name))
            return int(i);
    }
    return -1;
}

bool blank(const QVariant &value)
{
    // Text made only of whitespace counts as blank.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

int characterCount(const QString &text)
{
    // Counts code points, not UTF-16 units, so a character outside the basic plane counts once.
    return int(text.toUcs4().size());
}

// A derived column follows the name unless the user edited it as well.
void derive(QVector<QVariant> &values, QSet<int> &changed, int column, const QVariant &value)
{
    // A missing column (-1) is ignored, and a column the user edited keeps the user's value.
    if (column < 0 || changed.contains(column))
        return;
    values[column] = value;
    changed.insert(column);
}

void prepareSong(const Database &db, const GridSource &source, const QVariant &key, QVector<QVariant> &values,
                 QSet<int> &changed, bool isNew)
{
    const int serial = columnOf(source, "serial");
    const int name = columnOf(source, "songname");
    const int file = columnOf(source, "filepath");
    // A new row is checked even when its code was not touched, so a new song without a code is
    // refused; an edit that leaves the code alone skips the check.
    if (serial >= 0 && (isNew || changed.contains(serial))) {
        static const QRegularExpression code(QStringLiteral("^[0-9]{1,5}$"));
        const QString text = values[serial].toString().trimmed();
        // Leading zeros pass: "00012" matches and is stored as 12, while "123456" or "12a" is
        // refused.
        if (!code.match(text).hasMatch())
            throw RowRefused(
                QStringLiteral("The song code must be a number of one to five digits (\"%1\" is not).").arg(text));
        const int number = text.toInt();
        // For an existing row its own key is excluded, so a song keeps its code; an invalid result
        // means no other song holds it.
        const QVariant other =
            isNew ? db.scalar(QStringLiteral("select songname from vcdgqb where serial = ? limit 1"), {number})
                  : db.scalar(QStringLiteral("select songname from vcdgqb where serial = ? and gqid <> ? limit 1"),
                              {number, key});
        if (other.isValid())
            throw RowRefused(QStringLiteral("The song code %1 is already used by \"%2\".")
                                 .arg(number, 5, 10, QLatin1Char('0'))
                                 .arg(other.toString()));
        // The code is stored as a number, not as the typed text.
        values[serial] = number;
    }
    // The name and file are required on every store, edited or not.
    if (name >= 0 && blank(values[name]))
        throw RowRefused(QStringLiteral("A song needs a name."));
    if (file >= 0 && blank(values[file]))
        throw RowRefused(QStringLiteral("A song needs a file."));
    if (name >= 0 && changed.contains(name)) {
        const QString title = values[name].toString();
        derive(values, changed, columnOf(source, "py"), initialsKey(title, SystemLanguage::current()));
        // zsid gets the name's character count, capped at 10: a 14-character name stores 10.
        derive(values, changed, columnOf(source, "zsid"), qMin(characterCount(title), 10));
    }
}

void prepareArtist(const GridSource &source, QVector<QVariant> &values, QSet<int> &changed)
{
    const int name = columnOf(source, "name");
    if (name >= 0 && blank(values[name]))
        throw RowRefused(QStringLiteral("An artist needs a name."));
    if (name >= 0 && changed.contains(name))
        derive(values, changed, columnOf(source, "py"),
               initialsKey(values[name].toString(), SystemLanguage::current()));
}
} // namespace

void prepare(const Database &db, const GridSource &source, const QVariant &key, QVector<QVariant> &values,
             QSet<int> &changed, bool isNew)
{
    // The table name picks the rules; a row of any other table is stored as typed.
    if (source.table == QLatin1String("vcdgqb"))
        prepareSong(db, source, key, values, changed, isNew);
    else if (source.table == QLatin1String("gxflb"))
        prepareArtist(source, values, changed);
}

QString describe(const GridSource &source, const QVector<QVariant> &values)
{
    if (source.table == QLatin1String("vcdgqb")) {
        const int serial = columnOf(source, "serial");
        const int name = columnOf(source, "songname");
        QString text = name >= 0 ? values.value(name).toString() : QString();
        // A null code leaves only the name; code 7 with the name "Blue" gives "00007 Blue".
        if (serial >= 0 && !values.value(serial).isNull())
            text = QStringLiteral("%1 %2").arg(values.value(serial).toInt(), 5, 10, QLatin1Char('0')).arg(text);
        return text;
    }
    // Every table but the song table is described by its name column, empty when the source has
    // none.
    const int name = columnOf(source, "name");
    return name >= 0 ? values.value(name).toString() : QString();
}

} // namespace RowRules
