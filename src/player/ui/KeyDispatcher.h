#pragma once
#include "player/ui/PlayerStartup.h"

#include <QObject>

class QKeyEvent;
class QWidget;
class TFormMain;

// The keyboard dispatch of the player's window. Installed on the
// application, it sees every key before the focused control: first the
// window's own bindings (volume, the fifteen remote functions), then the
// fixed keys of the field that holds the focus on each page. A key nobody
// takes goes on to the focused control.
//
// A keystroke is looked at twice, as the remote's receiver delivers it: as a
// key going down (named keys: F1..F12, Esc, arrows, ...) and as the
// character it types. Taking the key-down does not stop the character.
class KeyDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit KeyDispatcher(TFormMain &form);

    void setBindings(const PlayerStartup::Bindings &bindings) { m_bindings = bindings; }

    // The code a key-down carries for a Qt key, as the key map's words name
    // them (F1 = 112, Esc = 27, Delete = 46, ...); 0 for keys without one.
    static int keyCode(int qtKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowKeyDown(const QKeyEvent &key, int code);
    bool windowCharacter(QChar c);
    bool videoKeyDown(int code);
    bool videoCharacter(QChar c);
    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code);
    bool fieldCharacter(QWidget *field, QChar c);
    bool runWindowFunction(int index);
    bool isNamed(int index, int code) const;
    bool isCharacter(int index, QChar c) const;

    TFormMain &m_form;
    PlayerStartup::Bindings m_bindings{};
};
