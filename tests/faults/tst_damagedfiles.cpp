// Damaged, empty or misplaced files in the program folder, on both engines
// where the library is used. A play list file that is garbage, empty or a
// folder is set aside (renamed, never deleted) and a new play list started,
// with a message naming both. A library file that is empty, not a database, a
// folder or without its tables is named, with what to do, by the player,
// Tunekeep and Servicedesk alike, and nothing is written into it. A program
// folder the account may not write to is named with the file that needs it.
#include "manager/core/ManagerData.h"
#include "player/core/PlayQueue.h"
#include "player/session/PlayerData.h"
#include "services/ServicesFixture.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/SchemaInstaller.h"
#include "shared/SharedConfig.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QByteArray Garbage = QByteArray("this was never a database; ").repeated(200);

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `kind` where `path` is: "garbage", "empty" (0 bytes), "folder", or
// "no tables" (a database of nothing, as an old player left a library).
bool damage(const QString &path, const QString &kind)
{
    QFile::remove(path);
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    if (kind == u"garbage"_s)
        return writeBytes(path, Garbage);
    if (kind == u"empty"_s)
        return writeBytes(path, {});
    if (kind == u"folder"_s)
        return QDir().mkpath(path) && writeBytes(path + u"/inside.txt"_s, "kept");
    Database other(DatabaseConfig::sqlite(path), Database::CreateFile);
    other.exec(u"create table notes (line text)"_s);
    other.exec(u"pragma journal_mode=delete"_s);
    return true;
}

QStringList setAsideFiles(const QString &folder)
{
    return QDir(folder).entryList({QueueFileName + u".damaged-*"_s}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

QString allTexts(const std::vector<VenueError> &failures)
{
    QStringList texts;
    for (const VenueError &failure : failures)
        texts << failure.userText();
    return texts.join(u"\n"_s);
}

// A server library without tables: an empty database of its own, named in
// the folder's configuration, dropped when the test ends.
class EmptyServerLibrary
{
public:
    explicit EmptyServerLibrary(const QString &folder)
        : m_name(u"venue_test_empty_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        Database admin(testServer());
        admin.exec(u"create database %1"_s.arg(m_name));
        IniFile ini(SharedConfig::path(folder));
        ini.load();
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::NameKey, m_name);
        ini.save();
    }
    ~EmptyServerLibrary()
    {
        try {
            Database admin(testServer());
            admin.exec(u"drop database if exists %1 with (force)"_s.arg(m_name));
        } catch (const VenueError &) {
        }
    }

private:
    QString m_name;
};

bool sqlite()
{
    return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
}
} // namespace

class TestDamagedFiles : public QObject
{
    Q_OBJECT
private slots:
    void damagedPlayListIsSetAsideAndANewOneStarted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage") << u"garbage"_s << u"file is not a database"_s;
        QTest::newRow("zero-length") << u"empty"_s << u"it is empty"_s;
        QTest::newRow("no play list table") << u"no tables"_s << u"it holds no play list table"_s;
        QTest::newRow("a folder") << u"folder"_s << QString();
    }
    void damagedPlayListIsSetAsideAndANewOneStarted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestLibrary lib;
        const QString folder = lib.folder();
        const QString queueFile = DatabaseConfig::queue(folder).sqliteFile;
        QVERIFY(damage(queueFile, kind));
        const QByteArray before = readBytes(queueFile);

        PlayerData data(folder);
        const std::vector<VenueError> failures = data.open();
        QCOMPARE(failures.size(), size_t(1));
        const QString text = failures[0].userText();
        const QStringList aside = setAsideFiles(folder);
        QCOMPARE(aside.size(), 1);
        const QString asidePath = folder + aside[0];
        if (kind == u"folder"_s)
            QVERIFY2(text.startsWith(u"The play list file %1 is a folder, not a file."_s.arg(queueFile)),
                     qPrintable(text));
        else
            QVERIFY2(text.startsWith(u"The play list file %1 is damaged: %2."_s.arg(queueFile, reason)),
                     qPrintable(text));
        QVERIFY2(text.endsWith(u"It was set aside as %1, and a new, empty play list was started in %2."_s.arg(
                     asidePath, queueFile)),
                 qPrintable(text));
        // Kept as it was, under the new name.
        if (kind == u"folder"_s)
            QCOMPARE(readBytes(asidePath + u"/inside.txt"_s), QByteArray("kept"));
        else
            QCOMPARE(readBytes(asidePath), before);

        // The room goes on with an empty play list, and the library.
        QVERIFY(data.queue());
        QCOMPARE(data.queue()->count(), 0);
        QVERIFY(data.library());
        data.release();

        // The next start finds the new play list sound.
        PlayerData next(folder);
        QCOMPARE(allTexts(next.open()), QString());
        QVERIFY(next.queue());
        QCOMPARE(setAsideFiles(folder).size(), 1);
    }

    void damagedLibraryIsNamedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says"); // %1: the library file
        const QString advice = u"\"Tunekeep --create-database\""_s;
        QTest::newRow("zero-length") << u"empty"_s
                                     << u"The library file %1 is empty (0 bytes): it holds no songs and no settings. "
                                        "Restore it from a copy, or make a new library with "_s
                                            + advice;
        QTest::newRow("garbage") << u"garbage"_s
                                 << u"The library file %1 is damaged: file is not a database. Restore it from a copy, "
                                    "or move it aside and make a new library with "_s
                                        + advice;
        QTest::newRow("a folder") << u"folder"_s
                                  << u"The library %1 is a folder, not a database file. Move the folder away"_s;
        QTest::newRow("no tables") << u"no tables"_s
                                   << (sqlite() ? u"The library file %1 is damaged: it holds no library tables."_s
                                                : u"holds no library tables. Create them with "_s + advice);
    }
    void damagedLibraryIsNamedAndLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        TestLibrary lib;
        const QString folder = lib.folder();
        const QString libraryFile = folder + LibraryFileName;
        std::unique_ptr<EmptyServerLibrary> server;
        if (!sqlite()) {
            if (kind != u"no tables"_s)
                QSKIP("a library on a server has no file");
            server = std::make_unique<EmptyServerLibrary>(folder);
        } else {
            QVERIFY(damage(libraryFile, kind));
        }
        const QString expected = says.contains(u"%1"_s) ? says.arg(libraryFile) : says;
        const QByteArray before = readBytes(libraryFile);
        { // the queue beside it is sound
            Database queue(DatabaseConfig::queue(folder), Database::CreateFile);
            SchemaInstaller::install(queue, SchemaInstaller::Queue);
        }

        // The player.
        PlayerData data(folder);
        const QString playerSays = allTexts(data.open());
        QVERIFY2(playerSays.contains(expected), qPrintable(playerSays));
        QVERIFY(!data.library());
        QVERIFY(data.queue()); // the room still takes songs once the library is back
        data.release();

        // Tunekeep.
        ManagerData manager(folder);
        try {
            manager.open();
            QFAIL("Tunekeep opened a damaged library");
        } catch (const VenueError &e) {
            QVERIFY2(e.userText().contains(expected), qPrintable(e.userText()));
        }

        // Servicedesk.
        const DeskRun desk = runDesk(folder, {u"orders"_s});
        QCOMPARE(desk.exitCode, 1);
        QVERIFY2(desk.err.contains(expected), qPrintable(desk.err));

        // Nothing was written into it, nor beside it.
        if (sqlite() && kind == u"folder"_s) {
            QVERIFY(QFileInfo(libraryFile).isDir());
            QCOMPARE(readBytes(libraryFile + u"/inside.txt"_s), QByteArray("kept"));
        } else if (sqlite()) {
            QCOMPARE(readBytes(libraryFile), before);
            QCOMPARE(QFileInfo(libraryFile).size(), qint64(before.size()));
            QVERIFY(!QFileInfo::exists(libraryFile + u"-wal"_s));
            QVERIFY(!QFileInfo::exists(libraryFile + u"-shm"_s));
        }
    }

    // A program folder this account may not write to: the player names the
    // folder and the file that needs it. Root may write anywhere, so the test
    // acts as the user nobody for the player's start.
    void programFolderThePlayerCannotWrite()
    {
        TestLibrary lib;
        const QString folder = lib.folder();
        const QString queueFile = DatabaseConfig::queue(folder).sqliteFile;
        {
            Database queue(DatabaseConfig::queue(folder), Database::CreateFile);
            SchemaInstaller::install(queue, SchemaInstaller::Queue);
        }
        const QStringList before = QDir(folder).entryList(QDir::Files);
        for (const QString &name : before)
            QVERIFY(QFile::setPermissions(folder + name, QFileDevice::Permissions(0x6644)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        const bool root = ::geteuid() == 0;
        if (root)
            QVERIFY(::setegid(65534) == 0 && ::seteuid(65534) == 0);
        std::vector<VenueError> failures;
        bool libraryOpen = false;
        {
            PlayerData data(folder);
            failures = data.open();
            libraryOpen = data.library() != nullptr;
        }
        if (root)
            QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));

        const QString texts = allTexts(failures);
        const QString folderText = u"This account may not write to the folder %1, so "_s.arg(QDir::cleanPath(folder));
        QVERIFY2(texts.contains(folderText + u"the play list file %1 cannot be used"_s.arg(queueFile)),
                 qPrintable(texts));
        if (sqlite()) {
            QVERIFY2(texts.contains(folderText + u"the library file %1 cannot be used"_s.arg(folder + LibraryFileName)),
                     qPrintable(texts));
            QVERIFY(!libraryOpen);
        } else {
            QCOMPARE(failures.size(), size_t(1)); // the library on the server opens
            QVERIFY(libraryOpen);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
