// The settings tabs of the main window on a real library: the player's
// settings and the venue's details are read afresh on every visit and kept
// only when saved; the key map goes to its file and comes back from it.
#include "manager/ui/MainWindow.h"
#include "manager/ui/RemoteKeyTab.h"
#include "manager/ui/SettingsTab.h"
#include "manager_ui/MainWindowFixture.h"
#include "manager_ui/ModalHelper.h"
#include "shared/Database.h"
#include "shared/KeyMapFile.h"
#include "shared/PasswordHash.h"
#include "support/TestDatabases.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// init opens the fixture and cleanup closes it around every test slot, so each slot starts from
// the library and window that open() builds.
class TestSettings : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fixture;
    // These are references to the fixture's own unique_ptrs, so after open() replaces them these
    // members point at the new library and window without being set again.
    std::unique_ptr<TestLibrary> &m_lib = m_fixture.lib;
    std::unique_ptr<TForm_Auto> &m_window = m_fixture.window;

    // Finds a control by object name anywhere under the window. A missing name stops the run with
    // "no control <name>" rather than letting the test dereference null.
    template <typename T> T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // Changing the current tab is what makes a tab reload. Index 0 is the generation tab, 1 the
    // system settings and 2 the remote keys.
    void visit(int tab) { m_window->pageControl()->setCurrentIndex(tab); }
    // Each call opens its own connection on the library's config, so checks read the stored rows
    // rather than the controls.
    Database db() const { return Database(m_lib->config()); }

private slots:
    void init() { m_fixture.open(); }
    void cleanup() { m_fixture.close(); }

    // The tab reads its values again on each visit, so edits left unsaved are gone after going to
    // tab 2 and back.
    void unsavedSettingsAreDropped()
    {
        visit(1);
        auto *twoCards = child<QCheckBox>(u"Check_TwoDisplay"_s);
        auto *name = child<QLineEdit>(u"Edit_dwname"_s);
        const bool before = twoCards->isChecked();
        const QString nameBefore = name->text();
        // click() toggles the box, so the test works whatever the stored value was.
        twoCards->click();
        name->setText(u"Not kept"_s);
        visit(2);
        visit(1);
        QCOMPARE(twoCards->isChecked(), before);
        QCOMPARE(name->text(), nameBefore);
    }

    // A save shows the OK mark, any later edit hides it, and a revisit shows the saved values. The
    // password is kept only as a hash.
    void savedSettingsSurvive()
    {
        visit(1);
        auto *twoCards = child<QCheckBox>(u"Check_TwoDisplay"_s);
        auto *useRemote = child<QCheckBox>(u"Check_UseRemote"_s);
        const bool twoBefore = twoCards->isChecked();
        const bool remoteBefore = useRemote->isChecked();
        twoCards->click();
        useRemote->click();
        // The spaces around the password are dropped: the bare "leave9" is what verifies against
        // the stored hash.
        child<QLineEdit>(u"Edit_QuitPW"_s)->setText(u" leave9 "_s);
        QVERIFY(!m_window->settingsTab()->settingsSaveOkShown());
        m_window->settingsTab()->Btn2_SaveClick();
        QVERIFY(m_window->settingsTab()->settingsSaveOkShown()); // a save says so
        twoCards->click();
        QVERIFY(!m_window->settingsTab()->settingsSaveOkShown()); // and an edit takes it back
        // The second click undoes the unsaved toggle, so the revisit compares with what was saved.
        twoCards->click();
        // The box never shows the stored password.
        QVERIFY(child<QLineEdit>(u"Edit_QuitPW"_s)->text().isEmpty());

        // The revisit reloads from the database, so the flipped boxes prove the values were
        // written.
        visit(0);
        visit(1);
        QCOMPARE(twoCards->isChecked(), !twoBefore);
        QCOMPARE(useRemote->isChecked(), !remoteBefore);
        Database check = db();
        QCOMPARE(check.scalar(u"select twodisplay from systemset"_s).toBool(), !twoBefore);
        const QString stored = check.scalar(u"select quitpw from systemset"_s).toString();
        // The column holds a hash, never the typed text.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(u"leave9"_s, stored));

        // Saving with an empty box keeps the password.
        m_window->settingsTab()->Btn2_SaveClick();
        // An empty box counts as "keep", so the same hash string comes back and not a hash of an
        // empty password.
        QCOMPARE(check.scalar(u"select quitpw from systemset"_s).toString(), stored);

        auto *name = child<QLineEdit>(u"Edit_dwname"_s);
        auto *adWord = child<QLineEdit>(u"Edit_adyy"_s);
        QCOMPARE(name->maxLength(), 100);
        // Non-ASCII text must come back unchanged through save and reload.
        name->setText(QString::fromUtf8("金曲 KTV"));
        adWord->setText(u"Sing it"_s);
        QVERIFY(!m_window->settingsTab()->organizationSaveOkShown());
        m_window->settingsTab()->Btn2A_SaveClick();
        QVERIFY(m_window->settingsTab()->organizationSaveOkShown());
        visit(2);
        visit(1);
        QCOMPARE(name->text(), QString::fromUtf8("金曲 KTV"));
        QCOMPARE(check.scalar(u"select adyy from dwxxb"_s).toString(), QString(u"Sing it"_s));
    }

    // With both tables emptied, a save must insert a row instead of updating none. The counts of 1
    // show exactly one row each, and quitpw stays empty since no password was typed.
    void emptyTablesGetTheirRowOnSave()
    {
        {
            // The scope closes this connection before the window reads the tables.
            Database d = db();
            d.exec(u"delete from systemset"_s);
            d.exec(u"delete from dwxxb"_s);
        }
        visit(1);
        child<QCheckBox>(u"Check_HideDesk"_s)->setChecked(true);
        child<QLineEdit>(u"Edit_tel"_s)->setText(u"555-0100"_s);
        m_window->settingsTab()->Btn2_SaveClick();
        m_window->settingsTab()->Btn2A_SaveClick();
        Database check = db();
        QCOMPARE(check.scalar(u"select count(*) from systemset where hidedesk = true"_s).toInt(), 1);
        QCOMPARE(check.scalar(u"select count(*) from systemset"_s).toInt(), 1);
        QVERIFY(check.scalar(u"select quitpw from systemset"_s).toString().isEmpty());
        QCOMPARE(check.scalar(u"select tel from dwxxb"_s).toString(), QString(u"555-0100"_s));
        QCOMPARE(check.scalar(u"select count(*) from dwxxb"_s).toInt(), 1);
    }

    // The quit password can be cleared (stored empty), but only when confirmed.
    void quitPasswordCanBeCleared_data()
    {
        // The button is kept as an int and cast back to QMessageBox::StandardButton where the
        // helper is armed.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("confirmed") << int(QMessageBox::Yes) << true;
        QTest::newRow("declined") << int(QMessageBox::No) << false;
    }

    void quitPasswordCanBeCleared()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        visit(1);
        auto *clear = child<QPushButton>(u"Btn2_ClearQuitPW"_s);
        // A library with no quit password shows the warning before anything is saved.
        QVERIFY(m_window->settingsTab()->quitPasswordWarningShown()); // a new library has none
        child<QLineEdit>(u"Edit_QuitPW"_s)->setText(u"leave9"_s);
        m_window->settingsTab()->Btn2_SaveClick();
        QVERIFY(clear->isEnabled());
        QVERIFY(!m_window->settingsTab()->quitPasswordWarningShown());

        MessageBoxAnswer question;
        // The helper answers the question that clear->click() opens with the button of this row.
        question.arm(QMessageBox::StandardButton(answer));
        clear->click();
        QVERIFY(question.seen);
        QCOMPARE(question.icon, QMessageBox::Question);
        Database check = db();
        const QVariant stored = check.scalar(u"select quitpw from systemset"_s);
        if (cleared) {
            // Clearing stores an empty string, not NULL. Both read as empty text, so only the
            // isNull check tells them apart.
            QVERIFY(!stored.isNull());
            QCOMPARE(stored.toString(), QString());
            QVERIFY(!clear->isEnabled());
            QVERIFY(m_window->settingsTab()->quitPasswordWarningShown());
            visit(0);
            visit(1);
            // The warning comes back from the stored empty password after a reload, not only from
            // the click.
            QVERIFY(m_window->settingsTab()->quitPasswordWarningShown());
        } else {
            QVERIFY(PasswordHash::verify(u"leave9"_s, stored.toString()));
            QVERIFY(clear->isEnabled());
            QVERIFY(!m_window->settingsTab()->quitPasswordWarningShown());
        }
        // Clearing or declining updates the one row and never adds one.
        QCOMPARE(check.scalar(u"select count(*) from systemset"_s).toInt(), 1);
    }

    // Key values the player could not use are refused with the reason, and nothing is written.
    void badKeyMapsAreRefused_data()
    {
        // box picks the control "Edit<box>". Reasons are matched with startsWith, so a short
        // prefix such as "is neither" covers a longer message.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("same key twice") << 2 << "f2"
                                        << "Video Full Screen and Quit (Shutdown) are both on the key \"f2\"";
        QTest::newRow("same character twice") << 13 << "-"
                                              << "Decrease Volume and Play List Top are both on the key \"-\"";
        QTest::newRow("unknown word") << 3 << "F13"
                                      << "\"F13\" for Play is neither one character nor a key word";
        QTest::newRow("two characters") << 4 << "ab"
                                        << "\"ab\" for Pause is neither";
        QTest::newRow("empty") << 5 << ""
                               << "\"\" for Repeat is neither";
    }

    void badKeyMapsAreRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        RemoteKeyTab *tab = m_window->remoteKeyTab();
        visit(2);
        // Only this one box is changed, so the refusal comes from this value alone, checked
        // against the others as they stand.
        child<QLineEdit>(u"Edit%1"_s.arg(box))->setText(value);
        MessageBoxAnswer answer;
        answer.arm();
        tab->Btn3_SaveClick();
        QVERIFY(answer.seen);
        QVERIFY2(answer.text.startsWith(reason), qPrintable(answer.text));
        QCOMPARE(answer.icon, QMessageBox::Information);
        QVERIFY(!tab->saveOkShown());
        // With no key file before the save, load giving no value shows the refused save wrote
        // nothing.
        QVERIFY(!KeyMapFile::load(m_lib->folder()));
    }

    void keyMapSaveAndReload()
    {
        RemoteKeyTab *tab = m_window->remoteKeyTab();
        visit(2);
        // With no file yet, the boxes hold the defaults.
        QCOMPARE(tab->values(), KeyMapFile::boxDefaults()); // no file yet
        auto *playListTop = child<QLineEdit>(u"Edit13"_s);
        // A limit of 12 characters still takes a key word such as "PAGEUP".
        QCOMPARE(playListTop->maxLength(), 12);
        playListTop->setText(u"PAGEUP"_s);
        visit(0);
        visit(2); // without a file the boxes keep their text
        QCOMPARE(playListTop->text(), QString(u"PAGEUP"_s));

        QVERIFY(!tab->saveOkShown());
        tab->Btn3_SaveClick();
        QVERIFY(tab->saveOkShown());
        const std::optional<QStringList> stored = KeyMapFile::load(m_lib->folder());
        QVERIFY(stored);
        QCOMPARE(*stored, tab->values());
        // Index 12 holds Edit13, so the file keeps box N at index N - 1.
        QCOMPARE(stored->at(12), QString(u"PAGEUP"_s));

        child<QLineEdit>(u"Edit1"_s)->setText(u"F3"_s);
        QVERIFY(!tab->saveOkShown());
        visit(0);
        // Once the file exists a visit reloads from it, so the unsaved "F3" gives way to the
        // stored "F2" while the saved PAGEUP stays.
        visit(2); // the file now exists: the unsaved edit is replaced
        QCOMPARE(child<QLineEdit>(u"Edit1"_s)->text(), QString(u"F2"_s));
        QCOMPARE(playListTop->text(), QString(u"PAGEUP"_s));
        QVERIFY(!tab->saveOkShown());
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
