#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
struct ScreenLayout;

// The room services page on the pads' notebook page: "Wine Call", where
// guests put a drinks order together from the venue's menu, and "Call
// Service Desk", where they send the desk a message. Only controls: the
// room services controller fills them and answers their buttons.
//
// A remote has arrows, Enter and BACK, so every control is reached with the
// arrows (each moves to the control lying that way), Enter presses a button
// or opens a drop-down, and Up and Down in the quantities change the
// quantity. BACK is the window's.
class ServicesPage : public QWidget
{
    Q_OBJECT
public:
    explicit ServicesPage(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    QTabWidget *PageControl_Jius;

    // "Wine Call": the menu, the order's display lines and their quantities.
    QWidget *TabSheet_Jius;
    QComboBox *ComboBox_JIUS;
    QListWidget *ListBox_Jius1;
    QLabel *Label_Quantity;
    QListWidget *ListBox_Jius2;
    QPushButton *Button_Jius_Add;
    QPushButton *Button_Jius_Down;
    QPushButton *Button_JiusYC;
    QPushButton *Button_JSsend;
    QLabel *Label_Jius;

    // "Call Service Desk": ready-made messages, the message, its sending.
    QWidget *TabSheet_HJ;
    QLabel *Label_Information;
    QComboBox *ComboBox_QT_HJ;
    QLineEdit *Edit_QT_HJ;
    QPushButton *Button_HJ_zt;
    QLabel *Label_QT_HJts;

signals:
    // Up or Down in the quantities: +1 or -1 on the chosen line.
    void quantityStep(int step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool remoteKey(QWidget *control, int key);
    void moveFocus(QWidget *to);
    static void openList(QComboBox *chooser);
};
