/*
 * The window that shows messages from the service desk. The constructor builds a read-only memo, a
 * hidden id list and an OK button. applyLook() rebuilds the style sheet from the alarm flag and
 * the current pixel sizes, and applyLayout() rescales those sizes. setAlarmForm() changes the
 * window flags, the modality and whether OK can be pressed, then shows the window again. reject()
 * refuses to close in alarm form, and each showing centres the window.
 */
#include "player/ui/ReceiveInforForm.h"

#include "player/core/ScreenLayout.h"
#include "player/services/ServiceTexts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

// Stay-on-top, together with not accepting focus and showing without activating, keeps the
// keyboard with the room's main window.
TFormReceiveInfor::TFormReceiveInfor(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FormReceiveInfor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(ServiceTexts::MessageWindowCaption);
    setFixedSize(ClientWidth, ClientHeight);
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
    // ListBox1 is never added to the layout. It only holds the message ids, row for row with the
    // lines.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    Button_OK = new QPushButton(QStringLiteral("&OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    // Auto-default is off so the dialog does not press OK on Enter by itself. Enter goes through
    // pressOk() instead, which checks whether OK is enabled.
    Button_OK->setAutoDefault(false);
    Button_OK->setMinimumSize(110, 34);
    layout->addWidget(Button_OK, 0, Qt::AlignHCenter);
    connect(Button_OK, &QPushButton::clicked, this, &TFormReceiveInfor::okClicked);
    applyLook();
}

void TFormReceiveInfor::applyLook()
{
    // A frame of its own (the alarm form has no window border), navy text on
    // white; the alarm in larger letters inside a red frame.
    const QString frame = m_alarm ? QStringLiteral("4px solid #d01e1e") : QStringLiteral("2px solid #c8843a");
    // Before any layout arrives this gives 17 px normally and 22 px bold in alarm form.
    const int textPx = m_alarm ? m_alarmTextPx : m_textPx;
    setStyleSheet(QStringLiteral("#FormReceiveInfor { border: %1; }"
                                 "#Memo1 { color: navy; background: white; font-size: %2px;%3 }"
                                 "#Button_OK { font-size: %4px; font-weight: bold; }")
                      .arg(frame)
                      .arg(textPx)
                      .arg(m_alarm ? QStringLiteral(" font-weight: bold;") : QString())
                      .arg(m_buttonPx));
}

void TFormReceiveInfor::applyLayout(const ScreenLayout &l)
{
    // The design's 17 and 22 px letters, 15 px on the button, 110 x 34 px OK.
    m_textPx = l.scaleV(17);
    m_alarmTextPx = l.scaleV(22);
    m_buttonPx = l.scaleV(15);
    Button_OK->setMinimumSize(l.scaleV(110), l.scaleV(34));
    setFixedSize(l.messageWindow);
    applyLook();
    // The size may have changed, so a visible window is centred again. A hidden one is centred
    // when it is next shown.
    if (isVisible())
        centreOnScreen();
}

bool TFormReceiveInfor::pressOk()
{
    // OK is disabled in alarm form, so this also returns false during an alarm.
    if (!isVisible() || !Button_OK->isEnabled())
        return false;
    Button_OK->click();
    return true;
}

void TFormReceiveInfor::keyPressEvent(QKeyEvent *event)
{
    // Given the keys after all (a click into it): Enter is OK here too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && pressOk())
        return;
    QDialog::keyPressEvent(event);
}

void TFormReceiveInfor::showLines(const QStringList &lines, const QStringList &ids)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // The view scrolls to the end so the newest line is visible.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
    ListBox1->clear();
    ListBox1->addItems(ids);
}

void TFormReceiveInfor::setAlarmForm(bool alarm)
{
    if (alarm == m_alarm)
        return;
    m_alarm = alarm;
    // A window's flags and modality take effect when it is shown again.
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide();
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    flags |= alarm ? Qt::FramelessWindowHint : (Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowFlags(flags);
    setWindowModality(alarm ? Qt::ApplicationModal : Qt::NonModal);
    // Disabling OK blocks both mouse clicks and pressOk().
    Button_OK->setEnabled(!alarm);
    applyLook();
    if (wasVisible)
        show();
}

void TFormReceiveInfor::reject()
{
    if (m_alarm)
        return; // nobody dismisses the alarm
    QDialog::reject();
}

void TFormReceiveInfor::centreOnScreen()
{
    // The parent's screen is used, or else the primary screen. With no screen the window is not
    // moved.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->geometry().center() - rect().center());
}

void TFormReceiveInfor::showEvent(QShowEvent *event)
{
    centreOnScreen();
    QDialog::showEvent(event);
}
