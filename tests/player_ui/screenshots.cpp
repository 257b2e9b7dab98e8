// Takes the pictures of Stagebox's pages for the documentation, on a demo
// venue (tools/make_demo_venue.sh). Run it on an X display whose screen has
// the size wanted (Xvfb :N -screen 0 1920x1080x24):
//   DISPLAY=:N player_ui_screenshots PROGRAM_FOLDER OUTDIR SUFFIX [SKIN_TAG]
// With a skin tag (the skin menu's: 2 is "Red Crystal") only the artist page
// is taken, in that skin.
#include "player/core/PlayQueue.h"
#include "player/core/SongSearch.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/SongListModel.h"
#include "shared/ProgramFolder.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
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
        return out + QStringLiteral("/player-") + QLatin1String(page) + QLatin1Char('-') + suffix + QStringLiteral(".png");
    };

    // Video into the small panel, sound discarded.
    TFormMain window(folder, MediaOutputSettings{QStringLiteral("ximagesink"), QStringLiteral("fakesink sync=true")});
    window.setGeometry(window.screen()->geometry());
    window.show();
    settle();
    grab(&window, name("home"));

    window.ButtonMain1Click();
    for (const char *hint : {"10", "10", "10", "10", "3"})
        window.Button_bh1Click(QLatin1String(hint));
    grab(&window, name("codepad"));

    window.ButtonMain2Click();
    window.namePadRemoteKey(QLatin1Char('1'));
    window.namePadRemoteKey(QLatin1Char('9'));
    window.Button_PY1Click(QStringLiteral("Q"));
    grab(&window, name("namepad"));

    window.ButtonMain3Click();
    if (argc > 4) {
        window.MenuWoodClick(QString::fromLocal8Bit(argv[4]).toInt());
        grab(&window, name("artists-skin"));
        window.hide();
        return 0;
    }
    grab(&window, name("artists"));

    // A few songs queued, then the songs of an artist with Chinese titles.
    for (const char *code : {"00001", "00003", "00005"}) {
        window.ButtonMain1Click();
        for (QChar c : QString::fromLatin1(code))
            window.Button_bh1Click(c == u'0' ? QStringLiteral("10") : QString(c));
        window.Button_bh_okClick();
    }
    window.ButtonMain3Click();
    for (int slot = 1; slot <= 8; ++slot) {
        if (window.artistPanel()->Lab_mz[slot - 1]->text() == QStringLiteral("周杰伦"))
            window.Image_s1Click(slot);
    }
    grab(&window, name("songlist"));

    window.Btn_ListClick();
    grab(&window, name("playlist"));
    window.hide();
    return 0;
}
