#include "player/ui/KeyDispatcher.h"

#include "player/ui/PageKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

KeyDispatcher::KeyDispatcher(QWidget &window, Target &target)
    : QObject(&window)
    , m_window(window)
    , m_target(target)
{}

bool KeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The focused control of the window the key came to, also while another
    // application is active.
    QWidget *focus = widget->window()->focusWidget();
    // A key propagating to the parents of the focused control was seen already.
    if (widget != focus && !(focus == nullptr && widget->isWindow()))
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    const int code = keyCode(key.key());
    const QString text = key.text();
    const bool typesCharacter = !text.isEmpty() && !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    const QChar character = typesCharacter ? text.front() : QChar();

    // A desk message on screen: the remote's Enter is its OK, in the room's
    // window and over the full-screen video alike (the message window never
    // takes the keys, so that the remote goes on working meanwhile).
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !QApplication::activeModalWidget()
        && (widget->window() == &m_window || widget->window() == m_target.videoSurfaceWindow())
        && m_target.pressMessageOk())
        return true;

    // While the video fills the screen in its own window, only its keys apply.
    if (widget->window() != &m_window) {
        if (!m_target.isVideoFullScreen() || widget->window() != m_target.videoSurfaceWindow()
            || QApplication::activeModalWidget())
            return false;
        const bool downTaken = run(m_keys.videoKeyDown(key.key()));
        const bool characterTaken = typesCharacter && run(m_keys.videoCharacter(character));
        return downTaken || characterTaken;
    }
    // The quit dialog and the message boxes handle their own keys.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != &m_window)
        return false;

    QLineEdit *home = m_target.homeField();
    bool downTaken = run(m_keys.mainKeyDown(key.key(), key.modifiers()));
    if (!downTaken)
        downTaken = focus == home ? run(m_keys.homeKeyDown(key.key())) : fieldKeyDown(focus, key, code);
    bool characterTaken = false;
    if (typesCharacter) {
        characterTaken = run(m_keys.mainCharacter(character));
        // The key-down may have moved the focus (HOME, BACK, ...).
        QWidget *field = m_window.focusWidget();
        if (!characterTaken && field == home) {
            run(m_keys.homeCharacter(character));
            home->clear();
            characterTaken = true; // the HOME field is emptied after every character
        } else if (!characterTaken) {
            characterTaken = fieldCharacter(field, character);
        }
    }
    return downTaken || characterTaken;
}

bool KeyDispatcher::run(KeyAction action)
{
    return m_target.performAction(action);
}

bool KeyDispatcher::fieldKeyDown(QWidget *field, const QKeyEvent &key, int code)
{
    if (!field)
        return false;
    for (PageKeys *page : m_pages) {
        if (page->fieldKeyDown(field, key, code, m_keys.keyMap()))
            return true;
    }
    return false;
}

bool KeyDispatcher::fieldCharacter(QWidget *field, QChar c)
{
    if (!field)
        return false;
    for (PageKeys *page : m_pages) {
        if (page->fieldCharacter(field, c, m_keys.keyMap()))
            return true;
    }
    return false;
}
