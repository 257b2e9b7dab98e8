#pragma once
#include "servicedesk/core/DeskSession.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RoomBoardFilter;
class ToneBeep;

// The service desk's window: the board of every room, the orders and calls
// as they arrive, messages to rooms, the fire alarm, the drinks menu and the
// bills. Everything it reads or writes goes through DeskSession's link, off
// this thread.
class TFormDesk : public QMainWindow
{
    Q_OBJECT
public:
    struct Options {
        int pollMs = DeskLink::DefaultPollMs;
        // The chime's output as a GStreamer sink description; empty: the
        // desktop's default output.
        QString audioSink;
    };

    // The library and the settings of the program folder `folder`.
    TFormDesk(const QString &folder, const DatabaseConfig &library, const Options &options);
    ~TFormDesk() override;

    DeskSession &session() { return m_session; }
    RoomBoardFilter &boardFilter() { return *m_filter; }
    // How often the chime has sounded (for tests).
    int chimes() const { return m_chimes; }
    bool muted() const;

    // The rooms selected on the board.
    QStringList selectedRooms() const;
    // Selects the board's rows of these rooms (and no others).
    void selectRooms(const QStringList &rooms);

    // Handlers.
    void Btn_SendSelectedClick();
    void Btn_SendAllClick();
    void Btn_HandledClick();
    void Btn_AlarmClick();
    void Btn_AllClearClick();
    void Menu_DrinksClick();
    void Menu_BillClick();
    void Menu_SoundClick(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QWidget *buildBoard();
    QWidget *buildFeed();
    QWidget *buildAlarm();
    void applySkin(const QString &skinName);
    void showAlarmState();
    void showCounts();
    void sendTo(const QStringList &rooms, const QString &what);
    void chime();
    void information(const QString &text);
    void failure(const QString &what, const QString &problem);

    QString m_folder;
    DeskSession m_session;
    RoomBoardFilter *m_filter;
    ToneBeep *m_chime;
    int m_chimes = 0;

    QLabel *Label_Notice;
    QLineEdit *Edit_Filter;
    QComboBox *ComboBox_Show;
    QLabel *Label_Rooms;
    QTableView *Grid_Rooms;
    QComboBox *ComboBox_Message;
    QPushButton *Btn_SendSelected;
    QPushButton *Btn_SendAll;
    QTableView *Grid_Orders;
    QPushButton *Btn_Handled;
    QLabel *Label_Alarm;
    QLineEdit *Edit_AlarmText;
    QPushButton *Btn_Alarm;
    QPushButton *Btn_AllClear;
    QAction *Menu_Sound;
    QString m_skinName;
};
