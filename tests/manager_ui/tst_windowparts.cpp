// Pieces of the main window that need no library: the skins and their check
// mark, the tab captions, the generation page's lists and help, the about
// and sample windows.
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/HelpText.h"
#include "shared/IniFile.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/MainWindow.h"
#include "manager/core/ManagerConfig.h"
#include "shared/SharedConfig.h"
#include "manager/ui/Skins.h"
#include "manager/ui/SmallDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestWindowParts : public QObject
{
    Q_OBJECT

    static QString folderOf(const QTemporaryDir &dir) { return dir.path() + "/"; }

private slots:
    void skinCheckMark_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QString>("stored"); // empty: the file has no skin key
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("skin");
        QTest::newRow("no file") << false << "" << "" << "Opus (internal)";
        QTest::newRow("file without key") << true << "" << "Snow Leopard" << "Snow Leopard (internal)";
        QTest::newRow("one of ours") << true << "Nautilus (internal)" << "Nautilus" << "Nautilus (internal)";
        QTest::newRow("older spelling") << true << "Notes Wood (internal)" << "NotesWood" << "Notes Wood (internal)";
        QTest::newRow("the player's skin") << true << "Winter2003 (internal)" << "" << "Winter2003 (internal)";
        QTest::newRow("no suffix") << true << "BlueIce" << "" << "BlueIce";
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
            ini.setValue(SharedConfig::SkinSection, SharedConfig::PlayerSkinKey, "Wood (internal)");
            if (!stored.isEmpty())
                ini.setValue(SharedConfig::SkinSection, SharedConfig::ManagerSkinKey, stored);
            ini.save();
        }
        TForm_Auto window(ManagerContext{folderOf(dir), "tunekeep-test-none", false});
        QCOMPARE(window.checkedSkinEntry(), checked);
        QCOMPARE(window.skinName(), skin);
        // Choosing a theme moves the one check mark.
        window.Menu_SkinClick("BlueIce (internal)");
        QCOMPARE(window.checkedSkinEntry(), QString("BlueIce"));
        window.Menu_SkinClick("Opus (internal)");
        QCOMPARE(window.checkedSkinEntry(), QString("Opus"));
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
        TForm_Auto window(ManagerContext{folderOf(dir), "tunekeep-test-none", false});
        QCOMPARE(window.windowTitle(), QString("Tunekeeper"));
        QTabWidget *tabs = window.pageControl();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("Automatically Generate Media Database"));
        QCOMPARE(tabs->tabText(1), QString("System Setting                "));
        QCOMPARE(tabs->tabText(2), QString("Remote Control Setting"));
        QCOMPARE(window.libraryTab()->currentPage(), LibraryTab::AutoSearch);
    }

    void helpText()
    {
        const QStringList lines = GenerationHelpText.split('\n');
        QCOMPARE(lines.size(), 38);
        QCOMPARE(lines[0], QString("Requirements for Play list generation "));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QString("  "));
        QCOMPARE(lines[10], QString("B, Add all the main folders to the \"Main Folders\" "));
        QCOMPARE(lines[30], QString(" "));
        QCOMPARE(lines[34], QString("folder name ends with number \" 2\" , all karaoke "));
        QCOMPARE(lines[37], QString("set to 2. "));
    }

    void mainFolders_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("trailing separator dropped") << QStringList{"/srv/songs1/"} << QStringList{"/srv/songs1"};
        QTest::newRow("blank ignored") << QStringList{"  ", ""} << QStringList{};
        QTest::newRow("same folder twice") << QStringList{"/srv/a", "/srv/a/"} << QStringList{"/srv/a", "/srv/a"};
    }

    void mainFolders()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        TForm_Auto window(ManagerContext{folderOf(dir), "tunekeep-test-none", false});
        GeneratorPage *page = window.libraryTab()->generatorPage();
        for (const QString &path : chosen)
            page->addMainFolder(path);
        QCOMPARE(page->mainFolders(), listed);
        if (!listed.isEmpty()) {
            auto *artists = window.findChild<QListWidget *>("ListBox2");
            artists->addItem("left over");
            window.findChild<QListWidget *>("ListBox1")->setCurrentRow(0);
            page->Button_DelClick();
            QCOMPARE(page->mainFolders().size(), listed.size() - 1);
            QCOMPARE(artists->count(), 0);
        }
    }

    void aboutAndSample()
    {
        TAboutBox about;
        QCOMPARE(about.windowTitle(), QString("About"));
        QStringList texts;
        for (QLabel *label : about.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains("Tunekeeper"));
        QVERIFY(texts.contains("Version 4.0"));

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
        QCOMPARE(title, QString("Conformation folder sample"));
        QCOMPARE(sampleSize, QSize(900, 640));
    }
};

QTEST_MAIN(TestWindowParts)
#include "tst_windowparts.moc"
