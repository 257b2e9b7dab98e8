#pragma once
#include <QWidget>

#include <array>

class QLabel;
class QUrl;
class QLineEdit;
class QPushButton;
struct ScreenLayout;

// Page 0: "SELECT SONG BY:" and the three ways of choosing a song. The
// one-pixel field Edit_main holds the keyboard focus so remote keys reach
// the page's key catcher.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);
    // The phone page's QR code with `caption` under it; an empty address hides both.
    void showPhoneCode(const QUrl &url, const QString &caption);

    QLabel *heading;
    std::array<QPushButton *, 3> ButtonMain; // "1", "2", "3"
    std::array<QLabel *, 3> captions;
    QLineEdit *Edit_main;
    QLabel *Image_Phone;
    QLabel *Label_Phone;
};
