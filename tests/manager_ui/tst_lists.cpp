// The list pages over a real library: the grids' titles, edits that reach the
// database on store or on moving to another row, insert, delete with its
// question, one attached grid at a time, and rows read in pages.
#include "manager/core/RowRules.h"
#include "manager/core/SqlPagedModel.h"
#include "manager/text/TextKeys.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/MainWindow.h"
#include "manager_ui/MainWindowFixture.h"
#include "manager_ui/ModalHelper.h"
#include "shared/Database.h"
#include "shared/SystemLanguage.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// The fixture is opened in init and closed in cleanup, so each test function and each data row
// gets a fresh library and window. m_lib and m_window are references to the fixture's pointers, so
// they follow each new open().
class TestLists : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fixture;
    std::unique_ptr<TestLibrary> &m_lib = m_fixture.lib;
    std::unique_ptr<TForm_Auto> &m_window = m_fixture.window;

    // Header texts in column order.
    static QStringList titles(const SqlPagedModel *model)
    {
        QStringList names;
        for (int c = 0; c < model->columnCount(); ++c)
            names << model->headerData(c, Qt::Horizontal).toString();
        return names;
    }
    ListPage *songs() const { return m_window->libraryTab()->songList(); }
    ListPage *artists() const { return m_window->libraryTab()->artistList(); }

    // Writes count songs with serials 1 to count, names "Song i" and paths "/m/i.mpg", plus the
    // artists Nova and Star, all in one transaction reusing one prepared statement. For example,
    // addSongs(3) gives Song 1 to Song 3.
    void addSongs(int count)
    {
        Database db(m_lib->config());
        WriteTransaction t(db);
        QSqlQuery insert = db.prepare(u"insert into vcdgqb (serial, songname, filepath) values (?, ?, ?)"_s);
        for (int i = 1; i <= count; ++i)
            Database::run(insert, {i, QString(u"Song %1"_s).arg(i), QString(u"/m/%1.mpg"_s).arg(i)});
        db.exec(u"insert into gxflb (name, py) values ('Nova', 'NOVA'), ('Star', 'STAR')"_s);
        t.commit();
    }

private slots:
    void init() { m_fixture.open(); }
    void cleanup() { m_fixture.close(); }

    // Showing a page attaches only that page's grid; the song grid is detached and emptied once
    // the artist list is shown, and the artist grid in turn once AutoSearch is shown.
    void gridsAreTitledAsTheQueriesName()
    {
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        QCOMPARE(
            titles(songs()->model()),
            QStringList({u"Code"_s, u"SongName"_s, u"FilePath"_s, u"PY"_s, u"WordID"_s, u"LanguageID"_s, u"ArtistID"_s,
                         u"MovieID"_s, u"OtherID"_s, u"NewSong"_s, u"lovesong"_s, u"Disco"_s, u"channel"_s, u"dvd"_s}));
        QCOMPARE(songs()->model()->rowCount(), 3);
        QCOMPARE(songs()->model()->index(2, 1).data().toString(), QString(u"Song 3"_s));

        // One list at a time: the other grid is left empty.
        m_window->libraryTab()->showPage(LibraryTab::ArtistList);
        QCOMPARE(titles(artists()->model()),
                 QStringList({u"ArtistID"_s, u"Name"_s, u"Py"_s, u"Sex"_s, u"Group1"_s, u"Serial"_s}));
        QCOMPARE(artists()->model()->rowCount(), 2);
        QVERIFY(!songs()->isAttached());
        QCOMPARE(songs()->model()->rowCount(), 0);
        m_window->libraryTab()->showPage(LibraryTab::AutoSearch);
        QVERIFY(!artists()->isAttached());
    }

    void editsAreStoredOnPostAndOnRowChange()
    {
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        Database db(m_lib->config());

        // setData only puts the model into editing; the database keeps "Song 1" until the row is
        // left or stored.
        QVERIFY(model->setData(model->index(0, 1), QString::fromUtf8("月亮代表我的心")));
        QVERIFY(model->isEditing());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(), QString(u"Song 1"_s));
        songs()->Nav_NextClick(); // moving on writes the row
        QVERIFY(!model->isEditing());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(),
                 QString::fromUtf8("月亮代表我的心"));
        // The new name brings its own initials key and word count.
        QCOMPARE(db.scalar(u"select py from vcdgqb where serial = 1"_s).toString(),
                 initialsKey(QString::fromUtf8("月亮代表我的心"), SystemLanguage::current()));
        // The new name has seven characters, so zsid becomes 7.
        QCOMPARE(db.scalar(u"select zsid from vcdgqb where serial = 1"_s).toInt(), 7);

        QVERIFY(model->setData(model->index(1, 3), u"XYZ"_s));
        // Cancel drops the pending "XYZ", and the cell shows its stored value again, which is
        // empty because addSongs writes no py.
        songs()->Nav_CancelClick();
        QCOMPARE(model->index(1, 3).data().toString(), QString());
        QVERIFY(model->setData(model->index(1, 3), u"S2"_s));
        QVERIFY(songs()->Nav_PostClick());
        QCOMPARE(db.scalar(u"select py from vcdgqb where serial = 2"_s).toString(), QString(u"S2"_s));

        // Insert: a new row at the end, written by store.
        songs()->Nav_InsertClick();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(songs()->currentRow(), 3);
        QVERIFY(model->setData(model->index(3, 0), 99));
        QVERIFY(model->setData(model->index(3, 1), u"Inserted"_s));
        QVERIFY(model->setData(model->index(3, 2), u"/m/inserted.mpg"_s));
        QVERIFY(songs()->Nav_PostClick());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 99"_s).toString(), QString(u"Inserted"_s));
        QCOMPARE(model->index(3, 1).data().toString(), QString(u"Inserted"_s));
    }

    void typingIntoACellEditsTheRow()
    {
        addSongs(2);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        QTableView *grid = songs()->grid();
        const QModelIndex cell = songs()->model()->index(1, 3);
        grid->setCurrentIndex(cell);
        // The line editor is the delegate's child of the viewport. The value reaches the model
        // only after Return is handled on a later turn, hence QTRY_VERIFY. Moving to the first row
        // from row 1 then writes it.
        grid->edit(cell); // as a double click or a typed key does
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, u"QWE"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(songs()->model()->isEditing()); // the delegate commits on its next turn
        songs()->Nav_FirstClick();
        Database db(m_lib->config());
        QCOMPARE(db.scalar(u"select py from vcdgqb where serial = 2"_s).toString(), QString(u"QWE"_s));
    }

    void aRefusedRowStaysInEditing()
    {
        addSongs(2);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QVERIFY(model->setData(model->index(0, 1), u"Changed"_s));
        // The answer is armed before Nav_PostClick because that call does not return until its
        // modal box is closed.
        QVERIFY(model->setData(model->index(0, 9), QVariant())); // NewSong may not be empty
        MessageBoxAnswer answer;
        answer.arm();
        // The engine's refusal is shown with a Critical box titled "Tunekeeper". The row stays in
        // editing with both values, the database is unchanged, and Cancel brings back "Song 1".
        QVERIFY(!songs()->Nav_PostClick());
        QVERIFY(answer.seen);
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QCOMPARE(answer.title, QString(u"Tunekeeper"_s));
        QVERIFY(model->isEditing());
        QCOMPARE(model->index(0, 1).data().toString(), QString(u"Changed"_s));
        Database db(m_lib->config());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(), QString(u"Song 1"_s));
        songs()->Nav_CancelClick();
        QVERIFY(!model->isEditing());
        QCOMPARE(model->index(0, 1).data().toString(), QString(u"Song 1"_s));
    }

    // What a song row must be before it is stored; the row stays in editing.
    void songRowsAreChecked_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("six digits") << 0 << QVariant(u"123456"_s) << u"one to five digits"_s;
        QTest::newRow("not a number") << 0 << QVariant(u"12a"_s) << u"one to five digits"_s;
        QTest::newRow("no code") << 0 << QVariant(u""_s) << u"one to five digits"_s;
        QTest::newRow("negative") << 0 << QVariant(u"-4"_s) << u"one to five digits"_s;
        QTest::newRow("code of another song") << 0 << QVariant(u"0002"_s) << u"already used by \"Song 2\""_s;
        QTest::newRow("no name") << 1 << QVariant(u"  "_s) << u"needs a name"_s;
        QTest::newRow("no file") << 2 << QVariant(u""_s) << u"needs a file"_s;
    }

    void songRowsAreChecked()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QVERIFY(model->setData(model->index(0, column), value));
        MessageBoxAnswer answer;
        answer.arm();
        QVERIFY(!songs()->Nav_PostClick());
        QVERIFY(answer.seen);
        QVERIFY2(answer.text.contains(reason), qPrintable(answer.text));
        QCOMPARE(answer.icon, QMessageBox::Information);
        QVERIFY(model->isEditing());
        Database db(m_lib->config());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(), QString(u"Song 1"_s));
        QCOMPARE(db.scalar(u"select filepath from vcdgqb where serial = 1"_s).toString(), QString(u"/m/1.mpg"_s));
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 3);

        // A good code of five digits is stored as its number.
        QVERIFY(model->setData(model->index(0, 0), u"00042"_s));
        QVERIFY(model->setData(model->index(0, 1), u"Song 1"_s));
        QVERIFY(model->setData(model->index(0, 2), u"/m/1.mpg"_s));
        QVERIFY(songs()->Nav_PostClick());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 42"_s).toString(), QString(u"Song 1"_s));
    }

    // An edited row is not thrown away by leaving its grid: the user is asked.
    void anEditedRowIsNotLostUnasked_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("stored");
        for (const QString &leave : {u"list"_s, u"tab"_s, u"quit"_s}) {
            QTest::addRow("%s, save", qPrintable(leave)) << leave << int(QMessageBox::Save) << true << u"Edited"_s;
            QTest::addRow("%s, discard", qPrintable(leave))
                << leave << int(QMessageBox::Discard) << true << u"Song 2"_s;
            QTest::addRow("%s, cancel", qPrintable(leave)) << leave << int(QMessageBox::Cancel) << false << u"Song 2"_s;
        }
    }

    void anEditedRowIsNotLostUnasked()
    {
        QFETCH(QString, leave);
        QFETCH(int, answer);
        QFETCH(bool, left);
        QFETCH(QString, stored);
        addSongs(3);
        m_window->show();
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QVERIFY(model->setData(model->index(1, 1), u"Edited"_s));

        MessageBoxAnswer question;
        question.arm(QMessageBox::StandardButton(answer));
        bool gone = false;
        if (leave == u"list") {
            // The media list button stays checked only when the switch was refused.
            m_window->findChild<QAbstractButton *>(u"Btn_ArtistList"_s)->click();
            gone = m_window->libraryTab()->currentPage() == LibraryTab::ArtistList;
            QCOMPARE(m_window->findChild<QAbstractButton *>(u"Btn_MediaList"_s)->isChecked(), !gone);
        } else if (leave == u"tab") {
            m_window->pageControl()->setCurrentIndex(1);
            gone = m_window->pageControl()->currentIndex() == 1;
        } else {
            // close() returns false when the question is cancelled.
            gone = m_window->close();
        }
        QVERIFY(question.seen);
        // The question numbers records from 1, so model row 1 is "Record 2".
        QCOMPARE(question.text, QString(u"Record 2 has changes that are not saved. Save them?"_s));
        QCOMPARE(gone, left);
        Database db(m_lib->config());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 2"_s).toString(), stored);
        if (!left) {
            QVERIFY(model->isEditing());
            QCOMPARE(model->index(1, 1).data().toString(), QString(u"Edited"_s));
        }
    }

    // Another program holds the library: the save gives up after a moment
    // with the cause in plain words, the edit is kept, and a retry stores it.
    void aLockedLibraryIsAMessageNotAFreeze()
    {
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QVERIFY(model->setData(model->index(0, 1), u"Kept"_s));

        // Both held through unique_ptr, so the lock can be released in the middle of the test.
        auto writer = std::make_unique<Database>(m_lib->config());
        auto holding = std::make_unique<WriteTransaction>(*writer);
        writer->exec(u"update vcdgqb set disco = disco where serial = 1"_s);

        // The box comes while the writer still holds the library: the window did not wait it out.
        MessageBoxAnswer busy;
        busy.arm(QMessageBox::Cancel);
        QVERIFY(!songs()->Nav_PostClick());
        QVERIFY(busy.seen);
        QCOMPARE(busy.icon, QMessageBox::Warning);
        QVERIFY2(busy.text.contains(u"Another program is writing to the library"_s), qPrintable(busy.text));
        QVERIFY(busy.text.contains(u"Nothing is lost"_s));
        QVERIFY(model->isEditing());
        QCOMPARE(model->index(0, 1).data().toString(), QString(u"Kept"_s));

        // Retry while it still holds: asked again; then it lets go and the retry stores.
        MessageBoxAnswer again;
        again.arm(QMessageBox::Retry);
        // This runs inside the second box's event loop. It waits there until Retry has been
        // pressed, then commits and releases the writer before that loop returns, so the retry
        // that follows finds the library free.
        QTimer::singleShot(0, qApp, [&] {
            QTRY_VERIFY(again.seen);
            holding->commit();
            holding.reset();
        });
        QVERIFY(songs()->Nav_PostClick());
        QVERIFY(again.seen);
        QVERIFY(!model->isEditing());
        Database check(m_lib->config());
        QCOMPARE(check.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(), QString(u"Kept"_s));
    }

    // A click on a column title orders the rows by it in the database; a
    // second click the other way. Pages are still read one query at a time.
    void sortingByAColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("firstNames");
        QTest::newRow("name, ascending") << 1 << 1 << QStringList{u"alpha"_s, u"bravo"_s, u"charlie"_s};
        QTest::newRow("name, descending") << 1 << 2 << QStringList{u"echo"_s, u"delta"_s, u"charlie"_s};
        QTest::newRow("code, descending") << 0 << 2 << QStringList{u"bravo"_s, u"echo"_s, u"charlie"_s};
    }

    void sortingByAColumn()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, firstNames);
        {
            // Inserted through a separate connection that closes at the brace, before the list is
            // shown.
            Database db(m_lib->config());
            const QStringList names{u"delta"_s, u"alpha"_s, u"charlie"_s, u"echo"_s, u"bravo"_s};
            for (int i = 0; i < names.size(); ++i)
                db.exec(u"insert into vcdgqb (serial, songname, filepath) values (?, ?, ?)"_s,
                        {i + 1, names[i], u"/m/x.mpg"_s});
        }
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        const int pagesBefore = model->pagesRead();
        for (int i = 0; i < clicks; ++i)
            songs()->sortByColumn(column);
        QStringList shown;
        for (int r = 0; r < 3; ++r)
            shown << model->index(r, 1).data().toString();
        QCOMPARE(shown, firstNames);
        QCOMPARE(model->rowCount(), 5);
        // Each click may read at most one new page, plus one more.
        QVERIFY(model->pagesRead() - pagesBefore <= clicks + 1);
        // The order stays while the grid is refreshed.
        songs()->Nav_RefreshClick();
        QCOMPARE(model->index(0, 1).data().toString(), firstNames.first());
    }

    // Identifier columns show the names they stand for and are edited by choosing one.
    void lookupColumnsShowNames()
    {
        addSongs(2);
        Database db(m_lib->config());
        // Star's own swanid is read back instead of assumed. The language and word-count names are
        // read from yyflb and zsflb, so the test does not depend on their text.
        const int star = db.scalar(u"select swanid from gxflb where name = 'Star'"_s).toInt();
        db.exec(u"update vcdgqb set swanid = ?, zsid = 6, yyid = 1 where serial = 1"_s, {star});
        db.exec(u"update gxflb set sex = true where name = 'Star'"_s);
        const QString english = db.scalar(u"select name from yyflb where yyid = 1"_s).toString();
        const QString second = db.scalar(u"select name from yyflb where yyid = 2"_s).toString();
        const QString sixWords = db.scalar(u"select name from zsflb where zsid = 6"_s).toString();
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QCOMPARE(model->index(0, 5).data().toString(), english);   // LanguageID
        QCOMPARE(model->index(0, 6).data().toString(), u"Star"_s); // ArtistID
        QCOMPARE(model->index(0, 4).data().toString(), sixWords);  // WordID
        // Display shows the language name while EditRole still returns its id, 1.
        QCOMPARE(model->index(0, 5).data(Qt::EditRole).toInt(), 1);

        QTableView *grid = songs()->grid();
        const QModelIndex language = model->index(0, 5);
        grid->setCurrentIndex(language);
        grid->edit(language);
        // The editor for a lookup column is a combo named "ChoiceBox", opened on the current name.
        // The second language sits at an index above 0, so choosing it is a real change.
        auto *chooser = grid->viewport()->findChild<QComboBox *>(u"ChoiceBox"_s);
        QVERIFY(chooser);
        QCOMPARE(chooser->currentText(), english);
        QVERIFY(chooser->findText(second) > 0);
        chooser->setCurrentIndex(chooser->findText(second));
        QTest::keyClick(chooser, Qt::Key_Return);
        QTRY_VERIFY(model->isEditing());
        QVERIFY(songs()->Nav_PostClick());
        QCOMPARE(db.scalar(u"select yyid from vcdgqb where serial = 1"_s).toInt(), 2);
        QCOMPARE(model->index(0, 5).data().toString(), second);

        m_window->libraryTab()->showPage(LibraryTab::ArtistList);
        QStringList sexes;
        // Name and sex text per row, sorted because the row order is not fixed. A true sex shows
        // as "Male", and Nova's unset sex as "Female".
        for (int r = 0; r < artists()->model()->rowCount(); ++r)
            sexes << artists()->model()->index(r, 1).data().toString() + u" "_s
                         + artists()->model()->index(r, 3).data().toString();
        sexes.sort();
        QCOMPARE(sexes, (QStringList{u"Nova Female"_s, u"Star Male"_s}));
    }

    void deleteAsksFirst()
    {
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        Database db(m_lib->config());
        // The last row is index 2, Song 3.
        songs()->Nav_LastClick();
        QCOMPARE(songs()->currentRow(), 2);

        MessageBoxAnswer no;
        // Answering No deletes nothing.
        no.arm(QMessageBox::No);
        songs()->Nav_DeleteClick();
        QVERIFY(no.seen);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 3);

        MessageBoxAnswer yes;
        yes.arm(QMessageBox::Yes);
        songs()->Nav_DeleteClick();
        QVERIFY(yes.seen);
        QCOMPARE(yes.icon, QMessageBox::Question);
        // The code in the question is padded to five digits, as in "00003".
        QCOMPARE(yes.text, QString(u"Delete record \"00003 Song 3\"?"_s));
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where serial = 3"_s).toInt(), 0);
        QCOMPARE(songs()->model()->rowCount(), 2);
    }

    void rowsAreReadInPages()
    {
        // Five full pages plus 17 rows, so the last page is a partial one.
        const int rows = 5 * SqlPagedModel::PageSize + 17;
        addSongs(rows);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QCOMPARE(model->rowCount(), rows);
        // Only the page under the grid has been read at this point.
        QVERIFY(model->pagesRead() <= 1); // only what the grid shows
        songs()->Nav_LastClick();
        // Lets the grid ask for the rows now in view before they are read below.
        QApplication::processEvents();
        QCOMPARE(model->index(rows - 1, 1).data().toString(), QString(u"Song %1"_s).arg(rows));
        QCOMPARE(model->index(rows - 1, 0).data().toInt(), rows);
        // Jumping to the end read the last page, not everything in between.
        QVERIFY2(model->pagesRead() <= 3, qPrintable(QString::number(model->pagesRead())));
    }
};

// A full application object is created because the tests show windows.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
