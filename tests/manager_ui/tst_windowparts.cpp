// Pieces of the main window that need no library: the skins and their check
// mark, the tab captions, the generation page's lists and help, the about
// and sample windows.
#include "manager/core/ManagerConfig.h"
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/HelpText.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/MainWindow.h"
#include "manager/ui/Skins.h"
#include "manager/ui/SmallDialogs.h"
#include "manager_ui/ModalHelper.h"
#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Each slot builds its own window on a new, empty temporary folder, so it needs no library and no
// slot sees another's settings.
class TestWindowParts : public QObject
{
    Q_OBJECT

    static QString folderOf(const QTemporaryDir &dir) { return dir.path() + u"/"_s; }

private slots:
    // Columns: whether to write the settings file, the manager's stored skin (empty leaves the key
    // out), the menu entry expected to be checked (empty for none), and the skin name expected.
    void skinCheckMark_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QString>("stored"); // empty: the file has no skin key
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("skin");
        // The checked entry drops spaces and the " (internal)" suffix, so "Notes Wood (internal)"
        // checks "NotesWood". A stored name that matches no entry leaves nothing checked, while
        // skinName still gives it back as stored.
        QTest::newRow("no file") << false << ""
                                 << ""
                                 << "Opus (internal)";
        QTest::newRow("file without key") << true << ""
                                          << "SnowLeopard"
                                          << "Snow Leopard (internal)";
        QTest::newRow("one of ours") << true << "Nautilus (internal)"
                                     << "Nautilus"
                                     << "Nautilus (internal)";
        QTest::newRow("older spelling") << true << "Notes Wood (internal)"
                                        << "NotesWood"
                                        << "Notes Wood (internal)";
        QTest::newRow("the player's skin") << true << "Winter2003 (internal)"
                                           << ""
                                           << "Winter2003 (internal)";
        QTest::newRow("no suffix") << true << "BlueIce"
                                   << ""
                                   << "BlueIce";
    }

    void skinCheckMark()
    {
        QFETCH(bool, writeFile);
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        QFETCH(QString, skin);
        QTemporaryDir dir;
        if (writeFile) {
            IniFile ini(folderOf(dir) + SharedConfig::FileName);
            // The player's skin key is always written as "Wood (internal)". Since a file without
            // the manager's key gives Snow Leopard, the manager does not take the player's key.
            ini.setValue(SharedConfig::SkinSection, SharedConfig::PlayerSkinKey, u"Wood (internal)"_s);
            if (!stored.isEmpty())
                ini.setValue(SharedConfig::SkinSection, SharedConfig::ManagerSkinKey, stored);
            ini.save();
        }
        TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
        QCOMPARE(window.checkedSkinEntry(), checked);
        QCOMPARE(window.skinName(), skin);
        // Choosing a theme moves the one check mark.
        window.Menu_SkinClick(u"BlueIce (internal)"_s);
        QCOMPARE(window.checkedSkinEntry(), QString(u"BlueIce"_s));
        window.Menu_SkinClick(u"Opus (internal)"_s);
        QCOMPARE(window.checkedSkinEntry(), QString(u"Opus"_s));
    }

    // The style sheet texts and the palette window colours go into sets, so if any two skins
    // shared either one the set would hold fewer than six. menuNameFor must also map each skin
    // name back to its own menu name.
    void theSixSkinsLookDifferent()
    {
        QCOMPARE(Skins::all().size(), 6);
        QSet<QString> sheets;
        QSet<QRgb> windows;
        for (const Skins::Skin &skin : Skins::all()) {
            QCOMPARE(Skins::menuNameFor(skin.skinName), skin.menuName);
            sheets.insert(Skins::styleSheetFor(skin.skinName));
            // apply changes the application's palette, so the colour is read back from
            // QApplication after each skin.
            Skins::apply(*qApp, skin.skinName);
            windows.insert(QApplication::palette().color(QPalette::Window).rgb());
        }
        QCOMPARE(sheets.size(), 6);
        QCOMPARE(windows.size(), 6);
    }

    // Tab captions are compared exactly, including the trailing spaces of the second one. The
    // library tab opens on its AutoSearch page.
    void tabsAndPages()
    {
        QTemporaryDir dir;
        TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
        QCOMPARE(window.windowTitle(), QString(u"Tunekeeper"_s));
        QTabWidget *tabs = window.pageControl();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString(u"Automatically Generate Media Database"_s));
        QCOMPARE(tabs->tabText(1), QString(u"System Setting                "_s));
        QCOMPARE(tabs->tabText(2), QString(u"Remote Control Setting"_s));
        QCOMPARE(window.libraryTab()->currentPage(), LibraryTab::AutoSearch);
    }

    // Splitting on '\n' gives 43 lines, so the text holds 42 line breaks. Blank and space-only
    // lines are checked exactly, since trailing spaces count.
    void helpText()
    {
        const QStringList lines = GenerationHelpText.split(u'\n');
        QCOMPARE(lines.size(), 43);
        QCOMPARE(lines[0], QString(u"Requirements for Play list generation "_s));
        QCOMPARE(lines[4], QString(u"example /media/songs, /mnt/ktv1, etc. "_s));
        QCOMPARE(lines[39], QString(u"F, File and folder names must be UTF-8. Names from "_s));
        QVERIFY(lines[42].startsWith(u"convmv -f gbk -t utf-8"_s));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QString(u"  "_s));
        QCOMPARE(lines[10], QString(u"B, Add all the main folders to the \"Main Folders\" "_s));
        QCOMPARE(lines[30], QString(u" "_s));
        QCOMPARE(lines[34], QString(u"folder name ends with number \" 2\" , all karaoke "_s));
        QCOMPARE(lines[37], QString(u"set to 2. "_s));
    }

    // %T stands for a folder of the test; a folder that is not there, or one
    // listed already, is refused with a message naming it.
    void mainFolders_data()
    {
        // %T is replaced by the temporary folder in each column. An empty refusal means no message
        // box is expected.
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("trailing separator dropped")
            << QStringList{u"%T/songs1/"_s} << QStringList{u"%T/songs1"_s} << u""_s;
        // Whitespace-only and empty names add nothing and show no message.
        QTest::newRow("blank ignored") << QStringList{u"  "_s, u""_s} << QStringList{} << u""_s;
        QTest::newRow("same folder twice")
            << QStringList{u"%T/songs1"_s, u"%T/songs1/"_s} << QStringList{u"%T/songs1"_s}
            << u"%T/songs1 is already listed (as %T/songs1)."_s;
        // The link resolves to songs1, so it is refused, and the message gives the listed spelling
        // in parentheses.
        QTest::newRow("same folder through a link")
            << QStringList{u"%T/songs1"_s, u"%T/link"_s} << QStringList{u"%T/songs1"_s}
            << u"%T/link is already listed (as %T/songs1)."_s;
        QTest::newRow("missing folder") << QStringList{u"%T/songs1"_s, u"%T/gone"_s} << QStringList{u"%T/songs1"_s}
                                        << u"%T/gone is not a folder."_s;
    }

    void mainFolders()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, listed);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        // "link" is a symbolic link to songs1, while "gone" is never created.
        QVERIFY(QDir().mkpath(dir.filePath(u"songs1"_s)));
        QVERIFY(QFile::link(dir.filePath(u"songs1"_s), dir.filePath(u"link"_s)));
        for (QString &path : chosen)
            path.replace(u"%T"_s, dir.path());
        for (QString &path : listed)
            path.replace(u"%T"_s, dir.path());
        refusal.replace(u"%T"_s, dir.path());
        TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
        GeneratorPage *page = window.libraryTab()->generatorPage();
        MessageBoxAnswer answer;
        // The helper is armed before any add, so a refusal raised by any of them is answered. The
        // wait that follows gives it time to be seen.
        answer.arm(QMessageBox::Ok, 30);
        for (const QString &path : chosen)
            page->addMainFolder(path);
        QTest::qWait(400); // a refusal would have been answered by now
        QCOMPARE(answer.seen, !refusal.isEmpty());
        QCOMPARE(answer.text, refusal);
        QCOMPARE(page->mainFolders(), listed);
        // Removing the selected first folder shortens the list by one and also empties ListBox2,
        // so an entry put there by hand is gone.
        if (!listed.isEmpty()) {
            auto *artists = window.findChild<QListWidget *>(u"ListBox2"_s);
            artists->addItem(u"left over"_s);
            window.findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
            page->Button_DelClick();
            QCOMPARE(page->mainFolders().size(), listed.size() - 1);
            QCOMPARE(artists->count(), 0);
        }
    }

    // The main folder list outlives the window, in order; a remembered
    // folder that is gone is shown as missing and Start refuses it.
    void mainFoldersAreRemembered()
    {
        QTemporaryDir dir;
        const QString one = dir.filePath(u"songs1"_s), two = dir.filePath(u"songs2"_s),
                      three = dir.filePath(u"songs3"_s);
        for (const QString &path : {one, two, three})
            QVERIFY(QDir().mkpath(path));
        {
            TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
            GeneratorPage *page = window.libraryTab()->generatorPage();
            QCOMPARE(page->mainFolders(), QStringList{});
            // Folders go in as two, one (with a trailing slash), three. Deleting row 2 removes
            // three, so [two, one] is stored in the order added, with the slash dropped.
            QVERIFY(page->addMainFolder(two));
            QVERIFY(page->addMainFolder(one + u"/"_s));
            QVERIFY(page->addMainFolder(three));
            window.findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(2);
            page->Button_DelClick();
        }
        // Read straight from the folder's config after the window is gone, so the list was saved
        // by the window itself.
        QCOMPARE(ManagerConfig::mainFolders(folderOf(dir)), (QStringList{two, one}));
        {
            TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
            GeneratorPage *page = window.libraryTab()->generatorPage();
            QCOMPARE(page->mainFolders(), (QStringList{two, one}));
            QCOMPARE(page->missingMainFolders(), QStringList{});
        }
        // Renaming the folder away stands in for a disk that is not mounted: the path keeps its
        // place and is marked as missing.
        QVERIFY(QDir().rename(one, one + u" unmounted"_s));
        {
            TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
            GeneratorPage *page = window.libraryTab()->generatorPage();
            QCOMPARE(page->mainFolders(), (QStringList{two, one}));
            auto *list = window.findChild<QListWidget *>(u"ListBox1"_s);
            QCOMPARE(list->item(0)->text(), two);
            QCOMPARE(list->item(1)->text(), QString(one + u"    (missing)"_s));
            MessageBoxAnswer refusal;
            refusal.arm();
            // Make checks each folder before starting, so it refuses the missing one, reports
            // "Error" and never starts running.
            page->Button_MakeClick();
            QVERIFY(refusal.seen);
            QCOMPARE(refusal.text, QString(one + u" is not a folder."_s));
            QVERIFY(!page->isRunning());
            QCOMPARE(page->statusText(), QString(u"Error"_s));
            // Back again (the disk mounted), it is a folder like the others.
            QVERIFY(QDir().rename(one + u" unmounted"_s, one));
            // Without reopening the window, the folder counts as present again and its label loses
            // the "(missing)" suffix.
            QCOMPARE(page->missingMainFolders(), QStringList{});
            QCOMPARE(list->item(1)->text(), one);
        }
    }

    // On a 1280 x 800 screen the generation page's help is read without
    // scrolling sideways: no line is cut off on the right.
    void helpTextFitsA1280Screen()
    {
        // The window must be shown and exposed before the help has its real width. Its right edge
        // must fall inside the window, and a horizontal scroll range of 0 means no line is wider
        // than the view.
        QTemporaryDir dir;
        TForm_Auto window(ManagerContext{folderOf(dir), u"tunekeep-test-none"_s, false});
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *help = window.findChild<QPlainTextEdit *>(u"Memo1"_s);
        QVERIFY(help && help->isVisible());
        QVERIFY(help->mapTo(&window, QPoint(help->width(), 0)).x() <= window.width());
        QCOMPARE(help->horizontalScrollBar()->maximum(), 0);
        QVERIFY(help->toPlainText().contains(u"deep(there is no limit on child folders). If the child "_s));
    }

    // The folder chooser of "&Add new folder": its toolbar buttons show icons.
    void folderChooserToolbarHasIcons()
    {
        // The icon fallback is set before the dialog is built. The non-native dialog is forced
        // because only Qt's own widget dialog has these tool buttons as named children.
        Skins::useIconFallback();
        QFileDialog chooser(nullptr, u"Please choose Media main folder"_s);
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setFileMode(QFileDialog::Directory);
        const QStringList buttons{u"backButton"_s,      u"forwardButton"_s,  u"toParentButton"_s,
                                  u"newFolderButton"_s, u"listModeButton"_s, u"detailModeButton"_s};
        for (const QString &name : buttons) {
            auto *button = chooser.findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            // A null 16x16 pixmap would mean the button has no icon to draw.
            QVERIFY2(!button->icon().pixmap(16, 16).isNull(), qPrintable(name));
        }
    }

    // The about box must have labels reading "Tunekeeper" and "Version 4.0". The sample window is
    // modal and showFor blocks until it closes, so the checks run from a timer fired inside its
    // event loop, and accept() lets showFor return.
    void aboutAndSample()
    {
        TAboutBox about;
        QCOMPARE(about.windowTitle(), QString(u"About"_s));
        QStringList texts;
        for (QLabel *label : about.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(u"Tunekeeper"_s));
        QVERIFY(texts.contains(u"Version 4.0"_s));

        QWidget mainWindow;
        mainWindow.resize(900, 640);
        QSize sampleSize;
        QString title;
        bool wasOpen = false;
        // Checks made here can only return from the lambda, so the results are passed out through
        // captured variables and checked after showFor.
        QTimer::singleShot(50, [&] {
            auto *sample = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(sample);
            wasOpen = TFormSample::isOpen();
            sampleSize = sample->size();
            title = sample->windowTitle();
            const auto pictures = sample->findChildren<QLabel *>();
            QVERIFY(!pictures.isEmpty() && !pictures.first()->pixmap().isNull());
            sample->accept();
        });
        TFormSample::showFor(&mainWindow);
        QVERIFY(wasOpen);
        QVERIFY(!TFormSample::isOpen());
        QCOMPARE(title, QString(u"Conformation folder sample"_s));
        // The sample takes the size of the 900 x 640 window it is shown for.
        QCOMPARE(sampleSize, QSize(900, 640));
    }
};

QTEST_MAIN(TestWindowParts)
#include "tst_windowparts.moc"
