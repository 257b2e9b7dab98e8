#pragma once
#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct ScreenLayout;

// The window in which the room sees what the service desk sends: one line
// per message, or the fire alarm's text alone. It stays on top while the
// player goes on; OK acknowledges, the close box only hides it. In alarm
// form it has no border and OK cannot be pressed, and it is modal.
// Texts are shown as plain text: markup from the desk is never interpreted.
// It never takes the keyboard from the room's window: the remote goes on
// working, and Enter there presses OK (see pressOk()). Its size and letters
// follow the screen like the rest of the player.
class TFormReceiveInfor : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 589;
    static constexpr int ClientHeight = 239;

    explicit TFormReceiveInfor(QWidget *parent = nullptr);

    // Shows `lines` in Memo1 and `ids` in the hidden ListBox1.
    void showLines(const QStringList &lines, const QStringList &ids);
    void setAlarmForm(bool alarm);
    bool isAlarmForm() const { return m_alarm; }
    // The window's size and letters for the screen of `layout`.
    void applyLayout(const ScreenLayout &layout);
    // OK, as the remote's Enter presses it: only while the window shows and
    // OK can be pressed (never in alarm form). True when it was pressed.
    bool pressOk();

    QPlainTextEdit *Memo1;
    QListWidget *ListBox1;
    QPushButton *Button_OK;

signals:
    // OK was pressed: the messages shown are to be acknowledged.
    void okClicked();

public slots:
    // Esc and the close box hide the window, except in alarm form.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centreOnScreen();
    void applyLook();
    bool m_alarm = false;
    // Pixel sizes of the letters (the design screen's until a layout comes).
    int m_textPx = 17;
    int m_alarmTextPx = 22;
    int m_buttonPx = 15;
};
