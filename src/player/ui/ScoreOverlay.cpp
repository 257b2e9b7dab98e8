/*
 * Shows a song's final score, or why it cannot be scored, in a frameless stay-on-top window
 * centred on a chosen area, plus a live pitch trace in a second such window near that area's
 * top-right corner. SingingScore's signals drive everything: scored and cannotScore fill the
 * texts, place and show the window, and start a single-shot timer that hides it; livePitch feeds
 * the trace only while setPitchLineShown(true) is in effect. Each show calls place(), so both
 * windows follow the latest area. The trace window is created with the owner as parent, and the
 * overlay's destructor deletes it itself.
 */
#include "player/ui/ScoreOverlay.h"

#include "player/score/ScoreTexts.h"
#include "player/score/SingingScore.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <deque>

namespace {

// Frameless and stay-on-top let both windows float over a full-screen video; the last two flags
// keep focus and input away from them.
constexpr Qt::WindowFlags OverlayFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                         | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;

// Widget attributes that match the window flags: showing the window does not activate it, and
// mouse events pass through.
void makeOverlay(QWidget *window)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setFocusPolicy(Qt::NoFocus);
}

// The last seconds of pitch: the wanted line in grey, the sung one bright.
class PitchLineView : public QWidget
{
public:
    // Span of the trace in milliseconds: x runs from one span before the newest point to the
    // newest point, and older points are dropped.
    static constexpr qint64 SpanMs = 5000;

    explicit PitchLineView(QWidget *owner)
        : QWidget(owner, OverlayFlags)
    {
        makeOverlay(this);
        setObjectName(QStringLiteral("ScorePitchLine"));
    }

    // Only the front is trimmed, so points are taken in rising time order; a point at 12000 ms
    // drops everything before 7000 ms.
    void add(qint64 ms, float singer, float wanted)
    {
        m_points.push_back({ms, singer, wanted});
        while (!m_points.empty() && m_points.front().ms < ms - SpanMs)
            m_points.pop_front();
        update();
    }
    // Called when a final score is shown, so the next song's trace starts empty.
    void clear()
    {
        m_points.clear();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(10, 10, 30, 230));
        // With no points only the dark background is drawn.
        if (m_points.empty())
            return;
        // Two octaves around the wanted line's middle; a singer an octave
        // off is drawn in the wanted octave, as the score counts it.
        float low = 127, high = 0;
        // Only points with a wanted pitch above 0 set the range. If there are none, low stays 127
        // and high stays 0, so high < low and the middle falls back to 60.
        for (const Point &point : m_points)
            if (point.wanted > 0) {
                low = std::min(low, point.wanted);
                high = std::max(high, point.wanted);
            }
        // Example: wanted pitches from 55 to 67 give a middle of 61. Since y divides by 24, the
        // height spans 49 (bottom) to 73 (top).
        const float middle = high >= low ? (low + high) / 2 : 60;
        const qint64 end = m_points.back().ms;
        // The newest point lands on the right edge; a point 2500 ms older lands at mid-width.
        const auto x = [&](qint64 ms) { return width() * (1.0 - double(end - ms) / SpanMs); };
        const auto y = [&](float midi) { return height() * (0.5 - double(midi - middle) / 24.0); };
        // Shifts the sung pitch by whole octaves to within 6 semitones of the wanted one, e.g. 74
        // against 60 becomes 62. With no wanted pitch the sung value is kept.
        const auto folded = [&](float sung, float wanted) {
            if (wanted <= 0)
                return sung;
            while (sung > wanted + 6)
                sung -= 12;
            while (sung < wanted - 6)
                sung += 12;
            return sung;
        };
        // A segment is drawn only between neighbouring points that are both above 0 and at most 50
        // ms apart, so rests and gaps in the feed break the line instead of bridging it.
        const auto line = [&](QColor colour, double thickness, auto valueOf) {
            p.setPen(QPen(colour, thickness, Qt::SolidLine, Qt::RoundCap));
            const Point *previous = nullptr;
            for (const Point &point : m_points) {
                const float value = valueOf(point);
                if (value > 0 && previous && valueOf(*previous) > 0 && point.ms - previous->ms <= 50)
                    p.drawLine(QPointF(x(previous->ms), y(valueOf(*previous))), QPointF(x(point.ms), y(value)));
                previous = &point;
            }
        };
        // The wanted line is drawn first and wider, so the sung line lies on top of it.
        line(QColor(150, 150, 170), 8, [](const Point &point) { return point.wanted; });
        line(QColor(255, 200, 40), 4, [&](const Point &point) { return folded(point.singer, point.wanted); });
    }

private:
    struct Point {
        qint64 ms;
        float singer;
        float wanted;
    };
    std::deque<Point> m_points;
};

} // namespace

// The initial area is the primary screen; if there is none it stays an empty rectangle until
// setArea is called.
ScoreOverlay::ScoreOverlay(SingingScore &score, QWidget *owner)
    : QWidget(owner, OverlayFlags)
    , m_pitchLine(new PitchLineView(owner))
{
    makeOverlay(this);
    setObjectName(QStringLiteral("ScoreOverlay"));
    m_hide.setSingleShot(true);
    m_hide.setInterval(ShownMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    connect(&score, &SingingScore::scored, this, &ScoreOverlay::showScore);
    connect(&score, &SingingScore::cannotScore, this, &ScoreOverlay::showCannotScore);
    connect(&score, &SingingScore::livePitch, this, &ScoreOverlay::addPitch);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_area = screen->geometry();
}

ScoreOverlay::~ScoreOverlay()
{
    delete m_pitchLine;
}

// Both windows are moved at once, including when they are already showing.
void ScoreOverlay::setArea(const QRect &area)
{
    m_area = area;
    place();
}

// Turning off hides the trace at once. Turning on shows nothing until the next addPitch point
// arrives.
void ScoreOverlay::setPitchLineShown(bool on)
{
    m_pitchLineWanted = on;
    if (!on)
        m_pitchLine->hide();
}

// The score window takes 2/5 of the area and is centred in it. The trace is a quarter wide and an
// eighth high, inset by width/40 and height/30. For 1920x1080 that gives 768x432 centred, and a
// 480x135 trace 48 px from the right and 36 px from the top.
void ScoreOverlay::place()
{
    const QSize size(m_area.width() * 2 / 5, m_area.height() * 2 / 5);
    setGeometry(QRect(m_area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    const QSize line(m_area.width() / 4, m_area.height() / 8);
    m_pitchLine->setGeometry(
        QRect(m_area.topRight() + QPoint(-line.width() - m_area.width() / 40, m_area.height() / 30), line));
}

// The cast holds because the constructor creates a PitchLineView. Calling again restarts the full
// six-second hide timer.
void ScoreOverlay::showScore(const SongScore &score)
{
    m_headline = QString::number(score.total);
    m_detail = ScoreTexts::Title;
    m_lines = score.lines;
    m_isScore = true;
    static_cast<PitchLineView *>(m_pitchLine)->clear();
    m_pitchLine->hide();
    place();
    show();
    raise();
    update();
    m_hide.start();
}

// The note is shown for ShownMs / 2, i.e. 3000 ms. The trace is hidden but not cleared.
void ScoreOverlay::showCannotScore(const QString &, const QString &reason)
{
    m_headline = ScoreTexts::CannotScore;
    m_detail = reason;
    m_lines.clear();
    m_isScore = false;
    m_pitchLine->hide();
    place();
    show();
    raise();
    update();
    m_hide.start(ShownMs / 2);
}

// The first point after the trace was hidden places it and shows it.
void ScoreOverlay::addPitch(qint64 ms, float singer, float wanted)
{
    if (!m_pitchLineWanted)
        return;
    static_cast<PitchLineView *>(m_pitchLine)->add(ms, singer, wanted);
    if (!m_pitchLine->isVisible()) {
        place();
        m_pitchLine->show();
    }
}

// Score mode stacks the caption, the large total and a bar chart; the other mode shows the
// headline with the word-wrapped reason below it.
void ScoreOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Square: without a compositor a window has no see-through corners.
    p.fillRect(rect(), QColor(20, 16, 60));
    p.setPen(QPen(QColor(255, 200, 40), 4));
    p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));

    QFont font = p.font();
    p.setPen(Qt::white);
    if (m_isScore) {
        font.setPixelSize(height() / 10);
        p.setFont(font);
        p.drawText(QRect(0, height() / 20, width(), height() / 6), Qt::AlignCenter, m_detail);
        font.setPixelSize(height() * 2 / 5);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 200, 40));
        p.drawText(QRect(0, height() / 6, width(), height() / 2), Qt::AlignCenter, m_headline);
        // One bar a line, as high as its score.
        if (!m_lines.isEmpty()) {
            const QRect bars(width() / 10, height() * 7 / 10, width() * 8 / 10, height() / 5);
            // m_lines is non-empty here, so the division is defined. Each slot leaves 15% margin
            // on both sides of a bar 70% wide.
            const double step = double(bars.width()) / m_lines.size();
            for (int i = 0; i < m_lines.size(); ++i) {
                // Scores are clamped to 0..100, so a line scoring 80 fills 80% of the bar strip.
                const double h = bars.height() * std::clamp(m_lines.at(i), 0, 100) / 100.0;
                const QRectF bar(bars.left() + i * step + step * 0.15, bars.bottom() - h, step * 0.7, h);
                p.fillRect(bar, QColor(120, 200, 255));
                font.setPixelSize(height() / 16);
                p.setFont(font);
                p.setPen(Qt::white);
                p.drawText(QRectF(bar.left(), bars.top() - height() / 14.0, bar.width(), height() / 14.0),
                           Qt::AlignCenter, QString::number(m_lines.at(i)));
            }
        }
    } else {
        // Both texts word-wrap so a long reason stays inside the window.
        font.setPixelSize(height() / 9);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, height() / 6, width(), height() / 4), Qt::AlignCenter | Qt::TextWordWrap, m_headline);
        font.setPixelSize(height() / 14);
        font.setBold(false);
        p.setFont(font);
        p.drawText(QRect(width() / 12, height() / 2, width() * 10 / 12, height() / 3),
                   Qt::AlignHCenter | Qt::TextWordWrap, m_detail);
    }
}
