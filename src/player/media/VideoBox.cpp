/*
 * Shows video in a native child surface whose window id is handed to the engine, and moves the
 * whole native box between its panel and a frameless full-screen window. setEngine passes the
 * surface id and colour settings to the engine and follows its state changes, which drive the
 * screen-saver inhibitor, reapply colours and repaint the surface. Going full screen records the
 * panel, the layout position and the geometry, which showInPanel uses to put the box back. A
 * single-shot timer hides the cursor; mouse moves over the surface, seen through an event filter,
 * show it again and restart the timer.
 */
#include "player/media/VideoBox.h"

#include "player/media/MediaLog.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The native child the sink draws into. Qt paints it black only while the
// pipeline has no picture to show; otherwise it asks the sink to redraw.
class VideoSurface : public QWidget
{
public:
    explicit VideoSurface(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }
    QPointer<MediaEngine> engine;

protected:
    // With no paint engine while a picture shows, Qt paints nothing over the sink's drawing;
    // paintEvent then only asks the engine to redraw.
    QPaintEngine *paintEngine() const override { return hasPicture() ? nullptr : QWidget::paintEngine(); }
    void paintEvent(QPaintEvent *) override
    {
        if (hasPicture()) {
            engine->exposeVideo();
            return;
        }
        QPainter(this).fillRect(rect(), Qt::black);
    }

private:
    bool hasPicture() const
    {
        // Only Playing and Paused count as a picture; any other state, or no engine, paints black.
        return engine
               && (engine->state() == MediaEngine::State::Playing || engine->state() == MediaEngine::State::Paused);
    }
};

// A black Window colour with autoFillBackground paints the widget black behind its children.
void makeBlack(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

VideoBox::VideoBox(QWidget *parent)
    : QWidget(parent)
    , m_surface(new VideoSurface(this))
{
    // Native itself, so that moving the box between its panel and the
    // full-screen window moves its X window (and the surface inside it) rather
    // than leaving the surface behind in the old window.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    makeBlack(this);
    setMouseTracking(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);
    // Mouse moves over the surface reach eventFilter, which shows the cursor again.
    m_surface->installEventFilter(this);

    m_cursorTimer.setSingleShot(true);
    m_cursorTimer.setInterval(CursorHideMs);
    connect(&m_cursorTimer, &QTimer::timeout, this, &VideoBox::hideCursor);
    // Started at once, so the cursor hides CursorHideMs (3 s) after construction even if the mouse
    // never moves.
    m_cursorTimer.start();
}

VideoBox::~VideoBox()
{
    if (m_engine)
        m_engine->setVideoWindow(0);
    if (m_fullScreenWindow) {
        // The box is taken out first so that deleting the full-screen window does not delete the
        // box with it.
        setParent(nullptr);
        delete m_fullScreenWindow;
    }
}

void VideoBox::setEngine(MediaEngine *engine)
{
    if (m_engine) {
        disconnect(m_engine, nullptr, this, nullptr);
        // The old engine gives up the window id before the new one is given it.
        m_engine->setVideoWindow(0);
    }
    m_engine = engine;
    static_cast<VideoSurface *>(m_surface)->engine = engine;
    if (!engine)
        return;
    // The id is taken here, on the UI thread, before anything plays: the sink
    // asks for it later on a streaming thread.
    engine->setVideoWindow(m_surface->winId());
    engine->setColourControls(m_colour);
    connect(engine, &MediaEngine::stateChanged, this, &VideoBox::onStateChanged);
    // Applies the engine's present state at once rather than waiting for its next change.
    onStateChanged(engine->state());
}

void VideoBox::onStateChanged(MediaEngine::State state)
{
    m_screenSaver.setInhibited(state == MediaEngine::State::Playing);
    // Colours are pushed again on every Playing or Paused state, not only when the engine is set.
    if (state == MediaEngine::State::Playing || state == MediaEngine::State::Paused)
        m_engine->setColourControls(m_colour);
    m_surface->update();
}

void VideoBox::setColourControls(const ColourControls &controls)
{
    m_colour = controls;
    if (m_engine)
        m_engine->setColourControls(controls);
}

void VideoBox::showVideoFullScreen(QScreen *screen)
{
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    if (!m_fullScreenWindow) {
        m_panel = parentWidget();
        m_panelGeometry = geometry();
        // -1 means no layout position is known; showInPanel then appends to the layout or restores
        // the saved geometry.
        m_panelLayoutIndex = -1;
        if (m_panel && m_panel->layout())
            m_panelLayoutIndex = m_panel->layout()->indexOf(this);
        m_fullScreenWindow = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_fullScreenWindow->setWindowTitle(window()->windowTitle());
        makeBlack(m_fullScreenWindow);
        auto *layout = new QVBoxLayout(m_fullScreenWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        // The window exists on the display before the box moves in, so the
        // video surface's native window is reparented, not recreated.
        m_fullScreenWindow->setGeometry(screen->geometry());
        m_fullScreenWindow->winId();
        m_fullScreenWindow->windowHandle()->setScreen(screen);
        layout->addWidget(this);
        show();
    }
    // Also run when already full screen, so a second call moves the window to another screen.
    m_fullScreenWindow->windowHandle()->setScreen(screen);
    m_fullScreenWindow->setGeometry(screen->geometry());
    m_fullScreenWindow->showFullScreen();
    m_fullScreenWindow->raise();
    qCDebug(lcMedia) << "video full screen on" << screen->name() << screen->geometry();
    emit fullScreenChanged(true);
}

bool VideoBox::showVideoFullScreenOnMonitor(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size())
        return false;
    showVideoFullScreen(screens.at(index));
    return true;
}

void VideoBox::showInPanel()
{
    if (!m_fullScreenWindow)
        return;
    QWidget *window = m_fullScreenWindow;
    // Cleared before reparenting, so isVideoFullScreen reads false from here on.
    m_fullScreenWindow = nullptr;
    setParent(m_panel);
    if (m_panel && m_panel->layout()) {
        // Only a box layout can put the box back at its old index; other layouts, or no saved
        // index, append it.
        if (auto *box = qobject_cast<QBoxLayout *>(m_panel->layout()); box && m_panelLayoutIndex >= 0)
            box->insertWidget(m_panelLayoutIndex, this);
        else
            m_panel->layout()->addWidget(this);
    } else {
        setGeometry(m_panelGeometry);
    }
    show();
    // The emptied window is deleted later, after the box has left it.
    window->deleteLater();
    emit fullScreenChanged(false);
}

bool VideoBox::eventFilter(QObject *watched, QEvent *event)
{
    // Double clicks on the surface reach mouseDoubleClickEvent by propagation.
    if (watched == m_surface && event->type() == QEvent::MouseMove)
        showCursorAgain();
    // The event is not consumed, so the surface still receives it.
    return QWidget::eventFilter(watched, event);
}

void VideoBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void VideoBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The engine redraws the video at the new size.
    if (m_engine)
        m_engine->exposeVideo();
}

void VideoBox::showCursorAgain()
{
    if (m_cursorHidden) {
        m_cursorHidden = false;
        unsetCursor();
        m_surface->unsetCursor();
    }
    m_cursorTimer.start();
}

void VideoBox::hideCursor()
{
    m_cursorHidden = true;
    setCursor(Qt::BlankCursor);
    m_surface->setCursor(Qt::BlankCursor);
}
