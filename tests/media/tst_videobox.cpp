// The video window without a display server: moving between its panel and
// full screen, the cursor timer, double clicks, and the screen saver kept
// away while video plays (against a screen-saver service this test puts on
// its private session bus).
#include "media/TestMedia.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/VideoBox.h"

#include <QApplication>
#include <QDBusConnection>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// What the desktop's screen-saver service offers, recording the calls.
class ScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Cookies handed out by Inhibit and not yet released; an empty list means the screen saver is
    // free to run.
    QList<uint> active;
    // Counts every Inhibit call, including ones released later, so play, pause, play shows 2.
    int inhibitCalls = 0;
public slots:
    // The application name and reason are ignored; each call records a fresh cookie as active and
    // returns it, so the first call gives 17 and the second 18.
    uint Inhibit(const QString &, const QString &)
    {
        ++inhibitCalls;
        active << nextCookie;
        return nextCookie++;
    }
    // Removes every copy of the cookie; an unknown cookie leaves the list as it was.
    void UnInhibit(uint cookie) { active.removeAll(cookie); }

private:
    uint nextCookie = 17;
};

class VideoBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void fullScreenAndBackKeepWindow()
    {
        QWidget panel;
        auto *layout = new QHBoxLayout(&panel);
        layout->addWidget(new QLabel(QStringLiteral("left")));
        auto *box = new VideoBox;
        layout->addWidget(box);
        layout->addWidget(new QLabel(QStringLiteral("right")));
        panel.resize(400, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The native id is taken before any move, so the later comparisons show the surface keeps
        // the same native window in full screen and back.
        const WId surfaceId = box->videoSurface()->winId();
        QSignalSpy changes(box, &VideoBox::fullScreenChanged);

        box->showVideoFullScreen();
        QVERIFY(box->isVideoFullScreen());
        QWidget *fullScreen = box->window();
        QVERIFY(fullScreen != &panel);
        QVERIFY(fullScreen->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(fullScreen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(fullScreen->geometry(), panel.screen()->geometry());
        QCOMPARE(box->videoSurface()->winId(), surfaceId);

        box->showInPanel();
        QVERIFY(!box->isVideoFullScreen());
        QCOMPARE(box->parentWidget(), &panel);
        // Index 1 is the slot between the two labels, the same place the box had before.
        QCOMPARE(layout->indexOf(box), 1);
        QCOMPARE(box->videoSurface()->winId(), surfaceId);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
    }

    void missingMonitorLeavesBoxInPanel()
    {
        QWidget panel;
        auto *box = new VideoBox(&panel);
        panel.show();
        // screens().size() is one past the last valid monitor index, so the call must refuse and
        // leave the box where it was.
        QVERIFY(!box->showVideoFullScreenOnMonitor(QGuiApplication::screens().size()));
        QVERIFY(!box->isVideoFullScreen());
        QCOMPARE(box->parentWidget(), &panel);
    }

    void cursorHidesWhenStill()
    {
        VideoBox box;
        box.resize(200, 100);
        box.show();
        QWidget *surface = box.videoSurface();
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QVERIFY(!box.isCursorHidden());
        // Allows the hide delay plus 2 s of slack for a slow timer.
        QTRY_VERIFY_WITH_TIMEOUT(box.isCursorHidden(), VideoBox::CursorHideMs + 2000);
        QCOMPARE(surface->cursor().shape(), Qt::BlankCursor);
        // Sending the same move again must show the cursor at once, with the arrow shape back.
        QApplication::sendEvent(surface, &move);
        QVERIFY(!box.isCursorHidden());
        QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
    }

    void doubleClickReported()
    {
        VideoBox box;
        box.show();
        QSignalSpy clicks(&box, &VideoBox::doubleClicked);
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The event goes to the surface rather than to the box, yet the box must still report
        // exactly one double click.
        QApplication::sendEvent(box.videoSurface(), &click);
        QCOMPARE(clicks.count(), 1);
    }

    void screenSaverKeptAwayWhilePlaying()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The private bus comes from running under dbus-run-session; without it the test is
        // skipped, not failed.
        if (!bus.isConnected())
            QSKIP("no session bus (run through dbus-run-session)");
        ScreenSaverService service;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                   QDBusConnection::ExportAllSlots));
        // Both the object path and the well-known name are needed for calls from the box to reach
        // this service.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        GstMediaEngine engine(MediaOutputSettings::discarding());
        VideoBox box;
        box.setEngine(&engine);
        box.show();
        engine.activate();
        engine.renderFile(testMedia(QStringLiteral("video.mp4")));
        // A loaded but stopped file holds no inhibition.
        QVERIFY(service.active.isEmpty());
        engine.run();
        QVERIFY(box.isScreenSaverInhibited());
        QCOMPARE(service.active.size(), 1);
        engine.pause();
        QVERIFY(!box.isScreenSaverInhibited());
        QVERIFY(service.active.isEmpty());
        engine.run();
        // Pause released the first cookie, so running again asks for a new one: two calls in
        // total.
        QCOMPARE(service.inhibitCalls, 2);
        engine.deactivate();
        // Deactivating while playing must release the cookie still held.
        QVERIFY(service.active.isEmpty());
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
};

QTEST_MAIN(VideoBoxTest)
#include "tst_videobox.moc"
