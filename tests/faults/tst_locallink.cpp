// The local link between the manager and the player belongs to their user: a
// folder or a socket of someone else gets a message naming the cause at once
// (not a wait that ends in "did not close"), and a connection from another
// user is refused. Acting as another user needs root (as CI runs).
#include "shared/PlayerLink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr uid_t Nobody = 65534;

// The stranger's helper, copied where the user nobody may run it: the build
// folder may lie where only root may enter (a clone in /root or in a folder
// of mode 0700).
QString peerForNobody()
{
    static QTemporaryDir dir;
    const QString copy = dir.filePath(u"link_peer"_s);
    if (!QFileInfo::exists(copy)) {
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                          | QFile::ReadOther | QFile::ExeOther;
        if (!QFile::copy(QStringLiteral(LINK_PEER), copy) || !QFile::setPermissions(dir.path(), open)
            || !QFile::setPermissions(copy, open))
            qWarning("cannot copy %s for the user nobody", LINK_PEER);
    }
    return copy;
}

// Runs the stranger's helper as the user nobody.
void startAsNobody(QProcess &process, const QStringList &arguments)
{
    process.start(u"setpriv"_s,
                  QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, peerForNobody()}
                      + arguments);
}
// No XDG_RUNTIME_DIR, and a temporary folder and a home of the test's own,
// for as long as it lives.
struct WithoutSessionFolder {
    QTemporaryDir temp;
    QTemporaryDir home;
    QByteArray ownHome = qgetenv("HOME");

    WithoutSessionFolder()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    ~WithoutSessionFolder()
    {
        qunsetenv("TMPDIR");
        qputenv("HOME", ownHome);
    }
};
} // namespace

class TestLocalLink : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_runtime;
    int m_made = 0;

private slots:
    void init()
    {
        m_runtime = m_dir.filePath(QString::number(++m_made));
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    }

    void aFolderThatIsNotTheUsersIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("open to others") << u"mode 0755"_s << u"is open to other users (permissions 0755)"_s;
        QTest::newRow("another user's") << u"owner nobody"_s << u"belongs to another user (user id 65534)"_s;
        QTest::newRow("a file") << u"file"_s << u"is not a folder"_s;
        QTest::newRow("a link to the folder") << u"symlink"_s << u"is not a folder"_s;
    }

    void aFolderThatIsNotTheUsersIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const QString folder = m_dir.filePath(u"link-"_s + QString::number(++m_made));
        if (kind == u"mode 0755"_s) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        } else if (kind == u"owner nobody"_s) {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            QVERIFY(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) == 0);
        } else if (kind == u"file"_s) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QFile::link(m_runtime, folder));
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

        QString error;
        QVERIFY(!PlayerLink::askPlayerToClose(15000, &error));
        QVERIFY2(error.startsWith(u"The folder %1 "_s.arg(folder)), qPrintable(error));
        QVERIFY2(error.contains(cause), qPrintable(error));
        PlayerMessageServer player;
        QVERIFY(!player.listen());
        QCOMPARE(player.errorString(), error);
        QVERIFY(!PlayerLink::bringPlayerToFront());
    }

    // Without XDG_RUNTIME_DIR the link lives in a folder of ours in the
    // temporary folder, made closed to others.
    void withoutARuntimeFolderOneOfOursIsMade()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        const QString expected = m_dir.path() + u"/venue-%1"_s.arg(::getuid());
        QString problem;
        QCOMPARE(PlayerLink::runtimeFolder(&problem), expected);
        QVERIFY(problem.isEmpty());
        QCOMPARE(int(QFileInfo(expected).permissions() & 0x0077), 0); // nothing for group or others
        PlayerMessageServer player;
        QVERIFY2(player.listen(), qPrintable(player.errorString()));
        QVERIFY(QFileInfo::exists(expected + u"/Stagelight"_s));
        qunsetenv("TMPDIR");
    }

    // Without XDG_RUNTIME_DIR, a folder of that name taken in the temporary
    // folder (by another user, or left open) does not keep the player from
    // starting: the link moves to the user's cache folder, and the manager
    // finds it there.
    void aTakenTemporaryFolderIsPassedBy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asAnotherUser");
        QTest::newRow("another user's") << u"mode 0700"_s << true;
        QTest::newRow("another user's, open to all") << u"mode 0777"_s << true;
        QTest::newRow("ours, open to all") << u"mode 0777"_s << false;
        QTest::newRow("a file") << u"file"_s << false;
        QTest::newRow("a link to another folder") << u"symlink"_s << false;
    }

    void aTakenTemporaryFolderIsPassedBy()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asAnotherUser);
        if (asAnotherUser && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const WithoutSessionFolder session;
        const QTemporaryDir &temp = session.temp;
        const QTemporaryDir &home = session.home;
        const QString taken = temp.filePath(u"venue-%1"_s.arg(::getuid()));
        if (kind == u"file"_s) {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == u"symlink"_s) {
            QVERIFY(QFile::link(m_runtime, taken));
        } else {
            QVERIFY(QDir().mkpath(taken));
            QVERIFY(::chmod(QFile::encodeName(taken).constData(), kind == u"mode 0700"_s ? 0700 : 0777) == 0);
            if (asAnotherUser)
                QVERIFY(::chown(QFile::encodeName(taken).constData(), Nobody, Nobody) == 0);
        }

        const QString expected = home.path() + u"/.cache/venue-%1"_s.arg(::getuid());
        QString problem;
        QCOMPARE(PlayerLink::runtimeFolder(&problem), expected);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(int(QFileInfo(expected).permissions() & 0x0077), 0);
        PlayerMessageServer player;
        QVERIFY2(player.listen(), qPrintable(player.errorString()));
        QVERIFY(QFileInfo::exists(expected + u"/Stagelight"_s));
        player.setIdentity({u"/venue/room-7/"_s, u":7"_s});

        std::atomic<int> found{-1};
        PlayerLink::RunningPlayer running;
        std::thread secondStart(
            [&] { found = PlayerLink::bringPlayerToFront(PlayerLink::defaultServerName(), &running); });
        QSignalSpy activated(&player, &PlayerMessageServer::activateRequested);
        QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 5000);
        secondStart.join();
        QCOMPARE(found.load(), 1);
        QCOMPARE(running.folder, u"/venue/room-7/"_s);
        QCOMPARE(running.display, u":7"_s);
        // What was there is left as it was.
        QVERIFY(QFileInfo(taken).exists() || QFileInfo(taken).isSymLink());
    }

    // Both places taken: the message names both and why.
    void bothPlacesTakenAreNamed()
    {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const WithoutSessionFolder session;
        const QTemporaryDir &temp = session.temp;
        const QTemporaryDir &home = session.home;
        const QString name = u"venue-%1"_s.arg(::getuid());
        for (const QString &taken : {temp.filePath(name), home.filePath(u".cache/"_s + name)}) {
            QVERIFY(QDir().mkpath(taken));
            QVERIFY(::chown(QFile::encodeName(taken).constData(), Nobody, Nobody) == 0);
        }
        QString problem;
        QCOMPARE(PlayerLink::runtimeFolder(&problem), QString());
        QVERIFY2(problem.contains(temp.filePath(name) + u" belongs to another user (user id 65534)"_s),
                 qPrintable(problem));
        QVERIFY2(problem.contains(home.filePath(u".cache/"_s + name) + u" belongs to another user"_s),
                 qPrintable(problem));
        PlayerMessageServer player;
        QVERIFY(!player.listen());
        QCOMPARE(player.errorString(), problem);
    }

    // Another user's program holds the player's name: the manager's rebuild
    // hears so at once, and a player start says so instead of stepping aside.
    void aSocketOfAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("running a program as another user needs root");
        QTemporaryDir strangers;
        QVERIFY(::chown(QFile::encodeName(strangers.path()).constData(), Nobody, Nobody) == 0);
        QProcess stranger;
        startAsNobody(stranger, {u"listen"_s, strangers.filePath(u"s"_s)});
        QVERIFY(stranger.waitForReadyRead(10000));
        QCOMPARE(stranger.readLine().trimmed(), QByteArray("ready"));
        // The stranger's socket, moved to the player's name (as if the folder
        // had let it in): it goes on listening under the new name.
        QVERIFY(QFile::rename(strangers.filePath(u"s"_s), m_runtime + u"/Stagelight"_s));

        QString error;
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!PlayerLink::askPlayerToClose(15000, &error));
        QVERIFY2(waited.elapsed() < 10000, "the manager waited for a player that is not its user's");
        QVERIFY2(error.contains(u"held by another user (user id 65534)"_s), qPrintable(error));
        QVERIFY(!PlayerLink::bringPlayerToFront());
        PlayerMessageServer player;
        QVERIFY(!player.listen());
        QCOMPARE(player.errorString(), error);
        stranger.kill();
        stranger.waitForFinished();
    }

    // A connection from another user reaches the player's socket (its
    // permissions opened for the test): refused, nothing asked of the player;
    // the user's own manager is still heard.
    void aConnectionFromAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("running a program as another user needs root");
        QTemporaryDir open;
        QVERIFY(::chmod(QFile::encodeName(open.path()).constData(), 0755) == 0);
        const QString path = open.filePath(u"Stagelight"_s);
        PlayerMessageServer player;
        QVERIFY2(player.listen(path), qPrintable(player.errorString()));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
        QSignalSpy closeAsked(&player, &PlayerMessageServer::closeRequested);
        QSignalSpy frontAsked(&player, &PlayerMessageServer::activateRequested);

        QProcess stranger;
        startAsNobody(stranger, {u"send"_s, path, u"close\nactivate\n"_s});
        QTRY_VERIFY_WITH_TIMEOUT(stranger.state() == QProcess::NotRunning, 10000);
        QCOMPARE(stranger.exitCode(), 0); // it did connect: the refusal is ours
        QCOMPARE(stranger.readAllStandardOutput(), QByteArray());
        QCOMPARE(closeAsked.count(), 0);
        QCOMPARE(frontAsked.count(), 0);

        std::atomic<int> answer{-1};
        std::thread manager([&] { answer = PlayerLink::askPlayerToClose(5000, nullptr, path) ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(closeAsked.count(), 1, 5000);
        player.confirmClosed();
        manager.join();
        QCOMPARE(answer.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocalLink)
#include "tst_locallink.moc"
