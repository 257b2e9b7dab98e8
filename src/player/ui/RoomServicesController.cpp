#include "player/ui/RoomServicesController.h"

#include "player/core/ScreenLayout.h"
#include "player/services/ServiceCall.h"
#include "player/services/ServiceTexts.h"
#include "player/services/ServicesConfig.h"
#include "player/session/PlayerTexts.h"
#include "player/session/RoomSession.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/QuitForm.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/ServicesPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

RoomServicesController::RoomServicesController(QMainWindow &window, RoomSession &session, QWidget *padsPage,
                                               QWidget *homePage)
    : QObject(&window)
    , m_window(window)
    , m_session(session)
{
    m_page = new ServicesPage(padsPage);
    m_page->hide();
    m_homeButton = new QPushButton(QStringLiteral("4  SERVICES"), homePage);
    m_homeButton->setObjectName(QStringLiteral("ButtonMain4"));
    m_homeButton->setProperty("homeButton", true);
    m_homeButton->setFocusPolicy(Qt::NoFocus);
    m_deskNotice = new QLabel(window.centralWidget());
    m_deskNotice->setObjectName(QStringLiteral("Label_DeskNotice"));
    m_deskNotice->setTextFormat(Qt::PlainText);
    m_deskNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_deskNotice->setStyleSheet(QStringLiteral("QLabel { color: #ffd24a; background: transparent; }"));
    m_deskNotice->hide();
    m_messages = new TFormReceiveInfor(&window);

    m_shutDownTimer.setInterval(DeskPoll::ShutDownInterval);
    connect(&m_shutDownTimer, &QTimer::timeout, this, &RoomServicesController::TimerShutDownTimer);
    connect(&session, &RoomSession::deskNoticeChanged, this, &RoomServicesController::showNotice);
    connect(&session, &RoomSession::deskMessagesArrived, this, &RoomServicesController::showBoard);
    connect(&session, &RoomSession::fireAlarm, this, &RoomServicesController::raiseAlarm);
    connect(&session, &RoomSession::deskPolled, this, &RoomServicesController::polled);
    connect(&session, &RoomSession::messagesAcknowledged, this, &RoomServicesController::acknowledged);

    connect(m_page->ComboBox_JIUS, &QComboBox::activated, this, &RoomServicesController::ComboBox_JIUSClick);
    connect(m_page->ListBox_Jius1, &QListWidget::currentRowChanged, this, &RoomServicesController::ListBox_Jius1Click);
    connect(m_page->Button_Jius_Add, &QPushButton::clicked, this, &RoomServicesController::Button_Jius_AddClick);
    connect(m_page->Button_Jius_Down, &QPushButton::clicked, this, &RoomServicesController::Button_Jius_DownClick);
    connect(m_page->Button_JiusYC, &QPushButton::clicked, this, &RoomServicesController::Button_JiusYCClick);
    connect(m_page, &ServicesPage::quantityStep, this,
            [this](int step) { step > 0 ? Button_Jius_AddClick() : Button_Jius_DownClick(); });
    connect(m_page->Button_JSsend, &QPushButton::clicked, this, &RoomServicesController::Button_JSsendClick);
    connect(m_page->ComboBox_QT_HJ, &QComboBox::activated, this, &RoomServicesController::ComboBox_QT_HJChange);
    connect(m_page->Edit_QT_HJ, &QLineEdit::textChanged, this, &RoomServicesController::Edit_QT_HJChange);
    connect(m_page->Button_HJ_zt, &QPushButton::clicked, this, &RoomServicesController::Button_HJ_ztClick);
    connect(m_page->PageControl_Jius, &QTabWidget::currentChanged, this,
            &RoomServicesController::PageControl_JiusChange);
    connect(m_messages, &TFormReceiveInfor::okClicked, this, &RoomServicesController::Button_OKClick);
}

RoomServicesController::~RoomServicesController()
{
    m_shutDownTimer.stop();
}

void RoomServicesController::setIntervals(int pollMs, int shutDownMs)
{
    m_session.deskPollTimer().setInterval(pollMs);
    m_shutDownTimer.setInterval(shutDownMs);
}

const QTimer &RoomServicesController::timerFireAlarm() const
{
    return m_session.deskPollTimer();
}

bool RoomServicesController::alarmRaised() const
{
    return m_session.alarmRaised();
}

// --- Desk poll ---------------------------------------------------------

void RoomServicesController::stop()
{
    m_shutDownTimer.stop();
    m_session.stopDeskPoll();
}

void RoomServicesController::TimerFireAlarmTimer()
{
    m_session.pollDesk();
}

void RoomServicesController::showNotice(const QString &notice)
{
    m_deskNotice->setText(notice);
    m_deskNotice->setVisible(!notice.isEmpty());
    m_deskNotice->raise();
}

void RoomServicesController::showBoard()
{
    const MessageBoard &board = m_session.messageBoard();
    QStringList ids;
    for (qint64 id : board.ids())
        ids.append(QString::number(id));
    m_messages->showLines(board.lines(), ids);
    m_messages->show();
    m_messages->raise();
}

void RoomServicesController::raiseAlarm()
{
    m_shutDownTimer.start();
    m_messages->setAlarmForm(true);
    showBoard();
}

void RoomServicesController::TimerShutDownTimer()
{
    // The timer goes on: a power-off that failed is tried again at the next tick.
    TFormQuit::powerOff(m_session.folder(), m_messages->isVisible() ? static_cast<QWidget *>(m_messages)
                                                                    : static_cast<QWidget *>(&m_window));
}

void RoomServicesController::Button_OKClick()
{
    // The window empties and closes also when marking fails.
    m_messages->showLines({}, {});
    m_messages->hide();
    m_session.acknowledgeMessages();
}

// --- Services page -----------------------------------------------------

void RoomServicesController::applyLayout(const ScreenLayout &l)
{
    m_page->setGeometry(QRect(QPoint(0, 0), l.page.size()));
    m_page->applyLayout(l);
    m_messages->applyLayout(l);
    m_homeButton->setGeometry(l.servicesButton);
    QFont buttonFont = m_homeButton->font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    m_homeButton->setFont(buttonFont);
    const QRect title = l.titleBar;
    m_deskNotice->setGeometry(title.left() + title.width() / 2, title.top(), title.width() / 2 - l.scaleV(12),
                              title.height());
    QFont noticeFont = m_deskNotice->font();
    noticeFont.setPixelSize(l.buttonFontPx);
    m_deskNotice->setFont(noticeFont);
    m_deskNotice->raise();
}

void RoomServicesController::ButtonMain4Click()
{
    m_page->Label_Jius->clear();
    m_page->Label_QT_HJts->clear();
    m_page->ComboBox_JIUS->clear();
    m_page->ListBox_Jius1->clear();
    m_page->ListBox_Jius2->clear();
    m_menu.clear();
    m_drinks.reset();
    if (const Database *library = m_session.data().library()) {
        m_drinks.emplace(*library, m_session.room(), m_session.data().settings().money);
        try {
            m_menu = m_drinks->loadMenu();
        } catch (const VenueError &e) {
            failure(e, PlayerTexts::Title);
        }
    }
    for (const MenuItem &item : m_menu)
        m_page->ComboBox_JIUS->addItem(item.name);
    m_page->ComboBox_JIUS->setCurrentIndex(-1);
    m_page->ComboBox_JIUS->setPlaceholderText(QStringLiteral("Choose a drink"));

    m_page->ComboBox_QT_HJ->clear();
    m_page->ComboBox_QT_HJ->addItems(ServicesConfig::callMessages(m_session.folder()));
    m_page->ComboBox_QT_HJ->setCurrentIndex(-1);
    m_page->ComboBox_QT_HJ->setPlaceholderText(QStringLiteral("Choose a message"));

    m_page->PageControl_Jius->setCurrentIndex(0);
    m_page->ComboBox_JIUS->setFocus(Qt::OtherFocusReason);
}

void RoomServicesController::ComboBox_JIUSClick(int index)
{
    if (!m_drinks || index < 0 || index >= m_menu.size())
        return;
    const int row = m_drinks->addLine(m_menu.at(index));
    m_page->ListBox_Jius1->addItem(m_drinks->displayLine(row));
    m_page->ListBox_Jius2->addItem(DrinksOrder::quantityText(m_drinks->line(row).quantity));
    m_page->Label_Jius->clear();
}

void RoomServicesController::ListBox_Jius1Click()
{
    const int row = m_page->ListBox_Jius1->currentRow();
    if (row >= 0 && row < m_page->ListBox_Jius2->count())
        m_page->ListBox_Jius2->setCurrentRow(row);
}

void RoomServicesController::refreshQuantity(int row)
{
    m_page->ListBox_Jius2->item(row)->setText(DrinksOrder::quantityText(m_drinks->line(row).quantity));
}

void RoomServicesController::Button_Jius_AddClick()
{
    if (!m_drinks || m_page->ListBox_Jius2->count() == 0)
        return;
    // The row is read first: a list taking the focus may choose a current row by itself.
    const int row = m_page->ListBox_Jius2->currentRow();
    m_page->ListBox_Jius2->setFocus(Qt::OtherFocusReason);
    if (!m_drinks->increase(row))
        return information(ServiceTexts::SelectRowForQuantity);
    refreshQuantity(row);
}

void RoomServicesController::Button_Jius_DownClick()
{
    if (!m_drinks || m_page->ListBox_Jius2->count() == 0)
        return;
    // The row is read first: a list taking the focus may choose a current row by itself.
    const int row = m_page->ListBox_Jius2->currentRow();
    m_page->ListBox_Jius2->setFocus(Qt::OtherFocusReason);
    if (!m_drinks->decrease(row))
        return information(ServiceTexts::SelectRowForQuantity);
    refreshQuantity(row);
}

void RoomServicesController::Button_JiusYCClick()
{
    if (!m_drinks)
        return;
    const int row = m_page->ListBox_Jius1->currentRow();
    if (!m_drinks->removeLine(row))
        return;
    delete m_page->ListBox_Jius2->takeItem(row);
    delete m_page->ListBox_Jius1->takeItem(row);
}

void RoomServicesController::Button_JSsendClick()
{
    if (!m_drinks)
        return;
    try {
        if (m_drinks->send()) {
            m_page->ListBox_Jius1->clear();
            m_page->ListBox_Jius2->clear();
            m_page->Label_Jius->setText(ServiceTexts::OrderSent);
        }
    } catch (const OrderLineError &e) {
        m_page->ListBox_Jius1->setCurrentRow(e.line());
        m_page->ListBox_Jius2->setCurrentRow(e.line());
        failure(e, PlayerTexts::Title);
    } catch (const VenueError &e) {
        failure(e, PlayerTexts::Title);
    }
}

void RoomServicesController::ComboBox_QT_HJChange(int index)
{
    if (index >= 0)
        m_page->Edit_QT_HJ->setText(m_page->ComboBox_QT_HJ->itemText(index));
}

void RoomServicesController::Edit_QT_HJChange()
{
    m_page->Label_QT_HJts->clear();
}

void RoomServicesController::Button_HJ_ztClick()
{
    m_page->Label_QT_HJts->clear();
    const Database *library = m_session.data().library();
    if (!library)
        return;
    try {
        if (ServiceCall(*library, m_session.room()).send(m_page->Edit_QT_HJ->text())) {
            m_page->Edit_QT_HJ->clear();
            m_page->Label_QT_HJts->setText(ServiceTexts::MessageSent);
        }
    } catch (const VenueError &e) {
        failure(e, PlayerTexts::Title);
    }
}

void RoomServicesController::PageControl_JiusChange()
{
    m_page->Label_Jius->clear();
    m_page->Label_QT_HJts->clear();
}

// --- Boxes -------------------------------------------------------------

void RoomServicesController::information(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Information, PlayerTexts::Title, text, QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("InfoBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void RoomServicesController::failure(const VenueError &error, const QString &caption)
{
    qCWarning(lcPlayerUi).noquote() << error.logText();
    auto *box = new QMessageBox(QMessageBox::Critical, caption, error.userText(), QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
