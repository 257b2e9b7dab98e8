// Tunekeep's generation page measures the songs' loudness in the background
// after a rebuild, shows how far it got, and stops on request keeping what
// it measured.
#include "manager/core/LoudnessRunner.h"
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/MainWindow.h"
#include "shared/Database.h"
#include "singer/Tones.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

class MeasureAfterRebuildTest : public QObject
{
    Q_OBJECT
private slots:
    void measuredAfterRebuild_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("broken"); // one more song file that does not decode
        QTest::newRow("to the end") << false << false;
        QTest::newRow("stopped") << true << false;
        QTest::newRow("a file that cannot be measured") << false << true;
    }

    void measuredAfterRebuild()
    {
        QFETCH(bool, stop);
        QFETCH(bool, broken);
        TestLibrary lib;
        const QString tree = lib.folder() + u"media/Songs1"_s;
        const int songs = 16;
        for (int i = 0; i < songs; ++i) {
            QVERIFY(QDir().mkpath(tree + u"/Singer%1"_s.arg(i)));
            QVERIFY(writeTone(tree + u"/Singer%1/song.wav"_s.arg(i), 200 + 50 * i, 10, 0.2));
        }
        const QString brokenFile = tree + u"/Singer0/not a song.mp3"_s;
        if (broken) {
            QFile file(brokenFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        TForm_Auto window(
            ManagerContext{lib.folder(), u"tunekeep-test-"_s + QUuid::createUuid().toString(QUuid::Id128), false});
        window.show();
        window.data().open();
        GeneratorPage *page = window.libraryTab()->generatorPage();
        auto *bar = page->findChild<QProgressBar *>(u"ProgressBar_Loudness"_s);
        auto *stopButton = page->findChild<QPushButton *>(u"Button_StopLoudness"_s);
        QVERIFY(bar && stopButton && bar->isHidden());
        auto *runner = page->findChild<LoudnessRunner *>();
        QVERIFY(runner);
        // What the page showed while songs were measured; the run can end
        // (or be stopped) before the rebuild's own wait below returns.
        bool shownWhileMeasuring = false;
        connect(runner, &LoudnessRunner::progress, stopButton, [&, stopButton] {
            if (!stopButton->isVisible())
                return;
            shownWhileMeasuring = bar->isVisible() && page->isMeasuring();
            if (stop) // the stop button, pressed as soon as the first song is measured
                QTest::mouseClick(stopButton, Qt::LeftButton);
        });
        QSignalSpy finished(runner, &LoudnessRunner::finished);
        page->addMainFolder(tree);
        page->Button_MakeClick();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isRunning(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 30000);
        QVERIFY(shownWhileMeasuring);
        QVERIFY(!page->isMeasuring());
        QVERIFY(stopButton->isHidden());
        Database db(lib.config());
        const int stored = db.scalar(u"select count(*) from loudness where integrated is not null"_s).toInt();
        if (stop) {
            QVERIFY2(stored >= 1 && stored < songs, qPrintable(QString::number(stored)));
            QVERIFY2(bar->format().contains(u"stopped, %1 songs left"_s.arg(songs - stored)),
                     qPrintable(bar->format()));
        } else if (!broken) {
            QCOMPARE(stored, songs);
            QCOMPARE(bar->format(), u"Loudness: %1 songs measured"_s.arg(songs));
            QCOMPARE(page->notMeasured(), QStringList{});
            QVERIFY(page->findChild<QWidget *>(u"List_NotMeasured"_s)->isHidden());
        } else {
            // "17 songs found / 16 measured": the page lists the one left out, and why.
            QCOMPARE(stored, songs);
            QCOMPARE(bar->format(), u"Loudness: %1 songs measured, 1 could not be"_s.arg(songs));
            const QStringList left = page->notMeasured();
            QCOMPARE(left.size(), 1);
            QVERIFY2(left[0].startsWith(u"The loudness of %1 cannot be measured: "_s.arg(brokenFile)),
                     qPrintable(left[0]));
            QVERIFY(page->findChild<QWidget *>(u"List_NotMeasured"_s)->isVisible());
        }
    }
};

QTEST_MAIN(MeasureAfterRebuildTest)
#include "tst_measureafterrebuild.moc"
