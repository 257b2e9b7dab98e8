/*
 * Paints a pixmap inside a bevelled or gradient frame and keeps the widget sized and placed by its
 * alignment and actual-size mode. Setters that change geometry call fitToPicture, which resizes to
 * sizeHint where the alignment allows and then calls realign to snap the widget to the parent's
 * side. An event filter on the parent repeats realign on each resize. paintEvent draws the
 * picture, the bevel rings and the gradient outlines without antialiasing, and may narrow the
 * frame afterwards.
 */
#include "player/controls/DsFramedImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TDsFramedImage::TDsFramedImage(QWidget *parent)
    : QWidget(parent)
    , m_frameColor(palette().color(QPalette::Button))
{
    resize(DefaultSize, DefaultSize);
}

void TDsFramedImage::setAlign(AlignKind align)
{
    m_align = align;
    // The filter moves only when the parent has changed; with alNone an installed filter stays,
    // but realign then does nothing.
    if (align != alNone && parentWidget() && m_alignedIn != parentWidget()) {
        if (m_alignedIn)
            m_alignedIn->removeEventFilter(this);
        m_alignedIn = parentWidget();
        m_alignedIn->installEventFilter(this);
    }
    fitToPicture();
    update();
}

bool TDsFramedImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_alignedIn && watched == parentWidget() && event->type() == QEvent::Resize)
        realign();
    return QWidget::eventFilter(watched, event);
}

void TDsFramedImage::realign()
{
    const QWidget *parent = parentWidget();
    if (m_align == alNone || !parent)
        return;
    const QRect area = parent->rect();
    const int h = height();
    const int w = width();
    switch (m_align) {
    case alTop:
        setGeometry(area.left(), area.top(), area.width(), h);
        break;
    case alBottom:
        // QRect::bottom() is top + height - 1, hence the +1: for a parent 100 high and h 20 the
        // widget starts at y 80.
        setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
        break;
    case alLeft:
        setGeometry(area.left(), area.top(), w, area.height());
        break;
    case alRight:
        setGeometry(area.right() + 1 - w, area.top(), w, area.height());
        break;
    case alClient:
        setGeometry(area);
        break;
    case alNone:
        break;
    }
}

void TDsFramedImage::setActualSize(bool on)
{
    m_actualSize = on;
    fitToPicture();
    update();
}

void TDsFramedImage::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_pictureFile.clear();
    fitToPicture();
    update();
}

bool TDsFramedImage::loadPicture(const QString &file)
{
    QPixmap pixmap;
    if (!pixmap.load(file))
        return false;
    setPicture(pixmap);
    m_pictureFile = file;
    return true;
}

void TDsFramedImage::setColorHigh(const QColor &colour)
{
    m_colorHigh = colour;
    update();
}

void TDsFramedImage::setColorLow(const QColor &colour)
{
    m_colorLow = colour;
    update();
}

void TDsFramedImage::setFrameColor(const QColor &colour)
{
    m_frameColor = colour;
    update();
}

void TDsFramedImage::setShadowColor(const QColor &colour)
{
    m_shadowColor = colour;
    update();
}

void TDsFramedImage::setFrameCorner(FrameCornerKind corner)
{
    m_frameCorner = corner;
    update();
}

void TDsFramedImage::setFrameStyle(FrameStyleKind style)
{
    m_frameStyle = style;
    fitToPicture();
    update();
}

void TDsFramedImage::setFrameWidth(int width)
{
    // Clamped to 4..20; a radius greater than 4 x width is then cut to 4 x width - 1, e.g. width 2
    // becomes 4 and radius 30 becomes 15.
    m_frameWidth = std::clamp(width, MinFrameWidth, MaxFrameWidth);
    if (4 * m_frameWidth < m_cornerRadius)
        m_cornerRadius = 4 * m_frameWidth - 1;
    fitToPicture();
    update();
}

void TDsFramedImage::setCornerRadius(int radius)
{
    m_cornerRadius = std::clamp(radius, 0, MaxCornerRadius);
    if (4 * m_frameWidth < m_cornerRadius)
        m_cornerRadius = 4 * m_frameWidth - 1;
    update();
}

int TDsFramedImage::drawnFrameWidth() const
{
    if (m_frameStyle == fsNone)
        return 0;
    // e.g. 5 draws as 6 and 8 stays 8; fsNone draws no frame, so the picture fills the widget.
    return m_frameWidth + (m_frameWidth % 2); // rounded up to even
}

QSize TDsFramedImage::pictureSize() const
{
    return m_picture.size() / m_picture.devicePixelRatio();
}

QSize TDsFramedImage::sizeHint() const
{
    if (m_actualSize && !m_picture.isNull()) {
        const int w = drawnFrameWidth();
        return pictureSize() + QSize(2 * w, 2 * w);
    }
    return QSize(DefaultSize, DefaultSize);
}

void TDsFramedImage::fitToPicture()
{
    if (m_actualSize && !m_picture.isNull()) {
        // The alignment owns the other side (or both, filling the parent).
        const QSize fit = sizeHint();
        switch (m_align) {
        case alNone:
            resize(fit);
            break;
        case alTop:
        case alBottom:
            resize(width(), fit.height());
            break;
        case alLeft:
        case alRight:
            resize(fit.width(), height());
            break;
        case alClient:
            break;
        }
    }
    // Runs even when nothing was resized, so an aligned widget is placed again after every
    // geometry-affecting change.
    realign();
}

QRect TDsFramedImage::pictureRect(int w) const
{
    if (!m_actualSize || m_picture.isNull())
        return rect().adjusted(w, w, -w, -w);
    const QSize size = pictureSize();
    const bool acrossCentred = m_align == alTop || m_align == alBottom || m_align == alClient;
    const bool downCentred = m_align == alLeft || m_align == alRight || m_align == alClient;
    // Centred along an axis the alignment spans, else offset by the frame width; a 100-wide widget
    // with an 80-wide picture gives x = 10.
    const int x = acrossCentred ? (width() - size.width()) / 2 : w;
    const int y = downCentred ? (height() - size.height()) / 2 : w;
    return QRect(QPoint(x, y), size);
}

QColor TDsFramedImage::gradientColour(const QColor &shadow, const QColor &face, int g, int i)
{
    if (g <= 0)
        return face;
    // f = sqrt(g^2 - (g-i)^2) / g follows a quarter circle from 0 at i = 0 (pure shadow) towards 1
    // (face): g = 4, i = 2 gives about 0.87. g <= 0 returns the face colour and so avoids dividing
    // by zero.
    const double f = std::sqrt(double(g) * g - double(g - i) * (g - i)) / g;
    const auto channel = [f](int s, int e) { return int(std::lround(s + (e - s) * f)); };
    return QColor(channel(shadow.red(), face.red()), channel(shadow.green(), face.green()),
                  channel(shadow.blue(), face.blue()));
}

namespace {
// The outline through the boundary pixels of `r`: drawn through their centres,
// an aliased one-pixel pen covers exactly them.
QRectF throughPixels(const QRect &r)
{
    return QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1);
}

QPainterPath outline(const QRectF &r, double radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}
} // namespace

void TDsFramedImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = drawnFrameWidth();
    const QRect picture = pictureRect(w);
    if (!m_picture.isNull())
        p.drawPixmap(picture, m_picture);

    const QRect frame = picture.adjusted(-w, -w, w, w);
    const double radius = (m_frameCorner == fcRound) ? m_cornerRadius : 0;
    // Every style except None, InGrad and OutGrad draws the bevel, which leaves the gradients half
    // the width (g = w / 2).
    const bool bevelled = m_frameStyle != fsNone && m_frameStyle != fsInGrad && m_frameStyle != fsOutGrad;

    if (bevelled) {
        const auto ring = [&](const QRect &r) {
            QPainterPath path = outline(r, radius);
            // The inner contour, its radius reduced by the ring's width, is added with odd-even
            // fill, so that only the band between the two contours is filled.
            path.addPath(outline(r.adjusted(w, w, -w, -w), std::max(0.0, radius - w)));
            path.setFillRule(Qt::OddEvenFill);
            return path;
        };
        // Each ring covers the one before: the high colour remains only along the top-left edge,
        // the low ring (offset 2) only along the bottom-right, and the frame colour (offset 1)
        // lies between them.
        p.fillPath(ring(frame), m_colorHigh);
        p.fillPath(ring(frame.translated(2, 2)), m_colorLow);
        p.fillPath(ring(frame.translated(1, 1)), m_frameColor);
    }

    const bool outer = m_frameStyle == fsGradient || m_frameStyle == fsGradFlat || m_frameStyle == fsOutGrad;
    const bool inner = m_frameStyle == fsGradient || m_frameStyle == fsFlatGrad || m_frameStyle == fsInGrad;
    const int g = bevelled ? w / 2 : w;
    p.setBrush(Qt::NoBrush);
    if (outer) {
        // One outline per pixel inward from the frame's outer edge, the shadow colour outermost.
        for (int i = 0; i < g; ++i) {
            p.setPen(gradientColour(m_shadowColor, m_frameColor, g, i));
            const double r = radius - i;
            p.drawPath(outline(throughPixels(frame.adjusted(i, i, -i, -i)), r));
        }
    }
    if (inner) {
        for (int i = 0; i < g; ++i) {
            p.setPen(gradientColour(m_shadowColor, m_frameColor, g, i));
            const double r = radius - w + i;
            // Grows outward from the picture's edge, so the shadow colour touches the picture.
            p.drawPath(outline(throughPixels(picture.adjusted(-i - 1, -i - 1, i + 1, i + 1)), r));
        }
    }

    // A frame wider than half the smaller side leaves no picture: narrow it,
    // through the property so that its limits and the corner's rule hold.
    const int half = std::min(width(), height()) / 2;
    // The second test stops a repeat once the clamp cannot go lower: a 6-pixel-high widget gives
    // half 3, clamped to 4, so a width of 4 is left as it is and setFrameWidth's update does not
    // paint again for this.
    if (m_frameWidth > half && std::clamp(half, MinFrameWidth, MaxFrameWidth) != m_frameWidth)
        setFrameWidth(half);
}

void TDsFramedImage::mouseReleaseEvent(QMouseEvent *event)
{
    // The click counts only when it is released inside the widget while the widget is enabled, so
    // dragging off the widget cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
