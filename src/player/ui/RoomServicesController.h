#pragma once
#include "player/services/DeskPoll.h"
#include "player/services/DrinksOrder.h"
#include "player/services/MessageBoard.h"
#include "player/services/RoomIdentity.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <optional>

class PlayerData;
class QLabel;
class QMessageBox;
class QPushButton;
class ServicesPage;
class TFormMain;
class TFormReceiveInfor;
struct ScreenLayout;

// The room services in the player's window: the services page (drinks order
// and messages to the desk) with its "4" button on the home page, and the
// desk poll with the message window, the fire alarm and the power-off that
// follows it. The poll runs on a thread of its own with its own connection,
// so a library server that does not answer never freezes the screen; its
// results come back to the window's thread, where everything else runs.
class RoomServicesController : public QObject
{
    Q_OBJECT
public:
    // The page goes on `padsPage`, the "4" button on `homePage`, the notice
    // of a library that is gone into the window's title bar.
    RoomServicesController(TFormMain &form, const PlayerData &data, const QString &folder, QWidget *padsPage,
                           QWidget *homePage);
    ~RoomServicesController() override;

    // The library is open: the desk poll starts.
    void start();
    // The databases are released: the poll stops and closes its connection.
    void stop();
    // The poll's and the power-off's intervals (the shipped ones are DeskPoll's).
    void setIntervals(int pollMs, int shutDownMs);

    void applyLayout(const ScreenLayout &layout);

    // Services page.
    void ButtonMain4Click();
    void ComboBox_JIUSClick(int index);
    void ListBox_Jius1Click();
    void Button_Jius_AddClick();
    void Button_Jius_DownClick();
    void Button_JiusYCClick();
    void Button_JSsendClick();
    void ComboBox_QT_HJChange(int index);
    void Edit_QT_HJChange();
    void Button_HJ_ztClick();
    void PageControl_JiusChange();

    // Desk poll, message window, alarm.
    void TimerFireAlarmTimer();
    void TimerShutDownTimer();
    void Button_OKClick();

    ServicesPage *page() const { return m_page; }
    QPushButton *homeButton() const { return ButtonMain4; }
    QLabel *noticeLabel() const { return Label_DeskNotice; }
    TFormReceiveInfor *messageWindow() const { return m_messages; }
    const QTimer &timerFireAlarm() const { return TimerFireAlarm; }
    const QTimer &timerShutDown() const { return TimerShutDown; }
    bool alarmRaised() const { return m_alarm; }
    int lineCount() const { return m_drinks ? m_drinks->lineCount() : 0; }

signals:
    // One run of the poll has been applied to the window.
    void polled();
    // OK's acknowledgement has been stored (or failed part way).
    void acknowledged(bool allMarked);

private:
    class Worker;
    void applyPoll(const DeskPoll::Result &result, const QString &notice);
    void offerStatus();
    void raiseAlarm(const QString &text);
    void showBoard();
    void refreshQuantity(int row);
    void information(const QString &text);
    void failure(const VenueError &error, const QString &caption);

    TFormMain &m_form;
    const PlayerData &m_data;
    QString m_folder;
    RoomIdentity m_room;
    std::optional<DrinksOrder> m_drinks;
    QList<MenuItem> m_menu;
    MessageBoard m_board;
    bool m_alarm = false;

    QThread m_pollThread;
    Worker *m_worker = nullptr;
    QTimer TimerFireAlarm;
    QTimer TimerShutDown;
    QTimer m_statusTick; // hands what the screen shows to the poll thread

    ServicesPage *m_page;
    QPushButton *ButtonMain4;
    QLabel *Label_DeskNotice;
    TFormReceiveInfor *m_messages;
};
