// Takes the pictures of Tunekeep's windows for the documentation, on a small
// sample library. Run it on an X display (Xvfb :N -screen 0 1280x800x24):
//   DISPLAY=:N manager_ui_screenshots OUTDIR [SKIN]
#include "manager/core/ManagerData.h"
#include "manager/core/SqlPagedModel.h"
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/LoginDialog.h"
#include "manager/ui/MainWindow.h"
#include "manager/ui/SettingsTab.h"
#include "manager/ui/Skins.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/PasswordHash.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Ten rounds of event processing with a 30 ms sleep after each, about 300 ms in all, so pending
// paints, layouts and queued timers run before a picture is taken; app.exec() is never called, so
// outside a modal box this is where events get processed.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

void grab(QWidget *window, const QString &file)
{
    settle();
    // Reads the pixels from the screen the window is on, so the window must be shown and
    // uncovered; settle() has just run so the last paint has landed.
    const QPixmap picture = window->screen()->grabWindow(window->winId());
    // A picture that cannot be written stops the whole run instead of leaving a gap in the set.
    if (!picture.save(file))
        qFatal("cannot write %s", qPrintable(file));
    qInfo("%s %dx%d", qPrintable(file), picture.width(), picture.height());
}

// Grabs the next modal box once it shows, then presses `button` on it.
void grabModal(const QString &file, QMessageBox::StandardButton button)
{
    // Polls every 50 ms until a message box is the active modal widget; the timer fires inside
    // that box's own event loop, which is why grabModal is always called just before the step that
    // opens the box. There is no limit on the polling.
    QTimer::singleShot(50, qApp, [file, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            grabModal(file, button);
            return;
        }
        grab(box, file);
        // The button asked for is clicked without a check, so the caller must name one the box
        // actually shows.
        box->button(button)->click();
    });
}

// Makes an empty file at path after creating its parent folders; the parent is cut at the last
// '/', so the path must use forward slashes, and an existing file is truncated to nothing by
// WriteOnly.
void touch(const QString &path)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

// Replaces the vcdgqb and gxflb rows with a fixed sample and sets the quit password and the venue
// details, all in one write transaction; main calls it twice, before the folder rebuild and again
// afterwards to restore the sample.
void fillLibrary(const DatabaseConfig &config)
{
    Database db(config);
    WriteTransaction t(db);
    db.exec(u"delete from vcdgqb"_s);
    db.exec(u"delete from gxflb"_s);
    // Each pair is a name and its py key, written as UTF-8 escapes and turned into text with
    // fromUtf8.
    const char *artists[][2] = {
        {"Star", "STAR"}, {"\u90d3\u4e3d\u541b", "DLJ"}, {"Nova", "NOVA"}, {"\u5f20\u5b66\u53cb", "ZXY"}};
    for (const auto &a : artists)
        db.exec(u"insert into gxflb (name, py) values (?, ?)"_s, {QString::fromUtf8(a[0]), QString::fromUtf8(a[1])});
    const char *songs[][3] = {
        {"Moonlight River", "MR", "/media/Songs1/Star1/Moonlight River.mpg"},
        {"\u6708\u4eae\u4ee3\u8868\u6211\u7684\u5fc3", "YLDBWDX",
         "/media/Songs1/\u90d3\u4e3d\u541b/\u6708\u4eae\u4ee3\u8868\u6211\u7684\u5fc3.mpg"},
        {"\u751c\u871c\u871c", "TMM", "/media/Songs1/\u90d3\u4e3d\u541b/\u751c\u871c\u871c.vob"},
        {"Summer Rain", "SR", "/media/Songs1/Nova/Summer Rain.mp4"},
        {"\u543b\u522b", "WB", "/media/Songs2/\u5f20\u5b66\u53cb1/\u543b\u522b.mpg"},
        {"Evening Bells", "EB", "/media/Songs1/Star1/Karaoke 2/Evening Bells.vob"},
    };
    // Serials run 1 to 6. zsid is the name's length capped at 10, so "Summer Rain" (11 characters)
    // gets 10. yyid is 1 for odd serials and 2 for even. swanid is serial mod 4 plus 1, giving 2,
    // 3, 4, 1, 2, 3. Only serial 6 has channel 2.
    int serial = 0;
    for (const auto &s : songs) {
        ++serial;
        const QString name = QString::fromUtf8(s[0]);
        db.exec(
            u"insert into vcdgqb (serial, songname, filepath, py, zsid, yyid, swanid, channel) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {serial, name, QString::fromUtf8(s[2]), QString::fromUtf8(s[1]), qMin(10, int(name.size())),
             serial % 2 ? 1 : 2, (serial % 4) + 1, serial == 6 ? QVariant(2) : QVariant(1)});
    }
    // The quit password is stored as a hash of "1234", not as plain text.
    db.exec(u"update systemset set quitpw = ?"_s, {PasswordHash::hash(u"1234"_s)});
    db.exec(u"update dwxxb set dwname = ?, dwadd = ?, tel = ?, home = ?"_s,
            {u"\u91d1\u66f2 Karaoke Lounge"_s, u"12 Harbour Road"_s, u"555-0100"_s, u"https://lounge.example"_s});
    // Other connections see none of these changes until this commit.
    t.commit();
}
} // namespace

// Everything runs in one straight sequence; each message box is answered by a grabModal timer
// queued just before the call that opens it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        qFatal("usage: manager_ui_screenshots OUTDIR [SKIN]");
    // A trailing slash is added so file names can be appended directly.
    const QString out = QString::fromLocal8Bit(argv[1]) + u"/"_s;
    Skins::useCjkCapableFont(app);

    TestLibrary lib;
    fillLibrary(lib.config());
    // The skin named on the command line, or the default, is written to the library's config
    // before the window is built, so the window starts in it.
    IniFile config(lib.folder() + SharedConfig::FileName);
    config.load();
    config.setValue(SharedConfig::SkinSection, SharedConfig::ManagerSkinKey,
                    argc > 2 ? QString::fromLocal8Bit(argv[2]) : SharedConfig::DefaultManagerSkin);
    config.save();
    QFile filters(lib.folder() + u"FilterSearch.dat"_s);
    filters.open(QIODevice::WriteOnly);
    filters.write("[FILETYPE]\ndata=.JPG|.TXT|.LANG|.MUSIC|.DVD|\n");
    filters.close();

    // A fixed size and place, so the pictures come out the same size on every run.
    TForm_Auto window(ManagerContext{lib.folder(), u"tunekeep-screenshots"_s, false});
    window.resize(1180, 720);
    window.move(50, 30);
    window.show();
    GeneratorPage *page = window.libraryTab()->generatorPage();
    // A small tree, one of its folders named in GBK as an old Windows disk has it.
    const QString media = lib.folder() + u"media"_s;
    touch(media + u"/Songs1/Star1/Moonlight River.mpg"_s);
    touch(media + u"/Songs1/Nova/Summer Rain.mp4"_s);
    touch(media + u"/Songs2/Band3/Evening Bells.vob"_s);
    // The folder name is appended as raw bytes after the encoded prefix and created with ::mkdir,
    // since a QString path would be encoded again.
    const QByteArray gbkFolder = QFile::encodeName(media + u"/Songs2/"_s) + "\xD6\xDC\xBD\xDC\xC2\xD7";
    ::mkdir(gbkFolder.constData(), 0755);
    // Songs1 is added, then Songs2/, then Songs1/ again with a trailing slash; the box shown for
    // that third call is grabbed and answered OK.
    page->addMainFolder(media + u"/Songs1"_s);
    page->addMainFolder(media + u"/Songs2/"_s);
    grabModal(out + u"manager-folder-twice.png"_s, QMessageBox::Ok);
    page->addMainFolder(media + u"/Songs1/"_s);
    // The generator runs while the loop keeps processing events; the grab waits until isRunning()
    // is false so the picture shows the finished state.
    page->Button_MakeClick();
    while (page->isRunning())
        settle();
    grab(&window, out + u"manager-generate.png"_s);
    fillLibrary(lib.config()); // the picture's library, after the small rebuild

    window.libraryTab()->showPage(LibraryTab::MediaList);
    window.libraryTab()->songList()->sortByColumn(1);
    grab(&window, out + u"manager-medialist.png"_s);
    // An edited row and a switch to another list: the user is asked.
    SqlPagedModel *songs = window.libraryTab()->songList()->model();
    // Editing row 2 leaves the model editing, so the switch to the artist list asks first; Cancel
    // keeps the media list and the edit.
    songs->setData(songs->index(2, 1), u"Moonlight River (live)"_s);
    grabModal(out + u"manager-unsaved.png"_s, QMessageBox::Cancel);
    window.libraryTab()->showPage(LibraryTab::ArtistList);
    // Another program holds the library: a message in plain words, the edit kept.
    {
        // A second connection opens a write transaction and writes a row, holding the library
        // while Nav_PostClick tries to store the edit; the transaction ends at the brace without a
        // commit.
        Database writer(lib.config());
        WriteTransaction holding(writer);
        writer.exec(u"update vcdgqb set disco = disco"_s);
        grabModal(out + u"manager-locked.png"_s, QMessageBox::Cancel);
        window.libraryTab()->songList()->Nav_PostClick();
    }
    // Dropping the kept edit lets the next page switch go through without a question.
    window.libraryTab()->songList()->Nav_CancelClick();
    window.libraryTab()->showPage(LibraryTab::ArtistList);
    grab(&window, out + u"manager-artistlist.png"_s);
    window.libraryTab()->showPage(LibraryTab::AutoSearch);

    // Tab 1 is grabbed as the settings picture and tab 2 as the remote keys picture; tab 0 is then
    // shown again.
    window.pageControl()->setCurrentIndex(1);
    window.settingsTab()->Btn2A_SaveClick();
    grab(&window, out + u"manager-settings.png"_s);
    window.pageControl()->setCurrentIndex(2);
    grab(&window, out + u"manager-remotekeys.png"_s);
    window.pageControl()->setCurrentIndex(0);

    // Two more themes, to show how far apart they are.
    for (const char *skin : {"Nautilus (internal)", "Wood (internal)"}) {
        window.Menu_SkinClick(QString::fromLatin1(skin));
        window.libraryTab()->showPage(LibraryTab::MediaList);
        // The file name is the skin's first word in lower case, so "Nautilus (internal)" gives
        // manager-skin-nautilus.png.
        grab(&window, out + u"manager-skin-"_s + QString::fromLatin1(skin).section(u' ', 0, 0).toLower() + u".png"_s);
    }
    window.libraryTab()->showPage(LibraryTab::AutoSearch);
    // The window goes back to the skin chosen at start.
    window.Menu_SkinClick(argc > 2 ? QString::fromLocal8Bit(argv[2]) : SharedConfig::DefaultManagerSkin);

    TFormLogin *login = window.loginDialog();
    login->prepare(TFormLogin::Page::Login);
    login->show();
    // Moves the dialog by the difference between the two centres, which places it over the middle
    // of the main window.
    login->move(window.geometry().center() - login->rect().center());
    grab(login, out + u"manager-login.png"_s);
    login->prepare(TFormLogin::Page::ChangePassword);
    settle();
    grab(login, out + u"manager-password.png"_s);
    login->hide();
    ::rmdir(gbkFolder.constData()); // its name is not text, so the temporary folder could not remove it
    return 0;
}
