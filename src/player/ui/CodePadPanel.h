#pragma once
#include "player/ui/PageKeys.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class RoomSession;
class VenueError;
struct ScreenLayout;

// The code pad (Panel_BH): the code typed, the song it stands for, ten
// digit buttons, "Clear" and "Enter". Edit_bh is the invisible field that
// keeps the keyboard focus while the pad is shown. The digits look the code
// up in the session's code pad; Enter queues its song.
class CodePadPanel
    : public QWidget
    , public PageKeys
{
    Q_OBJECT
public:
    explicit CodePadPanel(RoomSession &session, QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    // The pad is opened from the home page: nothing typed yet.
    void open();
    void Button_bh1Click(const QString &hint);
    void Button_bh_okClick();
    void Button_bh_delClick();

    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map) override;
    bool fieldCharacter(QWidget *field, QChar c, const KeyMap &map) override;

    QWidget *block;
    QLabel *Lab_bh1;
    QLabel *Lab_bh2;
    // Button_bh1 .. Button_bh9 at 0..8, Button_bh0 at 9; each carries its digit
    // in its hint ("10" for 0).
    std::array<QPushButton *, 10> digits;
    QPushButton *Button_bh_ok;
    QPushButton *Button_bh_del;
    QLabel *LabelbhTS;
    QLineEdit *Edit_bh;

signals:
    // A song was queued as entry `xh`.
    void queueChanged(int xh);
    void failed(const VenueError &error);

private:
    void showCode();

    RoomSession &m_session;
};
