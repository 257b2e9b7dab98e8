#pragma once
#include "player/playback/KeyDispatch.h"

#include <QObject>

#include <vector>

class PageKeys;
class QKeyEvent;
class QLineEdit;
class QWidget;

// The keyboard dispatch of the player's window. Installed on the
// application, it sees every key before the focused control: first the
// window's own table and the HOME field's (KeyDispatch, shared with the
// video window's), then the fixed keys of the field that holds the focus on
// the other pages, which the pages handle themselves. A key nobody takes
// goes on to the focused control. The dispatch only turns keys into
// actions; the window performs them.
//
// A keystroke is looked at twice, as the remote's receiver delivers it: as a
// key going down (named keys: F1..F12, Esc, arrows, ...) and as the
// character it types. Taking the key-down does not stop the character.
class KeyDispatcher : public QObject
{
    Q_OBJECT
public:
    // What the dispatch needs of the window it serves.
    class Target
    {
    public:
        // Performs what a key asks for, as the remote's key does; false for no action.
        virtual bool performAction(KeyAction action) = 0;
        // The video fills a screen in a window of its own (its keys go to the video table).
        virtual bool isVideoFullScreen() const = 0;
        virtual QWidget *videoSurfaceWindow() const = 0;
        // A desk message on screen takes the remote's Enter as its OK; true when one did.
        virtual bool pressMessageOk() = 0;
        // The HOME page's field that catches the keys there.
        virtual QLineEdit *homeField() const = 0;

    protected:
        Target() = default;
        Target(const Target &) = default;
        Target &operator=(const Target &) = default;
        ~Target() = default;
    };

    KeyDispatcher(QWidget &window, Target &target);

    // The page's fields are offered the keys that reach them.
    void addPage(PageKeys &page) { m_pages.push_back(&page); }

    // `offerStands`: whether a key is offered for the song now.
    void setKeyMap(const KeyMap &map, std::function<bool()> offerStands = {})
    {
        m_keys = KeyDispatch(map);
        m_keys.setOfferStanding(std::move(offerStands));
    }
    const KeyDispatch &keys() const { return m_keys; }

    // The code a key-down carries for a Qt key, as the key map's words name
    // them (F1 = 112, Esc = 27, Delete = 46, ...); 0 for keys without one.
    static int keyCode(int qtKey) { return KeyDispatch::keyCode(qtKey); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(KeyAction action);
    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code);
    bool fieldCharacter(QWidget *field, QChar c);

    QWidget &m_window;
    Target &m_target;
    KeyDispatch m_keys;
    std::vector<PageKeys *> m_pages;
};
