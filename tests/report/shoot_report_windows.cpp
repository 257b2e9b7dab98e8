// Draws the print window, the preview and the designer on the screen for the
// documentation's screenshots; each is saved as PNG into the folder given,
// beside the sample book and the book by language as PDF.
// Run under a display (Xvfb): shoot_report_windows OUTDIR
#include "manager/report/ReportWindow.h"
#include "manager/report/SongBookDesigner.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookPreview.h"
#include "manager/report/SongBookTemplateFile.h"

#include <QApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
SongBook sample(const SongBookTemplate &layout)
{
    const QStringList names{u"月亮代表我的心"_s,
                            u"甜蜜蜜"_s,
                            u"Yesterday Once More"_s,
                            u"小城故事"_s,
                            u"<Rock> & \"Roll\""_s,
                            u"朋友"_s,
                            u"Hotel California"_s,
                            u"后来"_s,
                            u"童话"_s,
                            u"一千年以后"_s};
    const QStringList artists{u"邓丽君"_s, u"邓丽君"_s, u"Carpenters"_s, u"邓丽君"_s, u""_s,
                              u"周华健"_s, u"Eagles"_s, u"刘若英"_s,     u"光良"_s,   u"林俊杰"_s};
    QList<BookSongRow> rows;
    for (int i = 0; i < 130; ++i)
        rows.append(BookSongRow{i + 1, names[i % names.size()], QString(), artists[i % artists.size()], QString()});
    return SongBook(layout, rows, QStringLiteral("Play List by Code"), QDate(2026, 12, 12));
}

// The book by language: a heading before the songs of every language.
SongBook byLanguage(const SongBookTemplate &layout)
{
    const QStringList languages{u"国语"_s, u"粤语"_s, u"English"_s};
    const SongBook codes = sample(layout);
    QList<BookSongRow> rows = codes.rows();
    for (int i = 0; i < rows.size(); ++i)
        rows[i].language = languages[i * 3 / int(rows.size())];
    return SongBook(layout, rows, QStringLiteral("Play List by Language"), QDate(2026, 12, 12), SongField::Language);
}

void shoot(QWidget &window, const QString &file)
{
    window.show();
    QTest::qWait(400);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    shot.save(file);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const SongBookTemplate layout = SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
    // The printed book, for pdftoppm to draw as a picture.
    SongBookExport::writePdf(sample(layout), out + u"/report-sample.pdf"_s);
    SongBookExport::writePdf(byLanguage(layout), out + u"/report-language.pdf"_s);

    TForm_Rep print;
    shoot(print, out + u"/report-print-window.png"_s);
    print.hide();

    SongBookPreview preview(sample(layout));
    preview.resize(1100, 780);
    preview.findNext(QStringLiteral("甜蜜蜜"));
    shoot(preview, out + u"/report-preview.png"_s);
    preview.hide();

    SongBookDesigner designer(layout, out + u"/unused.fr3"_s, byLanguage);
    designer.resize(1260, 780);
    // The columns tab: headings aligned per column, the heading row per language.
    if (auto *tabs = designer.findChild<QTabWidget *>())
        tabs->setCurrentIndex(2);
    shoot(designer, out + u"/report-designer.png"_s);
    return 0;
}
