// What plays now in the room's window, driven with the remote's keys: the
// display over the picture after a song starts, a pause, the volume and the
// track, its place over the video panel, the venue's switch that turns it
// off; and the remote's digit on each photo of the artist page.
#include "ScriptedRoom.h"
#include "player/controls/DsFramedImage.h"
#include "player/media/VideoBox.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/NowPlayingOverlay.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
void setShowOsd(PlayerFixture &venue, const QString &value)
{
    IniFile ini(SharedConfig::path(venue.folder()));
    ini.load();
    ini.setValue(ServicesConfig::PlayerSection, ServicesConfig::ShowOsdKey, value);
    ini.save();
}

// Songs queued as a guest queues them: code pad, five digits, Enter.
void queueByCode(TFormMain &window, const QStringList &codes)
{
    for (const QString &code : codes) {
        window.Btn_MainClick();
        Remote::type(window, u"1"_s + code);
        Remote::enter(window);
    }
    window.Btn_MainClick();
}

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}
} // namespace

class TestNowPlaying : public QObject
{
    Q_OBJECT
private slots:
    void followsPlayback()
    {
        Room room;
        TFormMain &window = *room.window;
        NowPlayingOverlay *osd = window.nowPlaying();
        QVERIFY(osd);
        QVERIFY(osd->isHidden()); // nothing plays yet
        queueByCode(window, {u"00008"_s, u"00009"_s});
        QWidget *focus = window.focusWidget();
        QTRY_VERIFY(room.playing());
        QTRY_VERIFY(osd->isVisible());
        NowPlayingDisplay::Frame frame = osd->frame();
        QCOMPARE(frame.name, u"Danny Boy"_s);
        QCOMPARE(frame.artist, u"Star"_s);
        QVERIFY2(frame.details.endsWith(u" left   Accompaniment"_s), qPrintable(frame.details));
        QCOMPARE(osd->nameLabel()->text(), u"Danny Boy"_s);
        QCOMPARE(osd->artistLabel()->text(), u"Star"_s);
        QCOMPARE(osd->detailsLabel()->text(), frame.details);
        // Right above the small video panel, inside the window, never over the picture.
        const QRect video = globalRect(window.videoBox());
        QCOMPARE(osd->geometry().bottom() + 1, video.top());
        QCOMPARE(osd->geometry().right(), video.right());
        QVERIFY(!osd->geometry().intersects(video));
        QVERIFY(!osd->isActiveWindow());
        QCOMPARE(window.focusWidget(), focus); // the keys stay with the window

        // PAUSE: the sign, for as long as it lasts; PLAY: gone.
        Remote::key(window, Qt::Key_F7);
        QTRY_VERIFY(osd->frame().details.startsWith(NowPlayingDisplay::PauseSign));
        Remote::key(window, Qt::Key_F6);
        QTRY_VERIFY(room.playing());
        QVERIFY(!osd->frame().details.contains(NowPlayingDisplay::PauseSign));

        // The volume as a number while it changes.
        Remote::type(window, u"+"_s);
        const QString volume = u"Volume %1"_s.arg(NowPlayingDisplay::volumePercent(window.volumePosition()));
        QVERIFY2(osd->frame().details.endsWith(volume), qPrintable(osd->frame().details + u" / "_s + volume));
        QVERIFY(osd->isVisible());

        // The track in words: AUDIO from the accompaniment to track 3, then the vocal.
        Remote::key(window, Qt::Key_F10);
        QVERIFY2(osd->frame().details.contains(u"Track 3"_s), qPrintable(osd->frame().details));
        Remote::key(window, Qt::Key_F10);
        QVERIFY2(osd->frame().details.contains(u"Vocal"_s), qPrintable(osd->frame().details));

        // A few seconds after the last change it goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(osd->isHidden(), int(NowPlayingDisplay::ShowMs) + 2000);

        // NEXT: the next song, shown again.
        Remote::key(window, Qt::Key_F9);
        QTRY_COMPARE(room.engine->runs.size(), 2);
        QTRY_VERIFY(osd->isVisible());
        QCOMPARE(osd->frame().name, u"Wanted"_s);

        // Paused while the queue ends: nothing of it stays on screen.
        Remote::key(window, Qt::Key_F7);
        QTRY_VERIFY(osd->frame().details.startsWith(NowPlayingDisplay::PauseSign));
        room.engine->complete();
        QTRY_VERIFY(window.sequencer()->isIdle());
        QTRY_VERIFY(osd->isHidden());
    }

    void theVenueTurnsItOff()
    {
        Room room(PlayerFixture::defaultKeys(), [](PlayerFixture &venue) { setShowOsd(venue, u"0"_s); });
        TFormMain &window = *room.window;
        queueByCode(window, {u"00008"_s});
        QTRY_VERIFY(room.playing());
        Remote::key(window, Qt::Key_F7);
        Remote::type(window, u"+"_s);
        QTest::qWait(100);
        QVERIFY(window.nowPlaying()->isHidden());
        QVERIFY(!window.nowPlaying()->frame().visible);
    }

    // The remote's digit of each photo, on the photo, for the slots that hold
    // an artist: nine artists give a full first page and one on the second.
    void artistSlotDigits()
    {
        Room room;
        TFormMain &window = *room.window;
        Remote::type(window, u"3"_s);
        ArtistPanel *artists = window.artistPanel();
        QVERIFY(artists->isVisible());
        for (int i = 0; i < 8; ++i) {
            QLabel *digit = artists->findChild<QLabel *>(u"Lab_slotKey%1"_s.arg(i + 1));
            QVERIFY(digit);
            QCOMPARE(digit->text(), QString::number(i + 1));
            QVERIFY2(digit->isVisible(), qPrintable(digit->objectName()));
            QVERIFY(artists->Image_s[i]->geometry().contains(digit->geometry()));
            QVERIFY(digit->testAttribute(Qt::WA_TransparentForMouseEvents)); // a click is the photo's
        }
        Remote::key(window, Qt::Key_PageDown);
        QTRY_COMPARE(artists->Lab_mz[1]->text(), QString());
        QVERIFY(!artists->Lab_mz[0]->text().isEmpty());
        QVERIFY(artists->Lab_slotKey[0]->isVisible());
        for (int i = 1; i < 8; ++i)
            QVERIFY2(artists->Lab_slotKey[i]->isHidden(), qPrintable(artists->Lab_slotKey[i]->objectName()));
    }
};

QTEST_MAIN(TestNowPlaying)
#include "tst_nowplaying.moc"
