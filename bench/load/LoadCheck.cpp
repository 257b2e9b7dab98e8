/*
 * Checks what the rooms and the desk reported against what the library holds after a run. run
 * merges the rooms' reports, reads the run's tags out of the order and call tables through tagsIn,
 * and lets compare turn each tag's count into a Rows record. Saved queues are checked per customer
 * code and by content. Desk messages are matched against the ids each room received and against
 * the read marks in managerinfor. lost, duplicated and clean then sum these counters, and toJson
 * writes all of them out.
 */
#include "LoadCheck.h"

#include "player/core/MyWideMemoField.h"
#include "shared/Database.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Tags of the run in one text column: "... #<tag>".
QHash<QString, int> tagsIn(const Database &db, const QString &sql, const QString &runTag)
{
    QHash<QString, int> found;
    QSqlQuery query = db.exec(sql);
    while (query.next()) {
        const QString text = query.value(0).toString();
        // Rows without " #" carry no tag and cannot belong to any run.
        if (!text.contains(u" #"_s))
            continue;
        // section(-1) takes the text after the last " #", so "Beer #r1-7" gives "r1-7". The '-'
        // after runTag keeps run "r1" from counting rows of run "r10".
        const QString tag = text.section(u" #"_s, -1);
        if (tag.startsWith(runTag + u'-'))
            ++found[tag];
    }
    return found;
}

// Per table: `written` holds the tags whose commit succeeded, `unsure` holds tags that may or may
// not have landed, and `found` maps each tag to its copies in the library.
LoadCheck::Rows compare(const QString &table, const QStringList &written, const QStringList &unsure,
                        const QHash<QString, int> &found)
{
    LoadCheck::Rows r;
    r.table = table;
    r.written = int(written.size());
    const QSet<QString> known(written.cbegin(), written.cend());
    const QSet<QString> maybe(unsure.cbegin(), unsure.cend());
    // Each committed tag is expected exactly once: no copy counts as lost, and three copies count
    // as two duplicates.
    for (const QString &tag : written) {
        const int n = found.value(tag);
        if (n == 0)
            ++r.lost;
        else if (n > 1)
            r.duplicated += n - 1;
    }
    // found counts every copy, unsure tags included. A tag that is neither committed nor unsure is
    // unexpected, with all of its copies.
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        r.found += it.value();
        if (!known.contains(it.key()) && !maybe.contains(it.key()))
            r.unexpected += it.value();
    }
    return r;
}

} // namespace

int LoadCheck::lost() const
{
    // Per-table losses plus desk messages that no room received.
    int n = messagesLost;
    for (const Rows &r : rows)
        n += r.lost;
    return n;
}

int LoadCheck::duplicated() const
{
    int n = messagesDuplicated;
    for (const Rows &r : rows)
        n += r.duplicated;
    return n;
}

// Unlike lost() and duplicated(), this also requires no unexpected or wrong rows, no misdelivered
// or unmarked messages and no errors. The desk's missed orders and calls do not affect it.
bool LoadCheck::clean() const
{
    for (const Rows &r : rows) {
        if (r.lost || r.duplicated || r.unexpected || r.wrong)
            return false;
    }
    return messagesLost == 0 && messagesDuplicated == 0 && messagesMisdelivered == 0 && messagesUnmarked == 0
           && errors() == 0;
}

QJsonObject LoadCheck::toJson() const
{
    QJsonArray tables;
    for (const Rows &r : rows)
        tables.append(QJsonObject{{u"table"_s, r.table},
                                  {u"written"_s, r.written},
                                  {u"found"_s, r.found},
                                  {u"lost"_s, r.lost},
                                  {u"duplicated"_s, r.duplicated},
                                  {u"unexpected"_s, r.unexpected},
                                  {u"wrong"_s, r.wrong}});
    return {{u"tables"_s, tables},
            {u"messagesSent"_s, messagesSent},
            {u"messagesLost"_s, messagesLost},
            {u"messagesDuplicated"_s, messagesDuplicated},
            {u"messagesMisdelivered"_s, messagesMisdelivered},
            {u"messagesUnmarked"_s, messagesUnmarked},
            {u"deskMissedOrders"_s, deskMissedOrders},
            {u"deskMissedCalls"_s, deskMissedCalls},
            {u"roomErrors"_s, roomErrors},
            {u"deskErrors"_s, deskErrors},
            {u"lost"_s, lost()},
            {u"duplicated"_s, duplicated()},
            {u"errors"_s, errors()},
            {u"clean"_s, clean()}};
}

LoadCheck LoadCheck::run(const Database &db, const QString &runTag, const QList<RoomReport> &rooms,
                         const DeskReport &desk)
{
    LoadCheck c;
    QStringList orders, calls, unsure;
    QHash<QString, QString> saved;
    for (const RoomReport &room : rooms) {
        orders += room.orderTags;
        calls += room.callTags;
        unsure += room.unsureTags;
        // Saved lists from all rooms are merged by customer code. When two rooms report the same
        // code, the later room's list wins.
        saved.insert(room.savedLists);
        c.roomErrors += room.errorCount;
    }
    c.deskErrors = desk.errorCount;

    // Orders carry their tag in the name column and calls in the information column.
    c.rows.append(compare(u"buymenu"_s, orders, unsure, tagsIn(db, u"select name from buymenu"_s, runTag)));
    c.rows.append(compare(u"usercall"_s, calls, unsure, tagsIn(db, u"select information from usercall"_s, runTag)));

    // Saved queues: one row per customer code, holding the list last saved.
    Rows lists;
    lists.table = u"usergq"_s;
    lists.written = int(saved.size());
    QHash<QString, QStringList> stored;
    QSqlQuery query = db.exec(u"select usertel, list from usergq"_s);
    while (query.next()) {
        const QString code = query.value(0).toString();
        // Every row of a code is kept, so a second row for the same code shows up as a duplicate
        // below.
        if (code.startsWith(runTag))
            stored[code].append(MyWideMemoField::fromStored(query.value(1)));
    }
    const QSet<QString> maybe(unsure.cbegin(), unsure.cend());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        lists.found += int(it.value().size());
        if (it.value().size() > 1)
            lists.duplicated += int(it.value().size()) - 1;
        // A code that was never reported saved and is not unsure makes all of its rows unexpected.
        if (!saved.contains(it.key()) && !maybe.contains(it.key()))
            lists.unexpected += int(it.value().size());
    }
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        // Only the first stored row is compared with the list last saved. Extra rows are already
        // counted as duplicates.
        const QStringList texts = stored.value(it.key());
        if (texts.isEmpty())
            ++lists.lost;
        else if (texts.first() != it.value())
            ++lists.wrong;
    }
    c.rows.append(lists);

    // Desk messages: each handed over once, to its room, and marked read.
    QHash<qint64, int> received;
    // If several rooms received the same id, the last one recorded here is the one checked against
    // the intended room.
    QHash<qint64, QString> receivedBy;
    for (const RoomReport &room : rooms) {
        for (qint64 id : room.messageIds) {
            ++received[id];
            receivedBy.insert(id, room.room);
        }
    }
    c.messagesSent = int(desk.sent.size());
    for (auto it = desk.sent.cbegin(); it != desk.sent.cend(); ++it) {
        const int n = received.value(it.key());
        if (n == 0)
            ++c.messagesLost;
        else if (n > 1)
            c.messagesDuplicated += n - 1;
        // A message handed to a room other than the one the desk sent it to is misdelivered.
        if (n > 0 && receivedBy.value(it.key()) != it.value())
            ++c.messagesMisdelivered;
    }
    // Ids that rooms received but the desk never recorded sending also count as misdelivered.
    for (auto it = received.cbegin(); it != received.cend(); ++it) {
        if (!desk.sent.contains(it.key()))
            ++c.messagesMisdelivered;
    }
    QSqlQuery marks = db.exec(u"select id, hjsb, viewed, sendinfor from managerinfor"_s);
    while (marks.next()) {
        const qint64 id = marks.value(0).toLongLong();
        // A sent message counts as marked only when both hjsb and viewed are true.
        if (desk.sent.contains(id) && !(marks.value(1).toBool() && marks.value(2).toBool()))
            ++c.messagesUnmarked;
    }

    // Orders the rooms committed that never appeared in the desk's "orders --after" listings.
    // Unsure tags are not expected here.
    for (const QString &tag : std::as_const(orders)) {
        if (!desk.ordersSeen.contains(tag))
            ++c.deskMissedOrders;
    }
    for (const QString &tag : std::as_const(calls)) {
        if (!desk.callsSeen.contains(tag))
            ++c.deskMissedCalls;
    }
    return c;
}
