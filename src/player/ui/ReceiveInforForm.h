#pragma once
#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The window in which the room sees what the service desk sends: one line
// per message, or the fire alarm's text alone. It stays on top while the
// player goes on; OK acknowledges, the close box only hides it. In alarm
// form it has no border and OK cannot be pressed, and it is modal.
// Texts are shown as plain text: markup from the desk is never interpreted.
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

private:
    void centreOnScreen();
    void applyLook();
    bool m_alarm = false;
};
