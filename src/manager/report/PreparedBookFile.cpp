/*
 * Saves and loads a prepared SongBook as one compact JSON object holding a format name and
 * version, the title, the ISO date, the sort field, the template in SongBookTemplateFile's own
 * format, the rows as five-element arrays and the page edits as a string map. parse checks the
 * format name and version before reading anything else, rebuilds the book through the SongBook
 * constructor from the saved template and rows, then puts the edits back so edited texts reappear.
 * write goes through QSaveFile so the target is replaced only when the whole content is committed,
 * and every failure in read or parse surfaces as a SongBookError.
 */
#include "manager/report/PreparedBookFile.h"

#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookTemplateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString FormatName = u"prepared song book"_s;
// Files with a higher version are refused in parse; lower or missing versions (toInt gives 0) are
// read.
constexpr int FormatVersion = 1;

// A serial is stored as a JSON number only when its text survives the round trip: 42 becomes 42,
// but "00042" converts to 42 and "42" differs from "00042", so it stays a string with its zeros; a
// null serial becomes JSON null.
QJsonValue serialToJson(const QVariant &serial)
{
    if (serial.isNull())
        return QJsonValue::Null;
    bool ok = false;
    const qlonglong number = serial.toLongLong(&ok);
    if (ok && serial.toString() == QString::number(number))
        return double(number);
    return serial.toString();
}

QVariant serialFromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers under 2^53, where doubles still hold every integer exactly, come back as
        // qlonglong, so a saved 42 reads as an integer again; fractions and larger values stay
        // double.
        if (number == std::floor(number) && std::abs(number) < 9007199254740992.0)
            return qlonglong(number);
        return number;
    }
    if (value.isString())
        return value.toString();
    // Null and any other JSON type give a null QVariant.
    return QVariant();
}

SongBookError damaged(const QString &why)
{
    return SongBookError(u"The prepared song book is damaged: %1"_s.arg(why));
}
} // namespace

QByteArray PreparedBookFile::serialize(const SongBook &book)
{
    QJsonArray rows;
    for (const BookSongRow &song : book.rows())
        rows.append(QJsonArray{serialToJson(song.serial), song.songName, song.songExplain, song.artist, song.language});
    QJsonObject edits;
    for (auto it = book.edits().cbegin(); it != book.edits().cend(); ++it)
        edits.insert(it.key(), it.value());
    // The template is written by its own serializer and parsed back into an object so it nests as
    // JSON rather than as a quoted string.
    const QJsonObject layout = QJsonDocument::fromJson(SongBookTemplateFile::serialize(book.layout())).object();
    const QJsonObject root{
        {u"format"_s, FormatName},
        {u"version"_s, FormatVersion},
        {u"title"_s, book.title()},
        {u"date"_s, book.date().toString(Qt::ISODate)},
        {u"sortField"_s, book.sortField()},
        {u"template"_s, layout},
        {u"rows"_s, rows},
        {u"edits"_s, edits},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

SongBook PreparedBookFile::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A JSON syntax error gives a null document; its message goes into the error.
    if (doc.isNull())
        throw damaged(error.errorString());
    // A document whose top level is an array gives an empty object here and so fails the format
    // check.
    const QJsonObject root = doc.object();
    if (root.value(u"format"_s).toString() != FormatName)
        throw SongBookError(u"The file is not a prepared song book."_s);
    if (root.value(u"version"_s).toInt() > FormatVersion)
        throw SongBookError(u"The prepared song book was saved by a newer version of the program."_s);
    const QJsonValue layoutValue = root.value(u"template"_s);
    if (!layoutValue.isObject())
        throw damaged(u"it holds no page layout"_s);
    // The template goes back through SongBookTemplateFile's parser, which raises its own errors
    // for a bad template.
    const SongBookTemplate layout = SongBookTemplateFile::parse(QJsonDocument(layoutValue.toObject()).toJson());

    QList<BookSongRow> rows;
    // A missing rows entry reads as an empty array, giving a book without songs.
    const QJsonArray rowArray = root.value(u"rows"_s).toArray();
    rows.reserve(rowArray.size());
    for (const QJsonValue &item : rowArray) {
        const QJsonArray fields = item.toArray();
        // Every row must have exactly five fields, matching serialize.
        if (fields.size() != 5)
            throw damaged(u"a song has %1 fields instead of 5"_s.arg(fields.size()));
        rows.append(BookSongRow{serialFromJson(fields[0]), fields[1].toString(), fields[2].toString(),
                                fields[3].toString(), fields[4].toString()});
    }
    // A missing or malformed date gives an invalid QDate.
    const QDate date = QDate::fromString(root.value(u"date"_s).toString(), Qt::ISODate);
    // The book's lines, groups and pages are rebuilt from the saved template and sort field, not
    // from the current template file.
    SongBook book(layout, rows, root.value(u"title"_s).toString(), date, root.value(u"sortField"_s).toString());
    QHash<QString, QString> edits;
    const QJsonObject editObject = root.value(u"edits"_s).toObject();
    for (auto it = editObject.constBegin(); it != editObject.constEnd(); ++it)
        edits.insert(it.key(), it.value().toString());
    // Edits are applied after construction, under the same keys SongBook::editKey produced when
    // saving; non-string values become empty strings.
    book.setEdits(edits);
    return book;
}

void PreparedBookFile::write(const SongBook &book, const QString &path)
{
    QSaveFile file(path);
    // Each step runs only if the previous one succeeded; if any fails, the temporary file is not
    // committed and the old file is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize(book)) < 0 || !file.commit()) {
        qCWarning(lcSongBook) << "cannot write prepared book" << path << file.errorString();
        throw SongBookError(u"Cannot save the prepared song book '%1': %2"_s.arg(path, file.errorString()));
    }
}

SongBook PreparedBookFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSongBook) << "cannot read prepared book" << path << file.errorString();
        throw SongBookError(u"Cannot open the prepared song book '%1': %2"_s.arg(path, file.errorString()));
    }
    // Parse errors propagate from here unchanged.
    return parse(file.readAll());
}
