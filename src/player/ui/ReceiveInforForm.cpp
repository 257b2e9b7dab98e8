#include "player/ui/ReceiveInforForm.h"
#include "player/services/ServiceTexts.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

TFormReceiveInfor::TFormReceiveInfor(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormReceiveInfor"));
    setWindowTitle(ServiceTexts::MessageWindowCaption);
    setFixedSize(ClientWidth, ClientHeight);
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: white; }"));
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(16);
    Memo1->setFont(memoFont);
    layout->addWidget(Memo1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    Button_OK = new QPushButton(QStringLiteral("&OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setAutoDefault(false);
    layout->addWidget(Button_OK, 0, Qt::AlignHCenter);
    connect(Button_OK, &QPushButton::clicked, this, &TFormReceiveInfor::okClicked);
}

void TFormReceiveInfor::showLines(const QStringList &lines, const QStringList &ids)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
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
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowStaysOnTopHint;
    flags |= alarm ? Qt::FramelessWindowHint : (Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowFlags(flags);
    setWindowModality(alarm ? Qt::ApplicationModal : Qt::NonModal);
    Button_OK->setEnabled(!alarm);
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
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->geometry().center() - rect().center());
}

void TFormReceiveInfor::showEvent(QShowEvent *event)
{
    centreOnScreen();
    QDialog::showEvent(event);
}
