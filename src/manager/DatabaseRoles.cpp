#include "manager/DatabaseRoles.h"

#include "manager/core/CoreLogging.h"
#include "shared/Database.h"

#include <QSqlQuery>

namespace DatabaseRoles {

const QList<TableRights> &tableRights()
{
    // Every statement of the player and of Servicedesk needs its right here;
    // the version check of every program reads schemainfo.
    static const QList<TableRights> rights{
        {QStringLiteral("schemainfo"), QStringLiteral("select"), QStringLiteral("select")},
        {QStringLiteral("vcdgqb"), QStringLiteral("select"), {}},
        {QStringLiteral("gxflb"), QStringLiteral("select"), {}},
        {QStringLiteral("yyflb"), QStringLiteral("select"), {}},
        {QStringLiteral("zsflb"), QStringLiteral("select"), {}},
        {QStringLiteral("dyflb"), QStringLiteral("select"), {}},
        {QStringLiteral("other"), QStringLiteral("select"), {}},
        // The room checks the quit password (a hash) but changes no setting.
        {QStringLiteral("systemset"), QStringLiteral("select"),
         QStringLiteral("select (id, firealarm, fatsy), update (firealarm, fatsy)")},
        {QStringLiteral("dwxxb"), QStringLiteral("select"), {}},
        {QStringLiteral("czyb"), {}, {}},
        {QStringLiteral("managerinfor"), QStringLiteral("select, update (hjsb, viewed)"),
         QStringLiteral("select, insert (roomno, sendinfor)")},
        {QStringLiteral("usermenu"), QStringLiteral("select"), QStringLiteral("select, insert, update, delete")},
        // The desk marks orders and calls handled.
        {QStringLiteral("buymenu"), QStringLiteral("insert (roomno, name, price, quantity)"),
         QStringLiteral("select, update (handled)")},
        {QStringLiteral("usercall"), QStringLiteral("insert (roomno, information)"),
         QStringLiteral("select, update (handled)")},
        {QStringLiteral("usergq"), QStringLiteral("select, insert, update"), {}},
        {QStringLiteral("loudness"), QStringLiteral("select"), {}},
        // The highest song code ever given: the rebuild's alone.
        {QStringLiteral("songcodes"), {}, {}},
        // Each room writes its own row (one role for all rooms: no right can
        // tell the rows apart), in one statement whose conflict clause reads
        // the row; the desk reads them.
        {QStringLiteral("roomstatus"), QStringLiteral("select, insert, update"), QStringLiteral("select")},
        // Rooms send their plays; the log's trigger counts them in the
        // summaries as the room (plays are only ever added, never changed).
        // A record sent again is recognised by its identity, which the room
        // may therefore read (and nothing else of the log).
        {QStringLiteral("playlog"), QStringLiteral("insert, select (recordid)"), {}},
        {QStringLiteral("playsummary"), QStringLiteral("select, insert, update"), {}},
        {QStringLiteral("playdaily"), QStringLiteral("select, insert, update"), {}},
        // The venue's ranking: counted by the log's trigger as the room, and
        // moved to a new first day by the first room that reads it that day
        // (songs whose plays all fell off leave it).
        {QStringLiteral("playrecent"), QStringLiteral("select, insert, update, delete"), {}},
        {QStringLiteral("playrecentfrom"), QStringLiteral("select, update"), {}},
    };
    return rights;
}

void create(const Database &db)
{
    if (db.config().engine != DatabaseConfig::PostgreSQL)
        throw VenueError(QStringLiteral("Roles are for a library on PostgreSQL; a SQLite library is one file "
                                        "whose folder's rights say who may change it."));
    // The names below are ours, never typed in: they may stand in the statements.
    for (const QString &role : {Manager, Room, Desk}) {
        if (!db.scalar(QStringLiteral("select count(*) from pg_roles where rolname = ?"), {role}).toInt())
            db.exec(QStringLiteral("create role %1 login").arg(role));
    }
    WriteTransaction transaction(db);
    // The manager makes the rebuild's tables beside the live ones.
    db.exec(QStringLiteral("grant usage, create on schema public to %1").arg(Manager));
    db.exec(QStringLiteral("grant usage on schema public to %1, %2").arg(Room, Desk));
    for (const TableRights &rights : tableRights()) {
        if (db.scalar(QStringLiteral("select to_regclass(?) is null"), {rights.table}).toBool())
            continue; // an older library; the table comes with its upgrade
        db.exec(QStringLiteral("alter table %1 owner to %2").arg(rights.table, Manager));
        db.exec(QStringLiteral("revoke all on table %1 from %2, %3").arg(rights.table, Room, Desk));
        // Column rights are not taken back by revoke on the table.
        const QStringList columns = [&] {
            QStringList names;
            QSqlQuery q = db.exec(QStringLiteral("select quote_ident(attname) from pg_attribute "
                                                 "where attrelid = ?::regclass and attnum > 0 and not attisdropped"),
                                  {rights.table});
            while (q.next())
                names << q.value(0).toString();
            return names;
        }();
        db.exec(QStringLiteral("revoke all (%1) on table %2 from %3, %4")
                    .arg(columns.join(QStringLiteral(", ")), rights.table, Room, Desk));
        if (!rights.room.isEmpty())
            db.exec(QStringLiteral("grant %1 on table %2 to %3").arg(rights.room, rights.table, Room));
        if (!rights.desk.isEmpty())
            db.exec(QStringLiteral("grant %1 on table %2 to %3").arg(rights.desk, rights.table, Desk));
    }
    transaction.commit();
    qCInfo(lcManagerCore).noquote() << "roles" << Manager << Room << Desk << "granted on" << db.config().describe();
}

} // namespace DatabaseRoles
