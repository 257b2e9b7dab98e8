// The windows: the print window's buttons and the report variable that
// outlives it, the designer's save (a template comes back as it went in, with
// the changes made in the fields), and the preview's navigation, search,
// export, edited texts and prepared books saved and opened again. A window
// that runs modally is closed by a timer once it shows.
#include "shared/ProgramFolder.h"
#include "manager/report/ReportWindow.h"
#include "manager/report/SongBookDesigner.h"
#include "manager/report/PreparedBookFile.h"
#include "manager/report/SongBookPainter.h"
#include "manager/report/SongBookPreview.h"
#include "manager/report/SongBookTemplateFile.h"
#include "support/TestDatabases.h"
#include "manager/report/TextBoxEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
SongBookTemplate shipped()
{
    return SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
}

SongBook bookOf(const SongBookTemplate &layout, int songs)
{
    QList<SongRow> rows;
    for (int i = 1; i <= songs; ++i)
        rows.append(SongRow{i, QStringLiteral("Song %1").arg(i), QString(), QStringLiteral("歌星 %1").arg(i % 7), QString()});
    return SongBook(layout, rows, QStringLiteral("Play List by Code"), QDate(2026, 12, 3));
}

// The page as the preview draws it, at 4 dots per millimetre.
QImage pageImage(const SongBook &book, int page)
{
    QImage image(qRound(book.layout().paper.width() * 4), qRound(book.layout().paper.height() * 4),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(4000);
    image.setDotsPerMeterY(4000);
    image.fill(Qt::white);
    QPainter painter(&image);
    SongBookPainter::paintPage(painter, book, page, 4);
    return image;
}

// Runs `check` on the next modal window that opens, then closes it.
void whenModalOpens(std::function<void(QWidget *)> check)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            check(modal);
            modal->close();
        }
    });
    timer->start();
}

template <typename T>
T *field(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning() << "no field" << name;
    return found;
}
} // namespace

class TestSongBookWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void printWindowHasItsButtons()
    {
        TForm_Rep window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Print"));
        QVERIFY(window.isModal());
        QCOMPARE(window.GroupBox1->title(), QStringLiteral("Print Songs List"));
        QCOMPARE(window.SpeedButton1->text(), QStringLiteral("Play List by Code"));
        QCOMPARE(window.SpeedButton2->text(), QStringLiteral("Play List by Artist"));
        QCOMPARE(window.SpeedButton3->text(), QStringLiteral("Play List by Language"));
        QCOMPARE(window.SpeedButton7->text(), QStringLiteral("&Designer"));
        QCOMPARE(window.SpeedButton8->text(), QStringLiteral("&Back"));
        window.show();
        QVERIFY(window.isVisible());
        window.SpeedButton8->click();
        QVERIFY(!window.isVisible());
    }

    void missingTemplateIsReported_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("print") << "SpeedButton2";
        QTest::newRow("designer") << "SpeedButton7";
    }

    void missingTemplateIsReported()
    {
        QFETCH(QString, button);
        TestLibrary lib; // a program folder with a library and no template
        ProgramFolder::setPath(lib.folder());
        TForm_Rep window;
        window.show();
        window.findChild<QPushButton *>(button)->click();
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Report templet file 'DevidaduSongList.fr3' nonexistence"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Tunekeeper"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(window.session().title(), QString());
        box->close();
    }

    void init()
    {
        SongBookSession::setLastTitle(QString());
    }

    // "my_Title" belongs to the program's run: a second Print window, and a
    // preview from its designer, show the caption pressed in the first.
    void titleOutlivesThePrintWindow()
    {
        TestLibrary lib;
        ProgramFolder::setPath(lib.folder());
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName));
        SongBookSession::setLastTitle(QString());
        {
            TForm_Rep first;
            first.show();
            QCOMPARE(first.session().variable(u"my_Title"_s), QString());
            QString previewTitle;
            whenModalOpens([&previewTitle](QWidget *modal) {
                if (auto *preview = qobject_cast<SongBookPreview *>(modal))
                    previewTitle = preview->book().headerText(0, 0);
            });
            first.SpeedButton2->click();
            QCOMPARE(previewTitle, QStringLiteral("Play List by Artist"));
            first.SpeedButton8->click();
        }
        TForm_Rep second;
        second.show();
        QCOMPARE(second.session().variable(u"my_Title"_s), QStringLiteral("Play List by Artist"));
        QString designerTitle;
        whenModalOpens([&designerTitle](QWidget *modal) {
            if (auto *designer = qobject_cast<SongBookDesigner *>(modal))
                designerTitle = designer->previewBook().headerText(0, 0);
        });
        second.SpeedButton7->click();
        QCOMPARE(designerTitle, QStringLiteral("Play List by Artist"));

        // Another print in the second window gives its own caption.
        whenModalOpens([](QWidget *) {});
        second.SpeedButton3->click();
        QCOMPARE(SongBookSession::lastTitle(), QStringLiteral("Play List by Language"));
        second.SpeedButton8->click();
    }

    void designerSavesWhatItWasGiven()
    {
        const QString path = m_dir.filePath(u"unchanged.fr3"_s);
        const SongBookTemplate original = shipped();
        SongBookDesigner designer(original, path, [](const SongBookTemplate &t) { return bookOf(t, 10); });
        QVERIFY(designer.currentTemplate() == original);
        QVERIFY(designer.save());
        QVERIFY(SongBookTemplateFile::read(path) == original);
    }

    void designerSavesTheChanges()
    {
        const QString path = m_dir.filePath(u"changed.fr3"_s);
        const SongBookTemplate original = shipped();
        SongBookDesigner designer(original, path, [](const SongBookTemplate &t) { return bookOf(t, 10); });

        field<QDoubleSpinBox>(&designer, u"marginLeft"_s)->setValue(8.5);
        field<QSpinBox>(&designer, u"columnCount"_s)->setValue(1);
        field<QDoubleSpinBox>(&designer, u"rowHeight"_s)->setValue(7.25);
        auto *header = field<TextBoxEditor>(&designer, u"headerTexts"_s);
        header->select(0);
        field<QLineEdit>(header, u"textEdit"_s)->setText(QStringLiteral("[my_Title] - 夜"));
        field<QDoubleSpinBox>(header, u"textX"_s)->setValue(60);
        auto *table = field<QTableWidget>(&designer, u"columnTable"_s);
        table->item(1, 0)->setText(QStringLiteral("Song title"));
        table->item(1, 1)->setText(QStringLiteral("60"));
        table->item(0, 5)->setText(QStringLiteral("right"));
        auto *group = field<QComboBox>(&designer, u"groupField"_s);
        group->setCurrentIndex(group->findData(SongField::Name));
        field<QLineEdit>(&designer, u"dateFormat"_s)->setText(QStringLiteral("dd.MM.yyyy"));
        QVERIFY(designer.save());

        SongBookTemplate expected = original;
        expected.margins.setLeft(8.5);
        expected.columns = 1;
        expected.rowHeight = 7.25;
        expected.headerTexts[0].text = QStringLiteral("[my_Title] - 夜");
        expected.headerTexts[0].rect.moveLeft(60);
        expected.cells[1].heading = QStringLiteral("Song title");
        expected.cells[1].width = 60;
        expected.cells[0].headingAlign = Qt::AlignRight;
        expected.groupField = SongField::Name;
        expected.dateFormat = QStringLiteral("dd.MM.yyyy");
        const SongBookTemplate saved = SongBookTemplateFile::read(path);
        QCOMPARE(saved.margins, expected.margins);
        QCOMPARE(saved.headerTexts, expected.headerTexts);
        QCOMPARE(saved.cells, expected.cells);
        QVERIFY(saved == expected);
    }

    void designerEmbedsAPicture()
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString file = m_dir.filePath(u"logo.png"_s);
        QVERIFY(image.save(file));
        SongBookDesigner designer(shipped(), m_dir.filePath(u"picture.fr3"_s),
                                  [](const SongBookTemplate &t) { return bookOf(t, 1); });
        QVERIFY(!designer.setPictureFile(m_dir.filePath(u"missing.png"_s)));
        QVERIFY(designer.setPictureFile(file));
        QVERIFY(designer.save());
        const QImage saved = QImage::fromData(SongBookTemplateFile::read(m_dir.filePath(u"picture.fr3"_s)).picture.image);
        QCOMPARE(saved.size(), QSize(30, 20));
        QCOMPARE(saved.pixelColor(5, 5), QColor(Qt::red));
    }

    void previewNavigatesAndFinds()
    {
        SongBookPreview preview(bookOf(shipped(), 200)); // 3 pages
        QCOMPARE(preview.currentPage(), 0);
        preview.showPage(5);
        QCOMPARE(preview.currentPage(), 2);
        preview.showPage(-1);
        QCOMPARE(preview.currentPage(), 0);
        auto *pageBox = field<QSpinBox>(&preview, u"pageBox"_s);
        pageBox->setValue(2);
        QCOMPARE(preview.currentPage(), 1);

        QVERIFY(preview.findNext(QStringLiteral("Song 170")));
        QCOMPARE(preview.lastFoundRow(), 169);
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(pageBox->value(), 3);
        // The next match of "Song 1" after row 0 is "Song 10" on the first page.
        QVERIFY(preview.findNext(QStringLiteral("Song 1")));
        QVERIFY(preview.findNext(QStringLiteral("Song 1")));
        QCOMPARE(preview.lastFoundRow(), 9);
        QVERIFY(!preview.findNext(QStringLiteral("no such song")));
    }

    void previewExports()
    {
        SongBookPreview preview(bookOf(shipped(), 3));
        const QString csv = m_dir.filePath(u"preview.csv"_s);
        QVERIFY(preview.exportTo(SongBookExport::Format::Csv, csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("00003;Song 3;歌星 3")));
    }

    // Texts edited on a prepared page go into the print and the exports; the
    // prepared book saved with them opens again page for page.
    void previewEditsSavesAndOpensPreparedPages()
    {
        SongBookPreview preview(bookOf(shipped(), 90)); // 2 pages
        const SongBook &book = preview.book();
        // Double-click targets: the song name of the first row, the title of page 2.
        const QPointF nameCell(book.layout().margins.left() + 21 + 10,
                               book.layout().margins.top() + book.layout().headerHeight + 3);
        const std::optional<PageObject> cell = book.objectAt(0, nameCell);
        QVERIFY(cell);
        QCOMPARE(cell->kind, PageObject::Cell);
        QCOMPARE(cell->row, 0);
        QCOMPARE(cell->index, 1);
        const TextBox &titleBox = book.layout().headerTexts.at(0);
        const std::optional<PageObject> title =
            book.objectAt(1, titleBox.rect.center() + QPointF(book.layout().margins.left(), book.layout().margins.top()));
        QVERIFY(title);
        QCOMPARE(title->kind, PageObject::HeaderText);
        QCOMPARE(book.text(*title), QStringLiteral("Play List by Code"));

        const QImage before = pageImage(book, 0);
        preview.editText(*cell, QStringLiteral("改过的歌名"));
        preview.editText(*title, QStringLiteral("Second page, edited"));
        QCOMPARE(book.cellText(0, 1), QStringLiteral("改过的歌名"));
        QCOMPARE(book.headerText(1, 0), QStringLiteral("Second page, edited"));
        QCOMPARE(book.headerText(0, 0), QStringLiteral("Play List by Code")); // only that page
        QVERIFY(pageImage(book, 0) != before);

        const QString csv = m_dir.filePath(u"edited.csv"_s);
        QVERIFY(preview.exportTo(SongBookExport::Format::Csv, csv));
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(exported.readAll()).contains(QStringLiteral("00001;改过的歌名;歌星 1")));

        const QString saved = m_dir.filePath(u"edited."_s + PreparedBookFile::Suffix);
        QVERIFY(preview.savePrepared(saved));
        SongBookPreview reopened(bookOf(shipped(), 3));
        QVERIFY(reopened.openPrepared(saved));
        QCOMPARE(reopened.book().pageCount(), 2);
        QCOMPARE(reopened.windowTitle(), QStringLiteral("Preview - Play List by Code"));
        for (int page = 0; page < 2; ++page)
            QVERIFY2(pageImage(reopened.book(), page) == pageImage(book, page), qPrintable(QString::number(page)));

        // A file that is no prepared book: the message, and the book shown stays.
        const QString wrong = m_dir.filePath(u"wrong."_s + PreparedBookFile::Suffix);
        QFile wrongFile(wrong);
        QVERIFY(wrongFile.open(QIODevice::WriteOnly));
        wrongFile.write("{\"format\": \"something else\"}");
        wrongFile.close();
        QString message;
        whenModalOpens([&message](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                message = box->text();
        });
        QVERIFY(!reopened.openPrepared(wrong));
        QCOMPARE(message, QStringLiteral("The file is not a prepared song book."));
        QCOMPARE(reopened.book().pageCount(), 2);
        QCOMPARE(reopened.book().cellText(0, 1), QStringLiteral("改过的歌名"));
    }
};

QTEST_MAIN(TestSongBookWindows)
#include "tst_songbook_windows.moc"
