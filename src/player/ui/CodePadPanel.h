#pragma once
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
struct ScreenLayout;

// The code pad (Panel_BH): the code typed, the song it stands for, ten
// digit buttons, "Clear" and "Enter". Edit_bh is the invisible field that
// keeps the keyboard focus while the pad is shown.
class CodePadPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CodePadPanel(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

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
};
