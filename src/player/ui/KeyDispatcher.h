#pragma once
#include "player/playback/KeyDispatch.h"

#include <QObject>

class QKeyEvent;
class QWidget;
class TFormMain;

// The keyboard dispatch of the player's window. Installed on the
// application, it sees every key before the focused control: first the
// window's own table and the HOME field's (KeyDispatch, shared with the
// video window's), then the fixed keys of the field that holds the focus on
// the other pages. A key nobody takes goes on to the focused control.
//
// A keystroke is looked at twice, as the remote's receiver delivers it: as a
// key going down (named keys: F1..F12, Esc, arrows, ...) and as the
// character it types. Taking the key-down does not stop the character.
class KeyDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit KeyDispatcher(TFormMain &form);

    void setKeyMap(const KeyMap &map) { m_keys = KeyDispatch(map); }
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
    bool isNamed(RemoteFunction function, int code) const;
    bool isCharacter(RemoteFunction function, QChar c) const;

    TFormMain &m_form;
    KeyDispatch m_keys;
};
