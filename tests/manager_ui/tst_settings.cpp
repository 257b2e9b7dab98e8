// The settings tabs of the main window on a real library: the player's
// settings and the venue's details are read afresh on every visit and kept
// only when saved; the key map goes to its file and comes back from it.
#include "shared/Database.h"
#include "shared/KeyMapFile.h"
#include "manager/ui/MainWindow.h"
#include "manager_ui/MainWindowFixture.h"
#include "shared/PasswordHash.h"
#include "manager/ui/RemoteKeyTab.h"
#include "manager/ui/SettingsTab.h"
#include "support/TestDatabases.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fixture;
    std::unique_ptr<TestLibrary> &m_lib = m_fixture.lib;
    std::unique_ptr<TForm_Auto> &m_window = m_fixture.window;

    template <typename T> T *child(const char *name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void visit(int tab) { m_window->pageControl()->setCurrentIndex(tab); }
    Database db() const { return Database(m_lib->config()); }

private slots:
    void init() { m_fixture.open(); }
    void cleanup() { m_fixture.close(); }

    void unsavedSettingsAreDropped()
    {
        visit(1);
        auto *twoCards = child<QCheckBox>("Check_TwoDisplay");
        auto *name = child<QLineEdit>("Edit_dwname");
        const bool before = twoCards->isChecked();
        const QString nameBefore = name->text();
        twoCards->click();
        name->setText("Not kept");
        visit(2);
        visit(1);
        QCOMPARE(twoCards->isChecked(), before);
        QCOMPARE(name->text(), nameBefore);
    }

    void savedSettingsSurvive()
    {
        visit(1);
        auto *twoCards = child<QCheckBox>("Check_TwoDisplay");
        auto *useRemote = child<QCheckBox>("Check_UseRemote");
        const bool twoBefore = twoCards->isChecked();
        const bool remoteBefore = useRemote->isChecked();
        twoCards->click();
        useRemote->click();
        child<QLineEdit>("Edit_QuitPW")->setText(" leave9 ");
        m_window->settingsTab()->Btn2_SaveClick();
        // The box never shows the stored password.
        QVERIFY(child<QLineEdit>("Edit_QuitPW")->text().isEmpty());

        visit(0);
        visit(1);
        QCOMPARE(twoCards->isChecked(), !twoBefore);
        QCOMPARE(useRemote->isChecked(), !remoteBefore);
        Database check = db();
        QCOMPARE(check.scalar("select twodisplay from systemset").toBool(), !twoBefore);
        const QString stored = check.scalar("select quitpw from systemset").toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify("leave9", stored));

        // Saving with an empty box keeps the password.
        m_window->settingsTab()->Btn2_SaveClick();
        QCOMPARE(check.scalar("select quitpw from systemset").toString(), stored);

        auto *name = child<QLineEdit>("Edit_dwname");
        auto *adWord = child<QLineEdit>("Edit_adyy");
        QCOMPARE(name->maxLength(), 100);
        name->setText(QString::fromUtf8("金曲 KTV"));
        adWord->setText("Sing it");
        m_window->settingsTab()->Btn2A_SaveClick();
        visit(2);
        visit(1);
        QCOMPARE(name->text(), QString::fromUtf8("金曲 KTV"));
        QCOMPARE(check.scalar("select adyy from dwxxb").toString(), QString("Sing it"));
    }

    void emptyTablesGetTheirRowOnSave()
    {
        {
            Database d = db();
            d.exec("delete from systemset");
            d.exec("delete from dwxxb");
        }
        visit(1);
        child<QCheckBox>("Check_HideDesk")->setChecked(true);
        child<QLineEdit>("Edit_tel")->setText("555-0100");
        m_window->settingsTab()->Btn2_SaveClick();
        m_window->settingsTab()->Btn2A_SaveClick();
        Database check = db();
        QCOMPARE(check.scalar("select count(*) from systemset where hidedesk = true").toInt(), 1);
        QCOMPARE(check.scalar("select count(*) from systemset").toInt(), 1);
        QVERIFY(check.scalar("select quitpw from systemset").toString().isEmpty());
        QCOMPARE(check.scalar("select tel from dwxxb").toString(), QString("555-0100"));
        QCOMPARE(check.scalar("select count(*) from dwxxb").toInt(), 1);
    }

    void keyMapSaveAndReload()
    {
        RemoteKeyTab *tab = m_window->remoteKeyTab();
        visit(2);
        QCOMPARE(tab->values(), KeyMapFile::boxDefaults()); // no file yet
        auto *playListTop = child<QLineEdit>("Edit13");
        QCOMPARE(playListTop->maxLength(), 12);
        playListTop->setText("PAGEUP");
        visit(0);
        visit(2); // without a file the boxes keep their text
        QCOMPARE(playListTop->text(), QString("PAGEUP"));

        QVERIFY(!tab->saveOkShown());
        tab->Btn3_SaveClick();
        QVERIFY(tab->saveOkShown());
        const std::optional<QStringList> stored = KeyMapFile::load(m_lib->folder());
        QVERIFY(stored);
        QCOMPARE(*stored, tab->values());
        QCOMPARE(stored->at(12), QString("PAGEUP"));

        child<QLineEdit>("Edit1")->setText("F3");
        QVERIFY(!tab->saveOkShown());
        visit(0);
        visit(2); // the file now exists: the unsaved edit is replaced
        QCOMPARE(child<QLineEdit>("Edit1")->text(), QString("F2"));
        QCOMPARE(playListTop->text(), QString("PAGEUP"));
        QVERIFY(!tab->saveOkShown());
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
