// A full disk under the library while a room saves its queue under a
// customer code or sends a drinks order: a clear message, the write rolled
// back, everything stored before kept, the file sound, and the same write
// succeeds once there is space again. The library sits on a small tmpfs of
// its own (mounting needs root, as CI has); the room's play queue stays on
// the ordinary disk, as it would when only the library's disk fills up.
#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "player/services/DrinksOrder.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QString DiskFull = u"The disk that holds the database is full"_s;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

SongRow song(int i)
{
    SongRow row;
    row.gqid = i;
    row.serial = i;
    row.songName = u"Song number %1 with a rather long title to fill pages"_s.arg(i);
    row.filePath = u"/media/Main/Artist/Song number %1.mpg"_s.arg(i);
    row.artistName = u"Artist"_s;
    row.channel = 1;
    row.volume = 85;
    return row;
}

// Writes a file until the disk takes no more.
void fill(const QString &path)
{
    QFile filler(path);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

QString integrity(const Database &db)
{
    return db.scalar(u"pragma integrity_check"_s).toString();
}
} // namespace

class TestDiskFull : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_mount;

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("a small filesystem of the test's own needs root to mount (CI runs as root)");
        m_mount = m_dir.filePath(u"small"_s);
        QVERIFY(QDir().mkpath(m_mount));
        if (!run(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=1m"_s, u"tmpfs"_s, m_mount}))
            QSKIP("mounting a tmpfs is not allowed here (a container without the right)");
    }

    void cleanupTestCase()
    {
        if (!m_mount.isEmpty())
            run(u"umount"_s, {m_mount});
    }

    void savesOnAFullDiskKeepWhatWasStored()
    {
        const DatabaseConfig libraryConfig = DatabaseConfig::sqlite(m_mount + u"/ORBDataBaseEN.dat"_s);
        const DatabaseConfig queueConfig = DatabaseConfig::sqlite(m_dir.filePath(u"Musictempdata.dat"_s));
        {
            Database db(libraryConfig, Database::CreateFile);
            SchemaInstaller::install(db, SchemaInstaller::Library);
            Database queueDb(queueConfig, Database::CreateFile);
            SchemaInstaller::install(queueDb, SchemaInstaller::Queue);
        }
        Database library(libraryConfig);
        Database queueDb(queueConfig);
        PlayQueue queue(queueDb);
        for (int i = 1; i <= 3; ++i)
            queue.addSong(song(i));
        SavedQueues saved(library, queue);
        QCOMPARE(saved.save(u"12345"_s), SavedQueues::Result::Saved);
        const QString storedList =
            library.scalar(u"select list from usergq where usertel = ?"_s, {u"12345"_s}).toString();
        DrinksOrder order(library, RoomIdentity(u"Room 3"_s), u"$"_s);
        order.addLine({1, u"Lemonade"_s, u"4.50"_s, u"glass"_s});
        QVERIFY(order.send());
        QCOMPARE(library.scalar(u"select count(*) from buymenu"_s).toInt(), 1);

        fill(m_mount + u"/filler"_s);
        // A longer queue, saved again under the same code and under a new one.
        for (int i = 4; i <= 250; ++i)
            queue.addSong(song(i));
        for (const QString &code : {u"12345"_s, u"67890"_s}) {
            try {
                saved.save(code);
                QFAIL("a list was saved on a full disk");
            } catch (const SqlError &e) {
                QVERIFY2(e.userText().startsWith(DiskFull), qPrintable(e.logText()));
            }
        }
        for (int i = 0; i < 40; ++i)
            order.addLine({1, u"Lemonade with a long name to take room %1"_s.arg(i), u"4.50"_s, u"glass"_s});
        try {
            order.send();
            QFAIL("an order was stored on a full disk");
        } catch (const VenueError &e) { // a line that failed, or the commit
            QVERIFY2(e.userText().contains(DiskFull), qPrintable(e.logText()));
        }
        QCOMPARE(order.lineCount(), 40); // the room still has its order to send again

        // Nothing stored before is lost, the file is sound.
        QCOMPARE(integrity(library), u"ok"_s);
        QCOMPARE(library.scalar(u"select list from usergq where usertel = ?"_s, {u"12345"_s}).toString(), storedList);
        QCOMPARE(library.scalar(u"select count(*) from usergq"_s).toInt(), 1);
        QCOMPARE(library.scalar(u"select count(*) from buymenu"_s).toInt(), 1);

        // Space again: the same writes go through.
        QVERIFY(QFile::remove(m_mount + u"/filler"_s));
        QCOMPARE(saved.save(u"67890"_s), SavedQueues::Result::Saved);
        QVERIFY(order.send());
        QCOMPARE(library.scalar(u"select count(*) from buymenu"_s).toInt(), 41);
        QCOMPARE(integrity(library), u"ok"_s);
    }
};

QTEST_GUILESS_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
