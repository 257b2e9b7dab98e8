#pragma once
#include <QDialog>

class QLabel;

// The player's about box: the program's icon, "Stagelight", its version and
// OK. Opened from the window's menu, created for one showing.
class TPlayerAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TPlayerAboutBox(QWidget *parent = nullptr);

    // The program's icon: the application's when it has one, else the
    // player's own star.
    static QPixmap programIcon(int side);

    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
};
