#pragma once
#include "player/ui/PageKeys.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RoomSession;
class VenueError;
struct ScreenLayout;

// Page 3 (GQList): the play list and its bar: SaveList, LoadList, Top, Up,
// Next, Bottom, and the panel that asks for a customer's code. The moves,
// removals and saved lists act on the session's queue.
class PlayListPage
    : public QWidget
    , public PageKeys
{
    Q_OBJECT
public:
    explicit PlayListPage(RoomSession &session, QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    // The page is opened: the code panel closed and empty.
    void open();
    void Button_TopClick();
    void Button_UpClick();
    void Button_NextClick();
    void Button_DownClick();
    void Button_SaveClick();
    void Button_LoadClick();
    void Button_OKClick();
    void Timer_closeTimer();
    void Menu_OpenFileClick();
    void Menu_RemoveClick();
    void epGrid_ListEnter();

    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map) override;
    bool fieldCharacter(QWidget *field, QChar c, const KeyMap &map) override;

    QTableView *epGrid_List;
    QWidget *bar;
    QPushButton *Button_Save;
    QPushButton *Button_Load;
    QPushButton *Button_Top;
    QPushButton *Button_Up;
    QPushButton *Button_Next;
    QPushButton *Button_Down;
    QWidget *FlatPanel_Save_Load;
    QLabel *Label_Infor;
    QLineEdit *Edit_Tel;
    QPushButton *Button_OK;

signals:
    // The queue changed; `xh` is the entry to show as current (0: where the views keep it).
    void queueChanged(int xh);
    void failed(const VenueError &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void queueMove(int move);
    void askForCode(bool save);

    RoomSession &m_session;
    QTimer Timer_close;
    bool m_saveAction = true;
};
