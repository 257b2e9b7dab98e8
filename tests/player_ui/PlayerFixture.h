#pragma once
// The room's window over a program folder (RoomFolder): shown and laid out at
// the design size, on the real pipeline or on a scripted engine.
#include "player/RoomFolder.h"
#include "player/media/MediaEngine.h"
#include "player/ui/MainWindow.h"

#include <QApplication>
#include <QTest>

#include <memory>

class PlayerFixture : public RoomFolder
{
public:
    using RoomFolder::RoomFolder;

    // A window on the folder, shown and laid out at the design size; on the
    // real pipeline unless an engine is given.
    std::unique_ptr<TFormMain> openWindow(std::unique_ptr<MediaEngine> engine = {})
    {
        const MediaOutputSettings outputs = MediaOutputSettings::discarding();
        auto window = std::make_unique<TFormMain>(
            engine ? std::make_unique<RoomSession>(folder(), outputs, RoomMedia{std::move(engine), nullptr})
                   : RoomSession::gstreamer(folder(), outputs));
        window->resize(1280, 800);
        window->show();
        window->activateWindow();
        QTest::qWait(10);
        return window;
    }
};

// Key presses as the remote's receiver sends them, to the control that holds
// the focus in the window.
namespace Remote {

inline QWidget *target(TFormMain &window)
{
    QWidget *focus = window.focusWidget();
    return focus ? focus : &window;
}

inline void key(TFormMain &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(target(window), key, modifiers);
}

// Typed characters, one key each (CJK through sendKeyEvent, keyClicks takes Latin-1 only).
inline void type(TFormMain &window, const QString &text)
{
    for (QChar c : text) {
        QWidget *widget = target(window);
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::KeyAction::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline void enter(TFormMain &window)
{
    QTest::keyClick(target(window), Qt::Key_Return);
}

} // namespace Remote
