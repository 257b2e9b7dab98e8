/*
 * Saves the play queue as one delimited text under a customer code in usergq and loads it back
 * into the queue. serialise and parse convert between entries and that text, escaping the
 * separator so that no field can split an entry. keysText and keysOf store the chosen keys in a
 * second column, tagged with a checksum of the list text, so the keys reach only the list they
 * were saved with. save and load trim and check the code before touching the database.
 */
#include "player/core/SavedQueues.h"

#include "player/core/MyWideMemoField.h"
#include "player/core/PlayQueue.h"
#include "player/core/PlayerCoreLog.h"
#include "shared/Database.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {
constexpr QChar Separator = u'|';
// Stands for a "|" inside a field: a noncharacter, never part of a real name.
constexpr QChar EscapedSeparator = QChar(0xFDD0);

// Escapes each separator in the value and appends the terminating one, so "a|b" is stored as "a",
// U+FDD0, "b|".
QString field(const QString &value)
{
    QString text = value;
    text.replace(Separator, EscapedSeparator);
    return text + Separator;
}

QString unescaped(QString value)
{
    return value.replace(EscapedSeparator, Separator);
}

// Ties the keys to the list they were saved with.
QString checksum(const QString &list)
{
    // Uses the first 16 hex digits of the SHA-1 of the UTF-8 list text, so a list rewritten by
    // another program no longer matches.
    return QString::fromLatin1(QCryptographicHash::hash(list.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}
} // namespace

QString SavedQueues::keysText(const QString &list, const QList<QueueEntry> &entries)
{
    QStringList keys;
    bool any = false;
    for (const QueueEntry &entry : entries) {
        keys << QString::number(entry.key);
        any = any || entry.key != 0;
    }
    // When every key is 0, nothing is stored; keys 0, 2 and -1 give "<checksum>:0,2,-1".
    if (!any)
        return {};
    return checksum(list) + u':' + keys.join(u',');
}

QList<int> SavedQueues::keysOf(const QString &keys, const QString &list, qsizetype entries)
{
    QList<int> result(entries, 0);
    const qsizetype colon = keys.indexOf(u':');
    // A missing colon, or the checksum of another list text, means the keys belong to a different
    // list, and every entry keeps key 0.
    if (colon < 0 || keys.left(colon) != checksum(list))
        return result;
    const QStringList values = keys.mid(colon + 1).split(u',');
    // A count mismatch also drops every key, rather than pairing the values off by position.
    if (values.size() != entries)
        return result;
    for (qsizetype i = 0; i < entries; ++i)
        result[i] = values[i].toInt();
    return result;
}

SavedQueues::SavedQueues(const Database &library, PlayQueue &queue)
    : m_library(library)
    , m_queue(queue)
{}

QString SavedQueues::serialise(const QList<QueueEntry> &entries)
{
    QString text;
    for (const QueueEntry &entry : entries) {
        text += field(entry.songName) + field(entry.artist) + field(entry.filePath)
                + field(QString::number(entry.channel)) + field(QString::number(entry.volume));
    }
    return text;
}

QList<QueueEntry> SavedQueues::parse(const QString &text)
{
    QList<QueueEntry> entries;
    qsizetype pos = 0;
    // Each entry consumes at least its five separators, so the loop ends.
    while (text.size() - pos > 3) {
        QString fields[5];
        qsizetype p = pos;
        for (QString &f : fields) {
            const qsizetype bar = text.indexOf(Separator, p);
            if (bar < 0)
                return entries; // an incomplete entry ends the list
            f = unescaped(text.mid(p, bar - p));
            p = bar + 1;
        }
        QueueEntry entry;
        // Entries are numbered 1..N in text order, whatever numbers they had when saved.
        entry.xh = int(entries.size()) + 1;
        entry.songName = fields[0];
        entry.artist = fields[1];
        entry.filePath = fields[2];
        // A non-numeric channel or volume reads as 0 here; load overrides both anyway.
        entry.channel = fields[3].toInt();
        entry.volume = fields[4].toInt();
        entries.append(entry);
        pos = p;
    }
    return entries;
}

QString SavedQueues::resultText(Result result)
{
    switch (result) {
    case Result::Saved:
        return u"OK"_s;
    case Result::Loaded:
        return u"OK Load"_s;
    case Result::CodeTooShort:
        return u"The code is too short: please enter at least %1 characters."_s.arg(MinCodeLength);
    case Result::NoSavedList:
        return u"No Song"_s;
    case Result::NothingSaved:
        return u"No Song Save "_s;
    case Result::QueueEmpty:
        return {};
    }
    return {};
}

SavedQueues::Result SavedQueues::save(const QString &typedCode) const
{
    if (m_queue.count() == 0)
        return Result::QueueEmpty;
    const QString code = typedCode.trimmed();
    if (code.size() < MinCodeLength)
        return Result::CodeTooShort;
    const QList<QueueEntry> entries = m_queue.entries();
    const QString text = serialise(entries);
    if (text.size() <= 4)
        return Result::NothingSaved;

    const QVariant stored = MyWideMemoField::toStored(text);
    const QString keys = keysText(text, entries);
    // With no keys, a null string is stored, so the column reads as NULL rather than as an empty
    // text.
    const QVariant storedKeys = keys.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(keys);
    WriteTransaction transaction(m_library);
    // The lookup and the write share one transaction; a code saved again replaces its list and
    // keys instead of adding a second row.
    if (m_library.scalar(u"select usertel from usergq where usertel = ?"_s, {code}).isValid())
        m_library.exec(u"update usergq set list = ?, keys = ? where usertel = ?"_s, {stored, storedKeys, code});
    else
        m_library.exec(u"insert into usergq (usertel, list, keys) values (?, ?, ?)"_s, {code, stored, storedKeys});
    transaction.commit();
    qCInfo(lcPlayerCore) << "saved a list of" << m_queue.count() << "entries under a customer code";
    return Result::Saved;
}

SavedQueues::Result SavedQueues::load(const QString &typedCode) const
{
    const QString code = typedCode.trimmed();
    if (code.size() < MinCodeLength)
        return Result::CodeTooShort;
    QSqlQuery query = m_library.exec(u"select list, keys from usergq where usertel = ?"_s, {code});
    // No row under the code leaves the queue untouched.
    if (!query.next())
        return Result::NoSavedList;
    const QString text = MyWideMemoField::fromStored(query.value(0));
    QList<QueueEntry> entries = parse(text);
    // Keys are checked against the text exactly as stored, so a list edited elsewhere gets all
    // zeros.
    const QList<int> keys = keysOf(query.value(1).toString(), text, entries.size());
    // A loaded list plays every entry on channel 1 at the usual level.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i].channel = DefaultQueueChannel;
        entries[i].volume = DefaultQueueVolume;
        entries[i].key = keys[i];
    }
    // The queue changes only here, after the text was read; a list that is too long throws
    // QueueFullError at this point.
    m_queue.replaceAll(entries);
    return Result::Loaded;
}
