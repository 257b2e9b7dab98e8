/*
 * Reads and writes loudness measurements in the library database, each row keyed by file path
 * together with the file's size and modification time. find() returns a row only while the file on
 * disk still matches that stamp. store() upserts one row in its own transaction, and dropChanged()
 * deletes the rows of existing files whose stamp moved. unmeasured() lists song paths from the
 * song table that have no row and pass isMeasurable().
 */
#include "shared/LoudnessTable.h"

#include "shared/Database.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace LoudnessTable {

namespace {
// A missing value becomes a typed null double, so the bound column is written as SQL NULL.
QVariant optionalValue(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// SQL NULL reads back as none; any other value is read as a double.
std::optional<double> optionalDouble(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}
} // namespace

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    // A missing path or a folder gives the default stamp, size -1, which exists() reports as
    // absent.
    if (!info.exists() || !info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

std::optional<Row> find(const Database &db, const QString &path)
{
    QSqlQuery query =
        db.exec(u"select filesize, modified, integrated, peak from loudness where filepath = ?"_s, {path});
    if (!query.next())
        return std::nullopt;
    Row row;
    row.filePath = path;
    row.stamp = {query.value(0).toLongLong(), query.value(1).toLongLong()};
    row.integratedLufs = optionalDouble(query.value(2));
    row.peakDbfs = optionalDouble(query.value(3));
    // The stamp is checked after reading, so a file changed or gone since it was measured gives no
    // row, while its stale row stays in the table.
    if (!(row.stamp == FileStamp::of(path)))
        return std::nullopt;
    return row;
}

void store(const Database &db, const Row &row)
{
    WriteTransaction transaction(db);
    // A path already present is updated in place, with measured reset to the current time.
    db.exec(u"insert into loudness (filepath, filesize, modified, integrated, peak) values (?, ?, ?, ?, ?) "
            "on conflict (filepath) do update set filesize = excluded.filesize, modified = excluded.modified, "
            "integrated = excluded.integrated, peak = excluded.peak, measured = current_timestamp"_s,
            {row.filePath, row.stamp.size, row.stamp.modifiedMs, optionalValue(row.integratedLufs),
             optionalValue(row.peakDbfs)});
    transaction.commit();
}

int dropChanged(const Database &db)
{
    QStringList changed;
    {
        // The scan has its own scope, so the reading query is released before the write
        // transaction begins.
        QSqlQuery query = db.exec(u"select filepath, filesize, modified from loudness"_s);
        while (query.next()) {
            const QString path = query.value(0).toString();
            const FileStamp now = FileStamp::of(path);
            // A missing file (size -1) keeps its row; only an existing file whose size or time
            // differs is dropped.
            if (now.exists() && !(now == FileStamp{query.value(1).toLongLong(), query.value(2).toLongLong()}))
                changed.append(path);
        }
    }
    if (changed.isEmpty())
        return 0;
    WriteTransaction transaction(db);
    // One prepared statement serves every path, all inside a single transaction.
    QSqlQuery remove = db.prepare(u"delete from loudness where filepath = ?"_s);
    for (const QString &path : changed)
        Database::run(remove, {path});
    transaction.commit();
    return int(changed.size());
}

bool isMeasurable(const QString &path)
{
    // Suffixes are compared in upper case, so "song.Mid" is excluded as well; a path with no
    // suffix has an empty suffix and counts as measurable.
    static const QSet<QString> own{u"IFO"_s, u"CDG"_s, u"LRC"_s, u"KAR"_s, u"MID"_s, u"MIDI"_s, u"ZIP"_s};
    return !path.isEmpty() && !own.contains(QFileInfo(path).suffix().toUpper());
}

QStringList unmeasured(const Database &db)
{
    QStringList paths;
    QSet<QString> seen;
    // Null paths and already measured files are skipped in SQL; ordering by s.gqid keeps song
    // order.
    QSqlQuery query = db.exec(u"select s.filepath from vcdgqb s where s.filepath is not null and not exists "
                              "(select 1 from loudness l where l.filepath = s.filepath) order by s.gqid"_s);
    while (query.next()) {
        const QString path = query.value(0).toString();
        // The set drops repeated paths and keeps the first one in song order.
        if (isMeasurable(path) && !seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    return paths;
}

} // namespace LoudnessTable
