#pragma once
#include "servicedesk/core/DeskLink.h"
#include "servicedesk/core/DrinksMenu.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The drinks menu editor: the menu the rooms order from, with a name, an
// exact price and a unit for each drink. It reads and writes through the
// desk's link, so it never waits on the library.
class TFormDrinks : public QDialog
{
    Q_OBJECT
public:
    TFormDrinks(DeskLink &link, QWidget *parent = nullptr);

    const QList<MenuDrink> &drinks() const { return m_drinks; }

    void Btn_AddClick();
    void Btn_SaveClick();
    void Btn_RemoveClick();

signals:
    // The menu has been read (again) after a change or at opening.
    void loaded();
    // A change was refused or failed; the text is shown to the clerk as well.
    void refused(const QString &problem);

private:
    void reload();
    void showRow();
    void change(DeskLink::Job job);
    qint64 selectedId() const;

    DeskLink &m_link;
    QList<MenuDrink> m_drinks;
    QTableWidget *Grid_Menu;
    QLineEdit *Edit_Name;
    QLineEdit *Edit_Price;
    QLineEdit *Edit_Unit;
    QPushButton *Btn_Add;
    QPushButton *Btn_Save;
    QPushButton *Btn_Remove;
};
