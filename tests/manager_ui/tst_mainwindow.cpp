// The main window's life on a real library: a rebuild that runs while the
// window stays usable and refuses to close, and the close sequence (the
// player called to the front, filter list and skin written).
#include "manager/GeneratorTexts.h"
#include "manager/core/ManagerConfig.h"
#include "manager/core/SqlPagedModel.h"
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/MainWindow.h"
#include "manager_ui/ModalHelper.h"
#include "shared/Database.h"
#include "shared/FilterList.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"
#include "support/TestDatabases.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <functional>

using namespace Qt::StringLiterals;

// Each test opens a real TForm_Auto on its own TestLibrary and gives the player connection a
// unique name.
class TestMainWindow : public QObject
{
    Q_OBJECT

    static void touch(const QString &path)
    {
        // Creates the parent folders, then an empty file. A failing QVERIFY here only returns from
        // this helper, but the failure is still recorded for the test.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A UUID makes the player's server name unique, so concurrent test runs do not answer each
    // other's windows.
    static QString uniqueName() { return u"tunekeep-test-"_s + QUuid::createUuid().toString(QUuid::Id128); }

private slots:
    void closingIsRefusedWhileARebuildRuns()
    {
        TestLibrary lib;
        const QString tree = lib.folder() + u"media/Songs1"_s;
        // Three songs under two artist folders, one of them in a nested subfolder; the checks
        // below expect two artists and three songs.
        touch(tree + u"/Star1/Moonlight.mpg"_s);
        touch(tree + u"/Star1/Karaoke 2/Evening Bells.vob"_s);
        touch(tree + u"/Nova/Summer Rain.mp4"_s);

        // A player that holds on to the library until we let it go.
        const QString playerName = uniqueName();
        // Listening under `playerName` receives the requests the window sends to the player, so
        // the test can hold up and then release the rebuild.
        PlayerMessageServer player;
        QVERIFY(player.listen(playerName));
        QSignalSpy closeAsked(&player, &PlayerMessageServer::closeRequested);
        QSignalSpy frontAsked(&player, &PlayerMessageServer::activateRequested);

        // The third context field is false here; in firstShowAsksForALogin, true makes start()
        // show the login first.
        TForm_Auto window(ManagerContext{lib.folder(), playerName, false});
        window.show();
        window.data().open();
        GeneratorPage *page = window.libraryTab()->generatorPage();
        page->addMainFolder(tree + u"/"_s);
        // The folder is added with a trailing slash and is expected to be listed without it.
        QCOMPARE(page->mainFolders(), QStringList{tree});
        page->Button_MakeClick();
        QVERIFY(page->isRunning());
        // While the player holds the library the page says it waits (not the last run's result).
        QCOMPARE(page->statusText(), GeneratorTexts::Starting);
        // The rebuild asks the player to let go of the library; until confirmClosed is called, it
        // stays running.
        QVERIFY(closeAsked.wait(10000));

        // While the rebuild runs, closing is refused: the library stays open, the player is not
        // called to the front, and the rebuild buttons stay disabled.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QVERIFY(window.data().isOpen());
        QCOMPARE(frontAsked.count(), 0);
        QVERIFY(!window.findChild<QWidget *>(u"Button_Make"_s)->isEnabled());
        QVERIFY(!window.findChild<QWidget *>(u"Btn_MediaList"_s)->isEnabled());

        player.confirmClosed();
        // Polls for up to 20 seconds for the rebuild to finish once the player has confirmed.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isRunning(), 20000);
        QCOMPARE(page->statusText(), GeneratorTexts::Success);
        QVERIFY(window.findChild<QWidget *>(u"Button_Make"_s)->isEnabled());
        auto *artists = window.findChild<QListWidget *>(u"ListBox2"_s);
        QCOMPARE(artists->count(), 2);
        // The first artist list is expected to have its first row selected after the rebuild.
        QCOMPARE(window.findChild<QListWidget *>(u"ListBox1"_s)->currentRow(), 0);

        window.libraryTab()->showPage(LibraryTab::MediaList);
        QCOMPARE(window.libraryTab()->songList()->model()->rowCount(), 3);

        // Once the rebuild is done, closing succeeds, closes the library and sends the request
        // that calls the player to the front.
        QVERIFY(window.close());
        QVERIFY(!window.data().isOpen());
        QVERIFY(frontAsked.wait(5000));
    }

    void firstShowAsksForALogin_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("windowStays");
        QTest::newRow("default account") << "Btn_OK"
                                         << "862" << true;
        QTest::newRow("quit") << "Btn_Quit"
                              << "" << false;
    }

    void firstShowAsksForALogin()
    {
        QFETCH(QString, button);
        QFETCH(QString, password);
        QFETCH(bool, windowStays);
        TestLibrary lib;
        TForm_Auto window(ManagerContext{lib.folder(), uniqueName(), true});
        bool loginShown = false;
        // A std::function lets the lambda reschedule itself every 20 ms until the login is the
        // active modal widget. It captures locals by reference, which stay valid because start()
        // runs synchronously.
        std::function<void()> answerLogin = [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(20, answerLogin);
                return;
            }
            // Nothing of the venue shows before the login.
            loginShown = dialog->windowTitle() == u"Login"_s && !window.isVisible();
            dialog->findChild<QComboBox *>(u"ComboBox_Name"_s)->setCurrentIndex(0);
            dialog->findChild<QLineEdit *>(u"Edit_Password"_s)->setText(password);
            dialog->findChild<QAbstractButton *>(button)->click();
        };
        QTimer::singleShot(20, answerLogin);
        // For the default account, these answers set its own password; the third prompt gets no
        // scripted answer.
        ModalScript firstRun({u"Own pw"_s, u"Own pw"_s}); // a password of its own; the quit password left empty
        // start() returns whether the window stays: true after OK, false after Quit.
        QCOMPARE(window.start(), windowStays);
        QVERIFY(loginShown);
        QCOMPARE(window.isVisible(), windowStays);
        QCOMPARE(window.libraryTab()->currentPage(), LibraryTab::AutoSearch);
    }

    void printSongsListOpensTheReportWindow()
    {
        TestLibrary lib;
        ProgramFolder::setPath(lib.folder());
        TForm_Auto window(ManagerContext{lib.folder(), uniqueName(), false});
        window.show();
        QString opened;
        std::function<void()> closeReport = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(20, closeReport);
                return;
            }
            // Records the class of the modal that opened, then rejects it so that Menu_PrintClick
            // can return.
            opened = QString::fromLatin1(modal->metaObject()->className());
            qobject_cast<QDialog *>(modal)->reject();
        };
        QTimer::singleShot(20, closeReport);
        window.Menu_PrintClick();
        QCOMPARE(opened, QStringLiteral("TForm_Rep"));
    }

    void startWithoutMainFoldersExplains()
    {
        TestLibrary lib;
        TForm_Auto window(ManagerContext{lib.folder(), uniqueName(), false});
        window.show();
        MessageBoxAnswer answer;
        answer.arm();
        window.libraryTab()->generatorPage()->Button_MakeClick();
        QVERIFY(answer.seen);
        QCOMPARE(answer.text, GeneratorTexts::NoMainFolder);
        QCOMPARE(answer.icon, QMessageBox::Information);
        QVERIFY(!window.libraryTab()->generatorPage()->isRunning());
    }

    // A main folder that went away after it was listed (an unmounted disk) is
    // refused at Start, named, and the library keeps its rows.
    void startRefusesAFolderThatIsGone()
    {
        TestLibrary lib;
        const QString tree = lib.folder() + u"media/Songs1"_s;
        touch(tree + u"/Star1/Moonlight.mpg"_s);
        {
            Database db(lib.config());
            // An existing row that a refused rebuild must leave untouched.
            db.exec(u"insert into vcdgqb (serial, songname, filepath) values (1, 'Kept', '/m/kept.mpg')"_s);
        }
        TForm_Auto window(ManagerContext{lib.folder(), uniqueName(), false});
        window.show();
        GeneratorPage *page = window.libraryTab()->generatorPage();
        QVERIFY(page->addMainFolder(tree));
        // The folder is listed while it exists and only then removed, as with a disk that
        // disappears.
        QVERIFY(QDir(tree).removeRecursively());
        MessageBoxAnswer answer;
        answer.arm();
        page->Button_MakeClick();
        QVERIFY(answer.seen);
        QCOMPARE(answer.text, GeneratorTexts::NotAFolder.arg(tree));
        QVERIFY(!page->isRunning());
        QCOMPARE(page->statusText(), GeneratorTexts::Failed);
        Database db(lib.config());
        // Both the song name and the row count must be unchanged after the refusal.
        QCOMPARE(db.scalar(u"select songname from vcdgqb"_s).toString(), u"Kept"_s);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 1);
    }

    void closeSavesFilterListAndSkin()
    {
        TestLibrary lib;
        {
            QFile filters(lib.folder() + u"filtersearch.DAT"_s); // any letter case
            QVERIFY(filters.open(QIODevice::WriteOnly));
            // Entries are separated by "|" with CRLF line ends; loading them must yield .JPG and
            // .TXT in this order.
            filters.write("[FILETYPE]\r\ndata=.JPG|.TXT|\r\n");
        }
        // A snapshot of the library settings, compared after the close to prove that they were
        // left alone.
        const DatabaseConfig libraryBefore = DatabaseConfig::library(lib.folder());
        TForm_Auto window(ManagerContext{lib.folder(), uniqueName(), false});
        window.show();
        GeneratorPage *page = window.libraryTab()->generatorPage();
        QCOMPARE(page->filterList(), QStringList({u".JPG"_s, u".TXT"_s}));

        // The padded " .lang " is expected to be saved as ".LANG", appended as the third entry and
        // selected, with the input field emptied.
        window.findChild<QLineEdit *>(u"Edit1a"_s)->setText(u" .lang "_s);
        page->ButtonADDClick();
        auto *list = window.findChild<QListWidget *>(u"ListBox_Filter"_s);
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(window.findChild<QLineEdit *>(u"Edit1a"_s)->text().isEmpty());
        // Only the first entry (.JPG) is selected, so that the removal takes out exactly that one.
        list->clearSelection();
        list->item(0)->setSelected(true);
        page->N_RemoveClick();

        window.Menu_SkinClick(u"Wood (internal)"_s);
        // The menu entry is expected to be marked without the " (internal)" suffix, while the full
        // name is what gets saved.
        QCOMPARE(window.checkedSkinEntry(), QString(u"Wood"_s));
        QVERIFY(window.close());

        QCOMPARE(FilterList::load(lib.folder()), QStringList({u".TXT"_s, u".LANG"_s}));
        bool exists = false;
        QCOMPARE(ManagerConfig::skinName(lib.folder(), &exists), QString(u"Wood (internal)"_s));
        QVERIFY(exists);
        // The rest of the shared file is left as it was.
        QCOMPARE(DatabaseConfig::library(lib.folder()).describe(), libraryBefore.describe());
    }

    void noFilterFileIsCreated()
    {
        TestLibrary lib;
        TForm_Auto window(ManagerContext{lib.folder(), uniqueName(), false});
        window.show();
        window.findChild<QLineEdit *>(u"Edit1a"_s)->setText(u".JPG"_s);
        window.libraryTab()->generatorPage()->ButtonADDClick();
        QVERIFY(window.close());
        // With no filter file at the start, none is written on close, even after an entry was
        // added.
        QVERIFY(!QFile::exists(lib.folder() + FilterList::FileName));
        bool exists = false;
        ManagerConfig::skinName(lib.folder(), &exists);
        QVERIFY(exists); // the skin is written, creating the file when needed
    }
};

// QTEST_MAIN provides the QApplication, and the moc include compiles the Q_OBJECT class declared
// in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
