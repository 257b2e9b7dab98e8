// The library database on the engine of this run (SQLite or PostgreSQL):
// shipped tables and rows, names in any letter case, bound values with
// quotes, prefix searches that use their index, transactions.
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

class TestDatabase : public QObject
{
    Q_OBJECT

    bool sqlite() const { return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite; }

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
        QCOMPARE(db.scalar("select name from yyflb where yyid = 1").toString(), QString("English"));
        QCOMPARE(db.scalar("select count(*) from zsflb where zsid between 1 and 10").toInt(), 10);
        QVERIFY(db.scalar("select count(*) from dyflb").toInt() > 0);
        QVERIFY(db.scalar("select count(*) from other").toInt() > 0);
        QCOMPARE(db.scalar("select count(*) from systemset").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from dwxxb").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from czyb").toInt(), 0);
        QCOMPARE(db.scalar("select version from schemainfo").toInt(), 1);
        // The level of a song that nobody set is usable.
        db.exec("insert into vcdgqb (serial, songname) values (1, 'x')");
        const int volume = db.scalar("select volume from vcdgqb").toInt();
        QVERIFY(volume >= 1 && volume <= 100);
        QCOMPARE(db.scalar("select count(*) from systemset where delbs = true and firealarm = false").toInt(), 1);
    }

    void namesInAnyCaseReachTheSameTable()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec("insert into GXFLB (Name, Py, Sex, Zh) values (?, ?, ?, ?)", {"Star", "S", true, false});
        QCOMPARE(db.scalar("select NAME from Gxflb where SEX = true").toString(), QString("Star"));
        QSqlQuery q = db.exec("select Swanid AS ArtistID, Name from gxflb");
        QVERIFY(q.next());
        QVERIFY(q.record().indexOf("artistid") >= 0);
        QVERIFY(q.record().indexOf("NAME") >= 0);
    }

    void quotesAndWildcardsAreJustText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("single quote") << "Rock 'n' Roll";
        QTest::newRow("double quote") << "The \"Best\"";
        QTest::newRow("statement") << "x'); drop table vcdgqb; --";
        QTest::newRow("chinese") << "月亮代表我的心";
        QTest::newRow("percent") << "100% Love";
    }

    void quotesAndWildcardsAreJustText()
    {
        QFETCH(QString, name);
        TestLibrary lib;
        Database db(lib.config());
        db.exec("insert into vcdgqb (serial, songname, py) values (?, ?, ?)", {1, name, "X"});
        db.exec("insert into vcdgqb (serial, songname, py) values (?, ?, ?)", {2, "100 Years", "Y"});
        QCOMPARE(db.scalar("select serial from vcdgqb where songname = ?", {name}).toInt(), 1);
        const QString prefix = name.left(4);
        const QStringList found = column(db.exec("select songname from vcdgqb where " +
                                                 db.dialect().prefixMatch("songname") + " order by serial",
                                                 {SqlDialect::prefixPattern(prefix)}));
        QCOMPARE(found, QStringList{name}); // "100%" must not match "100 Years"
    }

    void prefixSearchIgnoresCaseAndUsesTheIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("song initials") << "vcdgqb" << "py";
        QTest::newRow("song name") << "vcdgqb" << "songname";
        QTest::newRow("artist initials") << "gxflb" << "py";
        QTest::newRow("artist name") << "gxflb" << "name";
    }

    void prefixSearchIgnoresCaseAndUsesTheIndex()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestLibrary lib;
        Database db(lib.config());
        {
            WriteTransaction t(db);
            QSqlQuery insert = db.prepare(QString("insert into %1 (%2) values (?)").arg(table, column));
            for (int i = 0; i < 3000; ++i)
                Database::run(insert, {QString("K%1").arg(i, 5, 10, QChar('0'))});
            Database::run(insert, {"ZGabc"});
            t.commit();
        }
        db.exec(sqlite() ? "analyze" : "analyze " + table);
        const QString where = db.dialect().prefixMatch(column);
        const QString sql = QString("select %1 from %2 where %3").arg(column, table, where);
        QCOMPARE(column_(db, sql, "zg"), QStringList{"ZGabc"});

        QString plan;
        if (sqlite()) {
            QSqlQuery q = db.exec("explain query plan " + sql, {SqlDialect::prefixPattern("ZG")});
            while (q.next())
                plan += q.value(3).toString() + '\n';
        } else {
            db.exec("set enable_seqscan = off"); // a small table: show the index is usable at all
            QSqlQuery q = db.exec("explain " + QString(sql).replace("?", "'zg%'"));
            while (q.next())
                plan += q.value(0).toString() + '\n';
        }
        QVERIFY2(plan.contains("INDEX", Qt::CaseInsensitive) || plan.contains("Index"), qPrintable(plan));
    }

    void leftJoinKeepsSongsWithoutArtist()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec("insert into gxflb (name) values ('Nova')");
        db.exec("insert into vcdgqb (serial, songname, swanid) values (1, 'With', 1)");
        db.exec("insert into vcdgqb (serial, songname, swanid) values (2, 'Unknown artist', 99)");
        db.exec("insert into vcdgqb (serial, songname) values (3, 'No artist')");
        QSqlQuery q = db.exec("select a.Serial, b.Name from vcdgqb as a left join Gxflb as b on a.SwanID = b.SwanID "
                              "order by a.serial");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + ":" + q.value(1).toString();
        QCOMPARE(rows, (QStringList{"1:Nova", "2:", "3:"}));
    }

    void failedTransactionLeavesTheRowsAsTheyWere()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec("insert into gxflb (name) values ('Kept')");
        try {
            WriteTransaction t(db);
            db.exec("delete from gxflb");
            db.exec("insert into no_such_table values (1)");
            t.commit();
            QFAIL("the statement must fail");
        } catch (const SqlError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(db.scalar("select name from gxflb").toString(), QString("Kept"));
    }

    void installRefusesAnExistingLibrary()
    {
        TestLibrary lib;
        Database db(lib.config());
        QVERIFY_THROWS_EXCEPTION(SqlError, SchemaInstaller::install(db, SchemaInstaller::Library));
        QCOMPARE(db.scalar("select count(*) from yyflb where yyid = 1").toInt(), 1);
    }

    void twoWritersWaitForEachOther()
    {
        // A second program writing at the same time waits instead of failing.
        TestLibrary lib;
        Database first(lib.config());
        std::atomic<bool> secondDone{false};
        bool doneBeforeFirstCommitted = false;
        QString secondError;
        {
            WriteTransaction t(first);
            first.exec("insert into usercall (roomno, information) values ('room1', 'first')");
            std::thread other([&] {
                try {
                    Database second(lib.config());
                    WriteTransaction t2(second);
                    second.exec("insert into usercall (roomno, information) values ('room2', 'second')");
                    t2.commit();
                } catch (const SqlError &e) {
                    secondError = e.message();
                }
                secondDone = true;
            });
            QThread::msleep(300);
            doneBeforeFirstCommitted = secondDone;
            t.commit();
            other.join();
        }
        // SQLite has one writer at a time: the second waited for the first.
        // PostgreSQL locks rows, so both insert at once.
        if (sqlite())
            QVERIFY(!doneBeforeFirstCommitted);
        QVERIFY2(secondError.isEmpty(), qPrintable(secondError));
        QCOMPARE(first.scalar("select count(*) from usercall").toInt(), 2);
    }

    void missingOrBrokenFileGivesAMessageAndCreatesNothing()
    {
        if (!sqlite())
            QSKIP("files are SQLite's");
        QTemporaryDir dir;
        const QString missing = dir.filePath("ORBDataBaseEN.dat");
        QVERIFY_THROWS_EXCEPTION(SqlError, Database(DatabaseConfig::sqlite(missing)));
        QVERIFY(!QFile::exists(missing));

        QFile broken(dir.filePath("broken.dat"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        try {
            Database db(DatabaseConfig::sqlite(broken.fileName()));
            QFAIL("a file that is not a database must not open");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains("not a database"), qPrintable(e.message()));
        }
    }

private:
    static QStringList column_(Database &db, const QString &sql, const QString &typed)
    {
        return column(db.exec(sql, {SqlDialect::prefixPattern(typed)}));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
