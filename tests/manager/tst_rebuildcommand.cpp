// "Tunekeep --rebuild" as a venue runs it from a terminal, over a tree of a
// few thousand songs, on the engine of this run.
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {
struct Run {
    int exitCode;
    QString out;
    QString err;
};

Run tunekeep(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.start(TUNEKEEP_PATH, QStringList{"--folder", folder} + args);
    if (!p.waitForFinished(120000))
        qFatal("Tunekeep did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString lastLine(const QString &text)
{
    return text.trimmed().split('\n').last();
}

// Artists and titles in simplified and traditional Chinese and English.
const QStringList ArtistNames{"周杰伦1", "鄧麗君0", "王菲0", "Beyond3", "S.H.E2", "Guns N' Roses3", "Adele", "张学友1"};
const QStringList TitleWords{"月亮", "朋友", "Love", "晴天", "愛情", "海闊天空", "Hello", "Rock 'n' Roll", "后来", "時光"};
} // namespace

class TestRebuildCommand : public QObject
{
    Q_OBJECT
private slots:
    void rebuildsAFewThousandSongs()
    {
        MediaTree tree;
        int expected = 0;
        for (int m = 0; m < 2; ++m) {
            for (int a = 0; a < ArtistNames.size(); ++a) {
                const QString artist = QString("Main%1/%2").arg(m + 1).arg(ArtistNames[a]);
                for (int s = 0; s < 198; ++s) {
                    const QString child = s % 3 == 0 ? "" : (s % 3 == 1 ? "Hits/" : "Karaoke 2/");
                    tree.add(QString("%1/%2%3 %4.mp4").arg(artist, child, TitleWords[s % TitleWords.size()]).arg(s));
                    ++expected;
                }
                tree.add(artist + "/_Mandarin.Lang");
                tree.add(artist + "/Hits/_NewSong.Music");
                tree.add(artist + "/cover.jpg");
                tree.add(artist + "/Live Disc/_Live in Taipei.DVD");
                tree.add(artist + "/Live Disc/VIDEO_TS/VIDEO_TS.IFO");
                tree.add(artist + "/Live Disc/VIDEO_TS/VTS_01_1.VOB");
                tree.add(artist + "/Broken Disc/_Nothing.DVD");
                tree.add(artist + "/Broken Disc/VIDEO_TS/VTS_01_1.VOB");
                expected += 1;
            }
        }
        TestLibrary lib;
        const Run run = tunekeep(lib.folder(), {"--rebuild", tree.path("Main1"), tree.path("Main2"), "--filter",
                                                ".JPG|.LANG|.MUSIC|.DVD|"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QCOMPARE(lastLine(run.out), QString("Media library is setup successfully!"));
        QVERIFY2(run.out.contains(QString("%1 songs, %2 artists").arg(expected).arg(ArtistNames.size())), qPrintable(run.out));

        Database db(lib.config());
        QCOMPARE(db.scalar("select count(*) from vcdgqb").toInt(), expected);
        QCOMPARE(db.scalar("select min(gqid) from vcdgqb").toInt(), 1);
        QCOMPARE(db.scalar("select max(serial) from vcdgqb").toInt(), expected);
        QCOMPARE(db.scalar("select count(*) from vcdgqb where dvd = 1").toInt(), 2 * ArtistNames.size());
        QCOMPARE(db.scalar("select count(*) from vcdgqb where yyid = 2").toInt(), 2 * ArtistNames.size() * 66);
        QCOMPARE(db.scalar("select count(*) from vcdgqb where newsong = true").toInt(), 2 * ArtistNames.size() * 66);
        QCOMPARE(db.scalar("select count(*) from vcdgqb where channel = 2").toInt(), 2 * ArtistNames.size() * 66);
        QCOMPARE(db.scalar("select py from gxflb where name = ?", {"Guns N' Roses"}).toString(), QString("GUNSNROSES"));
        QCOMPARE(db.scalar("select py from gxflb where name = ?", {"鄧麗君"}).toString(), QString("DLJ"));
        QCOMPARE(db.scalar("select sex from gxflb where name = ?", {"S.H.E"}).toBool(), false);
        QCOMPARE(db.scalar("select py from vcdgqb where songname = ?", {"Rock 'n' Roll 7"}).toString(), QString("ROCKNROLL7"));
        QCOMPARE(db.scalar("select py from vcdgqb where songname = ?", {"海闊天空 5"}).toString(), QString("HKTK5"));
        // Folders and files are taken in name order without regard to case:
        // Adele's own files first, "Hello 126" before "Hello 6".
        QCOMPARE(db.scalar("select songname from vcdgqb where serial = 1").toString(), QString("Hello 126"));
        QCOMPARE(db.scalar("select songname from vcdgqb where serial = 2").toString(), QString("Hello 156"));
    }

    void usesTheFilterFileAndReportsFailures()
    {
        MediaTree tree;
        tree.add("M/Nova/a.mp3");
        tree.add("M/Nova/b.txt");
        TestLibrary lib;
        QFile filter(lib.folder() + "filtersearch.dat");
        QVERIFY(filter.open(QIODevice::WriteOnly));
        filter.write("[FILETYPE]\ndata=.TXT|\n");
        filter.close();
        Run run = tunekeep(lib.folder(), {"--rebuild", tree.path("M")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("1 songs, 1 artists"));

        run = tunekeep(lib.folder(), {"--rebuild", tree.path("no such folder")});
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.err.contains("is not a folder"));

        tree.addFolder("Empty/Nova");
        run = tunekeep(lib.folder(), {"--rebuild", tree.path("Empty")});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(lastLine(run.out),
                 QString("The main folder is not correct or the program can not find songs in the folder."));
    }

    void createDatabaseMakesTheTablesOnceOnly()
    {
        // An empty database: a new SQLite file, or a new database on the server.
        TestLibrary configured; // only for its configuration of the server
        QTemporaryDir folder;
        QString dropDatabase;
        if (TestLibrary::engineUnderTest() == DatabaseConfig::PostgreSQL) {
            dropDatabase = "venue_created_" + QString::number(QCoreApplication::applicationPid());
            Database admin(testServer());
            admin.exec("drop database if exists " + dropDatabase);
            admin.exec("create database " + dropDatabase);
            QFile cfg(folder.filePath("ztManagercfg.dat"));
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            cfg.write(QString("[Database]\nEngine=postgresql\nHost=127.0.0.1\nPort=%1\nName=%2\nUser=postgres\n")
                          .arg(configured.config().port)
                          .arg(dropDatabase)
                          .toUtf8());
        }
        Run run = tunekeep(folder.path(), {"--create-database"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        {
            Database db(DatabaseConfig::library(folder.path()));
            QCOMPARE(db.scalar("select name from yyflb where yyid = 1").toString(), QString("English"));
            db.exec("insert into czyb (name, pw, system) values ('Kept', 'x', true)");
        }
        run = tunekeep(folder.path(), {"--create-database"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("already holds the tables"), qPrintable(run.err));
        {
            Database db(DatabaseConfig::library(folder.path()));
            QCOMPARE(db.scalar("select count(*) from czyb").toInt(), 1);
        }
        if (!dropDatabase.isEmpty()) {
            Database admin(testServer());
            admin.exec("drop database " + dropDatabase + " with (force)");
        }
    }

    void missingLibraryIsReported()
    {
        if (TestLibrary::engineUnderTest() != DatabaseConfig::SQLite)
            QSKIP("a missing file is SQLite's case");
        MediaTree tree;
        tree.add("M/Nova/a.mp3");
        QTemporaryDir emptyFolder;
        const Run run = tunekeep(emptyFolder.path(), {"--rebuild", tree.path("M")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("ORBDataBaseEN.dat"), qPrintable(run.err));
        QCOMPARE(lastLine(run.out), QString("Error"));
        QVERIFY(!QFile::exists(emptyFolder.filePath("ORBDataBaseEN.dat")));
    }
};

QTEST_GUILESS_MAIN(TestRebuildCommand)
#include "tst_rebuildcommand.moc"
