// Song books in a program folder this account cannot write to: the Print
// window opened from the main window prints from the private copy of the
// library the lists show, and a designer save says the folder cannot be
// written and lets the changes go to another file or stay in the designer.
// The test gives up root's rights first (root may write anywhere).
#include "manager/report/ReportWindow.h"
#include "manager/report/SongBookDesigner.h"
#include "manager/report/SongBookPreview.h"
#include "manager/report/SongBookTemplateFile.h"
#include "manager/ui/MainWindow.h"
#include "report/ModalSteps.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaInstaller.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The shipped template, read before root's rights are given up: the account
// the test runs as afterwards may not enter the checkout (a clone in /root
// or in a folder of mode 0700).
QByteArray &shippedTemplate()
{
    static QByteArray bytes;
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program folder with a library of two songs and the shipped template,
// then made read-only; writable again when the test ends, so it can go.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder()
    {
        {
            Database db(DatabaseConfig::library(path()), Database::CreateFile);
            SchemaInstaller::install(db, SchemaInstaller::Library);
            db.exec(u"insert into vcdgqb (serial, songname, filepath) values (1, 'Moon', '/m/1.mpg'), "
                    u"(2, 'Sun', '/m/2.mpg')"_s);
        }
        m_ready = writeFile(templatePath(), shippedTemplate())
                  && QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x5555));
        m_files = QDir(m_dir.path()).entryList(QDir::Files);
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7755)); }

    bool isReady() const { return m_ready && m_dir.isValid(); }
    QString path() const { return m_dir.path() + u"/"_s; }
    QString templatePath() const { return path() + SongBookTemplateFileName; }
    // True while nothing in the folder was added, removed or changed in size.
    bool untouched() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files) == m_files
               && QFileInfo(templatePath()).size() == shippedTemplate().size();
    }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
    QStringList m_files;
};
} // namespace

class TestSongBookReadOnly : public QObject
{
    Q_OBJECT

private slots:
    void init() { SongBookSession::setLastTitle(QString()); }

    // The main window's Print: the book by code from the private copy, no message.
    void printsFromTheLibraryTheMainWindowShows()
    {
        ReadOnlyFolder folder;
        QVERIFY(folder.isReady());
        ProgramFolder::setPath(folder.path());
        TForm_Auto window(ManagerContext{folder.path(), u"tunekeep-test-none"_s, false});
        QVERIFY(window.data().isReadOnly());

        QStringList songs;
        QString title;
        bool printWindowOpened = false;
        bool errorShown = true;
        ModalSteps steps;
        steps.window<TForm_Rep>([&](TForm_Rep *report) {
            printWindowOpened = true;
            report->SpeedButton1->click(); // the preview opens in here and is answered below
            QCoreApplication::processEvents();
            errorShown = report->findChild<QMessageBox *>() != nullptr;
            report->SpeedButton8->click();
        });
        steps.window<SongBookPreview>([&](SongBookPreview *preview) {
            const SongBook &book = preview->book();
            title = book.headerText(0, 0);
            for (int row = 0; row < book.rows().size(); ++row)
                songs.append(book.cellText(row, 1));
            preview->close();
        });
        window.Menu_PrintClick();
        QVERIFY(steps.done());
        QVERIFY(printWindowOpened);
        QVERIFY(!errorShown);
        QCOMPARE(title, u"Play List by Code"_s);
        QCOMPARE(songs, (QStringList{u"Moon"_s, u"Sun"_s}));
        // The rows came through the main window's connection, to its copy.
        QVERIFY(window.data().isOpen());
        QVERIFY(window.data().open().config().sqliteFile != DatabaseConfig::library(folder.path()).sqliteFile);
        QVERIFY(folder.untouched());
    }

    // Save in the folder: the plain message; Keep editing keeps the changes,
    // Save elsewhere writes them to the chosen file. From Close, the designer
    // stays open unless the changes went elsewhere.
    void designerSaveInAReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("fromClose");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("save, keep editing") << false << false;
        QTest::newRow("save, save elsewhere") << false << true;
        QTest::newRow("close, keep editing") << true << false;
        QTest::newRow("close, save elsewhere") << true << true;
    }

    void designerSaveInAReadOnlyFolder()
    {
        QFETCH(bool, fromClose);
        QFETCH(bool, elsewhere);
        ReadOnlyFolder folder;
        QVERIFY(folder.isReady());
        QTemporaryDir other;
        const QString otherFile = other.filePath(u"my-template.fr3"_s);

        SongBookDesigner designer(
            SongBookTemplateFile::read(folder.templatePath()), folder.templatePath(),
            [](const SongBookTemplate &t) { return SongBook(t, {}, QString(), QDate(2026, 12, 3)); });
        designer.show();
        designer.findChild<QDoubleSpinBox *>(u"rowHeight"_s)->setValue(7.25);

        ModalSteps steps;
        if (fromClose)
            steps.box(QMessageBox::Save); // save the changes before closing
        steps.box(elsewhere ? QMessageBox::Save : QMessageBox::Cancel);
        if (elsewhere)
            steps.file(otherFile);
        bool saved = false;
        if (fromClose)
            designer.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        else
            saved = designer.save();
        QCoreApplication::processEvents();

        QVERIFY(steps.done());
        const QString message = steps.texts.value(fromClose ? 1 : 0);
        QCOMPARE(message, u"The template cannot be saved in %1: this account may not write to that folder.\n\n"
                          u"Your changes are still here. Save them in another file, or keep editing."_s.arg(
                              QDir::toNativeSeparators(QFileInfo(folder.templatePath()).absolutePath())));
        if (!fromClose)
            QCOMPARE(saved, elsewhere);
        QCOMPARE(designer.isVisible(), !(fromClose && elsewhere));
        QCOMPARE(designer.hasChanges(), !elsewhere);
        QCOMPARE(designer.currentTemplate().rowHeight, 7.25);
        QCOMPARE(QFile::exists(otherFile), elsewhere);
        if (elsewhere)
            QCOMPARE(SongBookTemplateFile::read(otherFile).rowHeight, 7.25);
        QVERIFY(folder.untouched());
        designer.hide();
    }
};

int main(int argc, char *argv[])
{
    QFile shipped(QStringLiteral(SONGBOOK_TEMPLATE));
    if (!shipped.open(QIODevice::ReadOnly))
        qFatal("cannot read the shipped template %s", SONGBOOK_TEMPLATE);
    shippedTemplate() = shipped.readAll();
    shipped.close();
    // Root may write to any folder; the account of a venue's desktop may not.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        qFatal("cannot give up root's rights");
    QApplication app(argc, argv);
    TestSongBookReadOnly test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_songbook_readonly.moc"
