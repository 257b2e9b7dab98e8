// Table versions of the library: an older library is brought up to date with
// its rows intact (a SQLite file copied first), a newer one is refused
// untouched, a failing upgrade leaves the old version, and a new library has
// the same tables as an upgraded one.
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "shared/SchemaVersion.h"
#include "support/TestDatabases.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Backup-file checks below run only for SQLite, where the library is one file on disk.
bool sqlite()
{
    return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
}

// Turns the test library into one of the first version, with a few rows.
void makeFirstVersion(const TestLibrary &lib)
{
    // The library is rebuilt at BaseVersion; opening it with Database::CreateFile leaves the
    // stored version as it is, which is why the upgrade tests open it that way.
    remakeAtVersion(lib, SchemaVersion::BaseVersion);
    Database db(lib.config(), Database::CreateFile);
    WriteTransaction t(db);
    // The apostrophe and the non-ASCII song name go in as bound values, so the row checks later
    // show that quoting and UTF-8 text survive an upgrade.
    db.exec(u"insert into gxflb (swanid, name, py) values (1, ?, 'OB')"_s, {u"O'Brien"_s});
    db.exec(u"insert into vcdgqb (serial, songname, py, swanid) values (8, ?, 'YL', 1)"_s, {u"月亮代表我的心"_s});
    t.commit();
}

QStringList songs(const Database &db)
{
    QStringList rows;
    // A left join keeps songs whose swanid has no row in gxflb; their name then comes out as an
    // empty string.
    QSqlQuery q =
        db.exec(u"select v.serial, v.songname, g.name from vcdgqb v left join gxflb g on g.swanid = v.swanid"_s);
    while (q.next())
        rows << u"%1 %2 %3"_s.arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
    return rows;
}

// Tables and their columns, in lower case, for comparing two libraries.
QStringList layout(const Database &db)
{
    QStringList result;
    const QStringList tables = db.connection().tables();
    for (const QString &table : tables) {
        const QSqlRecord record = db.connection().record(table);
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i).toLower();
        columns.sort();
        result << table.toLower() + u": "_s + columns.join(u", "_s);
    }
    // Sorting tables, and columns within each, makes the comparison independent of the order the
    // driver reports them in.
    result.sort();
    return result;
}

// The shipped upgrades followed by one of the test's own.
QList<SchemaVersion::Step> withTestStep(const QStringList &statements)
{
    QList<SchemaVersion::Step> steps = SchemaVersion::shippedSteps(TestLibrary::engineUnderTest());
    // The extra step is numbered one past the latest shipped version, so ensureCurrent runs it
    // after every shipped step.
    steps.append({SchemaVersion::latest(steps) + 1, statements});
    return steps;
}
} // namespace

class TestSchemaVersion : public QObject
{
    Q_OBJECT
private slots:
    void newLibraryHasTheLatestVersion()
    {
        TestLibrary lib;
        Database db(lib.config());
        QCOMPARE(SchemaVersion::stored(db), SchemaVersion::latest(db.config().engine));
    }

    void firstVersionIsUpgradedWhenOpened()
    {
        TestLibrary lib;
        makeFirstVersion(lib);
        // The temporary CreateFile connection reads the rows before any upgrade and is destroyed
        // at the end of the statement, before the upgrading open below.
        const QStringList before = songs(Database(lib.config(), Database::CreateFile));

        Database db(lib.config()); // what every program does
        QCOMPARE(SchemaVersion::stored(db), SchemaVersion::latest(db.config().engine));
        QCOMPARE(songs(db), before);
        QCOMPARE(songs(db), QStringList{u"8 月亮代表我的心 O'Brien"_s});
    }

    void upgradeRunsEveryStepAndKeepsACopy()
    {
        TestLibrary lib;
        makeFirstVersion(lib);
        const QList<SchemaVersion::Step> steps = withTestStep({u"alter table vcdgqb add column testnote text"_s,
                                                               u"create index vcdgqb_testnote on vcdgqb (testnote)"_s,
                                                               u"update vcdgqb set testnote = 'upgraded'"_s});
        Database db(lib.config(), Database::CreateFile);
        // ensureCurrent returns the version found before it ran: BaseVersion the first time, then
        // the last step's version once nothing is left to do.
        QCOMPARE(SchemaVersion::ensureCurrent(db, steps), SchemaVersion::BaseVersion);
        QCOMPARE(SchemaVersion::stored(db), steps.last().version);
        QCOMPARE(db.scalar(u"select testnote from vcdgqb where serial = 8"_s).toString(), u"upgraded"_s);
        QCOMPARE(songs(db), QStringList{u"8 月亮代表我的心 O'Brien"_s});
        // Opened again, nothing more happens.
        QCOMPARE(SchemaVersion::ensureCurrent(db, steps), steps.last().version);

        if (sqlite()) {
            // The copy taken before upgrading sits beside the file with .version1.bak appended and
            // still opens at BaseVersion with the same row.
            const QString copy = lib.config().sqliteFile + u".version1.bak"_s;
            QVERIFY(QFileInfo::exists(copy));
            Database old(DatabaseConfig::sqlite(copy), Database::CreateFile);
            QCOMPARE(SchemaVersion::stored(old), SchemaVersion::BaseVersion);
            QCOMPARE(songs(old), QStringList{u"8 月亮代表我的心 O'Brien"_s});
            QCOMPARE(SchemaVersion::backupPath(lib.config().sqliteFile, 1),
                     lib.config().sqliteFile + u".version1-2.bak"_s);
        }
    }

    void failingUpgradeLeavesTheOldVersion()
    {
        TestLibrary lib;
        makeFirstVersion(lib);
        // The first statement succeeds and the second fails on a missing table; afterwards
        // upgradenote is absent and the version unchanged, so the whole step was undone, not just
        // the failing statement.
        const QList<SchemaVersion::Step> steps = withTestStep(
            {u"create table upgradenote (id integer)"_s, u"alter table nosuchtable add column x integer"_s});
        Database db(lib.config(), Database::CreateFile);
        QVERIFY_THROWS_EXCEPTION(SqlError, SchemaVersion::ensureCurrent(db, steps));
        QCOMPARE(SchemaVersion::stored(db), SchemaVersion::BaseVersion);
        QVERIFY(!db.hasTable(u"upgradenote"_s));
        QCOMPARE(songs(db), QStringList{u"8 月亮代表我的心 O'Brien"_s});
    }

    void newerLibraryIsRefusedUntouched()
    {
        TestLibrary lib;
        // Five past the latest shipped version, a version no shipped step reaches.
        const int newer = SchemaVersion::latest(TestLibrary::engineUnderTest()) + 5;
        {
            // This connection lives only in the block, so its writes are done before the refused
            // open is tried.
            Database db(lib.config());
            db.exec(u"update schemainfo set version = ?"_s, {newer});
            db.exec(u"insert into vcdgqb (serial, songname) values (1, 'Kept')"_s);
        }
        try {
            // Opening a library whose stored version is newer than the program knows throws
            // VenueError; the user text must name both "newer version" and the number.
            Database db(lib.config());
            QFAIL("a library of a newer version was opened");
        } catch (const VenueError &e) {
            QVERIFY2(e.userText().contains(u"newer version"_s), qPrintable(e.userText()));
            QVERIFY2(e.userText().contains(QString::number(newer)), qPrintable(e.userText()));
        }
        // A CreateFile open still reaches the refused library, and shows the version and the row
        // as written, with no SQLite backup named after the newer version.
        Database db(lib.config(), Database::CreateFile);
        QCOMPARE(SchemaVersion::stored(db), newer);
        QCOMPARE(db.scalar(u"select songname from vcdgqb"_s).toString(), u"Kept"_s);
        if (sqlite())
            QVERIFY(!QFileInfo::exists(lib.config().sqliteFile + u".version%1.bak"_s.arg(newer)));
    }

    void upgradedLibraryHasTheTablesOfANewOne()
    {
        // Whichever engine is under test, the other one's shipped steps must carry the same
        // version numbers.
        const DatabaseConfig::Engine other = sqlite() ? DatabaseConfig::PostgreSQL : DatabaseConfig::SQLite;
        QList<int> versions, otherVersions;
        for (const SchemaVersion::Step &step : SchemaVersion::shippedSteps(TestLibrary::engineUnderTest()))
            versions << step.version;
        for (const SchemaVersion::Step &step : SchemaVersion::shippedSteps(other))
            otherVersions << step.version;
        QCOMPARE(versions, otherVersions); // both engines move in step

        TestLibrary fresh;
        TestLibrary upgraded;
        makeFirstVersion(upgraded);
        // Constructing the temporary Database runs the upgrade; the layout of the upgraded library
        // must then equal that of a freshly made one.
        Database(upgraded.config()); // upgrades it
        QCOMPARE(layout(Database(upgraded.config())), layout(Database(fresh.config())));
    }
};

QTEST_GUILESS_MAIN(TestSchemaVersion)
#include "tst_schemaversion.moc"
