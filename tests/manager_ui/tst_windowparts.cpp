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
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestWindowParts : public QObject
{
    Q_OBJECT

    static QString folderOf(const QTemporaryDir &dir) { return dir.path() + u"/"_s; }

private slots:
    void skinCheckMark_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QString>("stored"); // empty: the file has no skin key
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("skin");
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

    void theSixSkinsLookDifferent()
    {
        QCOMPARE(Skins::all().size(), 6);
        QSet<QString> sheets;
        QSet<QRgb> windows;
        for (const Skins::Skin &skin : Skins::all()) {
            QCOMPARE(Skins::menuNameFor(skin.skinName), skin.menuName);
            sheets.insert(Skins::styleSheetFor(skin.skinName));
            Skins::apply(*qApp, skin.skinName);
            windows.insert(QApplication::palette().color(QPalette::Window).rgb());
        }
        QCOMPARE(sheets.size(), 6);
        QCOMPARE(windows.size(), 6);
    }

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
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("trailing separator dropped")
            << QStringList{u"%T/songs1/"_s} << QStringList{u"%T/songs1"_s} << u""_s;
        QTest::newRow("blank ignored") << QStringList{u"  "_s, u""_s} << QStringList{} << u""_s;
        QTest::newRow("same folder twice")
            << QStringList{u"%T/songs1"_s, u"%T/songs1/"_s} << QStringList{u"%T/songs1"_s}
            << u"%T/songs1 is already listed (as %T/songs1)."_s;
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
        answer.arm(QMessageBox::Ok, 30);
        for (const QString &path : chosen)
            page->addMainFolder(path);
        QTest::qWait(400); // a refusal would have been answered by now
        QCOMPARE(answer.seen, !refusal.isEmpty());
        QCOMPARE(answer.text, refusal);
        QCOMPARE(page->mainFolders(), listed);
        if (!listed.isEmpty()) {
            auto *artists = window.findChild<QListWidget *>(u"ListBox2"_s);
            artists->addItem(u"left over"_s);
            window.findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
            page->Button_DelClick();
            QCOMPARE(page->mainFolders().size(), listed.size() - 1);
            QCOMPARE(artists->count(), 0);
        }
    }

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
        QCOMPARE(sampleSize, QSize(900, 640));
    }
};

QTEST_MAIN(TestWindowParts)
#include "tst_windowparts.moc"
