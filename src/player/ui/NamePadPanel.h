#pragma once
#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;
struct ScreenLayout;

// The name pad (Panel_PY): the search text, the box that takes a numeric
// remote's digit pairs, 26 letter buttons ("01 A" .. "26 Z"), Space, Clear
// and Enter.
class NamePadPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NamePadPanel(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    QLineEdit *Edit_PY;
    QPushButton *Button_PY_OK;
    QLineEdit *Edit_PY1;
    std::array<QPushButton *, 26> letters; // Button_PY1 .. Button_PY26, the letter in the hint
    QPushButton *Button_PY_Space;
    QPushButton *Button_PY_CL;
};
