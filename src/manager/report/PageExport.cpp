// The exports that draw the pages: PDF and JPEG pictures.
#include "manager/report/SongBook.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookPainter.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
// At 600 dots per inch one millimetre is 600 / 25.4 ≈ 23.6 dots, the scale both writePdf's page
// size and its drawing use.
constexpr int PdfDotsPerInch = 600;

QString cannotWrite(const QString &path)
{
    return QStringLiteral("Cannot write the file '%1'.").arg(path);
}
} // namespace

void SongBookExport::writePdf(const SongBook &book, const QString &path)
{
    const SongBookTemplate &t = book.layout();
    QPdfWriter writer(path);
    writer.setResolution(PdfDotsPerInch);
    writer.setTitle(book.title());
    writer.setCreator(QStringLiteral("Tunekeeper"));
    // The page is exactly the template's paper with zero margins, so the painter's origin is the
    // paper's top left corner and paintPage's millimetres land where the template puts them.
    writer.setPageSize(QPageSize(t.paper, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    // begin() fails when the file cannot be opened for writing; the warning goes to the log and
    // the caller gets a SongBookError.
    if (!painter.begin(&writer)) {
        qCWarning(lcSongBook) << "cannot open PDF" << path;
        throw SongBookError(cannotWrite(path));
    }
    const double dpm = PdfDotsPerInch / 25.4;
    for (int page = 0; page < book.pageCount(); ++page) {
        // QPdfWriter starts with one page already open, so a new page is asked for only before the
        // second and later pages.
        if (page > 0)
            writer.newPage();
        SongBookPainter::paintPage(painter, book, page, dpm);
    }
    // end() finishes and closes the file, so a failure to write the rest is only seen here.
    if (!painter.end())
        throw SongBookError(cannotWrite(path));
}

QStringList SongBookExport::writeJpeg(const SongBook &book, const QString &path, int dotsPerInch)
{
    const SongBookTemplate &t = book.layout();
    const double dpm = dotsPerInch / 25.4;
    // For A4 (210 x 297 mm) at 300 dpi, dpm ≈ 11.81 and the picture is 2480 x 3508 pixels.
    const QSize size(qRound(t.paper.width() * dpm), qRound(t.paper.height() * dpm));
    const QFileInfo info(path);
    QStringList written;
    for (int page = 0; page < book.pageCount(); ++page) {
        QImage image(size, QImage::Format_RGB32);
        // The resolution is stored in the picture so its physical size matches the paper.
        image.setDotsPerMeterX(qRound(dpm * 1000));
        image.setDotsPerMeterY(qRound(dpm * 1000));
        // RGB32 has no transparency; the white fill is the paper under the drawing.
        image.fill(Qt::white);
        {
            // The painter lives in its own block so drawing is finished before the image is saved.
            QPainter painter(&image);
            SongBookPainter::paintPage(painter, book, page, dpm);
        }
        // One page keeps the path as given; with three pages "out/list.jpeg" becomes
        // out/list_1.jpeg to out/list_3.jpeg, and "out/list" without a suffix becomes
        // out/list_1.jpg and so on.
        const QString name = book.pageCount() == 1
                                 ? path
                                 : info.path() + QLatin1Char('/') + info.completeBaseName()
                                       + QStringLiteral("_%1.").arg(page + 1)
                                       + (info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix());
        // Quality 90; a failed save throws, and pages already saved stay on disk.
        if (!image.save(name, "JPEG", 90)) {
            qCWarning(lcSongBook) << "cannot write JPEG" << name;
            throw SongBookError(cannotWrite(name));
        }
        written << name;
    }
    return written;
}
