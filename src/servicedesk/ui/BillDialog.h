#pragma once
#include "servicedesk/core/Bill.h"
#include "servicedesk/core/DeskLink.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTableWidget;

// A room's bill: the clerk picks the room and the time from which its
// orders count, sees the lines and the exact total, and prints the bill or
// writes it as PDF or CSV with the venue's details. The orders are read
// through the desk's link, so the dialog never waits on the library.
class TFormBill : public QDialog
{
    Q_OBJECT
public:
    TFormBill(DeskLink &link, const QStringList &rooms, const QString &room, QWidget *parent = nullptr);

    void setRoom(const QString &room);
    void setSince(const QDateTime &since);
    const Bill &bill() const { return m_bill; }

    void Btn_ShowClick();
    void Btn_PrintClick();
    void Btn_PdfClick();
    void Btn_CsvClick();

signals:
    // The bill shown has been read (again).
    void loaded();

private:
    void showBill();
    bool haveBill();
    // Asks where, then writes the bill there with `write`.
    void saveAs(const QString &kind, const QString &suffix, void (Bill::*write)(const QString &) const);

    DeskLink &m_link;
    Bill m_bill;
    bool m_loaded = false;
    QComboBox *ComboBox_Room;
    QDateTimeEdit *Edit_Since;
    QPushButton *Btn_Show;
    QTableWidget *Grid_Bill;
    QLabel *Label_Total;
    QPushButton *Btn_Print;
    QPushButton *Btn_Pdf;
    QPushButton *Btn_Csv;
};
