#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
struct ScreenLayout;

// Page 3 (GQList): the play list and its bar: SaveList, LoadList, Top, Up,
// Next, Bottom, and the panel that asks for a customer's code.
class PlayListPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlayListPage(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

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
};
