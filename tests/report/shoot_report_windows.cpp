// Draws the print window, the preview and the designer on the screen for the
// documentation's screenshots; each is saved as PNG into the folder given,
// beside the sample book as PDF.
// Run under a display (Xvfb): shoot_report_windows OUTDIR
#include "manager/report/ReportWindow.h"
#include "manager/report/SongBookDesigner.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookPreview.h"
#include "manager/report/SongBookTemplateFile.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {
SongBook sample(const SongBookTemplate &layout)
{
    const QStringList names{"月亮代表我的心", "甜蜜蜜", "Yesterday Once More", "小城故事", "<Rock> & \"Roll\"",
                            "朋友", "Hotel California", "后来", "童话", "一千年以后"};
    const QStringList artists{"邓丽君", "邓丽君", "Carpenters", "邓丽君", "", "周华健", "Eagles", "刘若英", "光良", "林俊杰"};
    QList<SongRow> rows;
    for (int i = 0; i < 130; ++i)
        rows.append(SongRow{i + 1, names[i % names.size()], QString(), artists[i % artists.size()]});
    return SongBook(layout, rows, QStringLiteral("Play List by Code"), QDate(2026, 12, 12));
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
    const QString out = argc > 1 ? QString(argv[1]) : QStringLiteral(".");
    const SongBookTemplate layout = SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
    // The printed book, for pdftoppm to draw as a picture.
    SongBookExport::writePdf(sample(layout), out + "/report-sample.pdf");

    TForm_Rep print;
    shoot(print, out + "/report-print-window.png");
    print.hide();

    SongBookPreview preview(sample(layout));
    preview.resize(1100, 780);
    preview.findNext(QStringLiteral("甜蜜蜜"));
    shoot(preview, out + "/report-preview.png");
    preview.hide();

    SongBookDesigner designer(layout, out + "/unused.fr3", sample);
    designer.resize(1260, 780);
    shoot(designer, out + "/report-designer.png");
    return 0;
}
