/*
 * Runs the room's link with the service desk. A Worker, moved to a poll thread, owns the DeskPoll
 * and the status reporter. A single-shot timer starts each poll on that thread, and the result
 * comes back queued to applyPoll(), which updates the notice, adds desk messages or raises the
 * fire alarm. The alarm stops playback and starts a repeating power-off timer. The same object
 * fills and handles the services page: the drinks order, built up line by line and sent, and
 * free-text calls to the desk. start() must come before any polling, and stop() must end it.
 */
#include "player/ui/RoomServicesController.h"

#include "player/core/PlayQueue.h"
#include "player/playback/Sequencer.h"
#include "player/services/RoomStatusReporter.h"
#include "player/services/ServiceCall.h"
#include "player/services/ServiceTexts.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/MainWindow.h"
#include "player/ui/PlayerData.h"
#include "player/ui/PlayerTexts.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/QuitForm.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/ScreenLayout.h"
#include "player/ui/ServicesPage.h"
#include "shared/DatabaseConfig.h"
#include "shared/ProgramFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

// Lives on the poll thread; the DeskPoll's connection is opened, used and
// closed there only.
class RoomServicesController::Worker : public QObject
{
public:
    // The reporter has the worker as its parent, so moveToThread() carries it to the poll thread
    // together with the worker.
    Worker(const DatabaseConfig &library, const RoomIdentity &room)
        : poll(library, room)
        , reporter(poll, this)
    {}
    DeskPoll poll;
    RoomStatusReporter reporter; // writes the room's status row with the poll's connection
};

RoomServicesController::RoomServicesController(TFormMain &form, const PlayerData &data, const QString &folder,
                                               QWidget *padsPage, QWidget *homePage)
    : QObject(&form)
    , m_form(form)
    , m_data(data)
    , m_folder(folder)
    , m_room(RoomIdentity::fromConfig(folder))
{
    m_page = new ServicesPage(padsPage);
    m_page->hide();
    ButtonMain4 = new QPushButton(QStringLiteral("4  SERVICES"), homePage);
    ButtonMain4->setObjectName(QStringLiteral("ButtonMain4"));
    ButtonMain4->setProperty("homeButton", true);
    ButtonMain4->setFocusPolicy(Qt::NoFocus);
    // The notice label sits on the central widget and stays hidden until the desk reports a
    // notice.
    Label_DeskNotice = new QLabel(form.centralWidget());
    Label_DeskNotice->setObjectName(QStringLiteral("Label_DeskNotice"));
    Label_DeskNotice->setTextFormat(Qt::PlainText);
    Label_DeskNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_DeskNotice->setStyleSheet(QStringLiteral("QLabel { color: #ffd24a; background: transparent; }"));
    Label_DeskNotice->hide();
    m_messages = new TFormReceiveInfor(&form);

    // The poll timer is single-shot and is restarted only after each result is applied, so two
    // polls never overlap.
    TimerFireAlarm.setSingleShot(true);
    TimerFireAlarm.setInterval(DeskPoll::PollInterval);
    TimerShutDown.setInterval(DeskPoll::ShutDownInterval);
    connect(&TimerFireAlarm, &QTimer::timeout, this, &RoomServicesController::TimerFireAlarmTimer);
    connect(&TimerShutDown, &QTimer::timeout, this, &RoomServicesController::TimerShutDownTimer);
    m_statusTick.setInterval(1000);
    connect(&m_statusTick, &QTimer::timeout, this, &RoomServicesController::offerStatus);

    connect(ButtonMain4, &QPushButton::clicked, &form, &TFormMain::ButtonMain4Click);
    connect(m_page->ComboBox_JIUS, &QComboBox::activated, this, &RoomServicesController::ComboBox_JIUSClick);
    connect(m_page->ListBox_Jius1, &QListWidget::currentRowChanged, this, &RoomServicesController::ListBox_Jius1Click);
    connect(m_page->Button_Jius_Add, &QPushButton::clicked, this, &RoomServicesController::Button_Jius_AddClick);
    connect(m_page->Button_Jius_Down, &QPushButton::clicked, this, &RoomServicesController::Button_Jius_DownClick);
    connect(m_page->Button_JiusYC, &QPushButton::clicked, this, &RoomServicesController::Button_JiusYCClick);
    // The sign of the step chooses between adding one and taking one away.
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
    stop();
}

void RoomServicesController::setIntervals(int pollMs, int shutDownMs)
{
    TimerFireAlarm.setInterval(pollMs);
    TimerShutDown.setInterval(shutDownMs);
}

// --- Poll thread -------------------------------------------------------

void RoomServicesController::start()
{
    // Does nothing while already running or when there is no library.
    if (m_worker || !m_data.library())
        return;
    m_room = RoomIdentity::fromConfig(m_folder);
    m_worker = new Worker(DatabaseConfig::library(m_folder), m_room);
    m_pollThread.setObjectName(QStringLiteral("desk poll"));
    m_pollThread.start();
    m_worker->moveToThread(&m_pollThread);
    RoomStatusReporter *reporter = &m_worker->reporter;
    // The functor runs in the reporter's context, so start() runs on the poll thread.
    QMetaObject::invokeMethod(reporter, [reporter] { reporter->start(); });
    // A status is offered at once and then once a second.
    offerStatus();
    m_statusTick.start();
    TimerFireAlarm.start();
}

void RoomServicesController::offerStatus()
{
    const Sequencer *sequencer = m_form.sequencer();
    const PlayQueue *queue = m_data.queue();
    if (!m_worker || !sequencer || !queue)
        return;
    RoomSnapshot snapshot;
    snapshot.alarmShown = m_alarm;
    // The count is clamped at zero. For example, a next number of 12 and a first waiting number of
    // 9 give 3.
    snapshot.waiting = qMax(0, queue->nextXH() - queue->firstWaitingXh());
    // Song details are filled only while an entry is playing and the sequencer is not idle. The
    // entry is found by its number, and "paused" means neither running nor advancing.
    if (const int xh = queue->playingXh(); xh > 0 && !sequencer->isIdle()) {
        snapshot.file = sequencer->currentFile();
        snapshot.paused = !sequencer->isRunning() && !sequencer->isAdvancing();
        for (const QueueEntry &entry : queue->entries()) {
            if (entry.xh == xh) {
                snapshot.songName = entry.songName;
                snapshot.artist = entry.artist.trimmed();
                break;
            }
        }
    }
    m_worker->reporter.offer(snapshot);
}

void RoomServicesController::stop()
{
    // The timers stop first, so no new poll or status is started during shutdown.
    m_statusTick.stop();
    TimerFireAlarm.stop();
    TimerShutDown.stop();
    if (!m_worker)
        return;
    // Waits for a poll under way; the connection closes on its own thread.
    Worker *worker = std::exchange(m_worker, nullptr);
    // The blocking queued call deletes the worker on its own thread, after any poll queued before
    // it. It must therefore not be called from the poll thread itself.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_pollThread.quit();
    m_pollThread.wait();
}

void RoomServicesController::TimerFireAlarmTimer()
{
    TimerFireAlarm.stop();
    // Once the alarm is raised this returns early, so polling stops.
    if (!m_worker || m_alarm)
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker] {
        // Runs on the poll thread. Only the copied result and notice are sent back to the UI
        // thread.
        const DeskPoll::Result result = worker->poll.poll();
        const QString notice = worker->poll.notice();
        // `this` outlives the worker: stop() waits for this run before deleting it.
        QMetaObject::invokeMethod(
            this, [this, result, notice] { applyPoll(result, notice); }, Qt::QueuedConnection);
    });
}

void RoomServicesController::applyPoll(const DeskPoll::Result &result, const QString &notice)
{
    // A null worker means stop() ran while the result was on its way.
    if (!m_worker) {
        emit polled(); // released meanwhile: nothing more to show
        return;
    }
    // The label changes only when the notice changes. raise() keeps it above the widgets the main
    // window places later.
    if (result.noticeChanged) {
        Label_DeskNotice->setText(notice);
        Label_DeskNotice->setVisible(!notice.isEmpty());
        Label_DeskNotice->raise();
        if (!notice.isEmpty())
            qCWarning(lcPlayerUi).noquote() << "desk poll:" << notice;
        else
            qCInfo(lcPlayerUi) << "desk poll: the library is back";
    }
    if (result.alarm) {
        raiseAlarm(result.alarmText);
        emit polled();
        return; // polls stop until the power-off
    }
    // New messages are added to the board and the window is shown again with all of them.
    if (!result.messages.isEmpty()) {
        m_board.add(result.messages);
        showBoard();
    }
    // The next poll is armed only after this result has been applied.
    TimerFireAlarm.start();
    emit polled();
}

void RoomServicesController::showBoard()
{
    QStringList ids;
    // Ids become strings to fill the hidden list.
    for (qint64 id : m_board.ids())
        ids.append(QString::number(id));
    m_messages->showLines(m_board.lines(), ids);
    m_messages->show();
    m_messages->raise();
}

void RoomServicesController::raiseAlarm(const QString &text)
{
    // The flag is set first, so polls refuse to run and the status reports the alarm.
    m_alarm = true;
    qCWarning(lcPlayerUi).noquote() << "fire alarm:" << text;
    m_board.showAlarm(text);
    TimerShutDown.start();
    m_form.stopPlaybackForAlarm(ProgramFolder::resolve(m_folder, ServiceTexts::AlarmVideo));
    m_messages->setAlarmForm(true);
    showBoard();
}

// The error box goes over the message window when it is showing, so it stays visible above it.
void RoomServicesController::TimerShutDownTimer()
{
    // The timer goes on: a power-off that failed is tried again at the next tick.
    TFormQuit::powerOff(m_folder,
                        m_messages->isVisible() ? static_cast<QWidget *>(m_messages) : static_cast<QWidget *>(&m_form));
}

void RoomServicesController::Button_OKClick()
{
    // The window empties and closes also when marking fails.
    MessageBoard board = m_board;
    m_board = MessageBoard();
    m_messages->showLines({}, {});
    m_messages->hide();
    if (!m_worker || board.isEmpty())
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [this, worker, board]() mutable {
        // Marking uses the poll's connection on its own thread, and the outcome is emitted back on
        // the UI thread.
        const bool allMarked = board.acknowledge(worker->poll);
        QMetaObject::invokeMethod(
            this, [this, allMarked] { emit acknowledged(allMarked); }, Qt::QueuedConnection);
    });
}

// --- Services page -----------------------------------------------------

void RoomServicesController::applyLayout(const ScreenLayout &l)
{
    // The page fills the layout's page size, starting from its own origin.
    m_page->setGeometry(QRect(QPoint(0, 0), l.page.size()));
    m_page->applyLayout(l);
    m_messages->applyLayout(l);
    ButtonMain4->setGeometry(l.servicesButton);
    QFont buttonFont = ButtonMain4->font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    ButtonMain4->setFont(buttonFont);
    const QRect title = l.titleBar;
    // The notice takes the right half of the title bar less a margin. For a bar 800 px wide it
    // starts 400 px in and is 400 px minus scaleV(12) wide.
    Label_DeskNotice->setGeometry(title.left() + title.width() / 2, title.top(), title.width() / 2 - l.scaleV(12),
                                  title.height());
    QFont noticeFont = Label_DeskNotice->font();
    noticeFont.setPixelSize(l.buttonFontPx);
    Label_DeskNotice->setFont(noticeFont);
    Label_DeskNotice->raise();
}

void RoomServicesController::ButtonMain4Click()
{
    // Each opening resets the page and starts a new order. A menu that fails to load shows an
    // error box and leaves the combo empty.
    m_page->Label_Jius->clear();
    m_page->Label_QT_HJts->clear();
    m_page->ComboBox_JIUS->clear();
    m_page->ListBox_Jius1->clear();
    m_page->ListBox_Jius2->clear();
    m_menu.clear();
    m_drinks.reset();
    // Without a library no order exists, and the order handlers below return early.
    if (const Database *library = m_data.library()) {
        m_drinks.emplace(*library, m_room, m_data.settings().money);
        try {
            m_menu = m_drinks->loadMenu();
        } catch (const VenueError &e) {
            failure(e, PlayerTexts::Title);
        }
    }
    for (const MenuItem &item : m_menu)
        m_page->ComboBox_JIUS->addItem(item.name);
    // Index -1 shows the placeholder, and picking any item, even the first, fires `activated`.
    m_page->ComboBox_JIUS->setCurrentIndex(-1);
    m_page->ComboBox_JIUS->setPlaceholderText(QStringLiteral("Choose a drink"));

    m_page->ComboBox_QT_HJ->clear();
    m_page->ComboBox_QT_HJ->addItems(ServicesConfig::callMessages(m_folder));
    m_page->ComboBox_QT_HJ->setCurrentIndex(-1);
    m_page->ComboBox_QT_HJ->setPlaceholderText(QStringLiteral("Choose a message"));

    m_page->PageControl_Jius->setCurrentIndex(0);
    m_page->ComboBox_JIUS->setFocus(Qt::OtherFocusReason);
}

void RoomServicesController::ComboBox_JIUSClick(int index)
{
    if (!m_drinks || index < 0 || index >= m_menu.size())
        return;
    // Names and quantities are kept in two lists with matching rows.
    const int row = m_drinks->addLine(m_menu.at(index));
    m_page->ListBox_Jius1->addItem(m_drinks->displayLine(row));
    m_page->ListBox_Jius2->addItem(DrinksOrder::quantityText(m_drinks->line(row).quantity));
    m_page->Label_Jius->clear();
}

void RoomServicesController::ListBox_Jius1Click()
{
    const int row = m_page->ListBox_Jius1->currentRow();
    // Choosing a line selects the same row in the quantity list.
    if (row >= 0 && row < m_page->ListBox_Jius2->count())
        m_page->ListBox_Jius2->setCurrentRow(row);
}

void RoomServicesController::refreshQuantity(int row)
{
    // Only called after increase() or decrease() accepted the row, so the item exists.
    m_page->ListBox_Jius2->item(row)->setText(DrinksOrder::quantityText(m_drinks->line(row).quantity));
}

void RoomServicesController::Button_Jius_AddClick()
{
    if (!m_drinks || m_page->ListBox_Jius2->count() == 0)
        return;
    // The row is read first: a list taking the focus may choose a current row by itself.
    const int row = m_page->ListBox_Jius2->currentRow();
    m_page->ListBox_Jius2->setFocus(Qt::OtherFocusReason);
    // A rejected row, such as no row chosen, shows a prompt to pick one.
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
    // When the order refuses the row, both lists stay as they are. Otherwise the same row is
    // removed from both.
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
        // On a false result the lists keep their lines so the order can be sent again.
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
    // A chosen message is copied into the field, where it can still be edited before sending.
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
    const Database *library = m_data.library();
    if (!library)
        return;
    try {
        // A successful send clears the field and shows the sent note.
        if (ServiceCall(*library, m_room).send(m_page->Edit_QT_HJ->text())) {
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
    // The box opens without blocking, deletes itself when closed and shows its text as plain text.
    auto *box = new QMessageBox(QMessageBox::Information, PlayerTexts::Title, text, QMessageBox::Ok, &m_form);
    box->setObjectName(QStringLiteral("InfoBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void RoomServicesController::failure(const VenueError &error, const QString &caption)
{
    // The log gets the detailed text and the box gets the text meant for the user.
    qCWarning(lcPlayerUi).noquote() << error.logText();
    auto *box = new QMessageBox(QMessageBox::Critical, caption, error.userText(), QMessageBox::Ok, &m_form);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
