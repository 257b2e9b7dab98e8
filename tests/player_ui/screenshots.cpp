// Takes the pictures of Stagebox's pages for the documentation, on a demo
// venue (tools/make_demo_venue.sh). Run it on an X display whose screen has
// the size wanted (Xvfb :N -screen 0 1920x1080x24):
//   DISPLAY=:N player_ui_screenshots PROGRAM_FOLDER OUTDIR SUFFIX [SKIN_TAG]
// With a skin tag (the skin menu's: 2 is "Red Crystal") only the artist page
// is taken, in that skin.
#include "player/core/ChartList.h"
#include "player/core/PlayOutbox.h"
#include "player/core/PlayQueue.h"
#include "player/core/SongListModel.h"
#include "player/core/SongSearch.h"
#include "player/media/MediaEngine.h"
#include "player/media/VideoBox.h"
#include "player/services/RoomIdentity.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/NowPlayingOverlay.h"
#include "player/ui/QuitForm.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/RoomServicesController.h"
#include "player/ui/ServicesPage.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

namespace {
void settle()
{
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

void grab(QWidget *window, const QString &file)
{
    settle();
    const QPixmap picture = window->screen()->grabWindow(window->winId());
    if (!picture.save(file))
        qFatal("cannot write %s", qPrintable(file));
    qInfo("%s %dx%d", qPrintable(file), picture.width(), picture.height());
}

// The whole screen: the player's window with the dialogs over it.
void grabScreen(QWidget *window, const QString &file)
{
    settle();
    const QPixmap picture = window->screen()->grabWindow(0, 0, 0, window->width(), window->height());
    if (!picture.save(file))
        qFatal("cannot write %s", qPrintable(file));
    qInfo("%s %dx%d", qPrintable(file), picture.width(), picture.height());
}

void chooseDrink(QComboBox *combo, int index)
{
    if (index >= combo->count())
        return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// One poll of the desk, waited for.
void pollDesk(RoomServicesController *services)
{
    QSignalSpy polled(services, &RoomServicesController::polled);
    services->TimerFireAlarmTimer();
    polled.wait(10000);
}

// What plays now over the video filling the screen: the song paused, the
// volume just changed. The song goes on in its panel afterwards.
void shootNowPlaying(TFormMain &window, const std::function<QString(const char *)> &name)
{
    MediaEngine *engine = window.mediaEngine();
    const auto songUnderWay = [&] { return window.nowPlaying()->display().hasSong() && engine->positionMs() > 1500; };
    for (int i = 0; i < 60 && !songUnderWay(); ++i)
        settle();
    window.Btn_MainClick();
    window.setVolumePosition(window.volumePosition() + 1000);
    grabScreen(&window, name("nowplaying-panel"));
    window.videoBox()->showVideoFullScreen();
    settle(); // the sink draws a few frames into the bigger window
    window.Btn_stopClick();
    window.setVolumePosition(window.volumePosition() + 1000);
    grabScreen(&window, name("nowplaying"));
    window.videoBox()->showInPanel();
    window.Btn_PlayClick();
}

// The services page, the quit dialog, a desk message and the fire alarm.
// The alarm is switched off again in the library afterwards.
void shootServices(TFormMain &window, const QString &folder, const std::function<QString(const char *)> &name)
{
    RoomServicesController *services = window.roomServices();
    ServicesPage *page = services->page();
    window.ButtonMain4Click();
    chooseDrink(page->ComboBox_JIUS, 0);
    chooseDrink(page->ComboBox_JIUS, 2);
    chooseDrink(page->ComboBox_JIUS, 1);
    page->ListBox_Jius2->setCurrentRow(0);
    services->Button_Jius_AddClick();
    page->ListBox_Jius2->setCurrentRow(2);
    services->Button_Jius_DownClick();
    services->Button_Jius_DownClick();
    page->ListBox_Jius1->setCurrentRow(1);
    window.activateWindow();         // a display without a window manager activates nothing by itself
    page->ListBox_Jius2->setFocus(); // the remote's focus, where Up and Down change the quantity
    grab(&window, name("services-wine"));
    page->PageControl_Jius->setCurrentIndex(1);
    if (page->ComboBox_QT_HJ->count() > 1) {
        page->ComboBox_QT_HJ->setCurrentIndex(1);
        emit page->ComboBox_QT_HJ->activated(1);
    }
    page->Button_HJ_zt->setFocus();
    grab(&window, name("services-call"));

    window.Btn_MainClick();
    window.Menu_QuitClick();
    grabScreen(&window, name("quit"));
    window.quitDialog()->reject();

    const DatabaseConfig config = DatabaseConfig::library(folder);
    const QString room = RoomIdentity::fromConfig(folder).current();
    {
        Database db(config);
        db.exec(QStringLiteral("insert into managerinfor (roomno, sendinfor, hjsb, viewed) values (?, ?, ?, ?)"),
                {room, QStringLiteral("Your fruit plate is on its way."), false, false});
        db.exec(QStringLiteral("insert into managerinfor (roomno, sendinfor, hjsb, viewed) values (?, ?, ?, ?)"),
                {room, QStringLiteral("Happy birthday, Mia! The cake comes at 9 <b>sharp</b>."), false, false});
    }
    pollDesk(services);
    grabScreen(&window, name("message"));
    services->Button_OKClick();

    {
        Database db(config);
        db.exec(QStringLiteral("update systemset set firealarm = ?"), {true});
    }
    pollDesk(services);
    {
        Database db(config);
        db.exec(QStringLiteral("update systemset set firealarm = ?"), {false});
    }
    grabScreen(&window, name("alarm"));
    services->stop();
}

// The chart pages, over tonight's plays in this room and another one (written
// once, into a demo venue whose play log is still empty).
void shootCharts(TFormMain &window, const QString &folder, const std::function<QString(const char *)> &name)
{
    {
        Database db(DatabaseConfig::library(folder));
        if (db.scalar(QStringLiteral("select count(*) from playlog")).toInt() == 0) {
            const QString room = RoomIdentity::fromConfig(folder).current();
            const QString now = PlayOutbox::timeText(QDateTime::currentDateTime());
            QSqlQuery songs = db.exec(QStringLiteral("select serial, filepath from vcdgqb order by serial"));
            WriteTransaction transaction(db);
            for (int n = 0; songs.next() && n < 9; ++n) {
                // Some songs sung here, others in the room next door, each a different number of times.
                const QString where = n % 3 == 0 ? QStringLiteral("Room 2") : room;
                for (int i = 0; i < 1 + (n * 5) % 7; ++i)
                    db.exec(
                        QStringLiteral("insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                                       "values (?, ?, ?, ?, ?, 200)"),
                        {PlayOutbox::newRecordId(), where, songs.value(0), songs.value(1), now});
            }
            transaction.commit();
        }
    }
    const char *pages[] = {"charts-top", "charts-new", "charts-love", "charts-disco"};
    for (int page = 0; page < ChartList::PageCount; ++page) {
        window.ButtonChartClick(page);
        grab(&window, name(pages[page]));
    }
    window.Btn_MainClick();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        qFatal("usage: player_ui_screenshots PROGRAM_FOLDER OUTDIR SUFFIX");
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString suffix = QString::fromLocal8Bit(argv[3]);
    ProgramFolder::setPath(folder);
    SkinEngine::useCjkCapableFont(app);
    QDir().mkpath(out);
    const auto name = [&](const char *page) {
        return out + QStringLiteral("/player-") + QLatin1String(page) + QLatin1Char('-') + suffix
               + QStringLiteral(".png");
    };

    // Video into the small panel, sound discarded.
    TFormMain window(RoomSession::gstreamer(
        folder, MediaOutputSettings{QStringLiteral("ximagesink"), QStringLiteral("fakesink sync=true")}));
    window.setGeometry(window.screen()->geometry());
    window.show();
    settle();
    grab(&window, name("home"));

    window.ButtonMain1Click();
    for (const char *hint : {"10", "10", "10", "10", "3"})
        window.codePadPanel()->Button_bh1Click(QLatin1String(hint));
    grab(&window, name("codepad"));

    window.ButtonMain2Click();
    window.namePadPanel()->namePadRemoteKey(QLatin1Char('1'));
    window.namePadPanel()->namePadRemoteKey(QLatin1Char('9'));
    window.namePadPanel()->Button_PY1Click(QStringLiteral("Q"));
    grab(&window, name("namepad"));

    window.ButtonMain3Click();
    if (argc > 4) {
        window.MenuWoodClick(QString::fromLocal8Bit(argv[4]).toInt());
        grab(&window, name("artists-skin"));
        window.hide();
        return 0;
    }
    grab(&window, name("artists"));
    shootCharts(window, folder, name);

    // A few songs queued, then the songs of an artist with Chinese titles.
    for (const char *code : {"00001", "00003", "00005"}) {
        window.ButtonMain1Click();
        for (QChar c : QString::fromLatin1(code))
            window.codePadPanel()->Button_bh1Click(c == u'0' ? QStringLiteral("10") : QString(c));
        window.codePadPanel()->Button_bh_okClick();
    }
    shootNowPlaying(window, name);
    window.ButtonMain3Click();
    for (int slot = 1; slot <= 8; ++slot) {
        if (window.artistPanel()->Lab_mz[slot - 1]->text() == QStringLiteral("周杰伦"))
            window.artistPanel()->Image_s1Click(slot);
    }
    grab(&window, name("songlist"));

    window.Btn_ListClick();
    grab(&window, name("playlist"));
    shootServices(window, folder, name);
    window.hide();
    return 0;
}
