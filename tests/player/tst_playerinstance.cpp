// The player as the manager meets it: one instance per computer, and a close
// request before a rebuild that it answers after releasing the library.
#include "shared/PlayerLink.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPlayerInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartEndsAndCloseIsAnswered()
    {
        TestLibrary lib;
        QProcess player;
        player.start(QStringLiteral(STAGEBOX_PATH), {u"--folder"_s, lib.folder()});
        QVERIFY(player.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(PlayerLink::bringPlayerToFront(), 10000);

        QProcess second;
        second.start(QStringLiteral(STAGEBOX_PATH), {u"--folder"_s, lib.folder()});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(player.state(), QProcess::Running);

        QString error;
        QVERIFY2(PlayerLink::askPlayerToClose(10000, &error), qPrintable(error));
        QVERIFY(player.waitForFinished(10000));
        QCOMPARE(player.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPlayerInstance)
#include "tst_playerinstance.moc"
