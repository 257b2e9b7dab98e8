// A program folder this account cannot write to: one message at start, and a
// window that still browses the library but changes nothing. The test gives
// up root's rights first (root may write anywhere), so it runs as "nobody".
#include "manager/core/SqlPagedModel.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/MainWindow.h"
#include "manager_ui/ModalHelper.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

class TestReadOnly : public QObject
{
    Q_OBJECT

private slots:
    void aFolderThatCannotBeWrittenGivesAReadOnlyWindow_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("writable folder") << true;
        QTest::newRow("read-only folder") << false;
    }

    void aFolderThatCannotBeWrittenGivesAReadOnlyWindow()
    {
        QFETCH(bool, writable);
        QTemporaryDir dir;
        const QString folder = dir.path() + u"/"_s;
        {
            Database db(DatabaseConfig::library(folder), Database::CreateFile);
            SchemaInstaller::install(db, SchemaInstaller::Library);
            db.exec(
                u"insert into vcdgqb (serial, songname, filepath) values (1, 'Moon', '/m/1.mpg'), (2, 'Sun', '/m/2.mpg')"_s);
        }
        QVERIFY(QFile::setPermissions(dir.path(),
                                      writable ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x5555)));
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        {
            TForm_Auto window(ManagerContext{folder, u"tunekeep-test-none"_s, false});
            QCOMPARE(window.data().isReadOnly(), !writable);
            MessageBoxAnswer notice;
            notice.arm(QMessageBox::Ok, 20);
            QVERIFY(window.start());
            QTest::qWait(300); // a notice would have been answered by now
            QCOMPARE(notice.seen, !writable);
            if (!writable) {
                QCOMPARE(notice.text, window.readOnlyMessage());
                QVERIFY(notice.text.contains(dir.path()));
                QCOMPARE(notice.icon, QMessageBox::Warning);
            }
            window.pageControl()->setCurrentIndex(1); // the settings are shown, and read
            QVERIFY(window.findChild<QWidget *>(u"Edit_dwname"_s)->isEnabled());
            for (const QString &name :
                 {u"Button_Make"_s, u"Btn2_Save"_s, u"Btn2A_Save"_s, u"Btn3_Save"_s, u"Nav_Insert"_s})
                QCOMPARE(window.findChild<QAbstractButton *>(name)->isEnabled(), writable);

            // Browsing works either way.
            window.pageControl()->setCurrentIndex(0);
            window.libraryTab()->showPage(LibraryTab::MediaList);
            SqlPagedModel *songs = window.libraryTab()->songList()->model();
            QCOMPARE(songs->rowCount(), 2);
            QCOMPARE(songs->index(0, 1).data().toString(), u"Moon"_s);
            QCOMPARE(songs->setData(songs->index(0, 1), u"Changed"_s), writable);
            if (writable)
                QVERIFY(window.libraryTab()->songList()->Nav_PostClick());

            MessageBoxAnswer closing;
            closing.arm(QMessageBox::Ok, 20);
            QVERIFY(window.close());
            QTest::qWait(300);
            QVERIFY(!closing.seen); // nothing failed to be written
        }
        if (!writable)
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
        Database check(DatabaseConfig::library(folder));
        QCOMPARE(check.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(),
                 writable ? u"Changed"_s : u"Moon"_s);
    }
};

int main(int argc, char *argv[])
{
    // Root may write to any folder; the account of a venue's desktop may not.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        qFatal("cannot give up root's rights");
    QApplication app(argc, argv);
    TestReadOnly test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readonly.moc"
