// The list pages over a real library: the grids' titles, edits that reach the
// database on store or on moving to another row, insert, delete with its
// question, one attached grid at a time, and rows read in pages.
#include "shared/Database.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/MainWindow.h"
#include "manager_ui/MainWindowFixture.h"
#include "manager_ui/ModalHelper.h"
#include "manager/core/SqlPagedModel.h"
#include "support/TestDatabases.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLists : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fixture;
    std::unique_ptr<TestLibrary> &m_lib = m_fixture.lib;
    std::unique_ptr<TForm_Auto> &m_window = m_fixture.window;

    static QStringList titles(const SqlPagedModel *model)
    {
        QStringList names;
        for (int c = 0; c < model->columnCount(); ++c)
            names << model->headerData(c, Qt::Horizontal).toString();
        return names;
    }
    ListPage *songs() const { return m_window->libraryTab()->songList(); }
    ListPage *artists() const { return m_window->libraryTab()->artistList(); }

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

    void gridsAreTitledAsTheQueriesName()
    {
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        QCOMPARE(titles(songs()->model()),
                 QStringList({u"Code"_s, u"SongName"_s, u"FilePath"_s, u"PY"_s, u"WordID"_s, u"LanguageID"_s, u"ArtistID"_s, u"MovieID"_s,
                              u"OtherID"_s, u"NewSong"_s, u"lovesong"_s, u"Disco"_s, u"channel"_s, u"dvd"_s}));
        QCOMPARE(songs()->model()->rowCount(), 3);
        QCOMPARE(songs()->model()->index(2, 1).data().toString(), QString(u"Song 3"_s));

        // One list at a time: the other grid is left empty.
        m_window->libraryTab()->showPage(LibraryTab::ArtistList);
        QCOMPARE(titles(artists()->model()), QStringList({u"ArtistID"_s, u"Name"_s, u"Py"_s, u"Sex"_s, u"Group1"_s, u"Serial"_s}));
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

        QVERIFY(model->setData(model->index(0, 1), QString::fromUtf8("月亮代表我的心")));
        QVERIFY(model->isEditing());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(), QString(u"Song 1"_s));
        songs()->Nav_NextClick(); // moving on writes the row
        QVERIFY(!model->isEditing());
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(),
                 QString::fromUtf8("月亮代表我的心"));

        QVERIFY(model->setData(model->index(1, 3), u"XYZ"_s));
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
        QVERIFY(model->setData(model->index(0, 9), QVariant())); // NewSong may not be empty
        MessageBoxAnswer answer;
        answer.arm();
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

    void deleteAsksFirst()
    {
        addSongs(3);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        Database db(m_lib->config());
        songs()->Nav_LastClick();
        QCOMPARE(songs()->currentRow(), 2);

        MessageBoxAnswer no;
        no.arm(QMessageBox::No);
        songs()->Nav_DeleteClick();
        QVERIFY(no.seen);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 3);

        MessageBoxAnswer yes;
        yes.arm(QMessageBox::Yes);
        songs()->Nav_DeleteClick();
        QVERIFY(yes.seen);
        QCOMPARE(yes.icon, QMessageBox::Question);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where serial = 3"_s).toInt(), 0);
        QCOMPARE(songs()->model()->rowCount(), 2);
    }

    void rowsAreReadInPages()
    {
        const int rows = 5 * SqlPagedModel::PageSize + 17;
        addSongs(rows);
        m_window->libraryTab()->showPage(LibraryTab::MediaList);
        SqlPagedModel *model = songs()->model();
        QCOMPARE(model->rowCount(), rows);
        QVERIFY(model->pagesRead() <= 1); // only what the grid shows
        songs()->Nav_LastClick();
        QApplication::processEvents();
        QCOMPARE(model->index(rows - 1, 1).data().toString(), QString(u"Song %1"_s).arg(rows));
        QCOMPARE(model->index(rows - 1, 0).data().toInt(), rows);
        // Jumping to the end read the last page, not everything in between.
        QVERIFY2(model->pagesRead() <= 3, qPrintable(QString::number(model->pagesRead())));
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
