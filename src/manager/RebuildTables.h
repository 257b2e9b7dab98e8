#pragma once
#include "shared/DatabaseConfig.h"

#include <QString>
#include <QStringList>

class Database;

// The song and artist tables a rebuild writes, and how its new library takes
// the old one's place at once while the rooms go on searching.
//
// SQLite: the live tables are emptied and written again inside the rebuild's
// transaction; a room reading meanwhile keeps its snapshot of the old rows.
//
// PostgreSQL: the rebuild writes tables of its own beside the live ones
// (vcdgqb_next, gxflb_next) that no room reads, builds their indexes as the
// live tables have them, commits, brings their figures up to date, and then
// one short transaction drops the live tables and gives the new ones their
// names. Rows written into the live tables would sit uncommitted in the very
// indexes the rooms' prefix searches walk, and every search would step over
// them one by one until the commit.
class RebuildTables
{
public:
    explicit RebuildTables(const Database &db);

    // Whether a rebuild on this engine writes beside the live tables, holding
    // nothing the rooms wait for until its last moment, or in them, holding
    // their writes back throughout.
    static bool writesBesideLiveTables(DatabaseConfig::Engine engine);

    // The tables the rebuild writes its songs and artists into.
    QString songs() const;
    QString artists() const;

    // In the rebuild's transaction, before its first row.
    void prepare();
    // In it, after its last row: the live tables' indexes, keys and rights,
    // and key generators that go on after the highest identifier written.
    void complete();
    // After the commit, outside any transaction: the new rows become the
    // library. Throws SqlError when they could not; the old library is then
    // kept as it was.
    void publish();

private:
    bool staged() const;
    void completeStaged(const QString &table);
    void swapIn(int lockWaitMs);
    void dropStaged();

    const Database &m_db;
};
