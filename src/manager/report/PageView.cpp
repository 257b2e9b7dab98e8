/*
 * Shows one page of a SongBook in a widget sized exactly to the zoomed paper. Each setter stores
 * its value and calls refresh, which paints the page once into an off-screen image at the zoomed
 * resolution and resizes the widget to it. paintEvent only copies that image and draws a grey
 * border, and a double click is reported back in paper millimetres using the same scale, so the
 * view and the book's objectAt agree.
 */
#include "manager/report/PageView.h"

#include "manager/report/SongBook.h"
#include "manager/report/SongBookPainter.h"

#include <QMouseEvent>
#include <QPainter>

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    // Fixed policy: the size comes from setFixedSize in refresh, not from the layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PageView::setBook(const SongBook *book)
{
    m_book = book;
    // A new book starts at its first page.
    m_page = 0;
    refresh();
}

void PageView::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    refresh();
}

void PageView::setZoom(double zoom)
{
    // Zoom is kept between 10% and 800%.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void PageView::setHighlightRow(int row)
{
    m_highlightRow = row;
    refresh();
}

double PageView::dotsPerMm() const
{
    // At zoom 1 and 96 logical dpi this is 96 / 25.4 ≈ 3.78 pixels per mm, so A4's 210 mm width is
    // 794 pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize PageView::sizeHint() const
{
    if (!m_book)
        return QSize(200, 280);
    const QSizeF paper = m_book->layout().paper;
    return QSize(qRound(paper.width() * dotsPerMm()), qRound(paper.height() * dotsPerMm()));
}

void PageView::refresh()
{
    m_picture = QImage();
    if (m_book) {
        m_picture = QImage(sizeHint(), QImage::Format_RGB32);
        // Fonts take their size from the picture's resolution, so it must be the drawing's.
        const int dotsPerMeter = qRound(dotsPerMm() * 1000);
        m_picture.setDotsPerMeterX(dotsPerMeter);
        m_picture.setDotsPerMeterY(dotsPerMeter);
        m_picture.fill(Qt::white);
        QPainter painter(&m_picture);
        // The page is clamped into the book's range only for drawing, so a page number kept from a
        // longer book still shows its last page; m_page itself is unchanged.
        SongBookPainter::paintPage(painter, *m_book, std::clamp(m_page, 0, m_book->pageCount() - 1), dotsPerMm(),
                                   m_highlightRow);
    }
    setFixedSize(sizeHint());
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        painter.drawImage(0, 0, m_picture);
    painter.setPen(Qt::darkGray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The picture sits at 0,0 at dotsPerMm, so dividing by it gives millimetres from the paper's
    // corner.
    const QPointF mm = event->position() / dotsPerMm();
    emit pageDoubleClicked(mm);
}
