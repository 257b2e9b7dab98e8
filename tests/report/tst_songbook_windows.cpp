// The windows: the print window's buttons, the designer's save (a template
// comes back as it went in, with the changes made in the fields), and the
// preview's navigation, search and export. No window is run modally here.
#include "shared/ProgramFolder.h"
#include "manager/report/ReportWindow.h"
#include "manager/report/SongBookDesigner.h"
#include "manager/report/SongBookPreview.h"
#include "manager/report/SongBookTemplateFile.h"
#include "support/TestDatabases.h"
#include "manager/report/TextBoxEditor.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
SongBookTemplate shipped()
{
    return SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
}

SongBook bookOf(const SongBookTemplate &layout, int songs)
{
    QList<SongRow> rows;
    for (int i = 1; i <= songs; ++i)
        rows.append(SongRow{i, QStringLiteral("Song %1").arg(i), QString(), QStringLiteral("歌星 %1").arg(i % 7)});
    return SongBook(layout, rows, QStringLiteral("Play List by Code"), QDate(2026, 12, 3));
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

    void designerSavesWhatItWasGiven()
    {
        const QString path = m_dir.filePath("unchanged.fr3");
        const SongBookTemplate original = shipped();
        SongBookDesigner designer(original, path, [](const SongBookTemplate &t) { return bookOf(t, 10); });
        QVERIFY(designer.currentTemplate() == original);
        QVERIFY(designer.save());
        QVERIFY(SongBookTemplateFile::read(path) == original);
    }

    void designerSavesTheChanges()
    {
        const QString path = m_dir.filePath("changed.fr3");
        const SongBookTemplate original = shipped();
        SongBookDesigner designer(original, path, [](const SongBookTemplate &t) { return bookOf(t, 10); });

        field<QDoubleSpinBox>(&designer, "marginLeft")->setValue(8.5);
        field<QSpinBox>(&designer, "columnCount")->setValue(1);
        field<QDoubleSpinBox>(&designer, "rowHeight")->setValue(7.25);
        auto *header = field<TextBoxEditor>(&designer, "headerTexts");
        header->select(0);
        field<QLineEdit>(header, "textEdit")->setText(QStringLiteral("[my_Title] - 夜"));
        field<QDoubleSpinBox>(header, "textX")->setValue(60);
        auto *table = field<QTableWidget>(&designer, "columnTable");
        table->item(1, 0)->setText(QStringLiteral("Song title"));
        table->item(1, 1)->setText(QStringLiteral("60"));
        field<QLineEdit>(&designer, "dateFormat")->setText(QStringLiteral("dd.MM.yyyy"));
        QVERIFY(designer.save());

        SongBookTemplate expected = original;
        expected.margins.setLeft(8.5);
        expected.columns = 1;
        expected.rowHeight = 7.25;
        expected.headerTexts[0].text = QStringLiteral("[my_Title] - 夜");
        expected.headerTexts[0].rect.moveLeft(60);
        expected.cells[1].heading = QStringLiteral("Song title");
        expected.cells[1].width = 60;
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
        const QString file = m_dir.filePath("logo.png");
        QVERIFY(image.save(file));
        SongBookDesigner designer(shipped(), m_dir.filePath("picture.fr3"),
                                  [](const SongBookTemplate &t) { return bookOf(t, 1); });
        QVERIFY(!designer.setPictureFile(m_dir.filePath("missing.png")));
        QVERIFY(designer.setPictureFile(file));
        QVERIFY(designer.save());
        const QImage saved = QImage::fromData(SongBookTemplateFile::read(m_dir.filePath("picture.fr3")).picture.image);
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
        auto *pageBox = field<QSpinBox>(&preview, "pageBox");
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
        const QString csv = m_dir.filePath("preview.csv");
        QVERIFY(preview.exportTo(SongBookExport::Format::Csv, csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("00003;Song 3;歌星 3")));
    }
};

QTEST_MAIN(TestSongBookWindows)
#include "tst_songbook_windows.moc"
