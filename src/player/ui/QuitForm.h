#pragma once
#include "player/playback/KeyDispatch.h"
#include "player/services/QuitCheck.h"

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;

// "ShutDown": the password that lets the player be left or the room
// computer be switched off. The expected password is read afresh at every
// showing. Keys inside it: Enter is Quit, Esc closes it, the "Exit program"
// key is ShutDown and the "Delete" key empties the field; the main window's
// keys do not apply while it is open.
class TFormQuit : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxPasswordLength = 50;

    // `folder` is the program folder (its configuration names the power-off).
    TFormQuit(const QString &folder, QWidget *parent = nullptr);

    // The library to read the password from (none while it is closed).
    void setLibrary(const Database *library) { m_library = library; }
    // The remote's keys, as the main window read them at start-up.
    void setKeys(const KeyDispatch &keys) { m_keys = keys; }

    void Button_QuitClick();
    void Button_shutdownClick();

    // Switches the computer off as the configuration of `folder` says. A
    // failure is shown in an "Exit Error" box over `parent` with a beep;
    // returns whether the power-off was accepted.
    static bool powerOff(const QString &folder, QWidget *parent);

    QLabel *Label_Prompt;
    QLineEdit *Edit_PW1;
    QPushButton *Button_shutdown;
    QPushButton *Button_Quit;

signals:
    // The password matched: the player's window is to close (before a power-off).
    void closeMainWindow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkPassword();
    // Runs one of the dialog's key actions; false for any other action.
    bool runKeyAction(KeyAction action);

    QString m_folder;
    const Database *m_library = nullptr;
    QuitCheck m_check{nullptr};
    KeyDispatch m_keys;
};
