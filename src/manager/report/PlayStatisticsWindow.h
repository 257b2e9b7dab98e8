#pragma once
#include <QDialog>

#include <functional>

class Database;
class QComboBox;
class QDateEdit;
class QPushButton;

// The play statistics window: a period and what to count by, then the
// report in the song books' preview, which prints and exports it.
// Opened modally with exec().
class PlayStatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    // The library of the window that opens this one.
    using LibrarySource = std::function<const Database &()>;

    explicit PlayStatisticsWindow(LibrarySource library, QWidget *parent = nullptr);

    QDateEdit *Edit_From;
    QDateEdit *Edit_To;
    QComboBox *Combo_By;
    QPushButton *Btn_Preview;
    QPushButton *Btn_Close;

private:
    void Btn_PreviewClick();

    LibrarySource m_library;
};
