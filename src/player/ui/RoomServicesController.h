#pragma once
#include "player/services/DrinksOrder.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <optional>

class QLabel;
class QMainWindow;
class QPushButton;
class RoomSession;
class ServicesPage;
class TFormReceiveInfor;
class VenueError;
struct ScreenLayout;

// The room services in the player's window: the services page (drinks order
// and messages to the desk) with its "4" button on the home page, and what
// the session's desk poll brings: the message window, the fire alarm and the
// power-off that follows it. The poll itself runs in the session.
class RoomServicesController : public QObject
{
    Q_OBJECT
public:
    // The page goes on `padsPage`, the "4" button on `homePage`, the notice
    // of a library that is gone into the window's title bar.
    RoomServicesController(QMainWindow &window, RoomSession &session, QWidget *padsPage, QWidget *homePage);
    ~RoomServicesController() override;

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
    QPushButton *homeButton() const { return m_homeButton; }
    QLabel *noticeLabel() const { return m_deskNotice; }
    TFormReceiveInfor *messageWindow() const { return m_messages; }
    const QTimer &timerFireAlarm() const;
    const QTimer &timerShutDown() const { return m_shutDownTimer; }
    bool alarmRaised() const;
    int lineCount() const { return m_drinks ? m_drinks->lineCount() : 0; }

signals:
    // One run of the poll has been applied to the window.
    void polled();
    // OK's acknowledgement has been stored (or failed part way).
    void acknowledged(bool allMarked);

private:
    void showNotice(const QString &notice);
    void raiseAlarm();
    void showBoard();
    void refreshQuantity(int row);
    void information(const QString &text);
    void failure(const VenueError &error, const QString &caption);

    QMainWindow &m_window;
    RoomSession &m_session;
    std::optional<DrinksOrder> m_drinks;
    QList<MenuItem> m_menu;
    QTimer m_shutDownTimer; // TimerShutDown

    ServicesPage *m_page;
    QPushButton *m_homeButton; // ButtonMain4
    QLabel *m_deskNotice;
    TFormReceiveInfor *m_messages;
};
