// The library database on the engine of this run (SQLite or PostgreSQL):
// shipped tables and rows, names in any letter case, bound values with
// quotes, prefix searches that use their index, transactions.
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "shared/SchemaVersion.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

// Tests run on the engine TestLibrary::engineUnderTest names; sqlite() lets a test branch where
// the two engines differ.
class TestDatabase : public QObject
{
    Q_OBJECT

    bool sqlite() const { return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite; }

    // Collects column 0 of each remaining row as text; the query is taken by value and walked to
    // its end.
    static QStringList column(QSqlQuery query)
    {
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

private slots:
    void shippedRows()
    {
        TestLibrary lib;
        Database db(lib.config());
        // The counts pin what the shipped schema holds: one row each in systemset and dwxxb, none
        // in czyb.
        QCOMPARE(db.scalar(u"select name from yyflb where yyid = 1"_s).toString(), QString(u"English"_s));
        QCOMPARE(db.scalar(u"select count(*) from zsflb where zsid between 1 and 10"_s).toInt(), 10);
        QVERIFY(db.scalar(u"select count(*) from dyflb"_s).toInt() > 0);
        QVERIFY(db.scalar(u"select count(*) from other"_s).toInt() > 0);
        QCOMPARE(db.scalar(u"select count(*) from systemset"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select count(*) from dwxxb"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select count(*) from czyb"_s).toInt(), 0);
        // The recorded schema version equals the latest one for this engine.
        QCOMPARE(db.scalar(u"select version from schemainfo"_s).toInt(), SchemaVersion::latest(db.config().engine));
        // The level of a song that nobody set is usable.
        db.exec(u"insert into vcdgqb (serial, songname) values (1, 'x')"_s);
        const int volume = db.scalar(u"select volume from vcdgqb"_s).toInt();
        QVERIFY(volume >= 1 && volume <= 100);
        // The shipped systemset row has delbs set and firealarm clear, compared as booleans on
        // both engines.
        QCOMPARE(db.scalar(u"select count(*) from systemset where delbs = true and firealarm = false"_s).toInt(), 1);
    }

    void namesInAnyCaseReachTheSameTable()
    {
        TestLibrary lib;
        Database db(lib.config());
        // Table and column names in mixed case reach the same table; the values are bound, with
        // true and false for the boolean columns.
        db.exec(u"insert into GXFLB (Name, Py, Sex, Zh) values (?, ?, ?, ?)"_s, {u"Star"_s, u"S"_s, true, false});
        QCOMPARE(db.scalar(u"select NAME from Gxflb where SEX = true"_s).toString(), QString(u"Star"_s));
        // Alias and column names can be found in the record in any case.
        QSqlQuery q = db.exec(u"select Swanid AS ArtistID, Name from gxflb"_s);
        QVERIFY(q.next());
        QVERIFY(q.record().indexOf(u"artistid"_s) >= 0);
        QVERIFY(q.record().indexOf(u"NAME"_s) >= 0);
    }

    void quotesAndWildcardsAreJustText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("single quote") << "Rock 'n' Roll";
        QTest::newRow("double quote") << "The \"Best\"";
        // Text shaped like a statement is stored as a value and never run.
        QTest::newRow("statement") << "x'); drop table vcdgqb; --";
        QTest::newRow("chinese") << "月亮代表我的心";
        // The % must act as text in a prefix pattern, not as a wildcard.
        QTest::newRow("percent") << "100% Love";
    }

    void quotesAndWildcardsAreJustText()
    {
        QFETCH(QString, name);
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into vcdgqb (serial, songname, py) values (?, ?, ?)"_s, {1, name, u"X"_s});
        db.exec(u"insert into vcdgqb (serial, songname, py) values (?, ?, ?)"_s, {2, u"100 Years"_s, u"Y"_s});
        QCOMPARE(db.scalar(u"select serial from vcdgqb where songname = ?"_s, {name}).toInt(), 1);
        // The first four characters; for the percent row this is 100%, which as a wildcard would
        // also match 100 Years.
        const QString prefix = name.left(4);
        // prefixMatch gives the dialect's condition with one placeholder, bound to the pattern
        // prefixPattern builds.
        const QStringList found = column(db.exec(u"select songname from vcdgqb where "_s
                                                     + db.dialect().prefixMatch(u"songname"_s) + u" order by serial"_s,
                                                 {SqlDialect::prefixPattern(prefix)}));
        QCOMPARE(found, QStringList{name}); // "100%" must not match "100 Years"
    }

    void prefixSearchIgnoresCaseAndUsesTheIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("song initials") << "vcdgqb"
                                       << "py";
        QTest::newRow("song name") << "vcdgqb"
                                   << "songname";
        QTest::newRow("artist initials") << "gxflb"
                                         << "py";
        QTest::newRow("artist name") << "gxflb"
                                     << "name";
    }

    void prefixSearchIgnoresCaseAndUsesTheIndex()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestLibrary lib;
        Database db(lib.config());
        {
            // 3000 padded rows, K00000 to K02999, plus one ZG row in one transaction give the
            // planner a reason to use the index.
            WriteTransaction t(db);
            QSqlQuery insert = db.prepare(QString(u"insert into %1 (%2) values (?)"_s).arg(table, column));
            for (int i = 0; i < 3000; ++i)
                Database::run(insert, {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'))});
            Database::run(insert, {u"ZGabc"_s});
            t.commit();
        }
        // Refreshes statistics: every table on SQLite, this one table on PostgreSQL.
        db.exec(sqlite() ? u"analyze"_s : u"analyze "_s + table);
        const QString where = db.dialect().prefixMatch(column);
        const QString sql = QString(u"select %1 from %2 where %3"_s).arg(column, table, where);
        // Lower-case zg must find ZGabc, so the match ignores case.
        QCOMPARE(column_(db, sql, u"zg"_s), QStringList{u"ZGabc"_s});

        QString plan;
        if (sqlite()) {
            // In SQLite's plan rows, column 3 holds the text of each step.
            QSqlQuery q = db.exec(u"explain query plan "_s + sql, {SqlDialect::prefixPattern(u"ZG"_s)});
            while (q.next())
                plan += q.value(3).toString() + u'\n';
        } else {
            db.exec(u"set enable_seqscan = off"_s); // a small table: show the index is usable at all
            // The explain runs with the pattern written into the text in place of the one ?
            // placeholder; column 0 holds each plan line.
            QSqlQuery q = db.exec(u"explain "_s + QString(sql).replace(u"?"_s, u"'zg%'"_s));
            while (q.next())
                plan += q.value(0).toString() + u'\n';
        }
        // Either engine's plan must mention an index.
        QVERIFY2(plan.contains(u"INDEX"_s, Qt::CaseInsensitive) || plan.contains(u"Index"_s), qPrintable(plan));
    }

    void leftJoinKeepsSongsWithoutArtist()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into gxflb (name) values ('Nova')"_s);
        db.exec(u"insert into vcdgqb (serial, songname, swanid) values (1, 'With', 1)"_s);
        db.exec(u"insert into vcdgqb (serial, songname, swanid) values (2, 'Unknown artist', 99)"_s);
        db.exec(u"insert into vcdgqb (serial, songname) values (3, 'No artist')"_s);
        // Song 2 points at artist 99, which does not exist, and song 3 has no swanid; the left
        // join keeps both with an empty name.
        QSqlQuery q = db.exec(u"select a.Serial, b.Name from vcdgqb as a left join Gxflb as b on a.SwanID = b.SwanID "_s
                              "order by a.serial");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u":"_s + q.value(1).toString();
        QCOMPARE(rows, (QStringList{u"1:Nova"_s, u"2:"_s, u"3:"_s}));
    }

    void failedTransactionLeavesTheRowsAsTheyWere()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into gxflb (name) values ('Kept')"_s);
        try {
            WriteTransaction t(db);
            // The delete runs, then the insert into a missing table throws before commit; leaving
            // the scope uncommitted must undo the delete.
            db.exec(u"delete from gxflb"_s);
            db.exec(u"insert into no_such_table values (1)"_s);
            t.commit();
            QFAIL("the statement must fail");
        } catch (const SqlError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(db.scalar(u"select name from gxflb"_s).toString(), QString(u"Kept"_s));
    }

    void installRefusesAnExistingLibrary()
    {
        TestLibrary lib;
        Database db(lib.config());
        // Installing the library schema into a database that already has it must throw and leave
        // the shipped rows in place.
        QVERIFY_THROWS_EXCEPTION(SqlError, SchemaInstaller::install(db, SchemaInstaller::Library));
        QCOMPARE(db.scalar(u"select count(*) from yyflb where yyid = 1"_s).toInt(), 1);
    }

    void twoWritersWaitForEachOther()
    {
        // A second program writing at the same time waits instead of failing.
        TestLibrary lib;
        Database first(lib.config());
        using Clock = std::chrono::steady_clock;
        std::atomic<bool> secondStarted{false};
        std::atomic<bool> secondDone{false};
        Clock::time_point secondFinished;
        Clock::time_point firstCommitting;
        bool doneBeforeFirstCommitted = false;
        QString secondError;
        {
            // The first writer holds an open transaction with a pending insert while the second
            // thread tries to write.
            WriteTransaction t(first);
            first.exec(u"insert into usercall (roomno, information) values ('room1', 'first')"_s);
            std::thread other([&] {
                try {
                    Database second(lib.config());
                    secondStarted = true; // connected; the write comes next
                    WriteTransaction t2(second);
                    second.exec(u"insert into usercall (roomno, information) values ('room2', 'second')"_s);
                    t2.commit();
                } catch (const SqlError &e) {
                    secondError = e.message();
                }
                secondFinished = Clock::now();
                secondDone = true;
            });
            // However late the thread starts, its write is under way before we commit.
            for (int i = 0; i < 1000 && !secondStarted && !secondDone; ++i)
                QThread::msleep(10);
            // Once the thread has connected or finished, after at most 1000 waits of 10 ms, 300 ms
            // more lets its write start and block.
            QThread::msleep(300);
            // Taken just before the commit: on SQLite the second writer must still be waiting at
            // this point.
            doneBeforeFirstCommitted = secondDone;
            firstCommitting = Clock::now();
            t.commit();
            other.join();
        }
        // SQLite has one writer at a time: the second waited for the first.
        // PostgreSQL locks rows, so both insert at once.
        QVERIFY(secondStarted);
        if (sqlite()) {
            QVERIFY(!doneBeforeFirstCommitted);
            // The second writer finished no earlier than the first began to commit.
            QVERIFY(secondFinished >= firstCommitting);
        }
        QVERIFY2(secondError.isEmpty(), qPrintable(secondError));
        // Both rows are there, so neither write was lost.
        QCOMPARE(first.scalar(u"select count(*) from usercall"_s).toInt(), 2);
    }

    void missingOrBrokenFileGivesAMessageAndCreatesNothing()
    {
        if (!sqlite())
            QSKIP("files are SQLite's");
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"ORBDataBaseEN.dat"_s);
        // Opening a missing SQLite file must throw and must not create the file.
        QVERIFY_THROWS_EXCEPTION(SqlError, Database(DatabaseConfig::sqlite(missing)));
        QVERIFY(!QFile::exists(missing));

        QFile broken(dir.filePath(u"broken.dat"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // 4096 bytes of x: a file of some size that is not a database.
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        try {
            Database db(DatabaseConfig::sqlite(broken.fileName()));
            QFAIL("a file that is not a database must not open");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(u"not a database"_s), qPrintable(e.message()));
        }
    }

private:
    // Runs sql with the typed text turned into a prefix pattern and returns column 0 of the
    // result.
    static QStringList column_(Database &db, const QString &sql, const QString &typed)
    {
        return column(db.exec(sql, {SqlDialect::prefixPattern(typed)}));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
