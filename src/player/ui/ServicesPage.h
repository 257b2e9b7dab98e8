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
class ServicesPage : public QWidget
{
    Q_OBJECT
public:
    explicit ServicesPage(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    QTabWidget *PageControl_Jius;

    // "Wine Call": the menu, the order's display lines and their quantities.
    QWidget *TabSheet_Jius;
    QLabel *Label_Menu;
    QComboBox *ComboBox_JIUS;
    QLabel *Label_Order;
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
    QLabel *Label_Ready;
    QComboBox *ComboBox_QT_HJ;
    QLabel *Label_Message;
    QLineEdit *Edit_QT_HJ;
    QPushButton *Button_HJ_zt;
    QLabel *Label_QT_HJts;

protected:
    // Up and Down on a closed drop-down open its list, so that a remote's
    // arrows browse without choosing (choosing a drink adds a line).
    bool eventFilter(QObject *watched, QEvent *event) override;
};
