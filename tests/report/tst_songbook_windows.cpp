// The windows: the print window's buttons and the report variable that
// outlives it, the designer's save (a template comes back as it went in, with
// the changes made in the fields), and the preview's navigation, search,
// export, edited texts and prepared books saved and opened again. A window
// that runs modally is closed by a timer once it shows.
#include "manager/report/PreparedBookFile.h"
#include "manager/report/ReportWindow.h"
#include "manager/report/SongBookDesigner.h"
#include "manager/report/SongBookPainter.h"
#include "manager/report/SongBookPreview.h"
#include "manager/report/SongBookTemplateFile.h"
#include "manager/report/TextBoxEditor.h"
#include "report/ModalSteps.h"
#include "shared/ProgramFolder.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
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
// Reads the template from the path given as SONGBOOK_TEMPLATE. Every call reads the file again, so
// a test gets its own copy to compare against or to change.
SongBookTemplate shipped()
{
    return SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
}

// Builds a book with `songs` rows, numbered from 1. Its title is the caption of the first print
// button, and its date is fixed.
SongBook bookOf(const SongBookTemplate &layout, int songs)
{
    QList<BookSongRow> rows;
    // Artist names repeat in a cycle of seven, taken from i % 7. Song 3 gets "歌星 3", and songs 7
    // and 14 both get "歌星 0".
    for (int i = 1; i <= songs; ++i)
        rows.append(BookSongRow{i, QStringLiteral("Song %1").arg(i), QString(), QStringLiteral("歌星 %1").arg(i % 7),
                                QString()});
    // The title is the one that header text 0 shows before any edit, e.g. "Play List by Code" on
    // page 2 of the preview test.
    return SongBook(layout, rows, QStringLiteral("Play List by Code"), QDate(2026, 12, 3));
}

// The page as the preview draws it, at 4 dots per millimetre.
QImage pageImage(const SongBook &book, int page)
{
    // Each side is the paper's millimetres times 4, rounded. A paper 210 mm wide, for example,
    // gives 840 pixels.
    QImage image(qRound(book.layout().paper.width() * 4), qRound(book.layout().paper.height() * 4),
                 QImage::Format_RGB32);
    // 4000 dots per metre is the same 4 dots per millimetre passed to paintPage, so the image's
    // resolution agrees with the scale the painter draws at.
    image.setDotsPerMeterX(4000);
    image.setDotsPerMeterY(4000);
    // A Format_RGB32 image starts with undefined pixels. Without the white fill, two drawings of
    // the same page could differ where nothing is painted, and the image comparisons below would
    // fail.
    image.fill(Qt::white);
    QPainter painter(&image);
    SongBookPainter::paintPage(painter, book, page, 4);
    return image;
}

// Runs `check` on the next modal window that opens, then closes it.
void whenModalOpens(std::function<void(QWidget *)> check)
{
    // The timer lives on the heap with no parent because it must outlive this function. The modal
    // window opens later, inside the click the caller makes next. The timer deletes itself once it
    // has fired.
    auto *timer = new QTimer;
    // The timer fires from the modal window's own event loop, so it polls every 20 ms until that
    // window is the active modal widget.
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The timer is stopped before `check` runs, so a check that spins the event loop
            // cannot run this lambda a second time.
            timer->stop();
            timer->deleteLater();
            check(modal);
            // Closing the window ends its modal loop. The click that opened it then returns, and
            // the test goes on.
            modal->close();
        }
    });
    timer->start();
}

// Looks up a child widget by object name and type. On no match it returns null, and the warning
// names the field that was asked for.
template <typename T> T *field(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    // The warning is printed before any crash on the null pointer, so the log shows which field
    // was not found.
    if (!found)
        qWarning() << "no field" << name;
    return found;
}
} // namespace

// Every test writes into the one temporary folder m_dir. Files are named per test, or per data tag
// where rows repeat, so no row reads another row's output.
class TestSongBookWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Checks the Print window's title, its modality and its button captions. Back must hide the
    // window.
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
        // Back hides the window at once: isVisible is false straight after the click, with no
        // event loop in between.
        window.SpeedButton8->click();
        QVERIFY(!window.isVisible());
    }

    // One row for each button that needs the template: a print button and the designer.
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
        // The template is looked for in the program folder. This library folder holds none.
        ProgramFolder::setPath(lib.folder());
        TForm_Rep window;
        window.show();
        // The message box is found as a child of the window right after the click returns. So it
        // is shown without blocking the click, and the test can close it itself.
        window.findChild<QPushButton *>(button)->click();
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Report templet file 'DevidaduSongList.fr3' nonexistence"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Tunekeeper"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        // A print that failed leaves the session's title empty.
        QCOMPARE(window.session().title(), QString());
        box->close();
    }

    // Runs before every test function. The last title lasts for the whole run, so it is cleared
    // here; otherwise one test's caption would show up in the next test.
    void init() { SongBookSession::setLastTitle(QString()); }

    // "my_Title" belongs to the program's run: a second Print window, and a
    // preview from its designer, show the caption pressed in the first.
    void titleOutlivesThePrintWindow()
    {
        TestLibrary lib;
        ProgramFolder::setPath(lib.folder());
        // Copies the template into the library folder under the name the program looks for, so
        // both printing and the designer find it.
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName));
        SongBookSession::setLastTitle(QString());
        {
            TForm_Rep first;
            first.show();
            // A new window starts with an empty my_Title when no print has run since init.
            QCOMPARE(first.session().variable(u"my_Title"_s), QString());
            QString previewTitle;
            // The print opens its preview modally. The timer reads header text 0 of page 0 and
            // closes the preview, which lets the click return.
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
        // The second window starts with the caption pressed in the first window.
        QCOMPARE(second.session().variable(u"my_Title"_s), QStringLiteral("Play List by Artist"));
        QString designerTitle;
        whenModalOpens([&designerTitle](QWidget *modal) {
            if (auto *designer = qobject_cast<SongBookDesigner *>(modal))
                designerTitle = designer->previewBook().headerText(0, 0);
        });
        // The designer's sample book shows that same caption in its header.
        second.SpeedButton7->click();
        QCOMPARE(designerTitle, QStringLiteral("Play List by Artist"));

        // Another print in the second window gives its own caption.
        whenModalOpens([](QWidget *) {});
        second.SpeedButton3->click();
        // The newest print replaces the run's last title.
        QCOMPARE(SongBookSession::lastTitle(), QStringLiteral("Play List by Language"));
        second.SpeedButton8->click();
    }

    // A save without edits must write a file that reads back equal to the template the designer
    // was given.
    void designerSavesWhatItWasGiven()
    {
        const QString path = m_dir.filePath(u"unchanged.fr3"_s);
        const SongBookTemplate original = shipped();
        // The third argument builds the designer's sample book from whatever template it holds at
        // the moment, here with ten songs.
        SongBookDesigner designer(original, path, [](const SongBookTemplate &t) { return bookOf(t, 10); });
        QVERIFY(designer.currentTemplate() == original);
        QVERIFY(designer.save());
        QVERIFY(SongBookTemplateFile::read(path) == original);
    }

    // Each change is made through its widget. The same changes are then made in code on a copy of
    // the original, and the file read back must equal that copy.
    void designerSavesTheChanges()
    {
        const QString path = m_dir.filePath(u"changed.fr3"_s);
        const SongBookTemplate original = shipped();
        SongBookDesigner designer(original, path, [](const SongBookTemplate &t) { return bookOf(t, 10); });

        field<QDoubleSpinBox>(&designer, u"marginLeft"_s)->setValue(8.5);
        field<QSpinBox>(&designer, u"columnCount"_s)->setValue(1);
        field<QDoubleSpinBox>(&designer, u"rowHeight"_s)->setValue(7.25);
        auto *header = field<TextBoxEditor>(&designer, u"headerTexts"_s);
        // Selecting header text 0 makes textEdit and textX edit that text box.
        header->select(0);
        field<QLineEdit>(header, u"textEdit"_s)->setText(QStringLiteral("[my_Title] - 夜"));
        // textX moves the box's left edge to 60 and keeps its size, as moveLeft does below.
        field<QDoubleSpinBox>(header, u"textX"_s)->setValue(60);
        auto *table = field<QTableWidget>(&designer, u"columnTable"_s);
        // Row N of the table is cell N. Column 0 holds the heading and column 1 the width, written
        // as text.
        table->item(1, 0)->setText(QStringLiteral("Song title"));
        table->item(1, 1)->setText(QStringLiteral("60"));
        // Row 0, column 5 holds cell 0's heading alignment as a word.
        table->item(0, 5)->setText(QStringLiteral("right"));
        auto *group = field<QComboBox>(&designer, u"groupField"_s);
        // The combo box keeps SongField values as item data, so the index is found by that value.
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
        // Margins, header texts and cells are compared one by one first, so a failure shows which
        // part differs. The last comparison covers everything else.
        QCOMPARE(saved.margins, expected.margins);
        QCOMPARE(saved.headerTexts, expected.headerTexts);
        QCOMPARE(saved.cells, expected.cells);
        QVERIFY(saved == expected);
    }

    // Close, Esc and the close box: unsaved changes ask Save / Discard /
    // Cancel; Save writes the file and closes, Discard closes, Cancel stays.
    // Without changes the designer closes at once. A save that fails keeps it open.
    void designerCloseAsksForUnsavedChanges_data()
    {
        // Columns: how the designer is closed, whether a field was edited, the answer to the
        // question, whether the path can be written, whether the designer ends hidden, and whether
        // the file exists.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("answer"); // QMessageBox::NoButton: no question expected
        QTest::addColumn<bool>("unwritable");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        // The buttons are kept as int because the data column is int. The test turns them back
        // with StandardButton.
        const int save = QMessageBox::Save, discard = QMessageBox::Discard, cancel = QMessageBox::Cancel,
                  none = QMessageBox::NoButton;
        QTest::newRow("button, save") << "button" << true << save << false << true << true;
        QTest::newRow("button, discard") << "button" << true << discard << false << true << false;
        QTest::newRow("button, cancel") << "button" << true << cancel << false << false << false;
        QTest::newRow("esc, save") << "esc" << true << save << false << true << true;
        QTest::newRow("esc, cancel") << "esc" << true << cancel << false << false << false;
        QTest::newRow("close box, discard") << "box" << true << discard << false << true << false;
        QTest::newRow("close box, cancel") << "box" << true << cancel << false << false << false;
        // The save is answered yes but cannot write. Its error box is answered Cancel, so the
        // designer stays open and no file exists.
        QTest::newRow("save fails") << "button" << true << save << true << false << false;
        QTest::newRow("unchanged, button") << "button" << false << none << false << true << false;
        QTest::newRow("unchanged, esc") << "esc" << false << none << false << true << false;
        QTest::newRow("unchanged, close box") << "box" << false << none << false << true << false;
    }

    void designerCloseAsksForUnsavedChanges()
    {
        QFETCH(QString, how);
        QFETCH(bool, edit);
        QFETCH(int, answer);
        QFETCH(bool, unwritable);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        // The path is named after the data tag, e.g. "button, save.fr3", so a file written by an
        // earlier row never counts for this one.
        QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".fr3"_s);
        if (unwritable) {
            // Its folder is a plain file: no account can write there.
            QFile blocker(m_dir.filePath(u"not-a-folder"_s));
            // Opening the file for writing creates it, empty. It is closed when `blocker` goes out
            // of scope.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            // The path lies under that file, e.g. .../not-a-folder/ plus the template's name, so
            // the save must fail.
            path = blocker.fileName() + u"/"_s + SongBookTemplateFileName;
        }
        SongBookDesigner designer(shipped(), path, [](const SongBookTemplate &t) { return bookOf(t, 10); });
        designer.show();
        // A designer that has just opened holds no changes.
        QVERIFY(!designer.hasChanges());
        if (edit)
            field<QDoubleSpinBox>(&designer, u"rowHeight"_s)->setValue(7.25);
        QCOMPARE(designer.hasChanges(), edit);

        // The answers are queued in the order the boxes are expected: the question about unsaved
        // changes first, then the save error.
        ModalSteps steps;
        if (answer != QMessageBox::NoButton)
            steps.box(QMessageBox::StandardButton(answer));
        if (unwritable)
            steps.box(QMessageBox::Cancel); // keep editing
        if (how == u"button")
            designer.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        else if (how == u"esc")
            QTest::keyClick(&designer, Qt::Key_Escape);
        else
            designer.close();
        // Lets a close that was posted by the click or key run before the checks.
        QCoreApplication::processEvents();

        QVERIFY(steps.done());
        if (answer != QMessageBox::NoButton)
            QCOMPARE(steps.texts.value(0), u"The template has changes that are not saved. Save them before closing?"_s);
        if (unwritable)
            QVERIFY2(steps.texts.value(1).contains(u"Your changes are still here."_s),
                     qPrintable(steps.texts.value(1)));
        // One text per box shown: "save fails" expects 2, the rows with an answer expect 1, and
        // the unchanged rows expect 0.
        QCOMPARE(steps.texts.size(), int(answer != QMessageBox::NoButton) + int(unwritable));
        QCOMPARE(designer.isVisible(), !closes);
        // Only a save that worked leaves a file behind.
        QCOMPARE(QFile::exists(path), written);
        if (written)
            QCOMPARE(SongBookTemplateFile::read(path).rowHeight, 7.25);
        // What stays open keeps every change.
        if (!closes)
            QCOMPARE(designer.currentTemplate().rowHeight, 7.25);
        // Hides the window that Cancel left open, so it is not still shown when the next row
        // starts.
        designer.hide();
    }

    // Columns wider than the page's printable width, cells wider than a
    // column of songs, or a cell too narrow for a character: a warning line
    // with the numbers, and a save that asks first. The shipped template fits.
    void designerWarnsWhenColumnsDoNotFit_data()
    {
        // The change is a small script: "cell N width W", "margin L", "paper W" or "columns N". An
        // empty change leaves the shipped template as it is.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("shipped template") << "" << QStringList();
        // Widening cell 1 to 70 mm adds 16 mm, to both one column of songs (100 becomes 116) and
        // the whole width (200 becomes 216). So cell 1 was 54 mm.
        QTest::newRow("wider cells") << "cell 1 width 70"
                                     << QStringList{
                                            u"The columns need 216 mm; the page has 200 mm."_s,
                                            u"The cells of one column of songs need 116 mm, but a column of "
                                            u"songs is 100 mm wide: the columns would print over each other."_s};
        // A left margin of 15 mm takes 10 mm off the 200 mm page. So paper width minus both
        // margins is the printable width, and 184.5 mm of paper gives 174.5 mm.
        QTest::newRow("wider margin") << "margin 15" << QStringList{u"The columns need 200 mm; the page has 190 mm."_s};
        QTest::newRow("narrower paper") << "paper 184.5"
                                        << QStringList{u"The columns need 200 mm; the page has 174.5 mm."_s};
        // The 3.2 mm minimum for 9 pt comes from the designer. The test checks only the message.
        QTest::newRow("column too narrow") << "cell 2 width 2"
                                           << QStringList{u"The column \"歌星\" is 2 mm wide: nothing can be written "
                                                          u"in it at 9 pt (it needs at least 3.2 mm)."_s};
        // A single column of songs fits, so no warning is shown.
        QTest::newRow("one column of songs") << "columns 1" << QStringList();
    }

    void designerWarnsWhenColumnsDoNotFit()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        const QString path = m_dir.filePath(u"fit-"_s + QString::fromLatin1(QTest::currentDataTag()) + u".fr3"_s);
        SongBookDesigner designer(shipped(), path, [](const SongBookTemplate &t) { return bookOf(t, 10); });
        auto *warning = field<QLabel>(&designer, u"fitWarning"_s);
        QVERIFY(warning->isHidden());

        // Splits the script into words. For an empty change, value(0) is empty and no branch is
        // taken.
        const QStringList words = change.split(u' ');
        if (words.value(0) == u"cell")
            field<QTableWidget>(&designer, u"columnTable"_s)->item(words.at(1).toInt(), 1)->setText(words.at(3));
        else if (words.value(0) == u"margin")
            field<QDoubleSpinBox>(&designer, u"marginLeft"_s)->setValue(words.at(1).toDouble());
        else if (words.value(0) == u"paper")
            field<QDoubleSpinBox>(&designer, u"paperWidth"_s)->setValue(words.at(1).toDouble());
        else if (words.value(0) == u"columns")
            field<QSpinBox>(&designer, u"columnCount"_s)->setValue(words.at(1).toInt());

        const QString text = expected.join(u'\n');
        // fitWarning is up to date at once. The label may update later, so it is compared with
        // QTRY.
        QCOMPARE(designer.fitWarning(), text);
        QTRY_COMPARE(warning->text(), text);
        QCOMPARE(warning->isHidden(), expected.isEmpty());

        // Saving asks first; Cancel writes nothing and keeps the changes.
        ModalSteps steps;
        // Cancel is queued only when a warning is expected. A template that fits saves with no
        // box.
        if (!expected.isEmpty())
            steps.box(QMessageBox::Cancel);
        QCOMPARE(designer.save(), expected.isEmpty());
        QVERIFY(steps.done());
        QCOMPARE(QFile::exists(path), expected.isEmpty());
        if (!expected.isEmpty()) {
            // The question begins with the warning, followed by a blank line.
            QVERIFY(steps.texts.value(0).startsWith(text + u"\n\n"_s));
            QVERIFY(designer.hasChanges());
            // The second save is answered Save. It writes despite the warning and clears
            // hasChanges.
            steps.box(QMessageBox::Save); // save anyway
            QVERIFY(designer.save());
            QVERIFY(QFile::exists(path));
            QVERIFY(!designer.hasChanges());
        }
    }

    // The picture is read from a file and stored inside the template. It must come back with the
    // same size and pixels.
    void designerEmbedsAPicture()
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString file = m_dir.filePath(u"logo.png"_s);
        QVERIFY(image.save(file));
        SongBookDesigner designer(shipped(), m_dir.filePath(u"picture.fr3"_s),
                                  [](const SongBookTemplate &t) { return bookOf(t, 1); });
        // A file that does not exist is refused with false.
        QVERIFY(!designer.setPictureFile(m_dir.filePath(u"missing.png"_s)));
        QVERIFY(designer.setPictureFile(file));
        QVERIFY(designer.save());
        // The template keeps the image's encoded bytes, which fromData decodes back into pixels.
        const QImage saved =
            QImage::fromData(SongBookTemplateFile::read(m_dir.filePath(u"picture.fr3"_s)).picture.image);
        QCOMPARE(saved.size(), QSize(30, 20));
        // The red pixel at (5, 5) shows that the pixels survived, not only the size.
        QCOMPARE(saved.pixelColor(5, 5), QColor(Qt::red));
    }

    void previewNavigatesAndFinds()
    {
        SongBookPreview preview(bookOf(shipped(), 200)); // 3 pages
        QCOMPARE(preview.currentPage(), 0);
        // showPage clamps the page: 5 becomes the last page, index 2, and -1 becomes 0.
        preview.showPage(5);
        QCOMPARE(preview.currentPage(), 2);
        preview.showPage(-1);
        QCOMPARE(preview.currentPage(), 0);
        auto *pageBox = field<QSpinBox>(&preview, u"pageBox"_s);
        // pageBox counts from 1 while currentPage counts from 0, so a box value of 2 is page index
        // 1.
        pageBox->setValue(2);
        QCOMPARE(preview.currentPage(), 1);

        // Rows count from 0, so "Song 170" is row 169. It is on the third page, which the preview
        // turns to, and the box then shows 3.
        QVERIFY(preview.findNext(QStringLiteral("Song 170")));
        QCOMPARE(preview.lastFoundRow(), 169);
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(pageBox->value(), 3);
        // The next match of "Song 1" after row 0 is "Song 10" on the first page.
        QVERIFY(preview.findNext(QStringLiteral("Song 1")));
        // After two calls for "Song 1", the last found row is 9, the next match after row 0.
        QVERIFY(preview.findNext(QStringLiteral("Song 1")));
        QCOMPARE(preview.lastFoundRow(), 9);
        // A search with no match returns false.
        QVERIFY(!preview.findNext(QStringLiteral("no such song")));
    }

    void previewExports()
    {
        // With three songs, the CSV holds one line per song.
        SongBookPreview preview(bookOf(shipped(), 3));
        const QString csv = m_dir.filePath(u"preview.csv"_s);
        QVERIFY(preview.exportTo(SongBookExport::Format::Csv, csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Fields are separated by semicolons, and the code is padded to five digits, so song 3 is
        // "00003".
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
        // The point is in millimetres from the page's corner: inside the margins, 3 mm below the
        // header, on the first row. objectAt reports cell index 1 there, the song name.
        const std::optional<PageObject> cell = book.objectAt(0, nameCell);
        QVERIFY(cell);
        QCOMPARE(cell->kind, PageObject::Cell);
        QCOMPARE(cell->row, 0);
        QCOMPARE(cell->index, 1);
        const TextBox &titleBox = book.layout().headerTexts.at(0);
        // Header text rectangles are measured from the margins, so the margin is added to reach
        // the title's centre on page index 1.
        const std::optional<PageObject> title = book.objectAt(
            1, titleBox.rect.center() + QPointF(book.layout().margins.left(), book.layout().margins.top()));
        QVERIFY(title);
        QCOMPARE(title->kind, PageObject::HeaderText);
        // Before any edit, page 2's title is the book's title.
        QCOMPARE(book.text(*title), QStringLiteral("Play List by Code"));

        // Page 0 is kept as an image to show that the edit changes what is drawn.
        const QImage before = pageImage(book, 0);
        // `book` refers to the preview's own book, so the edits made through the preview show in
        // the checks below.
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
        // The reopened preview starts with a different three-song book. The page count of 2 then
        // shows that the opened file replaced it.
        SongBookPreview reopened(bookOf(shipped(), 3));
        QVERIFY(reopened.openPrepared(saved));
        QCOMPARE(reopened.book().pageCount(), 2);
        // The title of the opened book sets the window caption.
        QCOMPARE(reopened.windowTitle(), QStringLiteral("Preview - Play List by Code"));
        for (int page = 0; page < 2; ++page)
            QVERIFY2(pageImage(reopened.book(), page) == pageImage(book, page), qPrintable(QString::number(page)));

        // A file that is no prepared book: the message, and the book shown stays.
        const QString wrong = m_dir.filePath(u"wrong."_s + PreparedBookFile::Suffix);
        QFile wrongFile(wrong);
        QVERIFY(wrongFile.open(QIODevice::WriteOnly));
        // Valid JSON, but with a format value the reader does not take.
        wrongFile.write("{\"format\": \"something else\"}");
        wrongFile.close();
        QString message;
        whenModalOpens([&message](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                message = box->text();
        });
        // The error opens a modal box. The timer records its text and closes it, and then
        // openPrepared returns false.
        QVERIFY(!reopened.openPrepared(wrong));
        QCOMPARE(message, QStringLiteral("The file is not a prepared song book."));
        // The book shown before, with its edited cell, stays as it was.
        QCOMPARE(reopened.book().pageCount(), 2);
        QCOMPARE(reopened.book().cellText(0, 1), QStringLiteral("改过的歌名"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestSongBookWindows)
#include "tst_songbook_windows.moc"
